#include "host/handles.h"

#include <array>

namespace win16::host {
namespace {

constexpr uint32_t kFirstValue = 0x0020;  // below: mistakes, and the COLOR_x + 1 brush values
constexpr uint32_t kLastValue = 0xFFFE;

struct Space {
  std::array<HandleKind, 0x10000> kinds{};
  uint32_t next = kFirstValue;  // values from here up have never been used
  // The line of released values, oldest first, as a ring.  Of fixed size
  // (each value is in it at most once): a queue that grew with every
  // release held more memory for each handle until the space wrapped.
  std::array<uint16_t, 0x10000> released{};
  uint32_t oldest = 0;
  uint32_t released_count = 0;
};

// Never destroyed: tables with static lifetime release into it at exit.
Space& TheSpace() {
  static Space* space = new Space;
  return *space;
}

}  // namespace

uint16_t HandleSpace::Allocate(HandleKind kind) {
  Space& space = TheSpace();
  uint16_t value = 0;
  if (space.next <= kLastValue) {
    value = static_cast<uint16_t>(space.next++);
  } else if (space.released_count > 0) {
    value = space.released[space.oldest];
    space.oldest = (space.oldest + 1) % space.released.size();
    --space.released_count;
  } else {
    return 0;
  }
  space.kinds[value] = kind;
  return value;
}

void HandleSpace::Release(uint16_t value) {
  Space& space = TheSpace();
  if (space.kinds[value] == HandleKind::kFree) return;
  space.kinds[value] = HandleKind::kFree;
  space.released[(space.oldest + space.released_count) % space.released.size()] = value;
  ++space.released_count;
}

HandleKind HandleSpace::KindOf(uint16_t value) { return TheSpace().kinds[value]; }

}  // namespace win16::host
