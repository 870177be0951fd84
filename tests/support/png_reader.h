// Reads PNG files that programs wrote, for checks on their pixels.
#ifndef TESTS_SUPPORT_PNG_READER_H_
#define TESTS_SUPPORT_PNG_READER_H_

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // 0x00RRGGBB, rows top first

  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// False when `path` is not a readable PNG.
inline bool ReadPng(const std::string& path, PngImage* image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&png);
    return false;
  }
  image->width = static_cast<int>(png.width);
  image->height = static_cast<int>(png.height);
  image->rgb.resize(static_cast<size_t>(image->width) * image->height);
  for (size_t i = 0; i < image->rgb.size(); ++i) {
    image->rgb[i] = uint32_t{bytes[3 * i]} << 16 | uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
  }
  return true;
}

}  // namespace testsupport

#endif  // TESTS_SUPPORT_PNG_READER_H_
