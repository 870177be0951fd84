// The full-screen window of the saver mode.
#ifndef PELORIN_DISPLAY_SAVER_WINDOW_H_
#define PELORIN_DISPLAY_SAVER_WINDOW_H_

#include <owl/window.h>
#include <windows.h>

class TBackground;
class TMessageText;

// Posted to itself once set-up is done; starts the show.
constexpr UINT UM_START = WM_USER + 1;

// SetupWindow acquires the resources, UM_START begins the show, and ReleaseWindowResources ends it
// from WMDestroy or the destructor.
class TSaverWindow : public TWindow {
 public:
  TSaverWindow(PTWindowsObject parent, PTModule module = nullptr);
  ~TSaverWindow() override;

  void DefWndProc(TMessage& msg) override;
  void GetWindowClass(WNDCLASS& windowClass) override;
  LPCSTR GetClassName() override;
  void SetupWindow() override;

  void WMDestroy(TMessage& msg) override;
  void WMStart(TMessage& msg);
  void WMSysCommand(TMessage& msg);
  void WMTimer(TMessage& msg);

  HDC DC;
  // The font that was in DC before the text font; it must go back before that font is deleted.
  HFONT OldFont;
  POINT* StartCursorPos;
  // 1 from WMStart until release: input closes the window and the cursor is hidden.
  INT Active;
  TMessageText* Message;
  TBackground* Background;

 private:
  void ReleaseWindowResources();
  void CreateTextFont();
  BOOL SetUpMessage();
  BOOL SetUpBackground();
  void Close();

  DECLARE_RESPONSE_TABLE(TSaverWindow);
};

#endif  // PELORIN_DISPLAY_SAVER_WINDOW_H_
