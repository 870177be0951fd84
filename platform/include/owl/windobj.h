// ObjectWindows: TWindowsObject, the object behind every window.
//
// An object and its window live and die together: the window is made by
// Create (SetupWindow runs inside, while WM_CREATE is handled), closing
// it (WM_CLOSE, CloseWindow) asks CanClose and then destroys it, and once
// the window has had WM_NCDESTROY the framework deletes the object.
// Deleting an object whose window still lives destroys the window (its
// messages then reach only TWindowsObject's own handlers).  When the
// application's main window is destroyed, the message loop ends with
// the application's Status.  Objects must be made with new.
#ifndef OWL_WINDOBJ_H_
#define OWL_WINDOBJ_H_

#include <owl/owldefs.h>

#include <string>
#include <vector>

class TWindowsObject {
 public:
  // `module` null: the parent's module, else the application.  A parent
  // owns its child objects and, unless DisableAutoCreate is called,
  // creates their windows in its SetupWindow.
  explicit TWindowsObject(PTWindowsObject parent, PTModule module = nullptr);
  TWindowsObject(const TWindowsObject&) = delete;
  TWindowsObject& operator=(const TWindowsObject&) = delete;
  virtual ~TWindowsObject();

  HWND HWindow = 0;
  PTWindowsObject Parent = nullptr;
  LPSTR Title = nullptr;  // the object's own copy
  int Status = 0;         // 0, or the EM_ code of what went wrong

  PTModule GetModule() const { return module_; }
  PTApplication GetApplication() const;

  // The class of the window: GetClassName names it, GetWindowClass fills
  // in its registration (CS_HREDRAW | CS_VREDRAW, StdWndProc, the
  // module's instance, the application icon, the arrow cursor and the
  // COLOR_WINDOW background), Register registers it unless a class of
  // that name exists.
  virtual LPCSTR GetClassName();
  virtual void GetWindowClass(WNDCLASS& window_class);
  virtual BOOL Register();

  // Makes the window; FALSE (with Status set) when it cannot.
  virtual BOOL Create() = 0;
  // Runs while WM_CREATE is handled, HWindow set: creates the windows of
  // the auto-create children.  A failure there sets Status to
  // EM_INVALIDCHILD and makes the creation fail.
  virtual void SetupWindow();
  virtual void Show(int show_command);
  void SetCaption(LPCSTR title);

  // TRUE when the window may close: by default, when every child may.
  virtual BOOL CanClose();
  // Asks (the application's CanClose for the main window, CanClose
  // otherwise) and then shuts the window down.
  virtual void CloseWindow();
  // Destroys the window and the object (right away when there is no
  // window).  The object must not be used afterwards.
  virtual void ShutDownWindow();
  // Destroys the window; the object goes after WM_NCDESTROY.
  virtual void Destroy();

  // The answer of the window's class, or of the procedure the window had
  // before the object took it over (DefaultProc), to `message`.
  virtual void DefWndProc(RTMessage message);

  // Routes `message` through the response tables (see owldefs.h).
  void DispatchAMessage(RTMessage message);

  void EnableAutoCreate() { auto_create_ = true; }
  void DisableAutoCreate() { auto_create_ = false; }
  bool IsAutoCreate() const { return auto_create_; }
  const std::vector<PTWindowsObject>& Children() const { return children_; }

  // The object of `window`, or null.
  static PTWindowsObject FromHandle(HWND window);

  static const TResponseTable& StaticResponseTable();
  virtual const TResponseTable& GetResponseTable() const;

  // The procedure of the window before the object took it over; null for
  // windows of the object's own class.
  WNDPROC DefaultProc = nullptr;

 protected:
  virtual void WMCreate(RTMessage message);
  virtual void WMClose(RTMessage message);
  virtual void WMDestroy(RTMessage message);
  virtual void WMNCDestroy(RTMessage message);
  virtual void WMQueryEndSession(RTMessage message);

  HINSTANCE Instance() const;

  // While Create runs: the first message of a window with no object
  // attaches it to this object.  Restores the previous one when done.
  class TCreationScope {
   public:
    explicit TCreationScope(PTWindowsObject creating);
    TCreationScope(const TCreationScope&) = delete;
    TCreationScope& operator=(const TCreationScope&) = delete;
    ~TCreationScope();

   private:
    PTWindowsObject previous_;
    PTWindowsObject creating_;
  };

 private:
  friend LRESULT CALLBACK StdWndProc(HWND, UINT, WPARAM, LPARAM);

  void Attach(HWND window);
  void Detach();
  bool IsMainWindow() const;

  PTModule module_ = nullptr;
  std::vector<PTWindowsObject> children_;
  std::string title_;
  bool auto_create_ = false;
  bool creating_ = false;    // inside Create: a failed creation must not delete the object
  bool destroying_ = false;  // inside the destructor
};

#endif  // OWL_WINDOBJ_H_
