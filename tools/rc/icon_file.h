// Icon images from .ico files (BMP-coded images) and from .bmp files.
#ifndef WIN16_RC_ICON_FILE_H_
#define WIN16_RC_ICON_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace win16::rc {

// width x height pixels 0xAARRGGBB, rows top first.  Alpha 255 is an
// opaque colour; alpha 0 with colour c turns the screen under it into
// screen XOR c (so 0 is transparent, as an icon's AND mask makes it);
// anything between blends.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Decodes the image of an icon file.  An .ico file gives the image whose
// size is nearest to 32x32 (then the one with the most colours); a .bmp
// file gives its one image, opaque unless its 32-bit pixels carry alpha.
// Returns false and says why when the file is malformed or of a kind not
// supported (PNG-compressed icon images, RLE bitmaps, 16-bit pixels,
// images over 256 pixels a side).
bool DecodeIconFile(const std::string& bytes, IconImage* image, std::string* why);

}  // namespace win16::rc

#endif  // WIN16_RC_ICON_FILE_H_
