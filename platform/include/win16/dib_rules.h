// What this layer can turn into pixels of a device-independent bitmap,
// said once: CreateDIBitmap and the layer's own bitmap-file reader refuse
// exactly what these refuse, and a program's own bitmap reader can refuse
// the same at once instead of holding a picture nothing draws.  Not part
// of Windows; header-only.
#ifndef WIN16_DIB_RULES_H_
#define WIN16_DIB_RULES_H_

#include <windows.h>

#include <bit>
#include <cstdint>

namespace win16 {

// The largest side of a bitmap in pixels (16-bit coordinates), and the
// most pixels one may have (1 GiB of 32-bit pixels).
inline constexpr LONG kLargestDibSide = 32767;
inline constexpr int64_t kLargestDibPixels = int64_t{1} << 28;

// How far a file's uncompressed pixel data may fall short of what its rows
// need; the missing bytes read as zeros.  A file short by more is refused,
// so a file of a few bytes cannot claim a block of a gigabyte.
inline constexpr DWORD kDibShortfallAllowance = 64 * 1024;

// Sizes of BITMAPINFOHEADER and its later revisions (the core form, 12,
// is told apart by its own layout and is not one of these).
constexpr bool IsDibInfoHeaderSize(DWORD size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// A BI_BITFIELDS mask: its set bits are one run (0 is allowed and gives 0
// in that channel).
constexpr bool IsContiguousDibMask(DWORD mask) {
  if (mask == 0) return true;
  DWORD shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

// Bytes the rows of an uncompressed `info` take, each padded to 4 bytes.
constexpr uint64_t DibPixelBytes(const BITMAPINFOHEADER& info) {
  uint64_t rows = info.biHeight < 0 ? -static_cast<int64_t>(info.biHeight) : info.biHeight;
  uint64_t width = info.biWidth < 0 ? 0 : static_cast<uint64_t>(info.biWidth);
  return (width * info.biBitCount + 31) / 32 * 4 * rows;
}

// Whether pixels described by `info` can be converted: a width of 1 to
// kLargestDibSide, a height of as much either way (negative: top-down),
// at most kLargestDibPixels; 1, 4, 8, 16, 24 or 32 bits with BI_RGB;
// BI_RLE8 at 8 and BI_RLE4 at 4 bits, bottom-up; BI_BITFIELDS at 16 or
// 32 bits with contiguous masks inside the pixel's bits.  `masks` (red,
// green, blue) is read for BI_BITFIELDS only and must then not be null.
// biPlanes is not looked at.
constexpr bool IsConvertibleDib(const BITMAPINFOHEADER& info, const DWORD* masks) {
  int64_t width = info.biWidth;
  int64_t height = info.biHeight < 0 ? -static_cast<int64_t>(info.biHeight) : info.biHeight;
  if (width < 1 || width > kLargestDibSide || height < 1 || height > kLargestDibSide ||
      width * height > kLargestDibPixels) {
    return false;
  }
  WORD bits = info.biBitCount;
  switch (info.biCompression) {
    case BI_RGB:
      return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case BI_RLE8:
      return bits == 8 && info.biHeight > 0;
    case BI_RLE4:
      return bits == 4 && info.biHeight > 0;
    case BI_BITFIELDS: {
      if ((bits != 16 && bits != 32) || masks == nullptr) return false;
      DWORD outside = bits == 16 ? 0xFFFF0000u : 0;
      for (int i = 0; i < 3; ++i) {
        if (!IsContiguousDibMask(masks[i]) || (masks[i] & outside) != 0) return false;
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace win16

#endif  // WIN16_DIB_RULES_H_
