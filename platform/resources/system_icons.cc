// The system icons (IDI_*), drawn by the layer: discs with a sign, in the
// colours Windows users know them by.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "resources/icons.h"

namespace win16::resources {
namespace {

constexpr uint32_t kOpaque = 0xFF000000;
constexpr uint32_t kBlack = kOpaque | 0x000000;
constexpr uint32_t kWhite = kOpaque | 0xFFFFFF;
constexpr uint32_t kRed = kOpaque | 0xFF0000;
constexpr uint32_t kYellow = kOpaque | 0xFFFF00;
constexpr uint32_t kBlue = kOpaque | 0x0000FF;
constexpr uint32_t kNavy = kOpaque | 0x000080;

// 5 x 7 signs, '#' set.
constexpr const char* kQuestion[7] = {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."};
constexpr const char* kExclamation[7] = {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."};
constexpr const char* kInformation[7] = {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."};

class Canvas {
 public:
  explicit Canvas(int side) : side_(side), pixels_(static_cast<size_t>(side) * side, 0) {}

  void Set(int x, int y, uint32_t color) {
    if (x >= 0 && y >= 0 && x < side_ && y < side_) pixels_[static_cast<size_t>(y) * side_ + x] = color;
  }

  // A disc filling the square with a dark rim.
  void Disc(uint32_t fill, uint32_t rim) {
    double centre = (side_ - 1) / 2.0, radius = side_ / 2.0 - 0.5;
    double inner = radius - side_ / 20.0 - 1;
    for (int y = 0; y < side_; ++y) {
      for (int x = 0; x < side_; ++x) {
        double dx = x - centre, dy = y - centre, d2 = dx * dx + dy * dy;
        if (d2 <= radius * radius) Set(x, y, d2 >= inner * inner ? rim : fill);
      }
    }
  }

  // A sign scaled to about two thirds of the height, centred.
  void Sign(const char* const (&rows)[7], uint32_t color) {
    int scale = side_ * 2 / 3 / 7 > 0 ? side_ * 2 / 3 / 7 : 1;
    int left = (side_ - 5 * scale) / 2, top = (side_ - 7 * scale) / 2;
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < 5; ++col) {
        if (rows[row][col] != '#') continue;
        for (int dy = 0; dy < scale; ++dy) {
          for (int dx = 0; dx < scale; ++dx) Set(left + col * scale + dx, top + row * scale + dy, color);
        }
      }
    }
  }

  // A white diagonal cross over the middle of the disc.
  void Cross(uint32_t color) {
    int low = side_ / 4, high = side_ - 1 - side_ / 4, half = side_ / 16 + 1;
    for (int y = low; y <= high; ++y) {
      for (int x = low; x <= high; ++x) {
        if (std::abs(x - y) <= half || std::abs(x + y - (side_ - 1)) <= half) Set(x, y, color);
      }
    }
  }

  // A small window: frame, caption bar and white client area.
  void Window() {
    int edge = side_ / 8;
    for (int y = edge; y < side_ - edge; ++y) {
      for (int x = 1; x < side_ - 1; ++x) {
        bool frame = y == edge || y == side_ - edge - 1 || x == 1 || x == side_ - 2;
        bool caption = y < edge + side_ / 5;
        Set(x, y, frame ? kBlack : caption ? kNavy : kWhite);
      }
    }
  }

  std::vector<uint32_t> Take() { return std::move(pixels_); }

 private:
  int side_;
  std::vector<uint32_t> pixels_;
};

}  // namespace

std::vector<uint32_t> DrawSystemIcon(uint16_t ordinal, int side) {
  if (side <= 0 || side > 256) return {};
  Canvas canvas(side);
  switch (ordinal) {
    case 32512:  // IDI_APPLICATION
      canvas.Window();
      break;
    case 32513:  // IDI_HAND: stop
      canvas.Disc(kRed, kBlack);
      canvas.Cross(kWhite);
      break;
    case 32514:  // IDI_QUESTION
      canvas.Disc(kWhite, kBlack);
      canvas.Sign(kQuestion, kBlue);
      break;
    case 32515:  // IDI_EXCLAMATION
      canvas.Disc(kYellow, kBlack);
      canvas.Sign(kExclamation, kBlack);
      break;
    case 32516:  // IDI_ASTERISK: information
      canvas.Disc(kWhite, kBlack);
      canvas.Sign(kInformation, kBlue);
      break;
    default:
      return {};
  }
  return canvas.Take();
}

}  // namespace win16::resources
