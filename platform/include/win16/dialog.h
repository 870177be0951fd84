// Dialogs and their controls.
// Included by <windows.h>; not meant to be included alone.
//
// A dialog is made from an RT_DIALOG template of a module, found by name
// without regard to case.  Its window is of the class the template names
// (a class the program registered, whose procedure calls DefDlgProc and
// whose cbWndExtra is DLGWINDOWEXTRA), else of the dialog class "#32770".
#ifndef WIN16_DIALOG_H_
#define WIN16_DIALOG_H_

typedef BOOL(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#define DLGWINDOWEXTRA 30

// Template styles.
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

// WM_GETDLGCODE answers: the keys a control keeps for itself and what
// kind of control it is.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// WM_CTLCOLOR: HIWORD(lParam) says what kind of control asks.
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// Button messages the dialog functions send (the button control defines
// the same values).
#ifndef BM_GETCHECK
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)
#endif
#ifndef BST_CHECKED
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#endif

// A modeless dialog from template `name` of `instance`, owned by `owner`
// (0: none).  The procedure gets WM_INITDIALOG with `param` in lParam;
// the dialog shows when the template has WS_VISIBLE.  Returns 0 when the
// template is missing or malformed, its CLASS is not registered, or a
// control cannot be made (an unknown control class): nothing is left.
HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure,
                       LPARAM param);
// Modal: the owner (its top-level) is disabled and a message loop runs
// until EndDialog; returns EndDialog's result, -1 when the dialog cannot
// be made.  A WM_QUIT ends the loop (it is posted again for the outer
// loop) with the result 0 unless EndDialog came first.
INT DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure);
INT DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM param);
// The same from a template that the program holds in global memory
// `dialog_template` (the 16-bit bytes of an RT_DIALOG resource); -1 when
// the block is no template.
INT DialogBoxIndirect(HINSTANCE instance, HGLOBAL dialog_template, HWND owner,
                      DLGPROC procedure);
INT DialogBoxIndirectParam(HINSTANCE instance, HGLOBAL dialog_template, HWND owner,
                           DLGPROC procedure, LPARAM param);
// Ends a modal dialog with `result` (its window goes when DialogBox
// returns) or hides a modeless one.  FALSE for a window that is no dialog.
BOOL EndDialog(HWND dialog, INT result);

// The default handling of a dialog's messages, after its procedure:
// WM_CLOSE sends WM_COMMAND IDCANCEL, DM_GETDEFID/DM_SETDEFID keep the
// default push button, WM_CTLCOLOR and WM_ERASEBKGND use COLOR_BTNFACE
// under CTL3D and COLOR_WINDOW otherwise, the focus returns to the
// control that had it when the dialog is activated again.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The keyboard of a dialog: Tab/Shift+Tab, arrows in a group, mnemonics,
// Enter, Escape.  TRUE when `message` was for the dialog (it has then
// been handled or dispatched); FALSE for any other window's message.
BOOL IsDialogMessage(HWND dialog, LPMSG message);

// The child of `dialog` whose control id is `id`, or 0.
HWND GetDlgItem(HWND dialog, INT id);
// The control id of `control` (its GWW_ID).
INT GetDlgCtrlID(HWND control);

void SetDlgItemText(HWND dialog, INT id, LPCSTR text);
INT GetDlgItemText(HWND dialog, INT id, LPSTR buffer, INT size);
void SetDlgItemInt(HWND dialog, INT id, UINT value, BOOL is_signed);
// The number the control's text holds (blanks around it allowed);
// 0 with *translated FALSE when it holds none or it does not fit.
UINT GetDlgItemInt(HWND dialog, INT id, BOOL FAR* translated, BOOL is_signed);
LRESULT SendDlgItemMessage(HWND dialog, INT id, UINT message, WPARAM wparam, LPARAM lparam);
BOOL CheckDlgButton(HWND dialog, INT id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, INT id);
// Checks `check` and clears the other buttons of ids first..last.
BOOL CheckRadioButton(HWND dialog, INT first, INT last, INT check);
// Dialog units to pixels by the dialog's font.
void MapDialogRect(HWND dialog, LPRECT rect);
// The next (previous) enabled, visible WS_TABSTOP control after
// `control` (0: from the start), wrapping round; `control` when none.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (previous) enabled, visible control of `control`'s WS_GROUP
// group, wrapping round within it; `control` when none.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

#endif  // WIN16_DIALOG_H_
