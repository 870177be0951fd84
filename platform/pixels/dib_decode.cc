/*
 * Turns device-independent bitmaps, held in memory or in a BMP file, into surfaces of 0x00RRGGBB
 * pixels. A header is first brought into the BITMAPINFOHEADER form; SetUpConverter then checks it
 * and prepares a RowConverter, whose row loops run without checks of their own. DecodeDib decodes
 * a whole image, run-length streams included, while DibRowReader gives access to single rows of
 * uncompressed ones through the same converter. LoadBmpFile reads a file, locates its colours and
 * pixels and hands them to DecodeDib. Refused input gives null or false.
 */
#include "pixels/dib_decode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include <win16/dib_rules.h>

#include "host/unique_fd.h"

namespace win16::pixels {
namespace {

// The limits exist under two sets of names; the build stops if they drift apart, so that a check
// against one also holds for the other.
static_assert(kLargestDibSide == kLargestSide && kLargestDibPixels == kLargestBitmapPixels);

// Assembled byte by byte, so the pointer needs no alignment and the byte order of the host does
// not matter.
uint32_t Load16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t Load32(const uint8_t* p) {
  // Each byte is widened before its shift: as a plain int, a high byte shifted by 24 would reach
  // the sign bit.
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Touches exactly three bytes, since a four-byte load could run past the last pixel of a row. Blue
// comes first in memory, so the result is already 0x00RRGGBB.
uint32_t Load24(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
}

uint32_t PixelOf(const RGBQUAD& q) {
  return uint32_t{q.rgbRed} << 16 | uint32_t{q.rgbGreen} << 8 | q.rgbBlue;
}

// One channel of a BI_BITFIELDS pixel: (pixel >> shift_) keeps the top 8
// (or fewer) bits of the mask in its low bits; scale_ widens those to 8.
class Channel {
 public:
  // Requires a contiguous mask (IsContiguousDibMask).
  void Set(uint32_t mask) {
    // A channel without a mask reads as 0. It needs its own case because counting the trailing
    // zeros of 0 gives 32, which is no valid shift for a 32-bit pixel.
    if (mask == 0) {
      shift_ = 0;
      bits_ = 0;
    } else {
      int low = std::countr_zero(mask);
      int width = std::popcount(mask);
      bits_ = std::min(width, 8);
      // Mask 0x7C00 has low 10 and width 5, giving 5 bits and shift 10. A ten-bit mask 0x3FF00000
      // has low 20, keeps 8 bits and gets shift 22, which drops its two lowest bits.
      shift_ = low + width - bits_;
    }
    uint32_t top = (1u << bits_) - 1;
    // Scales 0..top to 0..255, rounded to nearest: with 5 bits, 16 becomes (4080 + 15) / 31 = 132
    // and 31 becomes 255. The test for 0 avoids a division by zero for an empty mask.
    for (uint32_t v = 0; v <= top; ++v) scale_[v] = top == 0 ? 0 : (v * 255 + top / 2) / top;
  }
  uint32_t Of(uint32_t pixel) const { return scale_[(pixel >> shift_) & ((1u << bits_) - 1)]; }

 private:
  int shift_ = 0, bits_ = 0;
  std::array<uint32_t, 256> scale_{};
};

struct Channels {
  Channel red, green, blue;
  void Set(uint32_t r, uint32_t g, uint32_t b) {
    red.Set(r);
    green.Set(g);
    blue.Set(b);
  }
  uint32_t Of(uint32_t pixel) const {
    return red.Of(pixel) << 16 | green.Of(pixel) << 8 | blue.Of(pixel);
  }
};

}  // namespace

// Converts one row of `width` uncompressed pixels, or the pixels at a
// list of columns.  Each case is a plain loop so the compiler can keep it
// tight.
struct RowConverter {
  int bit_count = 0;
  bool plain32 = false;                 // 32 bits in the BI_RGB layout
  std::array<uint32_t, 256> palette{};  // 1, 4 and 8 bits; black past the table
  // Filled at 16 bits alone; with 65536 entries, whatever Load16 returns is a valid index.
  std::vector<uint32_t> table16;        // 16 bits: every pixel value
  Channels channels;                    // 32 bits with other masks

  // `in` must hold all the bytes that `width` pixels take up, and `out` must have room for `width`
  // results; neither is checked here.
  void Convert(const uint8_t* in, uint32_t* out, int width) const {
    switch (bit_count) {
      case 1: {
        int x = 0;
        for (; x + 8 <= width; x += 8) {
          uint32_t byte = *in++;
          for (int b = 0; b < 8; ++b) out[x + b] = palette[(byte >> (7 - b)) & 1];
        }
        // The leftover pixels sit in the top bits of one more byte: at width 10, columns 8 and 9
        // come from bits 7 and 6. When the width is a multiple of 8, that byte is not read, as it
        // may lie past the data.
        if (x < width) {
          uint32_t byte = *in;
          for (int b = 0; x < width; ++x, ++b) out[x] = palette[(byte >> (7 - b)) & 1];
        }
        break;
      }
      case 4: {
        int x = 0;
        for (; x + 2 <= width; x += 2, ++in) {
          out[x] = palette[*in >> 4];
          out[x + 1] = palette[*in & 0x0F];
        }
        if (x < width) out[x] = palette[*in >> 4];
        break;
      }
      case 8:
        for (int x = 0; x < width; ++x) out[x] = palette[in[x]];
        break;
      case 16: {
        const uint32_t* table = table16.data();
        for (int x = 0; x < width; ++x) out[x] = table[Load16(in + 2 * x)];
        break;
      }
      case 24:
        for (int x = 0; x < width; ++x, in += 3) out[x] = Load24(in);
        break;
      case 32:
        if (plain32) {
          // The fourth byte carries no colour in this layout and may hold anything, so it is
          // cleared.
          for (int x = 0; x < width; ++x) out[x] = Load32(in + 4 * x) & 0x00FFFFFF;
        } else {
          for (int x = 0; x < width; ++x) out[x] = channels.Of(Load32(in + 4 * x));
        }
        break;
      default:
        break;
    }
  }

  // Each pixel is addressed from the start of the row, so the columns may come in any order and
  // may repeat. They must lie within the row.
  void Sample(const uint8_t* in, const int* columns, size_t count, uint32_t* out) const {
    switch (bit_count) {
      case 1:
        for (size_t i = 0; i < count; ++i) {
          int x = columns[i];
          // Column 10 is in byte 1, shifted right by 7 - 2 = 5: the leftmost pixel is the highest
          // bit.
          out[i] = palette[(in[x >> 3] >> (7 - (x & 7))) & 1];
        }
        break;
      case 4:
        for (size_t i = 0; i < count; ++i) {
          int x = columns[i];
          // The left pixel of a pair is the high half: column 5 is the low half of byte 2.
          out[i] = palette[(x & 1) != 0 ? in[x >> 1] & 0x0F : in[x >> 1] >> 4];
        }
        break;
      case 8:
        for (size_t i = 0; i < count; ++i) out[i] = palette[in[columns[i]]];
        break;
      case 16: {
        const uint32_t* table = table16.data();
        for (size_t i = 0; i < count; ++i) out[i] = table[Load16(in + 2 * columns[i])];
        break;
      }
      case 24:
        for (size_t i = 0; i < count; ++i) out[i] = Load24(in + 3 * columns[i]);
        break;
      case 32:
        if (plain32) {
          for (size_t i = 0; i < count; ++i) out[i] = Load32(in + 4 * columns[i]) & 0x00FFFFFF;
        } else {
          for (size_t i = 0; i < count; ++i) out[i] = channels.Of(Load32(in + 4 * columns[i]));
        }
        break;
      default:
        break;
    }
  }
};

namespace {

// Decodes an RLE8 or RLE4 stream into a black, bottom-up `surface`.
void DecodeRle(const uint8_t* in, size_t size, bool four_bit, const uint32_t* palette,
               Surface& surface) {
  const int width = surface.width(), height = surface.height();
  int x = 0, y = 0;  // y counts rows from the bottom
  size_t p = 0;
  // Runs are cut at the end of the row; x never passes the width.
  auto put = [&](uint32_t pixel) {
    // Only the column is tested here. The row was checked by the loop condition, and no command
    // both moves y and writes pixels.
    if (x < width) surface.Row(height - 1 - y)[x++] = pixel;
  };
  // A stream that ends early is no error: what was decoded stays and the rest remains black.
  while (p + 2 <= size && y < height) {
    unsigned count = in[p], value = in[p + 1];
    p += 2;
    if (count > 0) {
      uint32_t first = palette[four_bit ? value >> 4 : value];
      uint32_t second = palette[four_bit ? value & 0x0F : value];
      // An RLE4 run alternates between two colours: count 5 with value 0x12 gives indexes 1, 2, 1,
      // 2, 1. For RLE8 both colours are the same.
      for (unsigned i = 0; i < count && x < width; ++i) put(i % 2 == 0 ? first : second);
    } else if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // delta
      if (p + 2 > size) break;
      // x is held at the width, where further pixels are dropped until the next line. y may go
      // past the top row; the loop condition then ends the decoding before anything is written.
      x = std::min(x + in[p], width);
      y += in[p + 1];
      p += 2;
    } else {  // an absolute run of `value` pixels, padded to a WORD
      size_t bytes = four_bit ? (value + 1) / 2 : value;
      // The loop condition guaranteed two bytes before p advanced, so p is at most size and the
      // subtraction cannot wrap.
      size_t available = std::min(bytes, size - p);
      const uint8_t* run = in + p;
      for (unsigned i = 0; i < value && x < width; ++i) {
        size_t byte = four_bit ? i / 2 : i;
        if (byte >= available) break;
        unsigned index = four_bit ? (i % 2 == 0 ? run[byte] >> 4 : run[byte] & 0x0F) : run[byte];
        put(palette[index]);
      }
      // Skips the whole run even if the row cut it short, or the next command would be read from
      // pixel data. Five RLE4 pixels take 3 bytes and advance p by 4. If p passes the end, the
      // loop stops.
      p += (bytes + 1) & ~size_t{1};
    }
  }
}

}  // namespace

// `header` is written only on success. The declared size is checked against `available` before any
// field beyond it is read.
bool ReadDibHeader(const void* data, size_t available, DibHeader* header) {
  if (data == nullptr || available < 4) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint32_t size = Load32(bytes);
  if (size != 12 && !IsDibInfoHeaderSize(size)) return false;
  if (size > available) return false;
  DibHeader result;
  result.header_size = size;
  if (size == 12) {
    BITMAPCOREHEADER core;
    std::memcpy(&core, bytes, sizeof core);
    result.core = true;
    // The short header is recast in the 40-byte form so that later code deals with one layout.
    // header_size keeps the real 12, which is what locates the colour table.
    result.info.biSize = 40;
    result.info.biWidth = core.bcWidth;
    result.info.biHeight = core.bcHeight;
    result.info.biPlanes = core.bcPlanes;
    result.info.biBitCount = core.bcBitCount;
    result.info.biCompression = BI_RGB;
  } else {
    std::memcpy(&result.info, bytes, sizeof result.info);
  }
  *header = result;
  return true;
}

// A count of 0 means a full table, and larger counts are cut: at 8 bits, 300 becomes 256. Deeper
// pixels give 0 whatever biClrUsed says.
size_t DibColorCount(const BITMAPINFOHEADER& info) {
  if (info.biBitCount != 1 && info.biBitCount != 4 && info.biBitCount != 8) return 0;
  size_t most = size_t{1} << info.biBitCount;
  return info.biClrUsed == 0 ? most : std::min<size_t>(info.biClrUsed, most);
}

namespace {

// Sets `converter` up for pixels of `header`; false when DecodeDib
// refuses them.
bool SetUpConverter(const BITMAPINFOHEADER& header, const RGBQUAD* colors, int color_count,
                    RowConverter* converter) {
  const int bit_count = header.biBitCount;
  const DWORD compression = header.biCompression;
  uint32_t masks[3] = {};
  // For BI_BITFIELDS the colour array carries the three masks, one DWORD in each four-byte entry,
  // in the order red, green, blue.
  if (compression == BI_BITFIELDS && color_count >= 3 && colors != nullptr) {
    std::memcpy(masks, colors, sizeof masks);
  }
  if (!IsConvertibleDib(header, compression == BI_BITFIELDS && color_count >= 3 ? masks : nullptr) ||
      color_count < 0 || (color_count > 0 && colors == nullptr)) {
    return false;
  }
  converter->bit_count = bit_count;
  if (bit_count <= 8) {
    // The cast relies on the refusal of negative counts above. Indexes past the usable entries
    // keep the black they start with.
    size_t usable = std::min(DibColorCount(header), static_cast<size_t>(color_count));
    for (size_t i = 0; i < usable; ++i) converter->palette[i] = PixelOf(colors[i]);
  } else if (bit_count != 24) {
    // Without explicit masks, 16-bit pixels are 5-5-5 and 32-bit ones 8-8-8.
    if (compression != BI_BITFIELDS && bit_count == 16) {
      masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (compression != BI_BITFIELDS) {
      masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
    }
    converter->channels.Set(masks[0], masks[1], masks[2]);
    // Explicit masks that spell out the ordinary layout take the quicker path too.
    converter->plain32 = masks[0] == 0xFF0000 && masks[1] == 0x00FF00 && masks[2] == 0x0000FF;
    if (bit_count == 16) {
      // Converting each possible pixel once leaves a single lookup per pixel in the row loops;
      // 0x7FFF, for one, becomes 0xFFFFFF.
      converter->table16.resize(65536);
      for (uint32_t v = 0; v < 65536; ++v) converter->table16[v] = converter->channels.Of(v);
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<Surface> DecodeDib(const BITMAPINFOHEADER& header, const RGBQUAD* colors,
                                   int color_count, const uint8_t* bits, size_t bits_size) {
  const bool top_down = header.biHeight < 0;
  const int bit_count = header.biBitCount;
  const DWORD compression = header.biCompression;
  RowConverter converter;
  if (bits == nullptr || !SetUpConverter(header, colors, color_count, &converter)) return nullptr;
  const int64_t width = header.biWidth;
  // Widened before the sign changes, because the most negative 32-bit height has no positive
  // counterpart in 32 bits.
  const int64_t height = top_down ? -int64_t{header.biHeight} : header.biHeight;

  const int w = static_cast<int>(width), h = static_cast<int>(height);
  // Run-length data has no fixed row size to test in advance; DecodeRle watches the end of the
  // data itself.
  if (compression == BI_RLE8 || compression == BI_RLE4) {
    auto surface = Surface::Create(w, h);
    if (surface == nullptr) return nullptr;
    DecodeRle(bits, bits_size, compression == BI_RLE4, converter.palette.data(), *surface);
    return surface;
  }

  // Rows are padded to a DWORD; with the limits above this cannot overflow.
  const uint64_t stride = (static_cast<uint64_t>(width) * bit_count + 31) / 32 * 4;
  // This one test covers the reads of all the rows below, the padding of the last row included.
  // Ten pixels at 24 bits have a stride of (240 + 31) / 32 * 4 = 32 bytes, 30 of them pixels.
  if (stride * static_cast<uint64_t>(height) > bits_size) return nullptr;
  auto surface = Surface::Create(w, h);
  if (surface == nullptr) return nullptr;
  for (int row = 0; row < h; ++row) {
    converter.Convert(bits + stride * static_cast<uint64_t>(row),
                      surface->Row(top_down ? row : h - 1 - row), w);
  }
  return surface;
}

std::unique_ptr<DibRowReader> DibRowReader::Create(const BITMAPINFOHEADER& header,
                                                   const RGBQUAD* colors, int color_count) {
  // A row of a run-length stream can be found only by decoding what precedes it, so such images
  // have no row reader.
  if (header.biCompression == BI_RLE8 || header.biCompression == BI_RLE4) return nullptr;
  std::unique_ptr<DibRowReader> reader(new (std::nothrow) DibRowReader);
  if (reader == nullptr) return nullptr;
  reader->converter_.reset(new (std::nothrow) RowConverter);
  if (reader->converter_ == nullptr ||
      !SetUpConverter(header, colors, color_count, reader->converter_.get())) {
    return nullptr;
  }
  reader->top_down_ = header.biHeight < 0;
  reader->width_ = static_cast<int>(header.biWidth);
  reader->height_ =
      static_cast<int>(reader->top_down_ ? -int64_t{header.biHeight} : header.biHeight);
  // DibPixelBytes counts the whole image, so dividing by the height leaves the length of one
  // padded row.
  reader->stride_ =
      static_cast<size_t>(DibPixelBytes(header) / static_cast<uint64_t>(reader->height_));
  return reader;
}

// Defined here, where RowConverter is a complete type, so that converter_ can delete it.
DibRowReader::~DibRowReader() = default;

void DibRowReader::ByteSpan(int low, int high, size_t* first, size_t* end) const {
  // `high` is inclusive and `end` exclusive, with partly used bytes counted whole. At 4 bits,
  // columns 3 to 5 give first = 12 / 8 = 1 and end = (24 + 7) / 8 = 3.
  size_t bits = static_cast<size_t>(converter_->bit_count);
  *first = static_cast<size_t>(low) * bits / 8;
  *end = ((static_cast<size_t>(high) + 1) * bits + 7) / 8;
}

void DibRowReader::Convert(const uint8_t* row, uint32_t* out) const {
  converter_->Convert(row, out, width_);
}

void DibRowReader::Sample(const uint8_t* row, const int* columns, size_t count,
                          uint32_t* out) const {
  // Columns count from the first pixel of the row, so `row` must be the row's start even if the
  // caller has only the bytes named by ByteSpan.
  converter_->Sample(row, columns, count, out);
}

std::unique_ptr<Surface> LoadBmpFile(const std::string& host_path) {
  // The largest acceptable file: the largest bitmap at 32 bits plus room
  // for headers and a colour table.
  constexpr uint64_t kLargestFile = static_cast<uint64_t>(kLargestBitmapPixels) * 4 + (1 << 20);
  host::UniqueFd fd(::open(host_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return nullptr;
  struct stat info;
  // Asks about the open descriptor rather than the path, so the file examined is the one that is
  // read.
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  // The smallest file is a 14-byte file header and a 12-byte core header. The upper bound is
  // applied before the size is used to allocate memory.
  if (info.st_size < 14 + 12 || static_cast<uint64_t>(info.st_size) > kLargestFile) return nullptr;
  size_t size = static_cast<size_t>(info.st_size);
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[size]);
  if (data == nullptr) return nullptr;
  // The file may shrink while it is read: only what was read counts.
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd.Get(), data.get() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    // A read error is treated like the end of the file; the checks below decide whether enough
    // arrived.
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  size = got;
  if (size < 14 + 12) return nullptr;

  const uint8_t* file = data.get();
  BITMAPFILEHEADER file_header;
  std::memcpy(&file_header, file, sizeof file_header);
  if (file_header.bfType != 0x4D42) return nullptr;  // "BM"
  DibHeader header;
  if (!ReadDibHeader(file + 14, size - 14, &header)) return nullptr;
  const BITMAPINFOHEADER& bi = header.info;
  size_t table = 14 + header.header_size;
  size_t offset = file_header.bfOffBits;
  // Keeps the later subtractions, offset - table and size - offset, from wrapping.
  if (offset < table || offset > size) return nullptr;

  std::vector<RGBQUAD> colors;
  if (bi.biCompression == BI_BITFIELDS) {
    // A 40-byte header is followed by the masks; longer ones hold them.
    size_t masks = 14 + 40;
    if (masks + 12 > size) return nullptr;
    colors.resize(3);
    std::memcpy(colors.data(), file + masks, 12);
  } else if (size_t count = DibColorCount(bi); count > 0) {
    // Colour entries after a core header are three bytes, without the reserved fourth.
    size_t entry = header.core ? 3 : 4;
    // The table ends where the pixels begin: with a 40-byte header and pixels at offset 118, only
    // (118 - 54) / 4 = 16 entries are read, even if 256 are expected.
    size_t present = std::min(count, (offset - table) / entry);
    colors.resize(count);  // entries the file lacks stay black
    for (size_t i = 0; i < present; ++i) {
      const uint8_t* e = file + table + i * entry;
      colors[i] = RGBQUAD{e[0], e[1], e[2], 0};
    }
  }
  const uint8_t* bits = file + offset;
  size_t bits_size = size - offset;
  std::vector<uint8_t> padded;
  if (bi.biCompression != BI_RLE8 && bi.biCompression != BI_RLE4) {
    uint64_t needed = DibPixelBytes(bi);
    if (needed > bits_size) {
      // A slightly short file is still shown. The gap has to be filled because DecodeDib refuses
      // too few bytes.
      if (needed - bits_size > kDibShortfallAllowance) return nullptr;
      padded.assign(bits, bits + bits_size);
      padded.resize(static_cast<size_t>(needed));  // the missing bytes read as zeros
      // From here `bits` points into `padded`, which must therefore live until DecodeDib returns.
      bits = padded.data();
      bits_size = padded.size();
    }
  }
  // With no colours the count is 0, and SetUpConverter then accepts a null pointer.
  return DecodeDib(bi, colors.data(), static_cast<int>(colors.size()), bits, bits_size);
}

}  // namespace win16::pixels
