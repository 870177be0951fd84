// One saver tick on a 1920x1080 screen against the bare work it needs, and
// a full-screen BitBlt against memcpy of the same bytes.
#include <benchmark/benchmark.h>
#include <win16/testing.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "saver/app/globals.h"
#include "saver/display/background.h"
#include "saver/display/message.h"
#include "saver/settings/settings.h"

namespace {

// Scene builds one window, font, background and message, and TheScene shares them among the tick
// benchmarks. These time DrawNextLine on plain and accented text, and the BitBlt and DrawText pair
// that stands for the bare work. The last two benchmarks do without the scene and compare a
// full-screen copy through memory DCs with memcpy. Set-up and text measuring happen before the
// timed loops.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A saver window's state as set-up leaves it: the font selected, the
// background prepared, a one-line message about 1000 pixels wide.
struct Scene {
  // The order matters: the screen is reset before a window is made on it, Settings is set before
  // the display classes are used, and the font is in the DC before any text is measured.
  Scene() {
    win16::testing::HeadlessScreenOptions options;
    options.width = kWidth;
    options.height = kHeight;
    win16::testing::ResetHeadlessScreen(options);
    // The global points into this object, so the scene has to outlive everything that reads
    // Settings.
    Settings = &settings;
    WNDCLASS window_class{};
    window_class.lpfnWndProc = DefWindowProc;
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    window_class.lpszClassName = "BenchScreen";
    RegisterClass(&window_class);
    window = CreateWindow("BenchScreen", "", WS_POPUP, 0, 0, kWidth, kHeight, 0, 0, 0, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    dc = GetDC(window);
    LOGFONT log{};
    // A negative height asks for a character height of 32 pixels, without the internal leading.
    log.lfHeight = -32;
    std::strcpy(log.lfFaceName, "Times New Roman");
    font = CreateFontIndirect(&log);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 0));
    background = std::make_unique<TBackground>(window, dc, settings.BackgroundSettings, "");
    background->Prepare();
    background->ShowBackground();
    RECT client = {0, 0, kWidth, kHeight};
    std::string text = "The quick brown fox jumps over the lazy dog and keeps on running";
    // Grow the text to about 1000 pixels.
    RECT measure = client;
    DrawText(dc, text.c_str(), -1, &measure, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    while (measure.right < 1000) {
      text += " on";
      // DT_CALCRECT overwrites the rectangle with the text's size, so each measurement starts
      // again from the full client area.
      measure = client;
      DrawText(dc, text.c_str(), -1, &measure, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    }
    line_width = measure.right;
    message.AddLine(new TMessageLine(dc, client, text.c_str()));
    // Warm the glyph cache and leave the clip on the line, as after a tick.
    DrawNextLine(dc, message, *background);
  }

  TSettings settings;
  HWND window = 0;
  HDC dc = 0;
  HFONT font = 0;
  std::unique_ptr<TBackground> background;
  TMessageText message;
  int line_width = 0;
};

// Made on first use and kept until the process ends, so the window, the DC and the Settings
// pointer stay valid across benchmarks and their repeated runs.
Scene& TheScene() {
  static Scene* scene = new Scene;
  return *scene;
}

void BM_DrawNextLine(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) DrawNextLine(scene.dc, scene.message, *scene.background);
  state.counters["line_px"] = scene.line_width;
}
BENCHMARK(BM_DrawNextLine)->Unit(benchmark::kMicrosecond);

// The same 1000-pixel line of accented words as UTF-8 (in UTF-8 mode) and
// as Windows-1252 bytes (in 1252 mode): decoding UTF-8 must cost little.
struct AccentedLine {
  // The code page is switched before the text is measured and drawn, since it decides how the
  // bytes become characters. The switch lasts only for this constructor.
  AccentedLine(Scene& scene, win16::testing::CodePage mode) {
    win16::testing::ScopedCodePage code_page(mode);
    const bool utf8 = mode == win16::testing::CodePage::kUtf8;
    // The narrow literals are split after \xDC and \xFC because a hex escape takes in every hex
    // digit that follows, and b, e and c are hex digits.
    const std::string word = utf8 ? "\u00DCber Br\u00FCcken tr\u00E8s \u00E9l\u00E9gant "
                                  : "\xDC" "ber Br\xFC" "cken tr\xE8s \xE9l\xE9gant ";
    RECT client = {0, 0, kWidth, kHeight};
    std::string text;
    RECT measure = {0, 0, 0, 0};
    while (measure.right < 1000) {
      text += word;
      measure = client;
      DrawText(scene.dc, text.c_str(), -1, &measure, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    }
    width = measure.right;
    message.AddLine(new TMessageLine(scene.dc, client, text.c_str()));
    DrawNextLine(scene.dc, message, *scene.background);
  }
  TMessageText message;
  int width = 0;
};

void BM_DrawNextLineAccented(benchmark::State& state, win16::testing::CodePage mode) {
  Scene& scene = TheScene();
  // One line is kept for each mode, UTF-8 in slot 0 and 1252 in slot 1, so repeated runs do not
  // build and measure it again.
  static AccentedLine* lines[2] = {};
  AccentedLine*& line = lines[mode == win16::testing::CodePage::kUtf8 ? 0 : 1];
  if (line == nullptr) line = new AccentedLine(scene, mode);
  // The constructor's own switch has ended by now, and it did not run at all if the line was
  // already there, so the mode is set again for the timed loop.
  win16::testing::ScopedCodePage code_page(mode);
  for (auto _ : state) DrawNextLine(scene.dc, line->message, *scene.background);
  state.counters["line_px"] = line->width;
}
BENCHMARK_CAPTURE(BM_DrawNextLineAccented, windows_1252, win16::testing::CodePage::kWindows1252)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawNextLineAccented, utf8, win16::testing::CodePage::kUtf8)
    ->Unit(benchmark::kMicrosecond);

// The tick with a line of Arabic words (joined, right to left, from the
// fallback face): shaped when the message is laid out, not on the tick.
void BM_DrawNextLineArabic(benchmark::State& state) {
  Scene& scene = TheScene();
  static TMessageText* message = [&] {
    auto* made = new TMessageText;
    std::string text;
    for (int i = 0; i < 6; ++i) text += "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645 ";
    RECT client = {0, 0, kWidth, kHeight};
    made->AddLine(new TMessageLine(scene.dc, client, text.c_str()));
    DrawNextLine(scene.dc, *made, *scene.background);
    return made;
  }();
  for (auto _ : state) DrawNextLine(scene.dc, *message, *scene.background);
}
BENCHMARK(BM_DrawNextLineArabic)->Unit(benchmark::kMicrosecond);

// Measuring the worst lines, wrapped to 1000 pixels: ten thousand marks on
// one base, and the longest text without a space (cut to 64 KB) in Thai,
// which breaks between dictionary words.  Too long for the shape cache,
// so each call shapes them again.
void BM_MeasureUnboundedLine(benchmark::State& state, const char* unit, size_t bytes) {
  Scene& scene = TheScene();
  std::string text = "a";
  while (text.size() < bytes) text += unit;
  for (auto _ : state) {
    RECT rect = {0, 0, 1000, 0};
    benchmark::DoNotOptimize(
        DrawText(scene.dc, text.c_str(), -1, &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK_CAPTURE(BM_MeasureUnboundedLine, marks_10000, "\u0301", 20001)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MeasureUnboundedLine, thai_1mb, "\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22", 1 << 20)
    ->Unit(benchmark::kMillisecond);

// The least a tick must do: copy the line's rectangle back from the
// background and blend the line's cached glyphs.
void BM_TickBareWork(benchmark::State& state) {
  Scene& scene = TheScene();
  TMessageLine& line = *scene.message.First;
  const RECT& r = *line.Rect;
  HDC memory = scene.background->MemoryDC();
  for (auto _ : state) {
    // Source and target use the same coordinates, as the memory DC holds the background in the
    // window's own layout.
    BitBlt(scene.dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top,
           SRCCOPY);
    DrawText(scene.dc, line.Text, -1, line.Rect, line.Format);
  }
}
BENCHMARK(BM_TickBareWork)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFullScreen(benchmark::State& state) {
  // Each pixel takes 4 bytes, so one copy moves 1920 * 1080 * 4 = 8,294,400 bytes.
  std::vector<uint32_t> from(static_cast<size_t>(kWidth) * kHeight, 0x123456);
  std::vector<uint32_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_MemcpyFullScreen)->Unit(benchmark::kMicrosecond);

void BM_BitBltFullScreen(benchmark::State& state) {
  HDC screen = GetDC(0);
  HDC from = CreateCompatibleDC(screen);
  HDC to = CreateCompatibleDC(screen);
  HBITMAP a = CreateCompatibleBitmap(screen, kWidth, kHeight);
  HBITMAP b = CreateCompatibleBitmap(screen, kWidth, kHeight);
  HGDIOBJ old_from = SelectObject(from, a);
  HGDIOBJ old_to = SelectObject(to, b);
  for (auto _ : state) BitBlt(to, 0, 0, kWidth, kHeight, from, 0, 0, SRCCOPY);
  // A bitmap must not be deleted while it is selected into a DC, so the old ones go back first.
  SelectObject(from, old_from);
  SelectObject(to, old_to);
  DeleteObject(a);
  DeleteObject(b);
  DeleteDC(from);
  DeleteDC(to);
  ReleaseDC(0, screen);
}
BENCHMARK(BM_BitBltFullScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
