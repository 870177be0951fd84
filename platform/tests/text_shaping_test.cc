// Shaped text: a line of each script drawn as HarfBuzz itself shapes it
// (hb-shape, run by the test), in bidi order; centring and wrapping by the
// shaped advances; Windows-1252 mode drawn glyph after glyph as before.
#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/ansi_code_page.h"
#include "text_canvas.h"

namespace {

using text_tests::Box;
using text_tests::Canvas;
using text_tests::kWhite;
using win16::testing::CodePage;
using win16::testing::GlyphRun;
using win16::testing::PlacedGlyph;
using win16::testing::ScopedCodePage;

constexpr INT kHeight = -28;

LOGFONT FaceNamed(const char* name, INT height = kHeight) {
  LOGFONT font{};
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  std::strncpy(font.lfFaceName, name, LF_FACESIZE - 1);
  return font;
}

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// One glyph of hb-shape's output, in 1/64 pixels (y upwards).
struct HbGlyph {
  int glyph = 0, cluster = 0, dx = 0, dy = 0, ax = 0;
};

// What hb-shape gives for `text` in font `file` at `em` pixels per em.
std::vector<HbGlyph> HbShape(const std::string& file, double em, const std::string& text,
                             const char* direction) {
  // The characters as code points: the C locale takes no UTF-8 argument.
  std::string unicodes;
  win16::host::ForEachAnsiCharacter(text, [&](char32_t c, size_t, size_t) {
    char code[16];
    std::snprintf(code, sizeof code, "%sU+%04X", unicodes.empty() ? "" : ",", static_cast<unsigned>(c));
    unicodes += code;
  });
  const std::string command = "hb-shape --no-glyph-names --output-format=json --font-size=" +
                              std::to_string(std::lround(em * 64)) + " --direction=" + direction +
                              " --unicodes=" + unicodes + " '" + file + "' 2>&1";
  std::vector<HbGlyph> glyphs;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return glyphs;
  }
  std::string output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << command << "\n" << output;
  for (size_t at = output.find('{'); at != std::string::npos; at = output.find('{', at + 1)) {
    HbGlyph g;
    int ay = 0;
    if (std::sscanf(output.c_str() + at, "{\"g\":%d,\"cl\":%d,\"dx\":%d,\"dy\":%d,\"ax\":%d,\"ay\":%d}",
                    &g.glyph, &g.cluster, &g.dx, &g.dy, &g.ax, &ay) == 6) {
      glyphs.push_back(g);
    }
  }
  EXPECT_FALSE(glyphs.empty()) << command << "\n" << output;
  return glyphs;
}

// A stretch of a line as it is shown, shaped by HarfBuzz on its own: its
// text, its direction and the face (file name) it must come from.
struct Piece {
  const char* text;
  const char* direction;
  const char* file;
};

struct Line {
  const char* what;
  const char* face;
  const char* text;
  std::vector<Piece> shown;  // from left to right
};

// The table: each line's glyphs, in the order shown, must be those
// HarfBuzz gives for its pieces, at the same advances and offsets.
const std::vector<Line>& Lines() {
  static const std::vector<Line> lines = {
      {"Arabic, joined", "Noto Sans Arabic", "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645",
       {{"\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645", "rtl", "NotoSansArabic-Regular.ttf"}}},
      // Arabic from the fallback face fontconfig picks, the spaces from the
      // message font: the runs are shaped apart and shown right to left.
      {"Arabic in Arial", "Arial", "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645",
       {{"\u0628\u0627\u0644\u0639\u0627\u0644\u0645", "rtl", "DejaVuSans.ttf"},
        {" ", "rtl", "LiberationSans-Regular.ttf"},
        {"\u0645\u0631\u062D\u0628\u0627", "rtl", "DejaVuSans.ttf"}}},
      {"Hebrew", "Arial", "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD",
       {{"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", "rtl", "LiberationSans-Regular.ttf"}}},
      // A right-to-left paragraph: the number keeps its digits left to
      // right and stands to the left of the words it follows.
      {"Hebrew and digits", "Arial", "\u05E9\u05E0\u05EA 2024 \u05D4\u05D9\u05D0",
       {{" \u05D4\u05D9\u05D0", "rtl", "LiberationSans-Regular.ttf"},
        {"2024", "ltr", "LiberationSans-Regular.ttf"},
        {"\u05E9\u05E0\u05EA ", "rtl", "LiberationSans-Regular.ttf"}}},
      // An English word in a Hebrew paragraph, and a Hebrew word in an
      // English one: the first strong character decides.
      {"English in Hebrew", "Arial", "\u05E9\u05DC\u05D5\u05DD Pelorin",
       {{"Pelorin", "ltr", "LiberationSans-Regular.ttf"},
        {"\u05E9\u05DC\u05D5\u05DD ", "rtl", "LiberationSans-Regular.ttf"}}},
      {"Hebrew in English", "Arial", "Say \u05E9\u05DC\u05D5\u05DD now",
       {{"Say ", "ltr", "LiberationSans-Regular.ttf"},
        {"\u05E9\u05DC\u05D5\u05DD", "rtl", "LiberationSans-Regular.ttf"},
        {" now", "ltr", "LiberationSans-Regular.ttf"}}},
      {"Devanagari with conjuncts", "Noto Sans Devanagari",
       "\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F \u0928\u092E\u0938\u094D\u0924\u0947",
       {{"\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F \u0928\u092E\u0938\u094D\u0924\u0947", "ltr",
         "NotoSansDevanagari-Regular.ttf"}}},
      {"Thai with marks", "Noto Sans Thai", "\u0E19\u0E49\u0E33\u0E43\u0E08 \u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22",
       {{"\u0E19\u0E49\u0E33\u0E43\u0E08 \u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22", "ltr", "NotoSansThai-Regular.ttf"}}},
      // A thumb with a skin tone and a family of four joined by ZWJs: one
      // colour glyph each.
      {"emoji", "Arial", "\U0001F44D\U0001F3FD \U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466",
       {{"\U0001F44D\U0001F3FD", "ltr", "NotoColorEmoji.ttf"},
        {" ", "ltr", "LiberationSans-Regular.ttf"},
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", "ltr", "NotoColorEmoji.ttf"}}},
      {"combining marks", "DejaVu Sans", "a\u0301\u0323\u0308 e\u0302\u0303\u0330 q\u0307\u0304",
       {{"a\u0301\u0323\u0308 e\u0302\u0303\u0330 q\u0307\u0304", "ltr", "DejaVuSans.ttf"}}},
  };
  return lines;
}

TEST(TextShaping, EachScriptsLineIsDrawnAsHarfBuzzShapesIt) {
  ScopedCodePage mode(CodePage::kUtf8);
  const std::vector<Line>& lines = Lines();
  constexpr int kRow = 48;
  Canvas sheet(720, kRow * static_cast<int>(lines.size()), kWhite);
  for (size_t n = 0; n < lines.size(); ++n) {
    const Line& line = lines[n];
    SCOPED_TRACE(line.what);
    Canvas canvas(720, kRow, kWhite, FaceNamed(line.face));
    const std::vector<PlacedGlyph> run = GlyphRun(canvas.dc(), line.text, -1);
    size_t at = 0;
    int width = 0, hb_width = 0;
    for (const Piece& piece : line.shown) {
      SCOPED_TRACE(piece.text);
      ASSERT_LT(at, run.size());
      const std::vector<HbGlyph> expected = HbShape(run[at].file, run[at].em_pixels, piece.text, piece.direction);
      ASSERT_LE(at + expected.size(), run.size());
      for (size_t i = 0; i < expected.size(); ++i, ++at) {
        const PlacedGlyph& glyph = run[at];
        SCOPED_TRACE(i);
        EXPECT_EQ(BaseName(glyph.file), piece.file);
        EXPECT_EQ(glyph.glyph, expected[i].glyph);
        EXPECT_NEAR(glyph.advance * 64, expected[i].ax, 64);
        EXPECT_NEAR(glyph.dx * 64, expected[i].dx, 64);
        EXPECT_NEAR(-glyph.dy * 64, expected[i].dy, 64);
        EXPECT_EQ(glyph.color, std::string(piece.file) == "NotoColorEmoji.ttf");
        width += glyph.advance;
        hb_width += expected[i].ax;
      }
    }
    EXPECT_EQ(at, run.size()) << "no glyph beyond HarfBuzz's";
    EXPECT_NEAR(width * 64, hb_width, 2 * 64) << "the drawn width";
    RECT measured{0, 0, 0, 0};
    DrawText(canvas.dc(), line.text, -1, &measured, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(measured.right, width) << "DrawText measures what it draws";

    RECT row{0, 0, 720, kRow};
    DrawText(canvas.dc(), line.text, -1, &row, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    const Box ink = canvas.Ink();
    EXPECT_FALSE(ink.empty());
    // Colour only where a colour font draws; other glyphs keep the text colour (black).
    const std::vector<uint32_t> pixels = canvas.Pixels();
    const bool colored = std::any_of(pixels.begin(), pixels.end(), [](uint32_t c) {
      return GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c);
    });
    EXPECT_EQ(colored, std::string(line.what) == "emoji");
    RECT place{0, static_cast<INT>(n * kRow), 720, static_cast<INT>((n + 1) * kRow)};
    const LOGFONT log_font = FaceNamed(line.face);
    HFONT font = CreateFontIndirect(&log_font);
    HGDIOBJ old = SelectObject(sheet.dc(), font);
    DrawText(sheet.dc(), line.text, -1, &place, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    SelectObject(sheet.dc(), old);
    DeleteObject(font);
  }
  sheet.Snapshot("shaped_lines");
}

}  // namespace
