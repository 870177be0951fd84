// WritePng: pictures read back with libpng, and failures that leave no
// half-written file behind.
#include <png.h>
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "pixels/png.h"
#include "pixels/surface.h"
#include "temp_dir.h"

namespace {

using win16::pixels::Surface;

// A picture with a distinct colour at every pixel.
std::unique_ptr<Surface> Picture(int width, int height) {
  auto surface = Surface::Create(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The odd multipliers make red run through 256 different values along a row, and green down
      // a column, before either repeats. At x = 1, y = 1 the pixel is red 37, green 53, blue 12,
      // so swapped channels or axes would show.
      surface->Row(y)[x] = static_cast<uint32_t>((x * 37) & 0xFF) << 16 |
                           static_cast<uint32_t>((y * 53) & 0xFF) << 8 |
                           static_cast<uint32_t>((x * y + 11) & 0xFF);
    }
  }
  return surface;
}

// Reads a PNG as 8-bit RGB through libpng's own reader.
bool ReadPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb) {
  png_image image{};
  // libpng checks this field before it reads anything; the rest of the structure must start
  // zeroed.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Must be set after the header is read and before PNG_IMAGE_SIZE, which computes the buffer size
  // from the format and the dimensions.
  image.format = PNG_FORMAT_RGB;
  rgb->resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr)) return false;
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return true;
}

// The order of directory entries is unspecified, so comparing the result directly is sound only
// while one name is expected.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(WritePng, RoundTripsEveryPixel) {
  testsupport::TempDir dir;
  const std::pair<int, int> sizes[] = {{1, 1}, {37, 23}, {300, 2}};
  for (auto [width, height] : sizes) {
    SCOPED_TRACE(::testing::Message() << width << "x" << height);
    auto picture = Picture(width, height);
    // The same path serves each size, so the second and third writes must replace an existing
    // file.
    std::string path = dir / "shot.png";
    ASSERT_TRUE(win16::pixels::WritePng(*picture, path));
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ReadPng(path, &w, &h, &rgb));
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = &rgb[static_cast<size_t>((y * width + x) * 3)];
        uint32_t got = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
        ASSERT_EQ(got, picture->At(x, y)) << x << "," << y;
      }
    }
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"shot.png"}) << "no temporary left";
    namespace fs = std::filesystem;
    // Owner read and write, group and others read: mode 0644.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
  }
}

TEST(WritePng, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  testsupport::TempDir dir;
  std::string path = dir.Write("shot.png", "old picture");
  EXPECT_FALSE(win16::pixels::WritePng(*Picture(4, 4), dir / "missing/shot.png"));

  // A file-size limit makes the writes fail part of the way through.
  struct sigaction ignore {}, old_action {};
  // By default SIGXFSZ ends the process. While it is ignored, a write past the limit fails with an
  // error that WritePng can report.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old_action);
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  // Only the soft limit is lowered; the hard limit stays, so the old value can be put back without
  // privileges.
  small.rlim_cur = 200;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked later, once the limit and the signal action are restored, so
  // that they do not affect the test's own output.
  bool written = win16::pixels::WritePng(*Picture(200, 200), path);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  sigaction(SIGXFSZ, &old_action, nullptr);

  EXPECT_FALSE(written);
  EXPECT_EQ(dir.Read("shot.png"), "old picture");
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"shot.png"});
}

}  // namespace
