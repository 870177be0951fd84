/*
 * Creates an ordinary window from the attributes kept in Attr. The object is bound to its handle
 * by the first message during CreateWindowEx, so handlers can already use HWindow before the call
 * returns.
 */
#include <owl/window.h>

TWindow::TWindow(PTWindowsObject parent, LPCSTR title, PTModule module)
    : TWindowsObject(parent, module),
      Attr{WS_OVERLAPPEDWINDOW, 0,      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
           CW_USEDEFAULT,       nullptr, 0,            nullptr} {
  SetCaption(title);
}

BOOL TWindow::Create() {
  if (HWindow != 0) return TRUE;
  if (!Register()) {
    Status = EM_INVALIDWINDOW;
    return FALSE;
  }
  HWND parent = Parent != nullptr ? Parent->HWindow : 0;
  // For a child window this parameter carries the control id instead of a menu.
  HMENU menu = (Attr.Style & WS_CHILD) ? static_cast<HMENU>(Attr.Id) : 0;
  HWND window;
  {
    TCreationScope scope(this);
    window = CreateWindowEx(Attr.ExStyle, GetClassName(), Title, Attr.Style,
                            static_cast<INT>(Attr.X), static_cast<INT>(Attr.Y),
                            static_cast<INT>(Attr.W), static_cast<INT>(Attr.H), parent, menu,
                            Instance(), Attr.Param);
  }
  if (window == 0) {
    HWindow = 0;
    // An error set during creation, such as a child that failed, is kept over the general one.
    if (Status == 0) Status = EM_INVALIDWINDOW;
    return FALSE;
  }
  // A class of this name with another procedure never reached the
  // object; it still owns the window.
  if (HWindow == 0) HWindow = window;
  return TRUE;
}
