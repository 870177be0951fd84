// USER: windows, messages, input, timers, cursors, resources, strings.
// Included by <windows.h>; not meant to be included alone.
#ifndef WIN16_USER_H_
#define WIN16_USER_H_

// ---------------------------------------------------------------------------
// USER: strings

// Strings are in the ANSI character set: UTF-8 (code page 65001), or
// Windows-1252 when WIN16_CODEPAGE=1252.  In UTF-8 mode the case
// functions convert the letters of valid UTF-8 sequences whose other case
// has the same encoded length and leave every other byte as it is, so a
// string never changes its length; a single byte above 0x7F is no
// character there.
LPSTR AnsiLower(LPSTR text);
LPSTR AnsiUpper(LPSTR text);
// Convert `length` bytes (0: none); return `length`.
UINT AnsiLowerBuff(LPSTR text, UINT length);
UINT AnsiUpperBuff(LPSTR text, UINT length);
BOOL IsCharAlpha(char c);
BOOL IsCharAlphaNumeric(char c);
BOOL IsCharUpper(char c);
BOOL IsCharLower(char c);
// The next character of a string (itself at the terminator) and the start
// of the character before `current` (`start` at the start).
LPSTR AnsiNext(LPCSTR current);
LPSTR AnsiPrev(LPCSTR start, LPCSTR current);
// Compares without regard to case, character by character by code point
// after simple case folding (not by a language's collation).
INT lstrcmpi(LPCSTR a, LPCSTR b);

// ---------------------------------------------------------------------------
// USER: registered messages

// A message number from 0xC000 to 0xFFFF for `name`, the same for every
// call with the same name (compared without regard to case) while the
// process lives; 0 for a null or empty name or when the range is used up.
UINT RegisterWindowMessage(LPCSTR name);

// ---------------------------------------------------------------------------
// USER: rectangles

void SetRect(LPRECT rect, INT left, INT top, INT right, INT bottom);
void SetRectEmpty(LPRECT rect);
void CopyRect(LPRECT to, LPCRECT from);
BOOL IsRectEmpty(LPCRECT rect);
BOOL PtInRect(LPCRECT rect, POINT point);
void OffsetRect(LPRECT rect, INT dx, INT dy);
void InflateRect(LPRECT rect, INT dx, INT dy);
// Both return FALSE (and an empty *result) when the result is empty.
BOOL IntersectRect(LPRECT result, LPCRECT a, LPCRECT b);
BOOL UnionRect(LPRECT result, LPCRECT a, LPCRECT b);
BOOL EqualRect(LPCRECT a, LPCRECT b);

// ---------------------------------------------------------------------------
// USER: window classes

typedef UINT ATOM;
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// A pointer-sized LONG: the host form of a window's procedure (see
// GetWindowLongPtr below).
typedef intptr_t LONG_PTR;

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_KEYCVTWINDOW 0x0004
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOKEYCVT 0x0100
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000

typedef struct tagWNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  INT cbClsExtra;
  INT cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  // A brush, a system colour index plus one ((HBRUSH)(COLOR_WINDOW + 1)),
  // or 0 for none (the window erases its own background).
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASS, *LPWNDCLASS;

// Class names are matched without regard to case; a class is known by its
// name alone (the instance is recorded but does not separate classes).
// Returns the class atom, or 0 when the name is taken, the procedure is
// missing or the extra byte counts are negative or above 1024.
ATOM RegisterClass(const WNDCLASS FAR* window_class);
// Fails (FALSE) while windows of the class exist.
BOOL UnregisterClass(LPCSTR class_name, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR class_name, WNDCLASS FAR* window_class);
INT GetClassName(HWND window, LPSTR buffer, INT size);

#define GCW_HBRBACKGROUND (-10)
#define GCW_HCURSOR (-12)
#define GCW_HICON (-14)
#define GCW_HMODULE (-16)
#define GCW_CBWNDEXTRA (-18)
#define GCW_CBCLSEXTRA (-20)
#define GCL_WNDPROC (-24)
#define GCW_STYLE (-26)

// Negative indexes as above; from 0 on, the class's extra bytes.
WORD GetClassWord(HWND window, INT index);
WORD SetClassWord(HWND window, INT index, WORD value);
LONG GetClassLong(HWND window, INT index);
LONG SetClassLong(HWND window, INT index, LONG value);

// ---------------------------------------------------------------------------
// USER: windows

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L

#define CW_USEDEFAULT ((INT)0x8000)

// Creates a window and sends, in this order, WM_NCCREATE, WM_NCCALCSIZE,
// WM_CREATE, then WM_SIZE and WM_MOVE, and WM_PARENTNOTIFY to the parent
// of a child; WS_VISIBLE shows it last (ShowWindow(SW_SHOW)).  FALSE from
// WM_NCCREATE or -1 from WM_CREATE destroys the window and returns 0.
// `menu` is a child's id.  A top-level's x/y/width/height may be
// CW_USEDEFAULT.  Returns 0 for an unknown class or a bad parent.
HWND CreateWindow(LPCSTR class_name, LPCSTR title, DWORD style, INT x, INT y, INT width,
                  INT height, HWND parent, HMENU menu, HINSTANCE instance, void FAR* param);
HWND CreateWindowEx(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, INT x, INT y,
                    INT width, INT height, HWND parent, HMENU menu, HINSTANCE instance,
                    void FAR* param);
// Hides the window, destroys the windows it owns, sends WM_DESTROY to it
// and then to its children, and WM_NCDESTROY to the children and then to
// it.  Safe inside the window's own handlers; a window being destroyed
// is not destroyed twice.  Returns FALSE for a handle that is no window.
BOOL DestroyWindow(HWND window);

BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);  // the window and all its ancestors
BOOL IsWindowEnabled(HWND window);
// Returns TRUE when the window was disabled before.  WM_ENABLE follows.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

// Returns whether the window was visible before.  Sends WM_SHOWWINDOW
// when the visibility changes; showing invalidates the window.  Showing
// a top-level (except SW_SHOWNA, SW_SHOWNOACTIVATE, SW_SHOWMINNOACTIVE)
// activates it.  A minimized window is hidden from the screen (there is
// no icon area); a maximized one covers the screen.
BOOL ShowWindow(HWND window, INT command);
// Sends WM_MOVE / WM_SIZE when the position / size changes; `repaint`
// invalidates the window (a top-level is always repainted when resized).
BOOL MoveWindow(HWND window, INT x, INT y, INT width, INT height, BOOL repaint);

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOREPOSITION SWP_NOOWNERZORDER

#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)

// Moves, sizes, orders, shows or hides as the flags say; SWP_FRAMECHANGED
// recomputes the frame from the current style.
BOOL SetWindowPos(HWND window, HWND insert_after, INT x, INT y, INT width, INT height,
                  UINT flags);
BOOL BringWindowToTop(HWND window);

// The outer rectangle in screen coordinates.
void GetWindowRect(HWND window, LPRECT rect);
// The client area: (0, 0) to its width and height.
void GetClientRect(HWND window, LPRECT rect);
void ClientToScreen(HWND window, LPPOINT point);
void ScreenToClient(HWND window, LPPOINT point);
// From `from`'s client coordinates to `to`'s (0 means the screen).
void MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
HWND WindowFromPoint(POINT screen_point);
HWND ChildWindowFromPoint(HWND parent, POINT client_point);

// A window the size of the screen that is the parent of the top-levels;
// it is never destroyed and shows no pixels of its own.
HWND GetDesktopWindow(void);
// A child's parent, or a top-level's owner (0 for none).
HWND GetParent(HWND window);
HWND SetParent(HWND child, HWND new_parent);
BOOL IsChild(HWND parent, HWND window);

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
// Siblings run from the top of the z-order down; children are kept in
// the order they were made (the first child is the top one).
HWND GetWindow(HWND window, UINT relation);
HWND GetTopWindow(HWND parent);
#define GetNextWindow(window, relation) GetWindow(window, relation)

typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);
BOOL EnumWindows(WNDENUMPROC callback, LPARAM data);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM data);

// Finds a top-level window whose class and title both match (without
// regard to case; a null argument matches any): this program's windows
// first, then the windows of other programs of the layer on the same
// display.  For another program's window it returns a stand-in handle:
// ShowWindow, SetActiveWindow and BringWindowToTop on it bring that
// window forward, GetWindowText and GetClassName read it back; nothing
// else applies to it.
HWND FindWindow(LPCSTR class_name, LPCSTR title);

HWND GetActiveWindow(void);
// Activates a top-level (a child's top-level): WM_NCACTIVATE and
// WM_ACTIVATE(WA_INACTIVE) to the window losing it, WM_ACTIVATEAPP(TRUE)
// to every top-level when the program was not active, WM_NCACTIVATE,
// WM_ACTIVATE(WA_ACTIVE) and the focus to the new one.  Returns the
// previous active window.
HWND SetActiveWindow(HWND window);
// The window `owner` owns (or one of those owns, and so on) that was
// active last, else the front-most enabled one shown; `owner` itself
// when it has none.  A disabled window asked to be active passes it on
// to this one.
HWND GetLastActivePopup(HWND owner);
HWND GetFocus(void);
// Sends WM_KILLFOCUS to the old focus and WM_SETFOCUS to the new one,
// activating its top-level first.  Returns the old focus; 0 (and no
// change) for a disabled or invisible window.
HWND SetFocus(HWND window);
HWND GetCapture(void);
HWND SetCapture(HWND window);
void ReleaseCapture(void);

#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

// Negative indexes as above; from 0 on, the window's extra bytes
// (cbWndExtra of its class, zeroed at creation); out-of-range offsets
// read 0 and write nothing.  A host procedure does not fit in a LONG:
// GWL_WNDPROC with the LONG forms gives and takes a 32-bit token that
// stands for the procedure (CallWindowProc accepts the token cast to
// WNDPROC); the Ptr forms give and take the procedure itself.
LONG GetWindowLong(HWND window, INT index);
LONG SetWindowLong(HWND window, INT index, LONG value);
LONG_PTR GetWindowLongPtr(HWND window, INT index);
LONG_PTR SetWindowLongPtr(HWND window, INT index, LONG_PTR value);
WORD GetWindowWord(HWND window, INT index);
WORD SetWindowWord(HWND window, INT index, WORD value);

INT GetWindowText(HWND window, LPSTR buffer, INT size);
INT GetWindowTextLength(HWND window);
void SetWindowText(HWND window, LPCSTR text);

// Properties: names are matched without regard to case; a name whose
// pointer value is below 0x10000 is an atom (MAKEINTATOM).
BOOL SetProp(HWND window, LPCSTR name, HANDLE value);
HANDLE GetProp(HWND window, LPCSTR name);
HANDLE RemoveProp(HWND window, LPCSTR name);

LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wparam,
                       LPARAM lparam);
// WM_CLOSE destroys the window, WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE,
// WM_ERASEBKGND fills with the class background (NULL_BRUSH or none:
// nothing), WM_PAINT validates, WM_NCPAINT draws the frame and caption,
// WM_SETTEXT/WM_GETTEXT keep the title, WM_SETCURSOR sets the class
// cursor in the client area, WM_MOUSEACTIVATE activates, WM_ACTIVATE
// takes the focus, Alt+F4 closes.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// ---------------------------------------------------------------------------
// USER: messages

#define HWND_BROADCAST ((HWND)0xFFFF)

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// Calls the window's procedure now; 0 for a handle that is no window.
// HWND_BROADCAST sends to every top-level.
LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Queues a message (window 0: a message for the program, not a window).
// FALSE for a handle that is no window, or when 65536 messages wait.
BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// WM_QUIT with `exit_code` comes once the posted and input messages
// before it are taken.
void PostQuitMessage(INT exit_code);
// Takes the next message of `window` (and its children; 0: any) within
// [first, last] (0, 0: all) in the order of Windows: posted and input
// messages, then WM_QUIT, then WM_PAINT for a window with something to
// paint, then WM_TIMER for a due timer.  Waits while there is none.
// Returns FALSE for WM_QUIT, TRUE otherwise.
BOOL GetMessage(LPMSG message, HWND window, UINT first, UINT last);
// As GetMessage without waiting: FALSE when there is no message.  Under
// the virtual clock of the headless display, finding nothing counts as
// being idle: the clock jumps to the next timer or input event.
BOOL PeekMessage(LPMSG message, HWND window, UINT first, UINT last, UINT remove);
void WaitMessage(void);
// Posts WM_CHAR (WM_SYSCHAR) for a WM_KEYDOWN (WM_SYSKEYDOWN) of a key
// that types a character: what the display's keyboard layout or input
// method typed (on X11), in the ANSI character set, a character of several
// bytes as one message a byte and one 1252 lacks (in 1252 mode) not at
// all; where the display does not say, a US keyboard.  Shift and Caps Lock
// give capitals, Ctrl with a letter its control code.
BOOL TranslateMessage(const MSG FAR* message);
// Calls the procedure of the message's window (a WM_TIMER with a
// TIMERPROC in lParam calls the TIMERPROC).  After a WM_PAINT whose
// handler validated nothing the window is validated, so that a window
// that never paints does not get WM_PAINT for ever.
LRESULT DispatchMessage(const MSG FAR* message);
// Of the message last taken by GetMessage or PeekMessage.
DWORD GetMessagePos(void);
LONG GetMessageTime(void);

// ---------------------------------------------------------------------------
// USER: painting

typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // TRUE when the background still needs erasing
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
} PAINTSTRUCT, *LPPAINTSTRUCT;
static_assert(sizeof(PAINTSTRUCT) == 32, "PAINTSTRUCT is 32 bytes");

// A window's update region is kept as one rectangle, the smallest that
// holds every area invalidated since the last painting, so a painting may
// cover more than was invalidated.  Invalidating a window also
// invalidates the children it covers.  Window 0: every window.
void InvalidateRect(HWND window, LPCRECT rect, BOOL erase);
// Validating part of the update rectangle shrinks it only when the part
// spans it across; otherwise the rectangle stays whole.
void ValidateRect(HWND window, LPCRECT rect);
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
// Sends WM_PAINT now to the window, then its children, that have
// something to paint.
void UpdateWindow(HWND window);
// Sends WM_ERASEBKGND when erasing was asked, validates the window and
// returns a DC clipped to the update rectangle (rcPaint).
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
void EndPaint(HWND window, const PAINTSTRUCT FAR* paint);
// A DC on the client area, clipped to the window and its ancestors.
// GetDC(0) (or of the desktop window) is the whole screen: reading from it
// gives what the screen shows; what is drawn on it is not shown.
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);  // the whole window, frame included
INT ReleaseDC(HWND window, HDC dc);

// ---------------------------------------------------------------------------
// USER: timers

typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT, DWORD);

// A timer of `window` with `id` (replacing one of the same id), or, with
// window 0, a new timer whose id is returned.  WM_TIMER comes only when
// no other message waits, at most one pending per timer: ticks missed
// while the program was busy are dropped, never stacked.  Periods below
// 10 ms (0 included) run every 10 ms: the fastest rate, so that a timer
// of period 0 does not keep a core busy.  Returns the id (window 0: the
// new id), or 0 on failure.
UINT SetTimer(HWND window, UINT id, UINT elapse_ms, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT id);

// Milliseconds since the program started (the display's clock, virtual
// under WIN16_CLOCK=virtual).
DWORD GetTickCount(void);
DWORD GetCurrentTime(void);

// ---------------------------------------------------------------------------
// USER: keyboard and mouse state

// Negative (bit 15) while the key is down; bit 0 toggles with each press
// (Caps Lock's state).  As of the input messages taken off the queue so
// far, so that a handler sees the keys as they were for its message.
// Key messages go to the focus, else (as system keys) to the active
// window; Alt (without Ctrl) and F10 make WM_SYSKEYDOWN / WM_SYSKEYUP.
INT GetKeyState(INT virtual_key);
// As of the input the display reported: bit 15 while down, bit 0 when
// pressed since the last call.
INT GetAsyncKeyState(INT virtual_key);
UINT GetDoubleClickTime(void);

// ---------------------------------------------------------------------------
// USER: cursors

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(id) ((LPCSTR)(uintptr_t)(WORD)(id))
#endif
#ifndef MAKEINTATOM
#define MAKEINTATOM(atom) ((LPCSTR)(uintptr_t)(WORD)(atom))
#endif

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)

// With instance 0: the system cursors IDC_ (the display shows an arrow for
// all but IDC_WAIT).  With a module: the module's cursor resource.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
// Returns the previous cursor (the arrow before any was set); 0 takes
// the pointer off the screen until a cursor is set again.
HCURSOR SetCursor(HCURSOR cursor);
// Adds one (TRUE) or takes one (FALSE) from the display count and returns
// it; the pointer shows while the count is 0 or more.  It starts at 0.
INT ShowCursor(BOOL show);
void GetCursorPos(LPPOINT point);

// ---------------------------------------------------------------------------
// USER: system metrics and colours

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYKANJIWINDOW 18
#define SM_MOUSEPRESENT 19
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_DEBUG 22
#define SM_SWAPBUTTON 23
#define SM_RESERVED1 24
#define SM_RESERVED2 25
#define SM_RESERVED3 26
#define SM_RESERVED4 27
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
#define SM_MENUDROPALIGNMENT 40
#define SM_PENWINDOWS 41
#define SM_DBCSENABLED 42
#define SM_CMETRICS 43

// The values of a Windows 3.1 VGA display, the screen size of the display
// in use; 0 for an unknown index.
INT GetSystemMetrics(INT index);

#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20

// The colours of the Windows 3.1 default scheme; 0 (black) for an unknown
// index.
COLORREF GetSysColor(INT index);

// ---------------------------------------------------------------------------
// USER: message boxes and beeps

#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_TYPEMASK 0x000F
#define MB_ICONHAND 0x0010
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONMASK 0x00F0
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONSTOP MB_ICONHAND
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_DEFMASK 0x0F00
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
#define MB_NOFOCUS 0x8000

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// A modal box over `owner` (which is disabled meanwhile; 0 for none, and
// MB_TASKMODAL disables every top-level): the caption, the text broken
// into lines, the icon of MB_ICON*, and the buttons of MB_TYPEMASK, the
// MB_DEFBUTTON one the default.  Enter and Space press the default
// button, Escape the Cancel button (the only button when there is one),
// a click any button.  Returns the button's ID value, or 0 when the box
// cannot be made.  A display that cannot show boxes (headless) writes
// "caption: text" on standard error and answers with the default button.
INT MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);
void MessageBeep(UINT type);

#endif  // WIN16_USER_H_
