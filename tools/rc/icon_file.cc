/*
 * Decodes an icon or bitmap file held in memory into one picture of 32-bit pixels, alpha in the
 * top byte and the top row first. Files that begin with BM are read as a bitmap; in others an icon
 * directory is searched for the usable image nearest to 32x32. Both ways parse the header with
 * ParseDibHeader before DecodeDib, which relies on the sides, depth and colour table checked
 * there. Failures return false with a message in *why, and the image may be partly filled by then.
 */
#include "rc/icon_file.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace win16::rc {
namespace {

// This also bounds the sizes computed later: 256 rows of 256 pixels at 32 bits are 262144 bytes.
constexpr int kLargestSide = 256;
constexpr int kPreferredSide = 32;  // the icon size of a Windows 3.1 screen
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;

// Returns false so that a caller can set the message and leave in one statement.
bool Fail(std::string* why, std::string message) {
  *why = std::move(message);
  return false;
}

// An icon image holds its colour rows and then its AND mask, and says it
// is twice as high as it is; a bitmap's image is the colour rows alone.
enum class ImageKind { kIcon, kBitmap };

// A view of bytes it does not own, read as little-endian numbers. The accessors check no bounds:
// callers must ask Has about the range first.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Has(size_t offset, size_t length) const {
    // Subtracting avoids the overflow that offset + length could have. For 100 bytes, offset 90
    // and length 20 compare 20 with 10 and fail. Length 0 at the very end passes.
    return offset <= size_ && length <= size_ - offset;
  }
  uint16_t U16(size_t at) const { return static_cast<uint16_t>(data_[at] | data_[at + 1] << 8); }
  uint32_t U32(size_t at) const {
    return static_cast<uint32_t>(data_[at]) | static_cast<uint32_t>(data_[at + 1]) << 8 |
           static_cast<uint32_t>(data_[at + 2]) << 16 | static_cast<uint32_t>(data_[at + 3]) << 24;
  }
  int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
  const uint8_t* At(size_t at) const { return data_ + at; }
  size_t size() const { return size_; }

 private:
  const uint8_t* data_;
  size_t size_;
};

// A device-independent bitmap's header, as far as decoding needs it.
struct DibHeader {
  size_t header_size = 0;
  int width = 0;
  int height = 0;         // rows of the colour image
  bool top_down = false;
  int bits = 0;
  uint32_t compression = kBiRgb;
  uint32_t palette_entries = 0;
  size_t palette_entry_size = 4;
  size_t palette_offset = 0;  // after the header and any masks
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha (bit fields)
};

// Parses the header at the start of `dib`.
bool ParseDibHeader(const Bytes& dib, ImageKind kind, DibHeader* h, std::string* why) {
  bool icon = kind == ImageKind::kIcon;
  if (!dib.Has(0, 4)) return Fail(why, "truncated bitmap header");
  h->header_size = dib.U32(0);
  int64_t height = 0;
  // The short header has unsigned 16-bit sides, three-byte colour entries and no compression
  // field, so the defaults of DibHeader stand for the rest.
  if (h->header_size == 12) {
    if (!dib.Has(0, 12)) return Fail(why, "truncated bitmap header");
    h->width = dib.U16(4);
    height = dib.U16(6);
    h->bits = dib.U16(10);
    h->palette_entry_size = 3;
  } else if (h->header_size >= 40 && h->header_size <= 1024) {
    if (!dib.Has(0, h->header_size)) return Fail(why, "truncated bitmap header");
    int32_t width = dib.I32(4);
    if (width <= 0 || width > kLargestSide) {
      return Fail(why, "image width " + std::to_string(width) + " is not within 1 to 256");
    }
    h->width = width;
    height = dib.I32(8);
    h->bits = dib.U16(14);
    h->compression = dib.U32(16);
    h->palette_entries = dib.U32(32);
    // Headers this long contain the masks themselves; after a 40-byte header they follow it and
    // are read further down. DecodeDib looks at them only for bit fields.
    if (h->header_size >= 52) {
      for (int i = 0; i < 3; ++i) h->masks[i] = dib.U32(40 + 4 * static_cast<size_t>(i));
    }
    if (h->header_size >= 56) h->masks[3] = dib.U32(52);
  } else {
    return Fail(why, "unknown bitmap header size " + std::to_string(h->header_size));
  }
  // A negative height means the rows are stored from the top. It is held in 64 bits so that
  // negating the smallest 32-bit value cannot overflow.
  if (height < 0) {
    if (icon) return Fail(why, "an icon image cannot be top-down");
    h->top_down = true;
    height = -height;
  }
  // A 32-row icon states 64. A stated height of 1 becomes 0 and is refused below.
  if (icon) height /= 2;
  if (height <= 0 || height > kLargestSide) {
    return Fail(why, "image height " + std::to_string(height) + " is not within 1 to 256");
  }
  h->height = static_cast<int>(height);
  // Only the 12-byte header can still fail here; the longer ones had their width checked before it
  // was stored.
  if (h->width <= 0 || h->width > kLargestSide) {
    return Fail(why, "image width " + std::to_string(h->width) + " is not within 1 to 256");
  }
  if (h->compression == kBiRle8 || h->compression == kBiRle4) {
    return Fail(why, "RLE-compressed bitmaps are not supported");
  }
  if (h->compression != kBiRgb && h->compression != kBiBitfields) {
    return Fail(why, "unknown compression " + std::to_string(h->compression));
  }
  if (h->bits == 16) return Fail(why, "16-bit pixels are not supported");
  if (h->bits != 1 && h->bits != 4 && h->bits != 8 && h->bits != 24 && h->bits != 32) {
    return Fail(why, "bit depth " + std::to_string(h->bits) + " is not 1, 4, 8, 24 or 32");
  }
  if (h->compression == kBiBitfields && h->bits != 32) {
    return Fail(why, "bit fields need 32-bit pixels here");
  }
  size_t after = h->header_size;
  if (h->compression == kBiBitfields && h->header_size == 40) {
    if (!dib.Has(40, 12)) return Fail(why, "truncated colour masks");
    for (int i = 0; i < 3; ++i) h->masks[i] = dib.U32(40 + 4 * static_cast<size_t>(i));
    // The colour table starts after the masks, at 40 + 12 = 52.
    after += 12;
  }
  if (h->compression == kBiBitfields && (h->masks[0] == 0 || h->masks[1] == 0 || h->masks[2] == 0)) {
    return Fail(why, "a colour mask is empty");
  }
  if (h->bits <= 8) {
    uint32_t most = 1u << h->bits;
    // A count of 0 stands for the full table, such as 16 entries for 4-bit pixels.
    if (h->palette_entries == 0) h->palette_entries = most;
    if (h->palette_entries > most) {
      return Fail(why, "the colour table has " + std::to_string(h->palette_entries) +
                    " entries, more than " + std::to_string(h->bits) + "-bit pixels allow");
    }
  } else if (h->palette_entries > 256) {
    return Fail(why, "the colour table is larger than 256 entries");
  }
  // Pixels of 24 or 32 bits may have a colour table too. Its colours go unused, but its length
  // counts when DecodeIco works out where the pixels start.
  h->palette_offset = after;
  if (!dib.Has(after, h->palette_entries * h->palette_entry_size)) {
    return Fail(why, "truncated colour table");
  }
  return true;
}

// Rows are padded to whole groups of four bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31)
// / 32 * 4 gives 16 bytes.
size_t RowBytes(int width, int bits) {
  return (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
}

// One channel out of a bit-field pixel, scaled to 8 bits.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
  // An empty mask would give a shift of 32, which is undefined. For alpha, the 0 returned counts
  // as no alpha.
  if (mask == 0) return 0;
  int shift = std::countr_zero(mask);
  uint32_t top = mask >> shift;
  uint32_t value = (pixel & mask) >> shift;
  if (top == 0xFF) return value;
  // Scales with rounding: 16 under a five-bit mask gives (16 * 255 + 15) / 31 = 132. A wide mask
  // needs the 64-bit product.
  return static_cast<uint32_t>((static_cast<uint64_t>(value) * 255 + top / 2) / top);
}

// Decodes the pixels of a DIB whose header is `h`, its colour rows at
// `pixels_at` of `dib`; an icon's AND mask follows the colour rows.
bool DecodeDib(const Bytes& dib, const DibHeader& h, size_t pixels_at, ImageKind kind,
               IconImage* image, std::string* why) {
  bool icon = kind == ImageKind::kIcon;
  size_t row_bytes = RowBytes(h.width, h.bits);
  if (!dib.Has(pixels_at, row_bytes * static_cast<size_t>(h.height))) {
    return Fail(why, "truncated pixel data");
  }
  size_t mask_at = pixels_at + row_bytes * static_cast<size_t>(h.height);
  size_t mask_row = RowBytes(h.width, 1);
  // A missing mask is no error yet, since an icon with alpha can do without one; that is known
  // only after the pixels are read.
  bool has_mask = icon && dib.Has(mask_at, mask_row * static_cast<size_t>(h.height));

  std::vector<uint32_t> palette(h.palette_entries);
  for (size_t i = 0; i < palette.size(); ++i) {
    const uint8_t* entry = dib.At(h.palette_offset + i * h.palette_entry_size);
    // Entries are stored blue, green, red. A fourth byte is skipped through the entry size.
    palette[i] = static_cast<uint32_t>(entry[2]) << 16 | static_cast<uint32_t>(entry[1]) << 8 | entry[0];
  }

  image->width = h.width;
  image->height = h.height;
  image->pixels.assign(static_cast<size_t>(h.width) * static_cast<size_t>(h.height), 0);
  std::vector<uint32_t> alpha(image->pixels.size(), 0);
  bool any_alpha = false;
  for (int row = 0; row < h.height; ++row) {
    // In a bottom-up image of 32 rows, stored row 0 becomes y = 31.
    int y = h.top_down ? row : h.height - 1 - row;
    const uint8_t* src = dib.At(pixels_at + row_bytes * static_cast<size_t>(row));
    uint32_t* dst = &image->pixels[static_cast<size_t>(y) * static_cast<size_t>(h.width)];
    uint32_t* dst_alpha = &alpha[static_cast<size_t>(y) * static_cast<size_t>(h.width)];
    for (int x = 0; x < h.width; ++x) {
      uint32_t rgb = 0;
      if (h.bits <= 8) {
        int per_byte = 8 / h.bits;
        // The leftmost pixel has the highest bits: with 4-bit pixels x = 0 shifts by 4 and x = 1
        // by 0.
        int shift = 8 - h.bits * (x % per_byte + 1);
        uint32_t index = (src[x / per_byte] >> shift) & ((1u << h.bits) - 1);
        // Possible when the table is shorter than the depth allows, such as value 12 with 10
        // entries.
        if (index >= palette.size()) {
          return Fail(why, "pixel value " + std::to_string(index) + " is beyond the colour table");
        }
        rgb = palette[index];
      } else if (h.bits == 24) {
        const uint8_t* p = src + 3 * static_cast<size_t>(x);
        rgb = static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
      } else {
        const uint8_t* p = src + 4 * static_cast<size_t>(x);
        uint32_t value = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
        uint32_t a;
        if (h.compression == kBiBitfields) {
          rgb = Channel(value, h.masks[0]) << 16 | Channel(value, h.masks[1]) << 8 |
                Channel(value, h.masks[2]);
          a = Channel(value, h.masks[3]);
        } else {
          rgb = value & 0xFFFFFF;
          a = value >> 24;
        }
        dst_alpha[x] = a;
        any_alpha = any_alpha || a != 0;
      }
      dst[x] = rgb;
    }
  }
  if (icon && !has_mask && !any_alpha) return Fail(why, "truncated icon mask");

  // A second pass, because one pixel with alpha anywhere changes how all of them are read: alpha
  // then replaces the mask, and otherwise every pixel outside the mask is opaque.
  for (int y = 0; y < h.height; ++y) {
    // The mask is stored bottom-up like the colour rows.
    const uint8_t* mask =
        has_mask ? dib.At(mask_at + mask_row * static_cast<size_t>(h.height - 1 - y)) : nullptr;
    for (int x = 0; x < h.width; ++x) {
      size_t i = static_cast<size_t>(y) * static_cast<size_t>(h.width) + static_cast<size_t>(x);
      uint32_t rgb = image->pixels[i];
      if (any_alpha) {
        // The colour is cleared along with zero alpha, since a colour left under alpha 0 would
        // mean XOR, as in the mask case below.
        image->pixels[i] = alpha[i] == 0 ? 0 : alpha[i] << 24 | rgb;
      } else if (mask != nullptr && (mask[x / 8] >> (7 - x % 8) & 1)) {
        image->pixels[i] = rgb;  // screen XOR colour; transparent for black
      } else {
        image->pixels[i] = 0xFF000000u | rgb;
      }
    }
  }
  return true;
}

// The caller must have checked that the six bytes of the file's heading are there.
bool DecodeIco(const Bytes& file, IconImage* image, std::string* why) {
  uint16_t type = file.U16(2);
  if (type == 2) return Fail(why, "a cursor file, not an icon");
  if (file.U16(0) != 0 || type != 1) return Fail(why, "not an icon file");
  size_t count = file.U16(4);
  if (count == 0) return Fail(why, "the icon file holds no image");
  if (!file.Has(6, 16 * count)) return Fail(why, "truncated icon directory");

  std::optional<size_t> best;
  DibHeader best_header;
  size_t best_offset = 0;
  long best_distance = 0;
  bool saw_png = false;
  // Damaged images are skipped, and the first one's problem is reported only if no image is
  // usable.
  std::string first_problem;
  for (size_t i = 0; i < count; ++i) {
    size_t entry = 6 + 16 * i;
    size_t size = file.U32(entry + 8);
    size_t offset = file.U32(entry + 12);
    // The minimum size keeps the signature comparison below within the image.
    if (!file.Has(offset, size) || size < 8) {
      if (first_problem.empty()) first_problem = "image " + std::to_string(i + 1) + " is truncated or lies outside the file";
      continue;
    }
    if (std::memcmp(file.At(offset), "\x89PNG", 4) == 0) {
      saw_png = true;
      continue;
    }
    Bytes dib(file.At(offset), size);
    DibHeader header;
    std::string problem;
    if (!ParseDibHeader(dib, ImageKind::kIcon, &header, &problem)) {
      if (first_problem.empty()) first_problem = "image " + std::to_string(i + 1) + ": " + problem;
      continue;
    }
    // Measured from the image's own header, not the directory entry. 16x16 and 48x48 are both 32
    // away; the deeper image then wins, and on a full tie the earlier one stays.
    long distance = std::labs(header.width - kPreferredSide) + std::labs(header.height - kPreferredSide);
    if (!best || distance < best_distance ||
        (distance == best_distance && header.bits > best_header.bits)) {
      best = i;
      best_header = header;
      best_offset = offset;
      best_distance = distance;
    }
  }
  if (!best) {
    if (!first_problem.empty()) return Fail(why, first_problem);
    if (saw_png) {
      return Fail(why, "PNG-compressed icon images are not supported; save the icon with BMP images");
    }
    return Fail(why, "the icon file holds no usable image");
  }
  size_t size = file.U32(6 + 16 * *best + 8);
  Bytes dib(file.At(best_offset), size);
  // Icon images have no pixel offset field, so the rows start right after the colour table: at 40
  // + 16 * 4 = 104 for a full 4-bit table. If this image fails to decode, no other is tried.
  return DecodeDib(dib, best_header,
                   best_header.palette_offset + best_header.palette_entries * best_header.palette_entry_size,
                   ImageKind::kIcon, image, why);
}

bool DecodeBmp(const Bytes& file, IconImage* image, std::string* why) {
  if (!file.Has(0, 14 + 4)) return Fail(why, "truncated bitmap file");
  size_t pixels_at = file.U32(10);
  Bytes dib(file.At(14), file.size() - 14);
  DibHeader header;
  if (!ParseDibHeader(dib, ImageKind::kBitmap, &header, why)) return false;
  // The lower bound keeps the subtraction below from wrapping. The zero length tests the offset
  // alone, and DecodeDib checks the rows themselves.
  if (pixels_at < 14 || !file.Has(pixels_at, 0)) return Fail(why, "the pixel data offset lies outside the file");
  // The file counts the offset from its own start, but the view begins after the 14-byte file
  // header: 118 becomes 104.
  return DecodeDib(dib, header, pixels_at - 14, ImageKind::kBitmap, image, why);
}

}  // namespace

bool DecodeIconFile(const std::string& bytes, IconImage* image, std::string* why) {
  Bytes file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (file.Has(0, 2) && bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(file, image, why);
  // DecodeIco reads these six bytes without a check of its own, so this test has to come first.
  if (!file.Has(0, 6)) return Fail(why, "not an icon or bitmap file (too short)");
  return DecodeIco(file, image, why);
}

}  // namespace win16::rc
