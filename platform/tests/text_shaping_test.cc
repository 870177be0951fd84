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
      // A heart and a smile the message font has as text, asked for as
      // emoji (U+FE0F): the colour font draws them.
      {"emoji presentation", "Arial", "\u2764\uFE0F \u263A\uFE0F",
       {{"\u2764\uFE0F", "ltr", "NotoColorEmoji.ttf"},
        {" ", "ltr", "LiberationSans-Regular.ttf"},
        {"\u263A\uFE0F", "ltr", "NotoColorEmoji.ttf"}}},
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
    EXPECT_EQ(colored, std::string(line.what).rfind("emoji", 0) == 0);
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

TEST(TextShaping, ACentredRightToLeftLineIsCentredByItsShapedWidth) {
  ScopedCodePage mode(CodePage::kUtf8);
  Canvas canvas(600, 50, kWhite, FaceNamed("Noto Sans Arabic"));
  const char* text = "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645 2024";
  RECT measured{0, 0, 0, 0};
  DrawText(canvas.dc(), text, -1, &measured, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  RECT rect{0, 0, 600, 50};
  DrawText(canvas.dc(), text, -1, &rect, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX);
  canvas.Snapshot("shaped_centred_rtl");
  const Box ink = canvas.Ink();
  const int left = (600 - measured.right) / 2;
  EXPECT_GE(ink.left, left - 2);
  EXPECT_LE(ink.right, left + measured.right + 2);
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 300, 3);
}

// Lines made of whole words in logical order, each as wide as `width`
// allows (a word wider alone stays whole), the way DT_WORDBREAK must cut.
std::vector<std::string> Greedy(HDC dc, const std::vector<std::string>& words, const char* separator,
                                int width) {
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& word : words) {
    const std::string longer = line.empty() ? word : line + separator + word;
    if (!line.empty() && LOWORD(GetTextExtent(dc, longer.c_str(), static_cast<INT>(longer.size()))) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
  }
  lines.push_back(line);
  return lines;
}

// Draws `text` wrapped to `width`, and the lines of `expected` one by one,
// each right to left or left to right by itself: the two must be the same
// pixels.
void ExpectWrappedAs(const LOGFONT& font, const char* text, int width,
                     const std::vector<std::string>& expected, const std::string& snapshot,
                     const std::string& rightmost = "") {
  Canvas wrapped(width, 400, kWhite, font), lines(width, 400, kWhite, font);
  RECT box{0, 0, static_cast<INT>(width), 400};
  const INT height = DrawText(wrapped.dc(), text, -1, &box, DT_WORDBREAK | DT_RIGHT | DT_NOPREFIX);
  const int line_height = wrapped.Metrics().tmHeight;
  EXPECT_EQ(height, line_height * static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    RECT row{0, static_cast<INT>(i * line_height), static_cast<INT>(width),
             static_cast<INT>((i + 1) * line_height)};
    DrawText(lines.dc(), expected[i].c_str(), -1, &row, DT_SINGLELINE | DT_RIGHT | DT_NOPREFIX);
  }
  wrapped.Snapshot(snapshot);
  EXPECT_TRUE(wrapped.Pixels() == lines.Pixels()) << "the wrapped lines differ from " << expected.size()
                                                  << " lines drawn alone";
  if (rightmost.empty()) return;
  // The first line ends on the right with the word `rightmost`.
  Canvas word(width, 400, kWhite, font);
  RECT row{0, 0, static_cast<INT>(width), static_cast<INT>(line_height)};
  DrawText(word.dc(), rightmost.c_str(), -1, &row, DT_SINGLELINE | DT_RIGHT | DT_NOPREFIX);
  const int extent = LOWORD(GetTextExtent(word.dc(), rightmost.c_str(), static_cast<INT>(rightmost.size())));
  const std::vector<uint32_t> a = wrapped.Pixels(), b = word.Pixels();
  int differ = 0;
  for (int y = 0; y < line_height; ++y) {
    for (int x = width - extent + 2; x < width; ++x) differ += wrapped.At(a, x, y) != word.At(b, x, y);
  }
  EXPECT_EQ(differ, 0) << "pixels of the first line's right end that are not " << rightmost;
}

TEST(TextShaping, ARightToLeftParagraphBreaksAtSpacesInLogicalOrder) {
  ScopedCodePage mode(CodePage::kUtf8);
  const std::vector<std::string> words = {
      "\u05D0\u05D7\u05EA", "\u05E9\u05EA\u05D9\u05D9\u05DD", "\u05E9\u05DC\u05D5\u05E9", "\u05D0\u05E8\u05D1\u05E2",
      "\u05D7\u05DE\u05E9", "\u05E9\u05E9", "\u05E9\u05D1\u05E2", "\u05E9\u05DE\u05D5\u05E0\u05D4",
      "\u05EA\u05E9\u05E2", "\u05E2\u05E9\u05E8", "2024", "\u05E1\u05D5\u05E3"};
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  const LOGFONT font = FaceNamed("Arial", -24);
  Canvas measure(10, 10, kWhite, font);
  const std::vector<std::string> lines = Greedy(measure.dc(), words, " ", 200);
  ASSERT_GE(lines.size(), 3u);
  ExpectWrappedAs(font, text.c_str(), 200, lines, "shaped_wrapped_rtl", words[0]);
}

// Thai has no spaces between words: libthai's dictionary finds them.
TEST(TextShaping, ThaiWrapsBetweenWords) {
  ScopedCodePage mode(CodePage::kUtf8);
  const std::vector<std::string> words = {
      "\u0E20\u0E32\u0E29\u0E32", "\u0E44\u0E17\u0E22", "\u0E40\u0E1B\u0E47\u0E19", "\u0E20\u0E32\u0E29\u0E32",
      "\u0E17\u0E35\u0E48", "\u0E2A\u0E27\u0E22", "\u0E07\u0E32\u0E21", "\u0E21\u0E32\u0E01",
      "\u0E41\u0E25\u0E30", "\u0E21\u0E35",
      "\u0E1B\u0E23\u0E30\u0E27\u0E31\u0E15\u0E34\u0E28\u0E32\u0E2A\u0E15\u0E23\u0E4C", "\u0E22\u0E32\u0E27",
      "\u0E19\u0E32\u0E19"};
  std::string text;
  for (const std::string& word : words) text += word;
  const LOGFONT font = FaceNamed("Noto Sans Thai", -24);
  Canvas measure(10, 10, kWhite, font);
  const std::vector<std::string> lines = Greedy(measure.dc(), words, "", 150);
  ASSERT_GE(lines.size(), 3u);
  ExpectWrappedAs(font, text.c_str(), 150, lines, "shaped_wrapped_thai");
}

// Lao and Khmer, which libthai has no dictionary for, break between
// clusters: no line is wider than the box, and no mark leaves its base.
TEST(TextShaping, LaoAndKhmerWrapBetweenClusters) {
  ScopedCodePage mode(CodePage::kUtf8);
  struct Case {
    const char* face;
    std::string text;
  };
  std::string lao, khmer;
  for (int i = 0; i < 8; ++i) {
    lao += "\u0E9E\u0EB2\u0EAA\u0EB2\u0EA5\u0EB2\u0EA7\u0EC1\u0EA1\u0EC8\u0E99";
    khmer += "\u1797\u17B6\u179F\u17B6\u1781\u17D2\u1798\u17C2\u179A";
  }
  for (const Case& c : {Case{"Noto Sans Lao", lao}, Case{"Noto Sans Khmer", khmer}}) {
    SCOPED_TRACE(c.face);
    Canvas canvas(160, 400, kWhite, FaceNamed(c.face, -24));
    RECT box{0, 0, 160, 400};
    const INT height = DrawText(canvas.dc(), c.text.c_str(), -1, &box, DT_WORDBREAK | DT_NOPREFIX);
    EXPECT_GE(height, 3 * canvas.Metrics().tmHeight);
    canvas.Snapshot(std::string("shaped_wrapped_") + (c.face[10] == 'L' ? "lao" : "khmer"));
    EXPECT_LE(canvas.Ink().right, 160);
    RECT whole{0, 0, 0, 0};
    DrawText(canvas.dc(), c.text.c_str(), -1, &whole, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_GT(whole.right, 3 * 160) << "one line would not fit";
  }
}

// In Windows-1252 mode nothing is shaped: no kerning, no ligature, each
// character's glyph at the sum of the advances before it, as before.
TEST(TextShaping, Windows1252ModeDrawsGlyphAfterGlyph) {
  const char* text = "AVAWAY To fit \xC9t\xE9";  // 1252 bytes: no valid UTF-8
  const LOGFONT font = FaceNamed("DejaVu Sans");
  auto composed = [&](Canvas& canvas) {
    // Each character alone, at the sum of the extents of those before it.
    int x = 0;
    for (const char* c = text; *c != '\0'; ++c) {
      TextOut(canvas.dc(), x, 0, c, 1);
      x += LOWORD(GetTextExtent(canvas.dc(), c, 1));
    }
  };
  for (CodePage code_page : {CodePage::kWindows1252, CodePage::kUtf8}) {
    ScopedCodePage mode(code_page);
    const bool ansi = code_page == CodePage::kWindows1252;
    SCOPED_TRACE(ansi ? "1252" : "UTF-8");
    Canvas drawn(400, 40, kWhite, font), alone(400, 40, kWhite, font);
    TextOut(drawn.dc(), 0, 0, text, static_cast<INT>(std::strlen(text)));
    composed(alone);
    const std::vector<PlacedGlyph> run = GlyphRun(drawn.dc(), text, -1);
    if (ansi) {
      EXPECT_TRUE(drawn.Pixels() == alone.Pixels());
      ASSERT_EQ(run.size(), std::strlen(text));
      for (const PlacedGlyph& glyph : run) EXPECT_EQ(glyph.glyph, -1) << "drawn by character";
    } else {
      // The check has teeth: shaped, the same bytes kern and join "fi".
      EXPECT_FALSE(drawn.Pixels() == alone.Pixels());
      EXPECT_LT(run.size(), std::strlen(text));
    }
  }
}

// A line measured as the message layout measures it and then drawn on
// every tick is shaped once; so is a text measured and drawn by TextOut.
TEST(TextShaping, ALineMeasuredAndDrawnIsShapedOnce) {
  ScopedCodePage mode(CodePage::kUtf8);
  Canvas canvas(600, 100, kWhite, FaceNamed("Arial", -24));
  const char* line = "\u05E9\u05DC\u05D5\u05DD \u0633\u0644\u0627\u0645 and a little Latin, shaped once";
  const long before = win16::testing::ParagraphShapingCount();
  RECT measured{0, 0, 600, 0};
  DrawText(canvas.dc(), line, -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
  EXPECT_EQ(win16::testing::ParagraphShapingCount(), before + 1);
  for (int tick = 0; tick < 3; ++tick) DrawText(canvas.dc(), line, -1, &measured, DT_WORDBREAK | DT_CENTER);
  TextOut(canvas.dc(), 0, 50, line, static_cast<INT>(std::strlen(line)));
  GetTextExtent(canvas.dc(), line, static_cast<INT>(std::strlen(line)));
  EXPECT_EQ(win16::testing::ParagraphShapingCount(), before + 1) << "drawing shapes nothing again";
}

// Work on a line is bounded: ten thousand marks on one base are one
// cluster of a few glyphs, and the longest text without a space lays out.
TEST(TextShaping, LinesOfMarksOrWithoutSpacesStayBounded) {
  ScopedCodePage mode(CodePage::kUtf8);
  Canvas canvas(400, 60, kWhite, FaceNamed("DejaVu Sans", -20));
  const int line = canvas.Metrics().tmHeight;
  std::string marks = "a";
  for (int i = 0; i < 10000; ++i) marks += (i % 2) ? "\u0301" : "\u0323";
  const long before = win16::testing::GlyphRasterizationCount();
  RECT box{0, 0, 400, 60};
  EXPECT_EQ(DrawText(canvas.dc(), marks.c_str(), -1, &box, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX), line);
  EXPECT_LT(win16::testing::GlyphRasterizationCount() - before, 10) << "a few glyphs, many times";
  EXPECT_FALSE(canvas.Ink().empty());

  std::string thai;
  while (thai.size() < (1u << 20)) thai += "\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22";
  RECT wide{0, 0, 400, 0};
  const INT height = DrawText(canvas.dc(), thai.c_str(), -1, &wide, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_GT(height, 100 * line) << "cut to a 16-bit segment and wrapped between words";
}

}  // namespace
