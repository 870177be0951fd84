// CreateDIBitmap: a device bitmap made from a device-independent one.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "gdi/dc.h"
#include "gdi/dib_snapshot.h"
#include "host/file_memory.h"
#include "gdi/objects.h"
#include "pixels/dib_decode.h"

namespace {

constexpr size_t kLargestHeader = 124;

// The colour table that follows `format`'s header at `info`, as RGBQUADs;
// for BI_BITFIELDS the three masks, which sit right after the first 40
// bytes in every header form that has them.
std::vector<RGBQUAD> ColorTable(const win16::pixels::DibHeader& format, const BYTE* info,
                                UINT usage, const win16::gdi::DeviceContext* dc) {
  std::vector<RGBQUAD> colors;
  if (format.info.biCompression == BI_BITFIELDS) {
    // The masks are copied as raw bytes: 12 bytes fill exactly three 4-byte RGBQUADs, whose fields
    // then hold no colours. DecodeDib receives them through the same parameter as a colour table.
    colors.resize(3);
    std::memcpy(colors.data(), info + 40, 12);
    return colors;
  }
  size_t count = win16::pixels::DibColorCount(format.info);
  const BYTE* table = info + format.header_size;
  colors.resize(count);
  // Without a DC the indexes of DIB_PAL_COLORS refer to the default palette, with one to the
  // palette selected into it.
  const auto* palette = win16::gdi::FindObject<win16::gdi::PaletteObject>(
      dc != nullptr ? dc->palette : GetStockObject(DEFAULT_PALETTE));
  for (size_t i = 0; i < count; ++i) {
    if (usage == DIB_PAL_COLORS) {
      WORD index;
      // An index takes 2 bytes under either header form, so entry 3 lies at byte 6. The copy
      // avoids reading a WORD from an address that may not be aligned.
      std::memcpy(&index, table + 2 * i, sizeof index);
      COLORREF color = palette != nullptr ? palette->ColorOf(index) : 0;
      // COLORREF has red in its lowest byte while RGBQUAD begins with blue, so the components are
      // put in reverse order.
      colors[i] = RGBQUAD{GetBValue(color), GetGValue(color), GetRValue(color), 0};
    } else {
      // Entries take 3 bytes after a core header and 4 after the others, so entry 2 starts at byte
      // 6 or 8.
      const BYTE* e = table + i * (format.core ? 3 : 4);
      colors[i] = RGBQUAD{e[0], e[1], e[2], 0};
    }
  }
  return colors;
}

// A bitmap that reads `bits` from a snapshot of the large global block
// they lie in, converting only what is read; 0 (the caller converts the
// whole DIB now) when they lie elsewhere, are compressed or are refused.
// The device bitmap is a copy by contract (the program may write or free
// the block at once), which the snapshot keeps without copying.
HBITMAP FromSnapshot(const BITMAPINFOHEADER& format, const std::vector<RGBQUAD>& colors,
                     const void* bits, size_t bits_size) {
  auto rows = win16::pixels::DibRowReader::Create(format, colors.data(),
                                                  static_cast<int>(colors.size()));
  if (rows == nullptr) return 0;
  std::optional<win16::host::MemorySnapshot> frozen = win16::host::SnapshotOf(bits, bits_size);
  if (!frozen) return 0;
  auto snapshot = std::unique_ptr<win16::gdi::DibSnapshot>(
      new (std::nothrow) win16::gdi::DibSnapshot(std::move(*frozen), std::move(rows)));
  return win16::gdi::CreateBitmapFromSnapshot(std::move(snapshot));
}

}  // namespace

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER FAR* header, DWORD init,
                       const void FAR* bits, const BITMAPINFO FAR* info, UINT usage) {
  using win16::pixels::DibHeader;
  const win16::gdi::DeviceContext* context = win16::gdi::FindDc(dc);
  if ((dc != 0 && context == nullptr) || header == nullptr) return 0;
  // The caller vouches for its structures, as Windows takes them on trust.
  DibHeader shape;
  if (!win16::pixels::ReadDibHeader(header, kLargestHeader, &shape)) return 0;
  int64_t width = shape.info.biWidth;
  int64_t height = shape.info.biHeight < 0 ? -int64_t{shape.info.biHeight} : shape.info.biHeight;
  if (width < 1 || height < 1 || width > 32767 || height > 32767 ||
      width * height > win16::pixels::kLargestBitmapPixels) {
    return 0;
  }
  if ((init & CBM_INIT) == 0) {
    return win16::gdi::CreateBitmapFromSurface(
        win16::pixels::Surface::Create(static_cast<int>(width), static_cast<int>(height)));
  }
  if (bits == nullptr || info == nullptr || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) {
    return 0;
  }
  DibHeader format;
  if (!win16::pixels::ReadDibHeader(info, kLargestHeader, &format)) return 0;
  int64_t format_height =
      format.info.biHeight < 0 ? -int64_t{format.info.biHeight} : format.info.biHeight;
  if (format.info.biWidth != width || format_height != height) return 0;

  size_t bits_size;
  DWORD compression = format.info.biCompression;
  if (compression == BI_RLE8 || compression == BI_RLE4) {
    // An RLE stream's length is only known from its header.
    if (format.info.biSizeImage == 0) return 0;
    bits_size = format.info.biSizeImage;
  } else {
    bits_size = static_cast<size_t>((static_cast<uint64_t>(width) * format.info.biBitCount + 31) /
                                    32 * 4 * static_cast<uint64_t>(height));
  }
  std::vector<RGBQUAD> colors =
      ColorTable(format, reinterpret_cast<const BYTE*>(info), usage, context);
  if (HBITMAP lazy = FromSnapshot(format.info, colors, bits, bits_size)) return lazy;
  return win16::gdi::CreateBitmapFromSurface(
      win16::pixels::DecodeDib(format.info, colors.data(), static_cast<int>(colors.size()),
                            static_cast<const uint8_t*>(bits), bits_size));
}
