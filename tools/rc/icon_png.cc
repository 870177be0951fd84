// win16icon: writes a program's icon as a PNG of a given size, or as a
// scalable SVG of that nominal size, for the desktop's icon theme.
//
//   win16icon ICON.ico SIZE OUT.png
//   win16icon ICON.ico SIZE OUT.svg
//
// The SVG draws the icon's pixels as squares (a run of equal pixels in a
// row as one rectangle), so that it scales as crisply as the pixel art it
// is.
// The icon's image nearest to 32x32 is scaled by whole factors (each
// pixel repeated, or each block averaged) or, for other sizes, by taking
// the nearest pixel.  Pixels that an icon's mask leaves to the screen
// (alpha 0) are transparent; a PNG cannot invert what lies under it.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rc/icon_file.h"

namespace {

constexpr int kLargestSize = 1024;

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// RGBA bytes of `image` scaled to size x size.
std::vector<uint8_t> Scaled(const win16::rc::IconImage& image, int size) {
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  bool averaged = image.width % size == 0 && image.height % size == 0;
  int block_x = averaged ? image.width / size : 1;
  int block_y = averaged ? image.height / size : 1;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int sx = averaged ? x * block_x : x * image.width / size;
      int sy = averaged ? y * block_y : y * image.height / size;
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < block_y; ++dy) {
        for (int dx = 0; dx < block_x; ++dx) {
          uint32_t pixel = image.pixels[static_cast<size_t>(sy + dy) * image.width + sx + dx];
          uint32_t alpha = Channel(pixel, 24);
          // Colour weighted by coverage, so transparent pixels add no colour.
          for (int c = 0; c < 3; ++c) sum[c] += Channel(pixel, 16 - 8 * c) * alpha;
          sum[3] += alpha;
        }
      }
      uint8_t* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      uint32_t count = static_cast<uint32_t>(block_x * block_y);
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(sum[3] ? sum[c] / sum[3] : 0);
      out[3] = static_cast<uint8_t>(sum[3] / count);
    }
  }
  return rgba;
}

// The SVG text of `image`, nominally size x size; only opaque and
// partly transparent pixels are drawn.
std::string Svg(const win16::rc::IconImage& image, int size) {
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << size << "\" height=\"" << size
      << "\" viewBox=\"0 0 " << image.width << " " << image.height
      << "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < image.height; ++y) {
    const uint32_t* row = &image.pixels[static_cast<size_t>(y) * image.width];
    for (int x = 0; x < image.width;) {
      int end = x + 1;
      while (end < image.width && row[end] == row[x]) ++end;
      uint32_t alpha = Channel(row[x], 24);
      if (alpha != 0) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06X", row[x] & 0xFFFFFF);
        svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
            << "\" height=\"1\" fill=\"" << colour << "\"";
        if (alpha != 255) svg << " fill-opacity=\"" << alpha / 255.0 << "\"";
        svg << "/>\n";
      }
      x = end;
    }
  }
  svg << "</svg>\n";
  return svg.str();
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: win16icon ICON.ico SIZE OUT.png|OUT.svg\n");
    return 2;
  }
  int size = std::atoi(argv[2]);
  if (size < 1 || size > kLargestSize) {
    std::fprintf(stderr, "win16icon: size %s is not between 1 and %d\n", argv[2], kLargestSize);
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  win16::rc::IconImage image;
  std::string why;
  if (!in || !win16::rc::DecodeIconFile(bytes.str(), &image, &why)) {
    std::fprintf(stderr, "win16icon: %s: %s\n", argv[1], in ? why.c_str() : "cannot read it");
    return 1;
  }
  std::string temporary = std::string(argv[3]) + ".tmp";
  if (EndsWith(argv[3], ".svg")) {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << Svg(image, size);
    out.close();
    if (!out || std::rename(temporary.c_str(), argv[3]) != 0) {
      std::remove(temporary.c_str());
      std::fprintf(stderr, "win16icon: cannot write %s\n", argv[3]);
      return 1;
    }
    return 0;
  }
  std::vector<uint8_t> rgba = Scaled(image, size);
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(size);
  png.height = static_cast<png_uint_32>(size);
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, temporary.c_str(), 0, rgba.data(), 0, nullptr) ||
      std::rename(temporary.c_str(), argv[3]) != 0) {
    std::remove(temporary.c_str());
    std::fprintf(stderr, "win16icon: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
