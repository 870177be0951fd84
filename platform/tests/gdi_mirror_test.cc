// Drawing on a window DC that mirrors a bitmap, as moving text over a
// restored background does.
// - Every drawing routine of the layer must report what it changed: the
//   screen is sent only what is reported, and the window's note of what
//   it mirrors is kept from the reports (or forgotten), so that a restore
//   from the bitmap afterwards still shows the bitmap exactly.  A drawing
//   routine added to the layer joins the table below.
// - DrawText's results, copied when the same text is drawn again over the
//   same pixels, must never be stale: a change to anything they depend on
//   draws anew.
#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gdi/dc.h"
#include "gdi_test_fixture.h"
#include "gdi/text/text_caches.h"
#include "pixels/surface.h"

namespace {

using win16::pixels::IntRect;
using win16::pixels::Surface;

// A window's client area on part of a surface, reached through a view of
// it, as USER's window DCs are; it records what drawing reports.
class ViewTarget : public win16::gdi::DrawTarget {
 public:
  ViewTarget(Surface& screen, IntRect client, std::vector<IntRect>* damage)
      : view_(Surface::View(screen, client)), damage_(damage) {}
  Surface* Pixels() override { return view_.get(); }
  IntRect Area() override { return view_->Bounds(); }
  void Damaged(const IntRect& area) override { damage_->push_back(area); }
  HWND Window() const override { return 0; }

 private:
  std::unique_ptr<Surface> view_;
  std::vector<IntRect>* damage_;
};

constexpr int kWidth = 48, kHeight = 24;
constexpr IntRect kClient{4, 2, 4 + kWidth, 2 + kHeight};  // on the screen
constexpr RECT kLine{2, 3, 44, 21};  // restored as a line of text is wiped

std::vector<uint32_t> Snapshot(const Surface& screen) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) pixels.push_back(screen.At(x, y));
  }
  return pixels;
}

struct Fixture {
  HDC window, other_dc;  // two DCs of one window
  BitmapDc& background;
  BitmapDc& picture;
};

struct Routine {
  const char* name;
  std::function<void(const Fixture&)> draw;
};

const RECT kAcross{6, 5, 30, 19}, kOutside{30, 0, 48, 2};

const Routine kRoutines[] = {
    {"FillRect", [](const Fixture& f) { FillRect(f.window, &kAcross, GetStockObject(WHITE_BRUSH)); }},
    {"FillRect outside the line",
     [](const Fixture& f) { FillRect(f.window, &kOutside, GetStockObject(WHITE_BRUSH)); }},
    {"FillRect through another DC of the window",
     [](const Fixture& f) { FillRect(f.other_dc, &kAcross, GetStockObject(GRAY_BRUSH)); }},
    {"BitBlt PATCOPY",
     [](const Fixture& f) {
       HGDIOBJ old = SelectObject(f.window, GetStockObject(GRAY_BRUSH));
       BitBlt(f.window, 6, 5, 20, 9, 0, 0, 0, PATCOPY);
       SelectObject(f.window, old);
     }},
    {"BitBlt WHITENESS", [](const Fixture& f) { BitBlt(f.window, 6, 5, 20, 9, 0, 0, 0, WHITENESS); }},
    {"BitBlt DSTINVERT", [](const Fixture& f) { BitBlt(f.window, 6, 5, 20, 9, 0, 0, 0, DSTINVERT); }},
    {"BitBlt from another bitmap",
     [](const Fixture& f) { BitBlt(f.window, 6, 5, 20, 9, f.picture.dc(), 1, 2, SRCCOPY); }},
    {"BitBlt from the same bitmap, shifted",
     [](const Fixture& f) { BitBlt(f.window, 6, 5, 20, 9, f.background.dc(), 3, 1, SRCCOPY); }},
    {"BitBlt within the window (a scroll)",
     [](const Fixture& f) { BitBlt(f.window, 0, 4, kWidth, 12, f.window, 0, 7, SRCCOPY); }},
    {"BitBlt from the window's other DC",
     [](const Fixture& f) { BitBlt(f.window, 5, 6, 20, 9, f.other_dc, 9, 2, SRCCOPY); }},
    {"StretchBlt from a bitmap",
     [](const Fixture& f) { StretchBlt(f.window, 4, 4, 30, 14, f.picture.dc(), 0, 0, 9, 5, SRCCOPY); }},
    {"StretchBlt within the window",
     [](const Fixture& f) { StretchBlt(f.window, 4, 4, 30, 14, f.window, 2, 2, 12, 6, SRCCOPY); }},
    {"StretchBlt BLACKNESS",
     [](const Fixture& f) { StretchBlt(f.window, 4, 4, 30, 14, 0, 0, 0, 1, 1, BLACKNESS); }},
    {"SetPixel", [](const Fixture& f) { SetPixel(f.window, 7, 8, RGB(1, 2, 3)); }},
    {"DrawText",
     [](const Fixture& f) {
       RECT rect{0, 2, kWidth, 22};
       DrawText(f.window, "Ag", -1, &rect, DT_CENTER | DT_NOCLIP | DT_NOPREFIX);
     }},
    {"DrawText opaque",
     [](const Fixture& f) {
       SetBkMode(f.window, OPAQUE);
       RECT rect{0, 2, kWidth, 22};
       DrawText(f.window, "&Wx", -1, &rect, DT_LEFT);
       SetBkMode(f.window, TRANSPARENT);
     }},
    {"TextOut", [](const Fixture& f) { TextOut(f.window, 3, 4, "Hi", 2); }},
    {"DrawIcon", [](const Fixture& f) { DrawIcon(f.window, 10, 2, LoadIcon(0, IDI_HAND)); }},
};

void PrintTo(const Routine& routine, std::ostream* out) { *out << routine.name; }

class GdiMirrorTest : public ::testing::TestWithParam<Routine> {};

TEST_P(GdiMirrorTest, ADrawingReportsWhatItChangedAndTheRestoreStaysExact) {
  const Routine& routine = GetParam();
  auto screen = Surface::Create(kWidth + 8, kHeight + 4);
  ASSERT_NE(screen, nullptr);
  std::vector<IntRect> damage, other_damage;
  HDC window =
      win16::gdi::CreateTargetDc(std::make_unique<ViewTarget>(*screen, kClient, &damage));
  HDC other =
      win16::gdi::CreateTargetDc(std::make_unique<ViewTarget>(*screen, kClient, &other_damage));
  BitmapDc background(kWidth, kHeight, 0), picture(kWidth, kHeight, 1);
  LOGFONT log_font{};
  log_font.lfHeight = -16;
  std::strcpy(log_font.lfFaceName, "Arial");
  HFONT font = CreateFontIndirect(&log_font);
  HGDIOBJ old_font = SelectObject(window, font);
  SetBkMode(window, TRANSPARENT);
  SetTextColor(window, RGB(255, 255, 0));

  // The background shown, then a first restore under the line's clip, as
  // the ticks of moving text do.
  ASSERT_TRUE(BitBlt(window, 0, 0, kWidth, kHeight, background.dc(), 0, 0, SRCCOPY));
  SetClip(window, &kLine);
  ASSERT_TRUE(BitBlt(window, 0, 0, kWidth, kHeight, background.dc(), 0, 0, SRCCOPY));
  SetClip(window, nullptr);

  const std::vector<uint32_t> before = Snapshot(*screen);
  damage.clear();
  other_damage.clear();
  const uint64_t unreported = win16::gdi::UnreportedTargetWrites();
  routine.draw({window, other, background, picture});
  const std::vector<uint32_t> after = Snapshot(*screen);
  EXPECT_EQ(win16::gdi::UnreportedTargetWrites(), unreported) << "pixels written without a report";
  int changed = 0;
  for (int y = 0; y < screen->height(); ++y) {
    for (int x = 0; x < screen->width(); ++x) {
      const size_t i = static_cast<size_t>(y * screen->width() + x);
      if (before[i] == after[i]) continue;
      ++changed;
      bool reported = false;
      for (const auto* list : {&damage, &other_damage}) {
        for (const IntRect& area : *list) {
          IntRect on_screen = area.Offset(kClient.left, kClient.top);
          reported |= x >= on_screen.left && x < on_screen.right && y >= on_screen.top &&
                      y < on_screen.bottom;
        }
      }
      ASSERT_TRUE(reported) << "pixel " << x - kClient.left << "," << y - kClient.top
                            << " changed without a damage report";
    }
  }
  EXPECT_GT(changed, 0) << "the routine must change the window for this test to mean anything";

  // Under the line's clip the restore must show the background exactly,
  // and a whole copy must show it everywhere.
  for (const RECT* clip : {&kLine, static_cast<const RECT*>(nullptr)}) {
    SetClip(window, clip);
    ASSERT_TRUE(BitBlt(window, 0, 0, kWidth, kHeight, background.dc(), 0, 0, SRCCOPY));
    SetClip(window, nullptr);
    const RECT all{0, 0, kWidth, kHeight};
    const RECT& area = clip != nullptr ? *clip : all;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        ASSERT_EQ(GetPixel(window, x, y), GetPixel(background.dc(), x, y))
            << x << "," << y << (clip != nullptr ? " after the clipped restore" : "");
      }
    }
  }

  SelectObject(window, old_font);
  DeleteObject(font);
  EXPECT_TRUE(win16::gdi::DestroyDc(window));
  EXPECT_TRUE(win16::gdi::DestroyDc(other));
}

INSTANTIATE_TEST_SUITE_P(EveryDrawingRoutine, GdiMirrorTest, ::testing::ValuesIn(kRoutines),
                         [](const ::testing::TestParamInfo<Routine>& param) {
                           std::string name;
                           for (const char* c = param.param.name; *c != '\0'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

// Two DCs of one window are views of the same pixels: a copy from one to
// the other that overlaps itself must read each row before it is
// overwritten, downward and upward.
TEST(GdiViewsTest, ACopyBetweenTwoDcsOfOneWindowOverlapsCorrectly) {
  for (int shift : {3, -3}) {
    SCOPED_TRACE(shift);
    auto screen = Surface::Create(kWidth + 8, kHeight + 4);
    ASSERT_NE(screen, nullptr);
    std::vector<IntRect> damage;
    HDC one = win16::gdi::CreateTargetDc(std::make_unique<ViewTarget>(*screen, kClient, &damage));
    HDC two = win16::gdi::CreateTargetDc(std::make_unique<ViewTarget>(*screen, kClient, &damage));
    BitmapDc pattern(kWidth, kHeight);
    ASSERT_TRUE(BitBlt(one, 0, 0, kWidth, kHeight, pattern.dc(), 0, 0, SRCCOPY));
    const int from = 6, rows = 10;
    ASSERT_TRUE(BitBlt(one, 1, from + shift, kWidth - 2, rows, two, 2, from, SRCCOPY));
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < kWidth - 2; ++x) {
        ASSERT_EQ(GetPixel(one, 1 + x, from + shift + y), GetPixel(pattern.dc(), 2 + x, from + y))
            << x << "," << y;
      }
    }
    EXPECT_TRUE(win16::gdi::DestroyDc(one));
    EXPECT_TRUE(win16::gdi::DestroyDc(two));
  }
}

// One tick of moving text, on the window and on a memory DC of the same
// size that no cache serves: the last line's box restored from the
// background under the clip it left, then the text drawn under its own.
struct Text {
  const char* text = "Cached, again and again";
  int height = -16;
  COLORREF color = RGB(255, 255, 0);
  int mode = TRANSPARENT;
  RECT rect{0, 2, kWidth, 22};
  RECT clip = kLine;
  UINT format = DT_CENTER | DT_NOCLIP | DT_NOPREFIX;
};

class TextTicks {
 public:
  TextTicks()
      : screen_(Surface::Create(kWidth + 8, kHeight + 4)),
        window_(win16::gdi::CreateTargetDc(std::make_unique<ViewTarget>(*screen_, kClient, &damage_))) {
    for (HDC dc : {window_, reference_.dc()}) {
      BitBlt(dc, 0, 0, kWidth, kHeight, background_.dc(), 0, 0, SRCCOPY);
    }
  }
  TextTicks(const TextTicks&) = delete;
  TextTicks& operator=(const TextTicks&) = delete;
  ~TextTicks() { win16::gdi::DestroyDc(window_); }

  BitmapDc& background() { return background_; }

  // `before_text` runs on each DC between the restore and the text.
  void Tick(const Text& text, HDC background, const std::function<void(HDC)>& before_text) {
    for (HDC dc : {window_, reference_.dc()}) {
      SetClip(dc, &last_clip_);
      BitBlt(dc, 0, 0, kWidth, kHeight, background, 0, 0, SRCCOPY);
      SetClip(dc, &text.clip);
      before_text(dc);
      LOGFONT log_font{};
      log_font.lfHeight = text.height;
      std::strcpy(log_font.lfFaceName, "Arial");
      HFONT font = CreateFontIndirect(&log_font);
      HGDIOBJ old_font = SelectObject(dc, font);
      SetTextColor(dc, text.color);
      SetBkColor(dc, RGB(0, 0, 255));
      SetBkMode(dc, text.mode);
      RECT rect = text.rect;
      DrawText(dc, text.text, -1, &rect, text.format);
      SelectObject(dc, old_font);
      DeleteObject(font);
    }
    last_clip_ = text.clip;
  }

  // The window must show exactly what the reference does.
  void ExpectSame() const {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        ASSERT_EQ(GetPixel(window_, x, y), GetPixel(reference_.dc(), x, y)) << x << "," << y;
      }
    }
  }

 private:
  BitmapDc background_{kWidth, kHeight, 0};
  BitmapDc reference_{kWidth, kHeight, 2};
  std::vector<IntRect> damage_;
  std::unique_ptr<Surface> screen_;
  HDC window_;
  RECT last_clip_{0, 0, kWidth, kHeight};
};

TEST(DrawTextCacheTest, TheSameTextOverTheSamePixelsIsCopiedAndAnyChangeDrawsAnew) {
  using win16::testing::CodePage;
  struct Case {
    const char* name;
    Text base;
    std::function<void(Text&)> change;
    // Before the changed tick, on the background bitmap and the other.
    std::function<void(BitmapDc& background)> meanwhile = [](BitmapDc&) {};
    bool other_bitmap = false;  // the changed tick restores from the other
    std::function<void(HDC)> before_text = [](HDC) {};
    CodePage code_page = CodePage::kUtf8;  // for the changed tick
  };
  Text tabs;
  tabs.text = "Tab\tstop";
  tabs.format = DT_EXPANDTABS | DT_TABSTOP | 0x0200;
  Text accented;
  accented.text = "Caf\xC3\xA9 cr\xC3\xA8me";
  const Case cases[] = {
      {"the text", {}, [](Text& t) { t.text = "Cached, again and agaim"; }},
      {"the font", {}, [](Text& t) { t.height = -17; }},
      {"the colour", {}, [](Text& t) { t.color = RGB(255, 254, 0); }},
      {"the background mode", {}, [](Text& t) { t.mode = OPAQUE; }},
      {"the rectangle", {}, [](Text& t) { t.rect.left += 1; }},
      {"the clip", {}, [](Text& t) { t.clip.right -= 9; }},
      {"the format", {}, [](Text& t) { t.format = DT_LEFT | DT_NOCLIP | DT_NOPREFIX; }},
      {"the tab distance", tabs, [](Text& t) { t.format = DT_EXPANDTABS | DT_TABSTOP | 0x0300; }},
      {"the character set", accented, [](Text&) {}, [](BitmapDc&) {}, false, [](HDC) {},
       CodePage::kWindows1252},
      {"a pixel of the background under the text", {}, [](Text&) {},
       [](BitmapDc& background) { SetPixel(background.dc(), 20, 10, RGB(0, 0, 0)); }},
      {"another bitmap of the same pixels", {}, [](Text&) {}, [](BitmapDc&) {}, true},
      {"the window drawn on under the text", {}, [](Text&) {}, [](BitmapDc&) {}, false,
       [](HDC dc) {
         RECT under{10, 8, 30, 12};
         FillRect(dc, &under, GetStockObject(GRAY_BRUSH));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextTicks ticks;
    BitmapDc other(kWidth, kHeight, 0);
    const uint64_t hits = win16::gdi::text::DrawnTextHits();
    for (int i = 0; i < 3; ++i) ticks.Tick(c.base, ticks.background().dc(), [](HDC) {});
    ASSERT_EQ(win16::gdi::text::DrawnTextHits(), hits + 1) << "the third tick is copied";
    ASSERT_NO_FATAL_FAILURE(ticks.ExpectSame());
    Text changed = c.base;
    c.change(changed);
    c.meanwhile(ticks.background());
    {
      win16::testing::ScopedCodePage code_page(c.code_page);
      ticks.Tick(changed, c.other_bitmap ? other.dc() : ticks.background().dc(), c.before_text);
    }
    EXPECT_EQ(win16::gdi::text::DrawnTextHits(), hits + 1) << "a changed key is no hit";
    ASSERT_NO_FATAL_FAILURE(ticks.ExpectSame());
  }
}

}  // namespace
