// Icons as the layer keeps them, for DrawIcon and for USER's message
// boxes.
#ifndef WIN16_RESOURCES_ICONS_H_
#define WIN16_RESOURCES_ICONS_H_

#include <windows.h>

#include <cstdint>
#include <vector>

namespace win16::resources {

// Pixels as IconEntry describes them (0xAARRGGBB, alpha 0 = XOR).
struct Icon {
  int width = 0;
  int height = 0;
  const uint32_t* pixels = nullptr;  // a module's table or `own`
  std::vector<uint32_t> own;
};

// The icon of `handle`, or null when it is no live icon.
const Icon* FindIcon(HICON handle);

// The system icon `ordinal` (32512 to 32516, the IDI_ values) drawn by the
// layer, `side` pixels square; empty pixels for another ordinal.
std::vector<uint32_t> DrawSystemIcon(uint16_t ordinal, int side);

}  // namespace win16::resources

#endif  // WIN16_RESOURCES_ICONS_H_
