// Builds the bytes of Windows bitmap files for tests, well-formed or
// broken on purpose.
#ifndef TESTS_SUPPORT_BMP_BUILDER_H_
#define TESTS_SUPPORT_BMP_BUILDER_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

struct BmpSpec {
  int32_t width = 4;
  int32_t height = 2;      // negative: top-down
  uint16_t bits = 24;
  uint16_t planes = 1;
  uint32_t compression = 0;
  uint32_t header_size = 40;
  uint32_t clr_used = 0;
  uint32_t size_image = 0;     // stored as given
  int colors = -1;             // entries written; -1: as the header implies
  bool zero_offset = false;    // pixel-data offset 0 in the file header
  uint32_t extra_gap = 0;      // bytes between the colour table and the pixels
  std::vector<uint32_t> masks;  // written between the header and the colour table
  std::vector<uint8_t> pixels; // empty: rows of a repeating pattern
  std::string type = "BM";
};

inline void Put16(std::string& s, uint16_t v) { s.append(reinterpret_cast<char*>(&v), 2); }
inline void Put32(std::string& s, uint32_t v) { s.append(reinterpret_cast<char*>(&v), 4); }

inline uint32_t RowBytes(int32_t width, uint16_t bits) {
  return static_cast<uint32_t>(((static_cast<uint64_t>(width) * bits + 31) / 32) * 4);
}

// Colour i of the test palette: distinct, easy to recognise.
inline uint32_t PaletteRgb(int i) {
  return static_cast<uint32_t>(((i * 40) & 0xFF) << 16 | ((i * 90) & 0xFF) << 8 | ((255 - i) & 0xFF));
}

inline std::string BuildBmp(const BmpSpec& bmp) {
  int colors = bmp.colors;
  if (colors < 0) colors = bmp.clr_used ? bmp.clr_used : (bmp.bits <= 8 ? 1 << bmp.bits : 0);
  std::vector<uint8_t> pixels = bmp.pixels;
  if (pixels.empty()) {
    uint32_t rows = static_cast<uint32_t>(bmp.height < 0 ? -bmp.height : bmp.height);
    pixels.resize(static_cast<size_t>(RowBytes(bmp.width, bmp.bits)) * rows);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + 1);
  }
  std::string header;
  Put32(header, bmp.header_size);
  Put32(header, static_cast<uint32_t>(bmp.width));
  Put32(header, static_cast<uint32_t>(bmp.height));
  Put16(header, bmp.planes);
  Put16(header, bmp.bits);
  Put32(header, bmp.compression);
  Put32(header, bmp.size_image);
  Put32(header, 2835);
  Put32(header, 2835);
  Put32(header, bmp.clr_used);
  Put32(header, 0);
  header.resize(bmp.header_size < 40 ? 40 : bmp.header_size, '\0');
  std::string table;
  for (uint32_t mask : bmp.masks) Put32(table, mask);
  for (int i = 0; i < colors; ++i) {
    uint32_t rgb = PaletteRgb(i);
    table += static_cast<char>(rgb & 0xFF);
    table += static_cast<char>((rgb >> 8) & 0xFF);
    table += static_cast<char>((rgb >> 16) & 0xFF);
    table += '\0';
  }
  uint32_t offset = 14 + static_cast<uint32_t>(header.size() + table.size()) + bmp.extra_gap;
  std::string file = bmp.type.substr(0, 2);
  file.resize(2, '\0');
  Put32(file, offset + static_cast<uint32_t>(pixels.size()));
  Put32(file, 0);
  Put32(file, bmp.zero_offset ? 0 : offset);
  file += header + table + std::string(bmp.extra_gap, '\x55');
  file.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
  return file;
}

}  // namespace testsupport

#endif  // TESTS_SUPPORT_BMP_BUILDER_H_
