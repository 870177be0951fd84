// A dialog on the X11 backend is a real X window: another client on the
// same Xvfb finds it by its caption and sees its face.
#include <gtest/gtest.h>

#if defined(WIN16_HAVE_X11) && defined(WIN16_HAVE_X11_TESTING)

#include <memory>
#include <string>
#include <vector>

#include "dialog_test_fixture.h"
#include "display/backend.h"
#include "display/x11/x11_backend.h"
#include "xvfb.h"

// After the layer's headers: Xlib's macros (None, Bool, ...) reach only
// this file's own code.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "display/x11/xlib.h"

namespace x11dialogtest {
namespace {

constexpr char kScript[] =
    "#include <windows.h>\n"
    "Probe DIALOG 30, 20, 160, 80\n"
    "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
    "CAPTION \"Dialog on X\"\n"
    "BEGIN\n"
    "  LTEXT \"A line of text\", 100, 8, 8, 140, 10\n"
    "  PUSHBUTTON \"OK\", IDOK, 60, 50, 40, 14, WS_TABSTOP\n"
    "END\n";

// 0xRRGGBB, as the X screen holds a system colour.
uint32_t XPixelOf(int color_index) {
  COLORREF color = GetSysColor(color_index);
  return (static_cast<uint32_t>(GetRValue(color)) << 16) |
         (static_cast<uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
}

std::string StringProperty(Display* display, ::Window window, const char* name, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type,
                         &actual, &format, &items, &after, &data) == Success &&
      data != nullptr && format == 8) {
    text.assign(reinterpret_cast<char*>(data), items);
  }
  if (data != nullptr) XFree(data);
  return text;
}

enum class Mapped { kAny, kViewable };

// The children of the root whose _NET_WM_NAME is `caption`.
std::vector<::Window> TopLevelsNamed(Display* display, const std::string& caption,
                                     Mapped mapped) {
  std::vector<::Window> found;
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    return found;
  }
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  for (unsigned i = 0; i < count; ++i) {
    if (StringProperty(display, children[i], "_NET_WM_NAME", utf8) != caption) continue;
    XWindowAttributes attributes;
    if (mapped == Mapped::kViewable &&
        (!XGetWindowAttributes(display, children[i], &attributes) ||
         attributes.map_state != IsViewable)) {
      continue;
    }
    found.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The pixels of `window` in `area` (window coordinates), row by row.
std::vector<uint32_t> ReadWindow(Display* display, ::Window window, const RECT& area) {
  std::vector<uint32_t> pixels;
  int width = area.right - area.left, height = area.bottom - area.top;
  XImage* image = XGetImage(display, window, area.left, area.top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return pixels;
}

class X11DialogTest : public testsupport::XvfbSuiteTest {
 protected:
  void SetUp() override {
    XvfbSuiteTest::SetUp();
    if (IsSkipped()) return;
    win16::testing::ResetHeadlessScreen();
    win16::display::X11Options options;
    options.display_name = server_->display().c_str();
    std::unique_ptr<win16::display::Backend> backend = win16::display::CreateX11Backend(options);
    ASSERT_NE(backend, nullptr);
    win16::display::SetBackendForTesting(std::move(backend));
    peer_ = XOpenDisplay(server_->display().c_str());
    ASSERT_NE(peer_, nullptr);
  }

  void TearDown() override {
    if (server_ == nullptr) return;
    // Back to a headless screen, which also ends the X11 backend.
    win16::testing::ResetHeadlessScreen();
    if (peer_ != nullptr) XCloseDisplay(peer_);
  }

  // Returns once the server has handled all the layer sent (reading a
  // pixel of the screen waits for the pixels put and is a round trip),
  // and the layer what the server answered.
  static void Settle() {
    win16::display::Backend& backend = win16::display::TheBackend();
    auto pixel = win16::pixels::Surface::Create(1, 1);
    for (int pass = 0; pass < 2; ++pass) {
      win16::testing::PumpUntilIdle();
      backend.Flush();
      backend.ReadScreen({0, 0, 1, 1}, *pixel, 0, 0);
    }
  }

  Display* peer_ = nullptr;
};


TEST_F(X11DialogTest, ADialogIsATopLevelXWindowWithItsCaptionAndFace) {
  dialogtest::ScriptModule module(kScript);
  HWND dialog = CreateDialog(module.instance(), "Probe", 0, nullptr);
  ASSERT_NE(dialog, 0);
  Settle();
  EXPECT_TRUE(TopLevelsNamed(peer_, "Dialog on X", Mapped::kViewable).empty())
      << "not on the screen before it is shown";
  ShowWindow(dialog, SW_SHOWNORMAL);
  UpdateWindow(dialog);
  Settle();

  std::vector<::Window> named = TopLevelsNamed(peer_, "Dialog on X", Mapped::kViewable);
  ASSERT_EQ(named.size(), 1u) << "one top-level X window on the screen carries the caption";
  ::Window window = named[0];
  EXPECT_EQ(StringProperty(peer_, window, "WM_NAME", XA_STRING), "Dialog on X");
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(peer_, window, &attributes));

  // The X window is the dialog's client area, where the layer put it.
  RECT client;
  GetClientRect(dialog, &client);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  EXPECT_EQ(attributes.x, origin.x);
  EXPECT_EQ(attributes.y, origin.y);
  EXPECT_EQ(attributes.width, client.right);
  EXPECT_EQ(attributes.height, client.bottom);

  // The dialog's own face, in a strip left of its controls.
  std::vector<uint32_t> face =
      ReadWindow(peer_, window, {2, 2, 10, static_cast<INT>(client.bottom - 2)});
  ASSERT_FALSE(face.empty());
  for (uint32_t pixel : face) ASSERT_EQ(pixel, XPixelOf(COLOR_WINDOW));

  // The push button's grey face: a row through its middle is mostly
  // COLOR_BTNFACE (the rest its border, bevel and label).
  RECT button;
  GetWindowRect(GetDlgItem(dialog, IDOK), &button);
  int middle = (button.top + button.bottom) / 2 - origin.y;
  std::vector<uint32_t> row = ReadWindow(
      peer_, window,
      {static_cast<INT>(button.left - origin.x), static_cast<INT>(middle),
       static_cast<INT>(button.right - origin.x), static_cast<INT>(middle + 1)});
  ASSERT_EQ(row.size(), static_cast<size_t>(button.right - button.left));
  size_t grey = 0;
  for (uint32_t pixel : row) grey += pixel == XPixelOf(COLOR_BTNFACE) ? 1 : 0;
  EXPECT_GT(grey, row.size() / 2);
  EXPECT_NE(XPixelOf(COLOR_BTNFACE), XPixelOf(COLOR_WINDOW));

  // Destroying the dialog takes its X window away.
  DestroyWindow(dialog);
  Settle();
  EXPECT_TRUE(TopLevelsNamed(peer_, "Dialog on X", Mapped::kAny).empty());
}

}  // namespace
}  // namespace x11dialogtest

#endif  // WIN16_HAVE_X11 && WIN16_HAVE_X11_TESTING
