#include "pixels/png.h"

#include <png.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "host/unique_fd.h"

namespace win16::pixels {
namespace {

// libpng reports errors by calling this, which must not return: it jumps
// back to the setjmp in EncodePng.  Nothing is printed.
void OnPngError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// Encodes `surface` to `file` using `row` (3 * width bytes) for each row.
// longjmp skips destructors, so this function holds only plain locals
// and the buffers come from the caller.
bool EncodePng(FILE* file, const Surface& surface, uint8_t* row) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // Snapshots are written often and read rarely: favour speed.
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width()),
               static_cast<png_uint_32>(surface.height()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < surface.height(); ++y) {
    const uint32_t* in = surface.Row(y);
    uint8_t* out = row;
    for (int x = 0; x < surface.width(); ++x, out += 3) {
      out[0] = static_cast<uint8_t>(in[x] >> 16);
      out[1] = static_cast<uint8_t>(in[x] >> 8);
      out[2] = static_cast<uint8_t>(in[x]);
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

struct FileCloser {
  void operator()(FILE* file) const { fclose(file); }
};

}  // namespace

bool WritePng(const Surface& surface, const std::string& host_path) {
  if (surface.width() <= 0 || surface.height() <= 0 || host_path.empty()) return false;
  std::vector<uint8_t> row;
  try {
    row.resize(static_cast<size_t>(surface.width()) * 3);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::string temporary = host_path + ".XXXXXX";
  host::UniqueFd fd(::mkstemp(temporary.data()));
  if (!fd) return false;
  bool ok = ::fchmod(fd.Get(), 0644) == 0;
  std::unique_ptr<FILE, FileCloser> file(ok ? ::fdopen(fd.Get(), "wb") : nullptr);
  if (file != nullptr) fd.Release();  // the stream owns it now
  ok = file != nullptr && EncodePng(file.get(), surface, row.data());
  ok = ok && ::fflush(file.get()) == 0 && ::fsync(::fileno(file.get())) == 0;
  if (file != nullptr) ok = ::fclose(file.release()) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), host_path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

}  // namespace win16::pixels
