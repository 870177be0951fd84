// Bitmap files: the saver's reader, its palette and screen bitmap, a
// stretch onto a small surface, and the layer's own bitmap-file reader.
// The reader and the conversion must agree: a block read is a block drawn.
#include <win16/testing.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "pixels/dib_decode.h"
#include "saver/dib/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::EnsureScreen();
  std::string path = fuzzsupport::WriteFile("picture.bmp", data, size);
  int objects = win16::testing::LiveGdiObjects();
  int blocks = win16::testing::LiveGlobalBlocks();

  HGLOBAL dib = LoadDibFile(path.c_str());
  if (dib != 0) {
    HPALETTE palette = MakeDibPalette(dib);
    HBITMAP bitmap = DibToDeviceBitmap(dib, palette);
    FUZZ_CHECK(bitmap != 0);  // what the reader took, the conversion draws
    HDC screen = GetDC(0);
    HDC source = CreateCompatibleDC(screen);
    HDC target = CreateCompatibleDC(screen);
    HBITMAP surface = CreateCompatibleBitmap(screen, 32, 24);
    HGDIOBJ old_source = SelectObject(source, bitmap);
    HGDIOBJ old_target = SelectObject(target, surface);
    LPSTR bytes = static_cast<LPSTR>(GlobalLock(dib));
    LONG width = DibPixelWidth(bytes), height = DibPixelHeight(bytes);
    GlobalUnlock(dib);
    StretchBlt(target, 0, 0, 32, 24, source, 0, 0, static_cast<INT>(width),
               static_cast<INT>(height < 0 ? -height : height), SRCCOPY);
    SelectObject(source, old_source);
    SelectObject(target, old_target);
    DeleteObject(surface);
    DeleteDC(target);
    DeleteDC(source);
    ReleaseDC(0, screen);
    DeleteObject(bitmap);
    DeleteObject(palette);
    ReleaseDib(dib);
  }
  FUZZ_CHECK(win16::testing::LiveGdiObjects() == objects);
  FUZZ_CHECK(win16::testing::LiveGlobalBlocks() == blocks);

  // The desktop picture's reader: no finding but a crash or a leak.
  win16::pixels::LoadBmpFile(path);
  return 0;
}
