// A headless screen with the saver's process-wide values in place, a
// temporary Windows directory and helpers to make windows and pictures.
#ifndef TESTS_SAVER_SAVER_FIXTURE_H_
#define TESTS_SAVER_SAVER_FIXTURE_H_

#include <gtest/gtest.h>
#include <owl/window.h>
#include <win16/testing.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "bmp_builder.h"
#include "saver/app/globals.h"
#include "saver/settings/settings.h"
#include "temp_dir.h"

namespace testsupport {

// The colour of pixel (x, y) of the test pictures: every pixel differs.
inline COLORREF PicturePixel(int x, int y) {
  return RGB(x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8));
}

// A 24-bit picture whose pixels are PicturePixel.
inline std::string PictureBmp(int width, int height) {
  BmpSpec bmp{.width = width, .height = height, .bits = 24};
  uint32_t row = RowBytes(width, 24);
  bmp.pixels.assign(static_cast<size_t>(row) * height, 0);
  for (int y = 0; y < height; ++y) {
    uint8_t* out = bmp.pixels.data() + static_cast<size_t>(height - 1 - y) * row;
    for (int x = 0; x < width; ++x) {
      COLORREF c = PicturePixel(x, y);
      out[3 * x] = GetBValue(c);
      out[3 * x + 1] = GetGValue(c);
      out[3 * x + 2] = GetRValue(c);
    }
  }
  return BuildBmp(bmp);
}

class SaverFixture : public ::testing::Test {
 protected:
  explicit SaverFixture(int width = 640, int height = 480) {
    win16::testing::HeadlessScreenOptions options;
    options.width = width;
    options.height = height;
    win16::testing::ResetHeadlessScreen(options);
    settings_ = std::make_unique<TSettings>();
    Settings = settings_.get();
    AppInstance = win16::testing::ProgramInstance();
    std::strcpy(windows_directory_, dir_.path().c_str());
    WindowsDirectory = windows_directory_;
  }
  ~SaverFixture() override {
    Settings = nullptr;
    WindowsDirectory = nullptr;
  }

  // A popup window covering the screen, of a class that erases nothing.
  HWND MakeScreenWindow() {
    WNDCLASS window_class{};
    window_class.lpfnWndProc = DefWindowProc;
    window_class.hInstance = AppInstance;
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    window_class.lpszClassName = "TestScreenWindow";
    RegisterClass(&window_class);
    return CreateWindow("TestScreenWindow", "", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                        GetSystemMetrics(SM_CYSCREEN), 0, 0, AppInstance, nullptr);
  }

  // A stand-in for the setup dialog as the owner of a dialog under test:
  // a captioned popup at (x, y), w by h, shown.  The caller deletes it.
  static TWindow* MakeOwner(int x, int y, int w, int h) {
    auto* owner = new TWindow(nullptr, "Owner");
    owner->Attr.Style = WS_POPUP | WS_CAPTION;
    owner->Attr.X = x;
    owner->Attr.Y = y;
    owner->Attr.W = w;
    owner->Attr.H = h;
    EXPECT_TRUE(owner->Create());
    ShowWindow(owner->HWindow, SW_SHOWNORMAL);
    return owner;
  }

  TempDir dir_;
  ScopedEnv windir_{"WIN16_WINDIR", dir_.path().c_str()};
  std::unique_ptr<TSettings> settings_;
  char windows_directory_[80];
};

}  // namespace testsupport

#endif  // TESTS_SAVER_SAVER_FIXTURE_H_
