/*
 * Moves pixels between the headless screen and disk: a decoded bitmap is copied row by row over
 * the desktop, and a composed screen goes to the PNG writer.
 */
#include "display/headless/screen_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pixels/dib_decode.h"
#include "pixels/png.h"

namespace win16::display {

void DrawDesktopFile(const std::string& path, pixels::Surface& desktop) {
  std::unique_ptr<pixels::Surface> picture = pixels::LoadBmpFile(path);
  if (picture == nullptr) {
    std::fprintf(stderr, "WIN16_DESKTOP: %s is not a bitmap file that can be read; using the "
                 "plain desktop\n", path.c_str());
    return;
  }
  int width = std::min(picture->width(), desktop.width());
  int height = std::min(picture->height(), desktop.height());
  for (int y = 0; y < height; ++y) {
    // A pixel takes 4 bytes. An 800-wide picture on a 640-wide desktop copies 2560 bytes a row.
    std::memcpy(desktop.Row(y), picture->Row(y), static_cast<size_t>(width) * 4);
  }
}

bool WriteScreenPng(const pixels::Surface& screen, const std::string& path) {
  return pixels::WritePng(screen, path);
}

}  // namespace win16::display
