// A Wayland compositor of the tests' own, in a thread of the test: it
// offers wl_compositor, wl_shm, xdg_wm_base and one wl_output (all that a
// Connection needs to open) and the image copy capture protocol with its
// output capture sources, and answers a capture with pixels it is given.
// It speaks through libwayland-server only, so that its file needs none
// of the client's headers.
#ifndef WIN16_TESTS_WAYLAND_FAKE_COMPOSITOR_H_
#define WIN16_TESTS_WAYLAND_FAKE_COMPOSITOR_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The server's display (the client's has the same name).
struct wl_display;

namespace win16::testing {

// How the compositor answers a frame's capture.
enum class CaptureAnswer { kReady, kFailed, kStopped };

struct FakeScreen {
  int width = 0, height = 0;
  uint32_t format = 0;             // the wl_shm format it offers (and writes)
  std::vector<uint32_t> pixels;    // width * height, top row first, in `format`
  uint32_t transform = 0;          // the wl_output transform the frame reports
  CaptureAnswer answer = CaptureAnswer::kReady;
};

class FakeCompositor {
 public:
  // Listens on the Unix socket `path` and serves until destroyed.
  FakeCompositor(const std::string& path, FakeScreen screen);
  ~FakeCompositor();
  FakeCompositor(const FakeCompositor&) = delete;
  FakeCompositor& operator=(const FakeCompositor&) = delete;

  bool listening() const { return display_ != nullptr; }
  // The options of the last session made (-1 before any), and how many
  // frames were captured into a buffer of the offered size and format.
  int session_options() const { return session_options_; }
  int frames_copied() const { return frames_copied_; }

  // For the protocol handlers of the .cc only.
  struct Handlers;

 private:
  void Serve();

  wl_display* display_ = nullptr;
  FakeScreen screen_;
  std::atomic<int> session_options_{-1};
  std::atomic<int> frames_copied_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace win16::testing

#endif  // WIN16_TESTS_WAYLAND_FAKE_COMPOSITOR_H_
