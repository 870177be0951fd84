// A top-level window of the layer as an X window.
//
// The window's pixels (the size of its outer rectangle) live in a
// WindowImage.  A framed window under a window manager is managed, the
// manager drawing the frame: the X window shows only the client part of
// the pixels.  Without a manager it shows all of them, the frame USER
// draws included.  Popups and full-screen windows are override-redirect and show
// all of them; a full-screen window also takes the keyboard and the
// pointer while it is shown.
//
// A window that is to show the screen beneath it (CopyScreenUnder) is
// mapped only at the next flush: the screen is read then, before the
// window covers it, and only where nothing was drawn.
#ifndef WIN16_DISPLAY_X11_X11_TOP_LEVEL_H_
#define WIN16_DISPLAY_X11_X11_TOP_LEVEL_H_

#include "display/x11/xlib.h"

#include <memory>
#include <vector>

#include "display/backend.h"
#include "display/damage.h"
#include "display/x11/x11_connection.h"
#include "display/x11/x11_image.h"
#include "display/x11/x11_monitors.h"

namespace win16::display::x11 {

class X11TopLevel final : public TopLevel {
 public:
  // Returns the new, hidden window, or null when the connection is dead or
  // the server or the memory refuses.  An empty rectangle gives a window
  // without pixels that is never shown until SetRect gives it a size.
  static std::unique_ptr<X11TopLevel> Create(std::shared_ptr<Connection> connection,
                                             const TopLevelSpec& request);
  ~X11TopLevel() override;

  uint32_t Id() const override { return static_cast<uint32_t>(window_); }
  // Waits first, when the server may still be reading a put of them.
  pixels::Surface* Pixels() override {
    AwaitImageRead(*connection_, image_);
    return image_.surface.get();
  }
  void SetRect(const pixels::IntRect& screen_rect) override;
  void SetVisible(bool visible) override;
  void SetTitle(const std::string& title) override;
  void Damage(const pixels::IntRect& window_area) override;
  void Redrawn(const pixels::IntRect& window_area) override;
  void CopyScreenUnder() override;
  void BeforeRead(const pixels::IntRect& window_area) override;
  void Raise() override;
  void SetManagerClass(const std::string& name) override;
  bool FramedByManager() const override { return managed_; }

  Window window() const { return window_; }
  // Framed and under a window manager, which draws the frame.
  bool managed() const { return managed_; }
  TopLevelKind kind() const { return kind_; }
  // Screen coordinates of (x, y) of the X window, as the layer places the
  // window (a window manager that moved a frame does not change them).
  int ScreenX(int x) const { return rect_.left + shown_.left + x; }
  int ScreenY(int y) const { return rect_.top + shown_.top + y; }
  // The same in root coordinates.
  int RootX(int x) const { return ScreenX(x) + connection_->origin_x(); }
  int RootY(int y) const { return ScreenY(y) + connection_->origin_y(); }
  // The part of the pixels the X window shows, in window coordinates.
  const pixels::IntRect& shown() const { return shown_; }

  // Shown on the screen (visible and not empty).
  bool Shown() const { return visible_ && !shown_.IsEmpty(); }

  // Maps a window whose map waits for the flush (reading the screen
  // beneath it first) and sends the damaged areas to the X window
  // (dropping them when it is not shown).  The caller flushes.
  void FlushDamage();
  // Paints `x_area` (X window coordinates) again from the pixels, for an
  // exposure the server reported after request `serial`.
  void Repaint(const pixels::IntRect& x_area, unsigned long serial);

 private:
  X11TopLevel(std::shared_ptr<Connection> connection, TopLevelKind kind)
      : connection_(std::move(connection)), kind_(kind) {}
  void Place();
  void SetFixedSizeHints();
  void TakeKeyboardAndPointer();
  // Maps the window (and raises, grabs, focuses as asked meanwhile).
  void MapNow();
  // Reads the screen into the parts of the shown area nothing was drawn on
  // since CopyScreenUnder.
  void ReadScreenUnder();
  // Called whenever Shown() may have changed.
  void ShownChanged(bool was_shown);

  std::shared_ptr<Connection> connection_;
  TopLevelKind kind_;
  bool managed_ = false;
  Window window_ = None;
  pixels::IntRect rect_;    // outer rectangle, screen coordinates
  pixels::IntRect shown_;   // window coordinates
  // Distances of the client area from the outer edges, kept on resizing.
  int inset_left_ = 0, inset_top_ = 0, inset_right_ = 0, inset_bottom_ = 0;
  bool visible_ = false;
  WindowImage image_;
  DamageList damage_;
  // CopyScreenUnder's read is still to do; `drawn_` (window coordinates,
  // exact, unlike the damage list) is what was drawn since.
  bool screen_pending_ = false;
  std::vector<pixels::IntRect> drawn_;
  // Shown, but mapped only at the next flush; Raise was called meanwhile.
  bool map_pending_ = false;
  bool raise_pending_ = false;
  // Full-screen and shown: the other monitors, covered.
  std::unique_ptr<MonitorCovers> covers_;
  // Exposures reported up to this request come before the whole window
  // that the last map sent.
  unsigned long exposed_through_ = 0;
};

}  // namespace win16::display::x11

#endif  // WIN16_DISPLAY_X11_X11_TOP_LEVEL_H_
