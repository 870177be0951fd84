#include <rtl.h>

namespace rtl {
namespace {
uint32_t state = 1;  // the run-time library starts as if seeded with 1
}  // namespace

int rand() {
  state = state * 22695477u + 1u;
  return static_cast<int>((state >> 16) & 0x7FFF);
}

void srand(uint32_t seed) { state = seed; }

}  // namespace rtl
