// Message files: reading any bytes into laid-out lines, wrapped or not,
// and drawing each line once into a small memory bitmap.
#include <win16/testing.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "saver/app/globals.h"
#include "saver/display/message.h"
#include "saver/settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::EnsureScreen();
  // Made once per process and before the objects are counted below, so nothing it allocates looks
  // like a leak of one input.
  static TSettings* settings = [] {
    auto* made = new TSettings;
    Settings = made;
    return made;
  }();
  // The first byte chooses wrapping and the font's height.
  settings->TextSettings->WrapLines = size > 0 && (data[0] & 1);
  // Gives -8 to -47, or -20 for empty input. A first byte of 65 turns wrapping on, and 65 % 40 =
  // 25 makes the height -33. That byte also stays in the file as text.
  int height = size > 0 ? -(8 + data[0] % 40) : -20;
  std::string path = fuzzsupport::WriteFile("message.txt", data, size);
  int objects = win16::testing::LiveGdiObjects();

  LOGFONT log{};
  log.lfHeight = static_cast<INT>(height);
  std::strcpy(log.lfFaceName, "Arial");
  HFONT font = CreateFontIndirect(&log);
  HDC dc = CreateCompatibleDC(0);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 64, 48);
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  HGDIOBJ old_font = SelectObject(dc, font);
  const RECT client = {0, 0, 64, 48};
  {
    // Destroyed at the end of this block, while the device context still exists and before the
    // objects are counted again.
    TMessageText message;
    message.ReadMessageFile(path.c_str(), dc, client);
    TMessageLine* line = message.First;
    // Drawing stops after 200 lines, which bounds the time one input takes. The null check catches
    // a Count larger than the chain of lines.
    for (INT i = 0; i < message.Count && i < 200; ++i, line = line->Next) {
      FUZZ_CHECK(line != nullptr && line->Text != nullptr);
      FUZZ_CHECK(std::strlen(line->Text) <= 199);
      DrawText(dc, line->Text, -1, line->Rect, line->Format);
    }
  }
  SelectObject(dc, old_font);
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DeleteObject(font);
  FUZZ_CHECK(win16::testing::LiveGdiObjects() == objects);
  return 0;
}
