// The system colours as brushes and pixels: what the controls need of
// USER to paint in the colours of the system.
#ifndef WIN16_USER_SYS_COLORS_H_
#define WIN16_USER_SYS_COLORS_H_

#include <windows.h>

#include <cstdint>

namespace win16::user {

// The shared brush of system colour `index` (COLOR_*), made again when a
// program deleted it or the colour changed; USER owns it.  0 for an index
// out of range.
HBRUSH SysColorBrush(int index);
// The pixel value of system colour `color_index`.
uint32_t SysPixel(int color_index);

}  // namespace win16::user

#endif  // WIN16_USER_SYS_COLORS_H_
