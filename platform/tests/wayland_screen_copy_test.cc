// Reading an output through image copy capture, against a compositor of
// the test's own that offers only that protocol: the pixels arrive upright
// and in the layer's colour order, the pointer is not asked for, and a
// copy that fails or a session that stops gives no picture (the caller's
// fallback then follows, as without any screen copy).
#if defined(WIN16_HAVE_WAYLAND) && defined(WIN16_HAVE_WAYLAND_SERVER)

#include "display/wayland/wayland_screen_copy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"
#include "wayland_fake_compositor.h"

namespace win16::display::wayland {
namespace {

using win16::testing::CaptureAnswer;
using win16::testing::FakeCompositor;
using win16::testing::FakeScreen;

constexpr int kWidth = 3, kHeight = 2;
// What the output shows, as 0x00RRGGBB, top row first: no two alike, so
// that a mirrored or turned copy shows.
const std::vector<uint32_t> kShown = {0xFF0000, 0x00FF00, 0x0000FF,
                                      0x123456, 0xFFFFFF, 0x010203};

// `kShown` as a compositor holds it in `format`, rows in `rows` order, with
// the unused byte set (the reader must drop it).
std::vector<uint32_t> Held(uint32_t format, bool bottom_up) {
  std::vector<uint32_t> held;
  for (int y = 0; y < kHeight; ++y) {
    int row = bottom_up ? kHeight - 1 - y : y;
    for (int x = 0; x < kWidth; ++x) {
      uint32_t rgb = kShown[static_cast<size_t>(row * kWidth + x)];
      bool bgr = format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888;
      uint32_t pixel = bgr ? ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16) : rgb;
      held.push_back(0xFF000000 | pixel);
    }
  }
  return held;
}

struct Case {
  const char* name;
  uint32_t format;
  uint32_t transform;
  CaptureAnswer answer;
  bool readable;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ImageCopyCaptureTest : public ::testing::TestWithParam<Case> {};

TEST_P(ImageCopyCaptureTest, ReadsTheOutputOrGivesNothing) {
  const Case& c = GetParam();
  testsupport::TempDir dir;
  bool bottom_up = c.transform == WL_OUTPUT_TRANSFORM_FLIPPED_180;
  FakeScreen screen{kWidth, kHeight, c.format, Held(c.format, bottom_up), c.transform, c.answer};
  std::string socket = dir.path() + "/wayland";
  FakeCompositor compositor(socket, screen);
  ASSERT_TRUE(compositor.listening());
  auto connection = Connection::Open(socket.c_str());
  ASSERT_NE(connection, nullptr);
  ASSERT_EQ(connection->screencopy(), nullptr);
  EXPECT_TRUE(ScreenCopyOffered(*connection));
  ASSERT_EQ(connection->outputs().size(), 1u);

  auto copy = CaptureOutput(*connection, connection->outputs().front());

  EXPECT_EQ(compositor.session_options(), 0) << "the pointer must not be painted in";
  EXPECT_FALSE(connection->dead());
  if (!c.readable) {
    EXPECT_EQ(copy, nullptr);
    return;
  }
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(compositor.frames_copied(), 1);
  ASSERT_EQ(copy->width(), kWidth);
  ASSERT_EQ(copy->height(), kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      EXPECT_EQ(copy->Row(y)[x], kShown[static_cast<size_t>(y * kWidth + x)])
          << "at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageCopyCaptureTest,
    ::testing::Values(
        Case{"Xrgb", WL_SHM_FORMAT_XRGB8888, WL_OUTPUT_TRANSFORM_NORMAL, CaptureAnswer::kReady, true},
        Case{"Xbgr", WL_SHM_FORMAT_XBGR8888, WL_OUTPUT_TRANSFORM_NORMAL, CaptureAnswer::kReady, true},
        Case{"Abgr", WL_SHM_FORMAT_ABGR8888, WL_OUTPUT_TRANSFORM_NORMAL, CaptureAnswer::kReady, true},
        Case{"FlippedRows", WL_SHM_FORMAT_XRGB8888, WL_OUTPUT_TRANSFORM_FLIPPED_180,
             CaptureAnswer::kReady, true},
        Case{"Turned", WL_SHM_FORMAT_XRGB8888, WL_OUTPUT_TRANSFORM_90, CaptureAnswer::kReady, false},
        Case{"Failed", WL_SHM_FORMAT_XRGB8888, WL_OUTPUT_TRANSFORM_NORMAL, CaptureAnswer::kFailed,
             false},
        Case{"Stopped", WL_SHM_FORMAT_XRGB8888, WL_OUTPUT_TRANSFORM_NORMAL, CaptureAnswer::kStopped,
             false}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace win16::display::wayland

#endif
