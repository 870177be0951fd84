// Conversion of device-independent bitmaps (the pixels of a .bmp file or
// of CreateDIBitmap) into 32-bit surfaces.
//
// What is accepted is what IsConvertibleDib (win16/dib_rules.h) accepts;
// besides that:
// - headers of 12 (BITMAPCOREHEADER) bytes or of a size
//   IsDibInfoHeaderSize accepts; any other size is refused;
// - DecodeDib needs uncompressed pixels all there; LoadBmpFile reads a
//   file short of them by at most kDibShortfallAllowance bytes with the
//   missing bytes as zeros, and refuses one short by more;
// - colour tables: biClrUsed 0 means all the bit depth allows, a larger
//   value is cut to that; entries the table lacks, and pixel values
//   beyond it, are black;
// - RLE streams are decoded until the end-of-bitmap code, the end of the
//   data or the last row, whichever comes first; runs past the end of a
//   row are cut, and pixels the stream skips or never reaches are black.
//   Every read and write is bounds-checked, whatever the stream says.
#ifndef WIN16_PIXELS_DIB_DECODE_H_
#define WIN16_PIXELS_DIB_DECODE_H_

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "pixels/surface.h"

namespace win16::pixels {

// A DIB header in its 40-byte form, whatever form it was read from.
struct DibHeader {
  BITMAPINFOHEADER info{};
  size_t header_size = 0;  // bytes the header takes where it was read
  bool core = false;       // a BITMAPCOREHEADER: the colour table holds RGBTRIPLEs
};

// Reads the header at `data` (at most `available` bytes may be read);
// false when its size is not one of those accepted or more than
// `available`.  The header's values are not checked here.
bool ReadDibHeader(const void* data, size_t available, DibHeader* header);

// The number of colour-table entries that pixels of `info` can use:
// biClrUsed (0: all) cut to 2^biBitCount for 1, 4 and 8 bits, else 0.
size_t DibColorCount(const BITMAPINFOHEADER& info);

// Converts the DIB pixels `bits` (`bits_size` bytes) described by
// `header` into a new surface, rows top first.  `colors` holds
// `color_count` table entries; for BI_BITFIELDS its first three entries
// are the red, green and blue masks as DWORDs, where BITMAPINFO places
// them.  Returns null for a refused input (see above) or when the memory
// cannot be had.
std::unique_ptr<Surface> DecodeDib(const BITMAPINFOHEADER& header, const RGBQUAD* colors,
                                   int color_count, const uint8_t* bits, size_t bits_size);

struct RowConverter;

// The rows of an uncompressed DIB converted one at a time, exactly as
// DecodeDib converts them, for a reader that fetches the rows itself.
class DibRowReader {
 public:
  // Null where DecodeDib would refuse `header` and `colors` (see there),
  // for RLE pixels, or when no memory.
  static std::unique_ptr<DibRowReader> Create(const BITMAPINFOHEADER& header,
                                              const RGBQUAD* colors, int color_count);
  ~DibRowReader();

  int width() const { return width_; }
  int height() const { return height_; }
  // Bytes per stored row (padded to a DWORD).
  size_t stride() const { return stride_; }
  // Where row `y` (counted from the top) starts in the pixel data.
  uint64_t RowOffset(int y) const {
    return stride_ * static_cast<uint64_t>(top_down_ ? y : height_ - 1 - y);
  }
  // The bytes [*first, *end) of a stored row that hold columns
  // [low, high] (0 <= low <= high < width).
  void ByteSpan(int low, int high, size_t* first, size_t* end) const;
  // Converts a whole stored row into `width()` pixels.
  void Convert(const uint8_t* row, uint32_t* out) const;
  // Converts the `count` pixels at `columns` (each in [0, width)) of a
  // stored row, in that order.
  void Sample(const uint8_t* row, const int* columns, size_t count, uint32_t* out) const;

 private:
  DibRowReader() = default;

  std::unique_ptr<RowConverter> converter_;
  int width_ = 0, height_ = 0;
  bool top_down_ = false;
  size_t stride_ = 0;
};

// Reads the .bmp file at `host_path` through DecodeDib.  Besides what
// DecodeDib refuses, null for a file that cannot be read, does not start
// with "BM", is larger than the largest bitmap's file can be, or whose
// pixel offset lies inside its headers or past its end.
std::unique_ptr<Surface> LoadBmpFile(const std::string& host_path);

}  // namespace win16::pixels

#endif  // WIN16_PIXELS_DIB_DECODE_H_
