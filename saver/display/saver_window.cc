// The saver window covers the screen, hides the cursor, prepares the
// background and the message when it starts, and closes on any input.
#include "saver/display/saver_window.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "saver/app/globals.h"
#include "saver/app/text.h"
#include "saver/app/window_helpers.h"
#include "saver/display/background.h"
#include "saver/display/file_list.h"
#include "saver/display/message.h"
#include "saver/resources/ids.h"
#include "saver/settings/settings.h"
#include "saver/setup/path_checks.h"

namespace {

// Runs the saver's full-screen window from creation to close. SetupWindow checks the directories,
// covers the desktop, selects the font, reads the message and composes the background, then posts
// UM_START. WMStart hides the cursor, shows the background and starts the timer, whose ticks each
// draw one line. DefWndProc closes on input only while Active is 1, which WMStart sets.
// ReleaseWindowResources undoes all this, testing each resource because setup can stop half-way.
char kSaverClassName[] = "PelorinScreenSaverWindow";
char kSaverTitle[] = "Pelorin";
constexpr UINT kTimerId = 1;

// The letters a to z of `text` in capitals, in place.
void Capitalise(LPSTR text) {
  for (; *text != '\0'; ++text) *text = UpperAscii(*text);
}

// A missing directory that fills its whole buffer was most likely cut
// from a longer entry; the box cannot say so, standard error can.
void HintAtCutDirectory(LPCSTR key, LPCSTR directory) {
  // The hint needs a missing directory that fills the buffer to its last character: with 80 bytes,
  // 79 characters qualify and 78 do not.
  if (std::strlen(directory) < static_cast<size_t>(kPathBufferSize - 1) || IsDirectory(directory)) {
    return;
  }
  std::fprintf(stderr, "Pelorin: %s in control.ini fills all %d characters a path may have, so a "
               "longer one was cut; reach a long directory through a drive letter\n", key,
               kPathBufferSize - 1);
}

}  // namespace

DEFINE_RESPONSE_TABLE(TSaverWindow, TWindow)
  EV_MESSAGE(UM_START, WMStart)
  EV_MESSAGE(WM_DESTROY, WMDestroy)
  EV_MESSAGE(WM_SYSCOMMAND, WMSysCommand)
  EV_MESSAGE(WM_TIMER, WMTimer)
END_RESPONSE_TABLE;

TSaverWindow::TSaverWindow(PTWindowsObject parent, PTModule module)
    : TWindow(parent, kSaverTitle, module),
      DC(0),
      OldFont(0),
      StartCursorPos(nullptr),
      Active(0),
      Message(nullptr),
      Background(nullptr) {
  Attr.Style = WS_POPUP;
  SeedRandom();
}

TSaverWindow::~TSaverWindow() { ReleaseWindowResources(); }

// The timer and the DC belong to the window: they are given back while
// its handle is still valid (the framework's destruction of the object
// comes after the handle is gone).  Runs once; a second call finds nothing.
void TSaverWindow::ReleaseWindowResources() {
  if (Message != nullptr) {
    // The timer stops before the objects go, since WMTimer dereferences both Message and
    // Background.
    if (!Message->IsEmpty()) KillTimer(HWindow, kTimerId);
    delete Message;
    Message = nullptr;
  }
  // The background's destructor may still select a palette into DC, so it has to run before
  // ReleaseDC.
  delete Background;
  Background = nullptr;
  if (DC != 0) {
    HFONT font = static_cast<HFONT>(SelectObject(DC, OldFont));
    DeleteObject(font);
    ReleaseDC(HWindow, DC);
    DC = 0;
  }
  delete StartCursorPos;
  StartCursorPos = nullptr;
  // ShowCursor keeps a counter, so only a window that lowered it in WMStart raises it again.
  if (Active == 1) ShowCursor(TRUE);
  Active = 0;
}

void TSaverWindow::WMDestroy(TMessage& msg) {
  ReleaseWindowResources();
  TWindow::WMDestroy(msg);
}

LPCSTR TSaverWindow::GetClassName() { return kSaverClassName; }

void TSaverWindow::GetWindowClass(WNDCLASS& windowClass) {
  TWindow::GetWindowClass(windowClass);
  windowClass.style = CS_BYTEALIGNWINDOW;
  windowClass.hIcon = LoadIcon(AppInstance, "Pelorin");
  windowClass.hCursor = 0;
  // With a null brush nothing is erased, so the old screen content stays until something is drawn
  // over it.
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void TSaverWindow::SetupWindow() {
  TWindow::SetupWindow();
  if (!Settings->DirectoriesExist()) {
    HintAtCutDirectory("QuoteDirectory", Settings->QuoteDirectory);
    if (Settings->BackgroundSettings->DisplayPicture &&
        !Settings->BackgroundSettings->UseDesktopWallpaper) {
      HintAtCutDirectory("PictureDirectory", Settings->BackgroundSettings->PictureDirectory);
    }
    ResourceMessageBox(HWindow, kBoxCaption, MB_ICONSTOP, IDS_DIRECTORIES_MISSING);
    // Close posts WM_CLOSE, so the window is destroyed after this method has returned, not inside
    // it.
    Close();
    return;
  }
  StartCursorPos = new (std::nothrow) POINT;
  if (StartCursorPos == nullptr) {
    NoResourcesBox(HWindow);
    Close();
    return;
  }
  GetCursorPos(StartCursorPos);
  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  // The move comes before the message and background are set up because both take their size from
  // the client rectangle.
  MoveWindow(HWindow, desktop.left, desktop.top, static_cast<INT>(desktop.right - desktop.left),
             static_cast<INT>(desktop.bottom - desktop.top), TRUE);
  // Lines are measured on DC as they are read, so the font has to be selected before SetUpMessage.
  CreateTextFont();
  if (!SetUpMessage()) {
    NoResourcesBox(HWindow);
    Close();
    return;
  }
  // UM_START goes out only with a ready background, which WMStart uses unchecked.
  PostMessage(HWindow, SetUpBackground() ? UM_START : WM_CLOSE, 0, 0);
}

void TSaverWindow::CreateTextFont() {
  DC = GetDC(HWindow);
  HFONT font = CreateFontIndirect(Settings->TextSettings->Font);
  OldFont = static_cast<HFONT>(SelectObject(DC, font));
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, Settings->TextSettings->TextColor);
}

BOOL TSaverWindow::SetUpMessage() {
  RECT client;
  GetClientRect(HWindow, &client);
  char name[kPathBufferSize];
  Settings->ChooseMessageFile(name);
  Message = new (std::nothrow) TMessageText;
  if (Message == nullptr) return FALSE;
  // An empty name leaves a message without lines, which still counts as success: the background is
  // shown and no timer runs.
  if (name[0] != '\0') Message->ReadMessageFile(name, DC, client);
  return TRUE;
}

BOOL TSaverWindow::SetUpBackground() {
  char name[kPathBufferSize];
  Settings->BackgroundSettings->ChoosePictureFile(name);
  Background = new (std::nothrow) TBackground(HWindow, DC, Settings->BackgroundSettings, name);
  INT result = Background != nullptr ? Background->Prepare() : kBackgroundNoResources;
  if (result != kBackgroundReady) {
    delete Background;
    Background = nullptr;
  }
  if (result == kBackgroundNoResources) {
    NoResourcesBox(HWindow);
  } else if (result == kBackgroundPictureFailed) {
    Capitalise(name);
    ResourceMessageBox(HWindow, kBoxCaption, MB_ICONSTOP, IDS_PICTURE_NOT_LOADED, name);
  }
  return result == kBackgroundReady;
}

void TSaverWindow::Close() { PostMessage(HWindow, WM_CLOSE, 0, 0); }

void TSaverWindow::WMStart(TMessage&) {
  Active = 1;
  ShowCursor(FALSE);
  Background->ShowBackground();
  if (!Message->IsEmpty()) SetTimer(HWindow, kTimerId, static_cast<UINT>(Settings->Delay), nullptr);
}

void TSaverWindow::WMTimer(TMessage&) { DrawNextLine(DC, *Message, *Background); }

void TSaverWindow::WMSysCommand(TMessage& msg) {
  // Windows uses the low four bits of the command internally, so they are masked off: 0xF142 still
  // matches SC_SCREENSAVE, 0xF140. Answering here keeps the default handling from starting a saver
  // over this one.
  if ((msg.WParam & 0xFFF0) == SC_SCREENSAVE) {
    msg.Result = 1;
    return;
  }
  DefWndProc(msg);
}

void TSaverWindow::DefWndProc(TMessage& msg) {
  if (Active == 1) {
    switch (msg.Message) {
      case WM_MOUSEMOVE:
        // Windows can send WM_MOUSEMOVE without any movement, hence the comparison with the
        // starting position. The borderless window lies at the desktop's origin, so client and
        // screen coordinates agree. A move with a mouse button, Shift or Ctrl held does not close.
        if (static_cast<INT>(LOWORD(msg.LParam)) != StartCursorPos->x ||
            static_cast<INT>(HIWORD(msg.LParam)) != StartCursorPos->y) {
          if (msg.WParam == 0) Close();
        }
        break;
      case WM_ACTIVATE:
      case WM_ACTIVATEAPP:
        if (msg.WParam == 0) Close();
        break;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
        Close();
        break;
      default:
        break;
    }
  }
  TWindow::DefWndProc(msg);
}
