// Memory of text in many sizes with many fallback scripts: each of the
// sizes the message fuzz target picks (8 to 47 pixels) draws one line of
// Latin, Arabic, Hebrew, Thai, Devanagari, Chinese and emoji, the sizes
// gone through ROUNDS times (more sizes than the font cache keeps).
//
//   FONTCONFIG_FILE=tests/support/fonts.conf font_memory_probe [ROUNDS]
//
// Prints the peak and the final resident memory, and how much of the
// latter is mapped files (the font files FreeType maps).
#include <win16/testing.h>
#include <windows.h>

#include <sys/resource.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A "Name:  N kB" line of /proc/self/status; -1 when it has none.
long StatusKb(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, name.size() + 1, name + ":") == 0) return std::atol(line.c_str() + name.size() + 1);
  }
  return -1;
}

constexpr const char kLine[] =
    "Pelorin \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d "
    "\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5 "
    "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87 "
    "\xe4\xbd\xa0\xe5\xa5\xbd \xf0\x9f\x98\x80";

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  win16::testing::HeadlessScreenOptions options;
  options.width = 640;
  options.height = 96;
  win16::testing::ResetHeadlessScreen(options);
  HDC dc = CreateCompatibleDC(0);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 640, 96);
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  for (int round = 0; round < rounds; ++round) {
    for (int height = 8; height < 48; ++height) {
      LOGFONT log{};
      log.lfHeight = static_cast<INT>(-height);
      std::strcpy(log.lfFaceName, "Arial");
      HFONT font = CreateFontIndirect(&log);
      HGDIOBJ old_font = SelectObject(dc, font);
      RECT rect{0, 0, 640, 96};
      DrawText(dc, kLine, -1, &rect, DT_SINGLELINE | DT_NOPREFIX);
      SelectObject(dc, old_font);
      DeleteObject(font);
    }
  }
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("rounds %d: peak %ld KB; at the end %ld KB, of it %ld KB mapped files\n", rounds,
              usage.ru_maxrss, StatusKb("VmRSS"), StatusKb("RssFile"));
  return 0;
}
