/*
 * Runs the common font dialog with a template of its own, adding a text colour, two check boxes
 * and a painted sample. Run makes a working copy of the settings and publishes it in file-level
 * variables, since the hook is a plain function without an object. The hook and its helpers change
 * that copy, and ChooseWith hands it to the caller's settings only on OK. Changes that affect the
 * sample post UM_REDRAWSAMPLE, which forces a WM_PAINT, where the hook fetches the current font
 * and paints.
 */
#include "saver/setup/text_dialog.h"

#include <commdlg.h>
#include <dlgs.h>
#include <new>

#include "saver/app/globals.h"
#include "saver/app/window_helpers.h"
#include "saver/resources/ids.h"
#include "saver/settings/settings.h"
#include "saver/setup/colour_chooser.h"

namespace {

constexpr char kSampleText[] = "beLIEve";
constexpr UINT kSampleFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;  // 0x0825

// What Run and the hook share while Run is inside ChooseFont; one text
// dialog at a time.
TTextSettings* WorkingCopy = nullptr;
HWND DialogWindow = 0;
HWND SampleWindow = 0;
RECT* SampleRect = nullptr;  // in the sample control's client coordinates
RECT* RepaintRect = nullptr;  // the sample control in the dialog's client coordinates

// Paints straight onto the sample control while the dialog handles its own WM_PAINT. BeginPaint
// clears the control's pending update region, so the control does not paint over the result
// afterwards.
void PaintSample() {
  if (SampleWindow == 0 || WorkingCopy == nullptr) return;
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  HFONT font = CreateFontIndirect(WorkingCopy->Font);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(SampleWindow, &paint);
  SetBkMode(dc, TRANSPARENT);
  // The stored colour, also when each line will get a random one.
  SetTextColor(dc, WorkingCopy->TextColor);
  HGDIOBJ old = SelectObject(dc, font);
  FillRect(dc, SampleRect, black);
  DrawText(dc, kSampleText, -1, SampleRect, kSampleFormat);
  // A font cannot be deleted while it is selected into a device context, so the old one goes back
  // first. The black brush is a stock object and is not deleted.
  SelectObject(dc, old);
  EndPaint(SampleWindow, &paint);
  DeleteObject(font);
}

UINT InitDialog(HWND dialog) {
  CentreWindow(dialog);
  DialogWindow = dialog;
  SampleWindow = GetDlgItem(dialog, IDC_TEXT_SAMPLE);
  // PaintSample and the redraw message depend on these two rectangles, so they are filled before
  // the first paint.
  GetClientRect(SampleWindow, SampleRect);
  GetDlgItemRect(dialog, SampleWindow, RepaintRect);
  CheckDlgButton(dialog, IDC_TEXT_RANDOM, WorkingCopy->RandomTextColor ? 1 : 0);
  CheckDlgButton(dialog, IDC_TEXT_WRAP, WorkingCopy->WrapLines ? 1 : 0);
  EnableDlgItem(dialog, IDC_TEXT_COLOR, WorkingCopy->RandomTextColor == 0);
  return 0;
}

// Returns 1 for the controls handled entirely here and 0 where the font dialog must still do its
// own work.
UINT Command(HWND dialog, WPARAM id, WORD code) {
  switch (id) {
    case IDC_TEXT_COLOR:
      PickColor(AppInstance, dialog, &WorkingCopy->TextColor);
      PostMessage(dialog, UM_REDRAWSAMPLE, 0, 0);
      return 1;
    case IDC_TEXT_RANDOM:
      WorkingCopy->RandomTextColor = IsDlgButtonChecked(dialog, IDC_TEXT_RANDOM) ? 1 : 0;
      EnableDlgItem(dialog, IDC_TEXT_COLOR, WorkingCopy->RandomTextColor == 0);
      return 1;
    case IDC_TEXT_WRAP:
      WorkingCopy->WrapLines = IsDlgButtonChecked(dialog, IDC_TEXT_WRAP) ? 1 : 0;
      return 1;
    case chx1:
    case chx2:
      // Posted, not sent: the font dialog first handles the click itself, and the later WM_PAINT
      // then reads the new state.
      PostMessage(dialog, UM_REDRAWSAMPLE, 0, 0);
      return 0;
    case cmb1:
    case cmb2:
    case cmb3:
      if (code == CBN_SELCHANGE) {
        PostMessage(dialog, UM_REDRAWSAMPLE, 0, 0);
      } else if (code == CBN_EDITCHANGE) {
        // Typed text may match no entry yet, so the selection is examined first, once the combo
        // box has dealt with the keystroke.
        PostMessage(dialog, UM_CHECKSELECTION, id, 0);
      }
      return 0;
    default:
      return 0;
  }
}

// ChooseFont with the saver's template and hook over `choose`, made by
// the caller; on OK the working copy goes to `edited`.
BOOL ChooseWith(HWND owner, TTextSettings* edited, CHOOSEFONT* choose) {
  // The host's structure is larger than Win16's 46 bytes (host pointers).
  choose->lStructSize = sizeof(CHOOSEFONT);
  choose->hwndOwner = owner;
  // The dialog writes its choice into this LOGFONT, and the hook does so at each paint, even if
  // the user cancels later. That is why it belongs to the working copy and not to `edited`.
  choose->lpLogFont = WorkingCopy->Font;
  choose->Flags = CF_SCREENFONTS | CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_INITTOLOGFONTSTRUCT |
                  CF_EFFECTS | CF_FORCEFONTEXIST;
  // Through void (*)(), the way C++ lets a procedure change its type.
  FARPROC hook = MakeProcInstance(
      reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(CHOOSEFONTHOOKPROC)), AppInstance);
  choose->lpfnHook = reinterpret_cast<LPCFHOOKPROC>(reinterpret_cast<void (*)()>(hook));
  choose->lpTemplateName = "TextDialog";
  choose->hInstance = AppInstance;

  const BOOL result = ChooseFont(choose);
  FreeProcInstance(hook);
  if (result) *edited = *WorkingCopy;
  return result;
}

}  // namespace

TTextDialog::TTextDialog(HWND owner, TTextSettings* settings)
    : Owner(owner), EditedSettings(settings) {}

// Returns nonzero after OK and 0 after Cancel or when memory ran out. The shared variables are
// valid only during this call; resetting them makes the hook ignore anything that arrives outside
// it.
int TTextDialog::Run() {
  SampleRect = new (std::nothrow) RECT();
  RepaintRect = new (std::nothrow) RECT();
  WorkingCopy = new (std::nothrow) TTextSettings(*EditedSettings);
  CHOOSEFONT* choose = new (std::nothrow) CHOOSEFONT();
  BOOL result = FALSE;
  // WorkingCopy is tested before its Font, which is read only if the copy exists.
  if (SampleRect == nullptr || RepaintRect == nullptr || WorkingCopy == nullptr ||
      WorkingCopy->Font == nullptr || choose == nullptr) {
    NoResourcesBox(Owner);
  } else {
    result = ChooseWith(Owner, EditedSettings, choose);
  }
  delete SampleRect;
  delete RepaintRect;
  delete WorkingCopy;
  delete choose;
  SampleRect = RepaintRect = nullptr;
  WorkingCopy = nullptr;
  DialogWindow = SampleWindow = 0;
  return result;
}


UINT CALLBACK CHOOSEFONTHOOKPROC(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  if (WorkingCopy == nullptr) return 0;
  switch (message) {
    case WM_INITDIALOG:
      return InitDialog(dialog);
    case WM_PAINT:
      // Brings the font in the working copy up to date with the dialog's current selection before
      // the sample is drawn with it.
      SendMessage(dialog, WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(WorkingCopy->Font));
      PaintSample();
      return 0;
    case UM_REDRAWSAMPLE:
      // No erasing is needed because PaintSample fills the whole sample first. UpdateWindow makes
      // the WM_PAINT come at once.
      InvalidateRect(dialog, RepaintRect, FALSE);
      UpdateWindow(dialog);
      return 1;
    case UM_CHECKSELECTION:
      // CB_GETCURSEL gives -1 while the typed text selects no entry, so the sample stays as it is;
      // index 0 or above redraws it.
      if (static_cast<INT>(SendDlgItemMessage(dialog, static_cast<INT>(w), CB_GETCURSEL, 0, 0)) >= 0) {
        PostMessage(dialog, UM_REDRAWSAMPLE, 0, 0);
      }
      return 1;
    case WM_COMMAND:
      // The notification code is taken from the high word of `l`, as Win16 packs WM_COMMAND.
      return Command(dialog, w, HIWORD(l));
    default:
      return 0;
  }
}
