// Random colours from the run-time library's shared random source, so that
// a seeded run repeats its colours.
#include "saver/display/random_color.h"

#include <rtl.h>

namespace {

BYTE RandomChannel() { return static_cast<BYTE>(static_cast<LONG>(rtl::rand()) * 256 / 32768); }

}  // namespace

COLORREF RandomColor() {
  BYTE red = RandomChannel();
  BYTE green = RandomChannel();
  BYTE blue = RandomChannel();
  return RGB(red, green, blue);
}
