// Which part of an X screen of several monitors is the layer's screen.
#ifdef WIN16_HAVE_X11
#include <gtest/gtest.h>

#include <vector>

#include "display/x11/x11_monitors.h"

namespace win16::display::x11 {
namespace {

using pixels::IntRect;

constexpr IntRect kRoot{0, 0, 3840, 1080};

TEST(MonitorsTest, ThePrimaryMonitorIsTheScreen) {
  struct Case {
    const char* name;
    std::vector<Monitor> monitors;
    IntRect expected;
  };
  const IntRect left{0, 0, 1920, 1080}, right{1920, 0, 3840, 1080};
  const Case cases[] = {
      {"no monitors", {}, kRoot},
      {"one monitor", {{kRoot, true}}, kRoot},
      {"the primary on the right", {{left, false}, {right, true}}, right},
      {"no primary: the first", {{right, false}, {left, false}}, right},
      // Xvfb keeps its whole-screen monitor beside those made by
      // xrandr --setmonitor, and may list it as primary.
      {"a whole-screen monitor beside them", {{kRoot, true}, {left, false}, {right, true}}, right},
      {"a whole-screen monitor, no primary", {{kRoot, false}, {left, false}, {right, false}}, left},
      {"cloned monitors", {{left, false}, {left, true}}, left},
      {"cut to the root", {{{-100, 0, 1920, 1200}, true}}, IntRect{0, 0, 1920, 1080}},
      {"off the root", {{{5000, 0, 6000, 100}, true}, {right, false}}, right},
      {"empty", {{{100, 100, 100, 500}, true}}, kRoot},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrimaryArea(c.monitors, kRoot), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace win16::display::x11
#endif  // WIN16_HAVE_X11
