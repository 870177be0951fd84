// ObjectWindows: TWindow, a window of its own class made with CreateWindow.
#ifndef OWL_WINDOW_H_
#define OWL_WINDOW_H_

#include <owl/windobj.h>

// What CreateWindow is given.
struct TWindowAttr {
  DWORD Style;
  DWORD ExStyle;
  int X, Y, W, H;
  LPSTR Menu;   // a menu resource name; this layer has no menus, so it is not used
  int Id;       // a child's id
  LPSTR Param;  // CreateWindow's last argument
};

class TWindow : public TWindowsObject {
 public:
  // WS_OVERLAPPEDWINDOW at CW_USEDEFAULT position and size, no menu.
  TWindow(PTWindowsObject parent, LPCSTR title, PTModule module = nullptr);

  TWindowAttr Attr;

  // Registers the class if needed, then CreateWindowEx with Attr; a child
  // (WS_CHILD) gets Attr.Id as its id.  FALSE with Status
  // EM_INVALIDWINDOW (or what SetupWindow set) when the window cannot
  // be made.
  BOOL Create() override;
};

#endif  // OWL_WINDOW_H_
