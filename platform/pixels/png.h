// Writing surfaces as PNG files (screen snapshots).
#ifndef WIN16_PIXELS_PNG_H_
#define WIN16_PIXELS_PNG_H_

#include <string>

#include "pixels/surface.h"

namespace win16::pixels {

// Writes `surface` as an 8-bit RGB PNG to `host_path`.  The file is
// written under a temporary name in the same directory, synced and then
// renamed, so `host_path` holds either its old content or the whole new
// picture, never a part; the new file gets mode 0644.  Returns false on
// any error (the temporary file is then removed).
bool WritePng(const Surface& surface, const std::string& host_path);

}  // namespace win16::pixels

#endif  // WIN16_PIXELS_PNG_H_
