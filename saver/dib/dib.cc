// Bitmap files read into one global block laid out as a packed DIB,
// checked before any pixel is read, then turned into a palette and a
// screen bitmap.
#include "saver/dib/dib.h"

#include <cstdint>
#include <cstring>

#include <win16/dib_rules.h>

namespace {

constexpr WORD kBitmapType = 0x4D42;  // "BM"
constexpr DWORD kInfoHeaderSize = 40;
constexpr DWORD kCoreHeaderSize = 12;  // BITMAPCOREHEADER
// Later revisions of the info header carry more fields after the first
// 40 bytes; the block keeps only those 40.  A header of 52 bytes or more
// holds the BI_BITFIELDS masks itself.
constexpr DWORD kHeaderWithMasks = 52;
constexpr DWORD kMaskBytes = 12;
constexpr DWORD kFirstBlockSize = kInfoHeaderSize + 256 * sizeof(RGBQUAD);

bool IsWindowsForm(LPCSTR dib) {
  DWORD size;
  std::memcpy(&size, dib, sizeof size);
  return size == kInfoHeaderSize;
}

const BITMAPINFOHEADER& Info(LPCSTR dib) { return *reinterpret_cast<const BITMAPINFOHEADER*>(dib); }
const BITMAPCOREHEADER& Core(LPCSTR dib) { return *reinterpret_cast<const BITMAPCOREHEADER*>(dib); }

bool HasMasks(const BITMAPINFOHEADER& info) {
  return info.biCompression == BI_BITFIELDS && (info.biBitCount == 16 || info.biBitCount == 32);
}

// The colour count of a picture being read: the low word of the
// used-colours field, else what the depth indexes; -1 for a field whose
// high word is set, which the block's readers (who take its low word)
// would see as another count.
LONG ReadColorCount(const BITMAPINFOHEADER& info) {
  if (info.biClrUsed > 0xFFFF) return -1;
  if (info.biClrUsed != 0) return static_cast<LONG>(info.biClrUsed);
  return info.biBitCount <= 8 ? (LONG{1} << info.biBitCount) : 0;
}

// RAII for the lock of a global block taken inside one operation.
class BlockLock {
 public:
  explicit BlockLock(HGLOBAL block) : block_(block), bytes_(static_cast<LPSTR>(GlobalLock(block))) {}
  BlockLock(const BlockLock&) = delete;
  BlockLock& operator=(const BlockLock&) = delete;
  ~BlockLock() {
    if (bytes_ != nullptr) GlobalUnlock(block_);
  }
  LPSTR get() const { return bytes_; }

 private:
  HGLOBAL block_;
  LPSTR bytes_;
};

bool ReadExactly(HFILE file, void* buffer, UINT count) {
  return _lread(file, buffer, count) == count;
}

// Fills the block whose header (and masks) have been read; returns false
// on failure.  Grows the block to its final size once and reads the colour
// table and the pixel data straight into it.
bool ReadRest(HFILE file, HGLOBAL& block, const BITMAPFILEHEADER& fileHeader,
              DWORD storedHeaderSize, LONG fileSize) {
  DWORD colors;
  DWORD imageSize;
  DWORD maskBytes;
  {
    BlockLock lock(block);
    if (lock.get() == nullptr) return false;
    auto& info = *reinterpret_cast<BITMAPINFOHEADER*>(lock.get());
    maskBytes = HasMasks(info) ? kMaskBytes : 0;
    // Refused here what the screen-bitmap conversion would refuse later.
    DWORD masks[3];
    std::memcpy(masks, lock.get() + kInfoHeaderSize, sizeof masks);
    if (!win16::IsConvertibleDib(info, maskBytes != 0 ? masks : nullptr)) return false;
    LONG count = ReadColorCount(info);
    if (count < 0) return false;
    colors = static_cast<DWORD>(count);
    if (info.biClrUsed == 0) info.biClrUsed = colors;

    DWORD tableStart = static_cast<DWORD>(sizeof(BITMAPFILEHEADER)) + storedHeaderSize +
                       (storedHeaderSize < kHeaderWithMasks ? maskBytes : 0);
    // Unsigned and 64 bits: an offset past 2^31 is no negative start.
    uint64_t start = fileHeader.bfOffBits != 0 ? fileHeader.bfOffBits
                                               : tableStart + uint64_t{colors} * sizeof(RGBQUAD);
    uint64_t size = static_cast<uint64_t>(fileSize);
    uint64_t available = size > start ? size - start : 0;
    if (info.biCompression == BI_RLE8 || info.biCompression == BI_RLE4) {
      // Compressed data is as long as the header says, but never longer
      // than what the file holds after its start.
      imageSize = info.biSizeImage != 0 && info.biSizeImage < available
                      ? info.biSizeImage
                      : static_cast<DWORD>(available);
      if (imageSize == 0) return false;
    } else {
      // Uncompressed rows take what the size requires (a smaller stored
      // size would let the conversion read past the block); a file short
      // of them by more than the allowance cannot fill the block it asks.
      uint64_t needed = win16::DibPixelBytes(info);
      if (needed > available + win16::kDibShortfallAllowance) return false;
      imageSize = static_cast<DWORD>(needed);
    }
    info.biSizeImage = imageSize;
    info.biSize = kInfoHeaderSize;
  }

  uint64_t total = uint64_t{kInfoHeaderSize} + maskBytes + colors * uint64_t{sizeof(RGBQUAD)} + imageSize;
  if (total > 0xFFFFFFFFu) return false;
  // The pixels a short file lacks stay zero.
  HGLOBAL grown = GlobalReAlloc(block, static_cast<DWORD>(total), GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (grown == 0) return false;
  block = grown;

  BlockLock lock(block);
  LPSTR bytes = lock.get();
  if (bytes == nullptr) return false;
  // Masks first, as BITMAPINFO has them, then the colours, then pixels.
  LPSTR table = bytes + kInfoHeaderSize + maskBytes;
  _lread(file, table, static_cast<UINT>(colors * sizeof(RGBQUAD)));
  if (fileHeader.bfOffBits != 0 &&
      _llseek(file, static_cast<LONG>(fileHeader.bfOffBits), 0) == HFILE_ERROR) {
    return false;
  }
  LONG got = _hread(file, table + colors * sizeof(RGBQUAD), static_cast<LONG>(imageSize));
  return got > 0;
}

}  // namespace

HGLOBAL LoadDibFile(LPCSTR name) {
  SetCursor(LoadCursor(0, IDC_WAIT));
  OFSTRUCT info;
  HFILE file = OpenFile(name, &info, OF_READ);
  HGLOBAL block = 0;
  if (file != HFILE_ERROR) {
    block = ReadDibData(file);
    _lclose(file);
  }
  SetCursor(LoadCursor(0, IDC_ARROW));
  return block;
}

HGLOBAL ReadDibData(HFILE file) {
  LONG start = _llseek(file, 0, 1);
  LONG fileSize = _llseek(file, 0, 2);
  if (start == HFILE_ERROR || fileSize == HFILE_ERROR || _llseek(file, start, 0) == HFILE_ERROR) {
    return 0;
  }

  HGLOBAL block = GlobalAlloc(GHND, kFirstBlockSize);
  if (block == 0) return 0;

  BITMAPFILEHEADER fileHeader;
  DWORD storedHeaderSize = 0;
  bool ok = false;
  {
    BlockLock lock(block);
    if (lock.get() != nullptr && ReadExactly(file, &fileHeader, sizeof fileHeader) &&
        fileHeader.bfType == kBitmapType && ReadExactly(file, lock.get(), kInfoHeaderSize)) {
      std::memcpy(&storedHeaderSize, lock.get(), sizeof storedHeaderSize);
      // The core form (12) is refused, as is a size of no known revision.
      ok = win16::IsDibInfoHeaderSize(storedHeaderSize);
      if (ok && storedHeaderSize > kInfoHeaderSize) {
        // Keep the masks of a longer header (they follow the first 40
        // bytes) in the colour-table room; skip its other fields.
        ok = ReadExactly(file, lock.get() + kInfoHeaderSize, kMaskBytes) &&
             _llseek(file, static_cast<LONG>(storedHeaderSize - kInfoHeaderSize - kMaskBytes), 1) !=
                 HFILE_ERROR;
      } else if (ok && HasMasks(*reinterpret_cast<BITMAPINFOHEADER*>(lock.get()))) {
        // A 40-byte header is followed by the masks.
        ok = ReadExactly(file, lock.get() + kInfoHeaderSize, kMaskBytes);
      }
    }
  }
  if (ok) ok = ReadRest(file, block, fileHeader, storedHeaderSize, fileSize);
  if (!ok) {
    GlobalFree(block);
    return 0;
  }
  return block;
}

WORD DibColorCount(LPCSTR dib) {
  WORD bits;
  if (IsWindowsForm(dib)) {
    if (Info(dib).biClrUsed != 0) return LOWORD(Info(dib).biClrUsed);
    bits = Info(dib).biBitCount;
  } else {
    bits = Core(dib).bcBitCount;
  }
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

WORD DibColorTableSize(LPCSTR dib) {
  if (!IsWindowsForm(dib)) return static_cast<WORD>(DibColorCount(dib) * sizeof(RGBTRIPLE));
  return static_cast<WORD>(DibColorCount(dib) * sizeof(RGBQUAD) +
                           (HasMasks(Info(dib)) ? kMaskBytes : 0));
}

LPSTR DibPixelData(LPSTR dib) {
  DWORD headerSize;
  std::memcpy(&headerSize, dib, sizeof headerSize);
  return dib + headerSize + DibColorTableSize(dib);
}

LONG DibPixelWidth(LPCSTR dib) {
  return IsWindowsForm(dib) ? Info(dib).biWidth : static_cast<SHORT>(Core(dib).bcWidth);
}

LONG DibPixelHeight(LPCSTR dib) {
  return IsWindowsForm(dib) ? Info(dib).biHeight : static_cast<SHORT>(Core(dib).bcHeight);
}

HPALETTE MakeDibPalette(HGLOBAL dib) {
  if (dib == 0) return 0;
  BlockLock bitmap(dib);
  if (bitmap.get() == nullptr) return 0;
  WORD count = DibColorCount(bitmap.get());
  if (count == 0) return 0;

  HGLOBAL paletteBlock = GlobalAlloc(GHND, 8 + 4 * DWORD{count});
  if (paletteBlock == 0) return 0;
  HPALETTE palette = 0;
  {
    BlockLock lock(paletteBlock);
    if (lock.get() != nullptr) {
      auto* log = reinterpret_cast<LOGPALETTE*>(lock.get());
      log->palVersion = 0x300;
      log->palNumEntries = count;
      bool windows = IsWindowsForm(bitmap.get());
      for (WORD i = 0; i < count; ++i) {
        PALETTEENTRY& entry = log->palPalEntry[i];
        if (windows) {
          const auto* quad = reinterpret_cast<const RGBQUAD*>(
                                 bitmap.get() + kInfoHeaderSize +
                                 (HasMasks(Info(bitmap.get())) ? kMaskBytes : 0)) + i;
          entry = {quad->rgbRed, quad->rgbGreen, quad->rgbBlue, 0};
        } else {
          const auto* triple =
              reinterpret_cast<const RGBTRIPLE*>(bitmap.get() + kCoreHeaderSize) + i;
          entry = {triple->rgbtRed, triple->rgbtGreen, triple->rgbtBlue, 0};
        }
      }
      palette = CreatePalette(log);
    }
  }
  GlobalFree(paletteBlock);
  return palette;
}

HBITMAP DibToDeviceBitmap(HGLOBAL dib, HPALETTE palette) {
  if (dib == 0) return 0;
  BlockLock lock(dib);
  if (lock.get() == nullptr) return 0;
  LPSTR pixels = DibPixelData(lock.get());
  HDC screen = GetDC(0);
  if (screen == 0) return 0;
  HPALETTE old = palette != 0 ? SelectPalette(screen, palette, FALSE) : 0;
  RealizePalette(screen);
  auto* info = reinterpret_cast<BITMAPINFO*>(lock.get());
  HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, pixels, info, DIB_RGB_COLORS);
  if (old != 0) SelectPalette(screen, old, FALSE);
  ReleaseDC(0, screen);
  return bitmap;
}

HGLOBAL ReleaseDib(HGLOBAL dib) {
  GlobalFree(dib);
  return 0;
}
