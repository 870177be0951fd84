#include "host/handles.h"

#include <array>
#include <deque>

namespace win16::host {
namespace {

constexpr uint32_t kFirstValue = 0x0020;  // below: mistakes, and the COLOR_x + 1 brush values
constexpr uint32_t kLastValue = 0xFFFE;

struct Space {
  std::array<HandleKind, 0x10000> kinds{};
  uint32_t next = kFirstValue;  // values from here up have never been used
  std::deque<uint16_t> released;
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
  } else if (!space.released.empty()) {
    value = space.released.front();
    space.released.pop_front();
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
  space.released.push_back(value);
}

HandleKind HandleSpace::KindOf(uint16_t value) { return TheSpace().kinds[value]; }

}  // namespace win16::host
