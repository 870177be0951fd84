// Reading a 3840x2160 24-bit bitmap file into a screen bitmap, against the
// least that work needs: reading the file and one pass over its pixels.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "saver/dib/dib.h"
#include "temp_dir.h"

namespace {

// Two benchmarks work from one generated picture, so their times can be compared directly. The
// first reads the file with plain system calls and turns its rows into 32-bit pixels; the second
// goes through LoadDibFile and DibToDeviceBitmap. The picture is made on the first call of
// PicturePath, before either timed loop starts.
constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

const std::string& PicturePath() {
  static std::string* path = [] {
    auto* dir = new testsupport::TempDir;  // lives for the whole run
    testsupport::BmpSpec bmp{.width = kWidth, .height = kHeight, .bits = 24};
    bmp.pixels.resize(static_cast<size_t>(testsupport::RowBytes(kWidth, 24)) * kHeight);
    // The product is shifted, then cut to a byte: i = 200 gives 6200 >> 4 = 387, stored as 131.
    for (size_t i = 0; i < bmp.pixels.size(); ++i) bmp.pixels[i] = static_cast<uint8_t>(i * 31 >> 4);
    auto* made = new std::string(dir->Write("big.bmp", testsupport::BuildBmp(bmp)));
    if (const char* keep = getenv("PELORIN_BENCH_BMP")) {
      std::string bytes = testsupport::TempDir::ReadFile(*made);
      FILE* out = fopen(keep, "wb");
      if (out != nullptr) {
        fwrite(bytes.data(), 1, bytes.size(), out);
        fclose(out);
      }
    }
    return made;
  }();
  return *path;
}

void BM_ReadFileAndOnePass(benchmark::State& state) {
  const std::string& path = PicturePath();
  std::vector<uint8_t> file;
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (auto _ : state) {
    int fd = open(path.c_str(), O_RDONLY);
    off_t size = lseek(fd, 0, SEEK_END);
    lseek(fd, 0, SEEK_SET);
    file.resize(static_cast<size_t>(size));
    // read may return less than asked, so it goes on from done until the buffer is full, the file
    // ends or an error comes.
    for (size_t done = 0; done < file.size();) {
      ssize_t got = read(fd, file.data() + done, file.size() - done);
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    close(fd);
    // 54 bytes are the 14-byte file header and a 40-byte info header; 24-bit pixels need no colour
    // table.
    const uint8_t* data = file.data() + 54;
    size_t row = testsupport::RowBytes(kWidth, 24);
    for (int y = 0; y < kHeight; ++y) {
      // Rows are stored bottom up, so y = 0 takes file row 2159.
      const uint8_t* in = data + static_cast<size_t>(kHeight - 1 - y) * row;
      uint32_t* out = pixels.data() + static_cast<size_t>(y) * kWidth;
      // File bytes come as blue, green, red and are packed as 0x00RRGGBB.
      for (int x = 0; x < kWidth; ++x, in += 3) out[x] = uint32_t{in[2]} << 16 | uint32_t{in[1]} << 8 | in[0];
    }
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_ReadFileAndOnePass)->Unit(benchmark::kMillisecond);

void BM_LoadDibFileToDeviceBitmap(benchmark::State& state) {
  const std::string& path = PicturePath();
  for (auto _ : state) {
    HGLOBAL dib = LoadDibFile(path.c_str());
    HBITMAP bitmap = DibToDeviceBitmap(dib, 0);
    if (bitmap == 0) state.SkipWithError("no bitmap");
    DeleteObject(bitmap);
    ReleaseDib(dib);
  }
}
BENCHMARK(BM_LoadDibFileToDeviceBitmap)->Unit(benchmark::kMillisecond);

}  // namespace
