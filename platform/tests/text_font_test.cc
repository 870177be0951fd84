// Fonts: which host font a LOGFONT becomes, its size and its metrics.
#include <windows.h>
#include <win16/testing.h>
#include <win16/testing/memory.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gdi/text/font_cache.h"

namespace {

using win16::testing::FontRealization;

// The structure starts out zeroed and at most LF_FACESIZE - 1 bytes of the name are copied, so a
// longer name is cut but stays terminated. The character set stays 0, which is ANSI_CHARSET.
LOGFONT MakeLogFont(const char* face, INT height, INT weight = FW_NORMAL, BYTE italic = 0,
                    BYTE pitch_and_family = 0) {
  LOGFONT font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfItalic = italic;
  font.lfPitchAndFamily = pitch_and_family;
  std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  return font;
}

// The font object exists only for this call, while the description is returned by value and stays
// usable. If describing fails, the test is marked as failed and the caller gets the default
// description.
FontRealization Realize(const LOGFONT& log_font) {
  HFONT font = CreateFontIndirect(&log_font);
  FontRealization realization;
  EXPECT_TRUE(win16::testing::DescribeFontRealization(font, &realization));
  EXPECT_TRUE(DeleteObject(font));
  return realization;
}

// A path without a slash comes back whole, because npos + 1 wraps round to 0.
std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// A memory DC with `log_font` selected, freed with the object.
class FontDc {
 public:
  explicit FontDc(const LOGFONT& log_font)
      : dc_(CreateCompatibleDC(0)), font_(CreateFontIndirect(&log_font)) {
    // The font stays selected for the life of the object, so measuring and drawing through dc()
    // both use it.
    SelectObject(dc_, font_);
  }
  ~FontDc() {
    // The DC goes first, so the font is no longer selected anywhere when it is deleted.
    DeleteDC(dc_);
    DeleteObject(font_);
  }
  HDC dc() const { return dc_; }
  TEXTMETRIC Metrics() const {
    // The structure is zeroed first, so a failed call gives zeros along with the recorded failure
    // instead of random values.
    TEXTMETRIC metrics{};
    EXPECT_TRUE(GetTextMetrics(dc_, &metrics));
    return metrics;
  }

 private:
  HDC dc_;
  HFONT font_;
};

TEST(FontObjects, CreateFontKeepsTheLogFontForGetObject) {
  // The arguments in order are height, width, escapement, orientation, weight, italic, underline
  // and strike-out. The escapement of 900 is in tenths of a degree, a quarter turn.
  HFONT font = CreateFont(-20, 0, 900, 0, FW_BOLD, 1, 0, 1, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_ROMAN,
                          "Times New Roman");
  ASSERT_NE(font, 0);
  LOGFONT back{};
  // GetObject returns the number of bytes it copied, so success is the full size of a LOGFONT.
  // After DeleteObject the same handle has to give 0.
  ASSERT_EQ(GetObject(font, sizeof back, &back), static_cast<INT>(sizeof(LOGFONT)));
  EXPECT_EQ(back.lfHeight, -20);
  EXPECT_EQ(back.lfEscapement, 900);
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  EXPECT_EQ(back.lfItalic, 1);
  EXPECT_EQ(back.lfStrikeOut, 1);
  EXPECT_EQ(back.lfQuality, PROOF_QUALITY);
  EXPECT_EQ(back.lfPitchAndFamily, VARIABLE_PITCH | FF_ROMAN);
  EXPECT_STREQ(back.lfFaceName, "Times New Roman");
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_EQ(GetObject(font, sizeof back, &back), 0);
  EXPECT_EQ(CreateFontIndirect(nullptr), 0);
}

TEST(FontMapping, FacesAndStylesPickTheExpectedHostFiles) {
  struct Case {
    const char* face;
    INT weight;
    BYTE italic;
    BYTE pitch_and_family;
    const char* file;
  };
  // The weights in between show where bold begins: FW_SEMIBOLD already takes the bold file, while
  // FW_LIGHT still takes the regular one. Names match regardless of case.
  const Case cases[] = {
      {"Times New Roman", FW_NORMAL, 0, 0, "LiberationSerif-Regular.ttf"},
      {"Arial", FW_NORMAL, 0, 0, "LiberationSans-Regular.ttf"},
      {"arial", FW_NORMAL, 0, 0, "LiberationSans-Regular.ttf"},
      {"Helvetica", FW_NORMAL, 0, 0, "LiberationSans-Regular.ttf"},
      {"Courier New", FW_NORMAL, 0, 0, "LiberationMono-Regular.ttf"},
      {"Times New Roman", FW_BOLD, 0, 0, "LiberationSerif-Bold.ttf"},
      {"Times New Roman", FW_NORMAL, 1, 0, "LiberationSerif-Italic.ttf"},
      {"Arial", FW_BOLD, 1, 0, "LiberationSans-BoldItalic.ttf"},
      {"Arial", FW_SEMIBOLD, 0, 0, "LiberationSans-Bold.ttf"},
      {"Arial", FW_LIGHT, 0, 0, "LiberationSans-Regular.ttf"},
      // A face that exists wins over the family hint.
      {"Liberation Mono", FW_NORMAL, 0, FF_ROMAN, "LiberationMono-Regular.ttf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " weight " + std::to_string(c.weight) + " italic " +
                 std::to_string(c.italic));
    FontRealization realization = Realize(MakeLogFont(c.face, -16, c.weight, c.italic, c.pitch_and_family));
    // Only the file name is compared, since the directory of the fonts depends on the host.
    EXPECT_EQ(FileName(realization.file), c.file);
    // A metric-compatible substitute counts as found, so Arial served by Liberation Sans does not
    // fall back to a generic family.
    EXPECT_TRUE(realization.face_found);
  }
}

TEST(FontMapping, UnknownAndRasterFacesTakeTheGenericFamily) {
  struct Case {
    const char* face;
    BYTE pitch_and_family;
    const char* generic;
  };
  // A fixed pitch outranks the family, so FIXED_PITCH with FF_ROMAN is monospace. A known raster
  // name outranks it too: "MS Serif" stays serif even with FF_SWISS.
  const Case cases[] = {
      {"No Such Face 1991", FF_ROMAN, "serif"},
      {"No Such Face 1991", VARIABLE_PITCH | FF_SWISS, "sans-serif"},
      {"No Such Face 1991", FF_MODERN, "monospace"},
      {"No Such Face 1991", FIXED_PITCH | FF_ROMAN, "monospace"},
      {"No Such Face 1991", FF_DECORATIVE, "sans-serif"},
      {"No Such Face 1991", FF_DONTCARE, "sans-serif"},
      {"", FF_ROMAN, "serif"},
      {"Tms Rmn", FF_DONTCARE, "serif"},
      {"MS Serif", FF_SWISS, "serif"},
      {"Helv", FF_DONTCARE, "sans-serif"},
      {"MS Sans Serif", FF_DONTCARE, "sans-serif"},
      {"System", FF_DONTCARE, "sans-serif"},
      {"courier", FF_DONTCARE, "monospace"},
      {"Fixedsys", FF_DONTCARE, "monospace"},
      {"Terminal", FF_DONTCARE, "monospace"},
  };
  std::string file_of[3];  // by generic family: one host font each
  const char* generics[3] = {"serif", "sans-serif", "monospace"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " family " + std::to_string(c.pitch_and_family));
    FontRealization realization = Realize(MakeLogFont(c.face, -16, FW_NORMAL, 0, c.pitch_and_family));
    EXPECT_FALSE(realization.face_found);
    EXPECT_EQ(realization.generic, c.generic);
    ASSERT_FALSE(realization.file.empty());
    for (int i = 0; i < 3; ++i) {
      if (realization.generic != generics[i]) continue;
      // The first case of a generic family records its file, and each later one has to match it.
      // The first row sets the serif file, for example, and the row with an empty name and
      // FF_ROMAN is checked against it.
      if (file_of[i].empty()) file_of[i] = realization.file;
      EXPECT_EQ(realization.file, file_of[i]);
    }
  }
  EXPECT_NE(file_of[0], file_of[1]) << "a serif is not the sans-serif";
  EXPECT_NE(file_of[1], file_of[2]);

  // The monospace really has a fixed pitch; bold picks a bold file.
  HDC dc = CreateCompatibleDC(0);
  const LOGFONT fixedsys = MakeLogFont("Fixedsys", -16);
  HFONT mono = CreateFontIndirect(&fixedsys);
  SelectObject(dc, mono);
  TEXTMETRIC metrics{};
  ASSERT_TRUE(GetTextMetrics(dc, &metrics));
  // The bit works in reverse: when it is clear, the pitch is fixed. The equal extents of "iiii"
  // and "WWWW" confirm that the glyphs agree with the flag.
  EXPECT_EQ(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
  EXPECT_EQ(LOWORD(GetTextExtent(dc, "iiii", 4)), LOWORD(GetTextExtent(dc, "WWWW", 4)));
  DeleteDC(dc);
  DeleteObject(mono);
  // The size does not matter here. Only the file is compared, and bold must not reuse the regular
  // sans-serif one.
  EXPECT_NE(Realize(MakeLogFont("System", 16, FW_BOLD)).file, file_of[1]);
}

TEST(FontMapping, SymbolAndOemFontsStillGetARealFont) {
  LOGFONT symbol = MakeLogFont("Wingdings", -16);
  symbol.lfCharSet = SYMBOL_CHARSET;
  LOGFONT oem = MakeLogFont("Terminal", -16);
  oem.lfCharSet = OEM_CHARSET;
  for (const LOGFONT& log_font : {symbol, oem}) {
    FontRealization realization = Realize(log_font);
    // Which font stands in depends on the host, so the test asks only that there is one.
    EXPECT_FALSE(realization.file.empty()) << log_font.lfFaceName;
  }
}

// The measured height of the ink of `text` drawn in `log_font`.
int InkHeight(const LOGFONT& log_font, const char* text) {
  FontDc font(log_font);
  HBITMAP bitmap = CreateCompatibleBitmap(font.dc(), 400, 1200);
  // The previous bitmap is kept so that it can be selected back before the new one is deleted,
  // since a bitmap still selected in a DC must not be deleted.
  HGDIOBJ old = SelectObject(font.dc(), bitmap);
  SetBkMode(font.dc(), TRANSPARENT);
  SetTextColor(font.dc(), RGB(255, 255, 255));
  TextOut(font.dc(), 10, 10, text, static_cast<INT>(std::strlen(text)));
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  EXPECT_TRUE(win16::testing::ReadDcPixels(font.dc(), &pixels, &width, &height));
  // The range starts inside out, so text that leaves no ink ends with bottom above top and gives a
  // height of 0.
  int top = height, bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Only pixels more than about half covered count, which keeps faint anti-aliased rows from
      // adding to the height. The text is white, so looking at one channel is enough.
      if ((pixels[static_cast<size_t>(y * width + x)] & 0xFF) > 128) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  SelectObject(font.dc(), old);
  DeleteObject(bitmap);
  // Both rows belong to the ink, hence the 1: from row 22 to row 90 is a height of 69.
  return bottom < top ? 0 : bottom - top + 1;
}

TEST(FontHeights, NegativeIsTheCharacterHeightPositiveTheCell) {
  for (INT size : {8, 13, 16, 32, 72, 200}) {
    SCOPED_TRACE(size);
    TEXTMETRIC em = FontDc(MakeLogFont("Arial", static_cast<INT>(-size))).Metrics();
    // A negative lfHeight sets the character height, which is the cell without its internal
    // leading. A positive one, checked below, sets the whole cell, so its characters come out
    // smaller.
    EXPECT_EQ(em.tmHeight - em.tmInternalLeading, size);
    EXPECT_EQ(em.tmAscent + em.tmDescent, em.tmHeight);
    EXPECT_GT(em.tmInternalLeading, 0);
    TEXTMETRIC cell = FontDc(MakeLogFont("Arial", size)).Metrics();
    EXPECT_EQ(cell.tmHeight, size);
    EXPECT_LT(cell.tmHeight - cell.tmInternalLeading, size);
  }
  // The faces really are set to those sizes: the cap height follows the
  // character height, and a cell of 100 holds a character of 100 minus
  // its internal leading.
  const int caps_50 = InkHeight(MakeLogFont("Arial", -50), "H");
  const int caps_100 = InkHeight(MakeLogFont("Arial", -100), "H");
  // Doubling the smaller height also doubles its rounding error, so two pixels are allowed.
  EXPECT_NEAR(caps_100, 2 * caps_50, 2);
  // 100 * 1409 / 2048 is 68.8, which rounds to 69 rows.
  EXPECT_NEAR(caps_100, 69, 1) << "Liberation Sans capitals are 1409/2048 of the character height";
  TEXTMETRIC cell = FontDc(MakeLogFont("Arial", 100)).Metrics();
  // If the cell of 100 had an internal leading of 10, for example, its capitals would have to be
  // as tall as those of lfHeight -90.
  EXPECT_NEAR(InkHeight(MakeLogFont("Arial", 100), "H"),
              InkHeight(MakeLogFont("Arial", static_cast<INT>(-(100 - cell.tmInternalLeading))), "H"), 1);
}

TEST(FontHeights, ZeroAndAbsurdHeightsGiveBoundedReadableFonts) {
  TEXTMETRIC system = FontDc(win16::gdi::text::SystemLogFont()).Metrics();
  TEXTMETRIC zero = FontDc(MakeLogFont("Arial", 0)).Metrics();
  EXPECT_EQ(zero.tmHeight, system.tmHeight) << "lfHeight 0 is the system font's height";
  EXPECT_GT(zero.tmHeight, 8);

  // The two ends of the 16-bit range are both tried. -32768 has no positive counterpart in 16
  // bits, so its magnitude only fits a wider type.
  for (INT height : {static_cast<INT>(-32768), static_cast<INT>(32767)}) {
    SCOPED_TRACE(height);
    LOGFONT log_font = MakeLogFont("Arial", height);
    log_font.lfWidth = 32767;
    FontDc font(log_font);
    TEXTMETRIC metrics = font.Metrics();
    EXPECT_GT(metrics.tmHeight, 100);
    // The limit is 1024 pixels, far below the height requested, and the average width has to
    // respect it as well.
    EXPECT_LE(metrics.tmHeight, 2 * 512);
    EXPECT_LE(metrics.tmAveCharWidth, 2 * 512);
    DWORD extent = GetTextExtent(font.dc(), "Wide", 4);
    EXPECT_GT(LOWORD(extent), 0);
    // The extent packs the width into the low word and the height into the high word, so the
    // height has to fit 16 bits to survive.
    EXPECT_EQ(HIWORD(extent), metrics.tmHeight);
  }
}

TEST(FontMetrics, WidthWeightAndPitchShowInTheMetrics) {
  // With lfWidth 0 the font keeps its natural proportions, which makes it the reference for the
  // scaled ones.
  TEXTMETRIC natural = FontDc(MakeLogFont("Arial", -20)).Metrics();
  for (INT width : {4, 15, 30}) {
    SCOPED_TRACE(width);
    LOGFONT scaled = MakeLogFont("Arial", -20);
    scaled.lfWidth = width;
    TEXTMETRIC metrics = FontDc(scaled).Metrics();
    EXPECT_NEAR(metrics.tmAveCharWidth, width, 1);
    EXPECT_EQ(metrics.tmHeight, natural.tmHeight) << "lfWidth scales only horizontally";
  }

  TEXTMETRIC bold = FontDc(MakeLogFont("Arial", -40, FW_BOLD)).Metrics();
  EXPECT_EQ(bold.tmWeight, FW_BOLD);
  EXPECT_GT(bold.tmAveCharWidth, FontDc(MakeLogFont("Arial", -40)).Metrics().tmAveCharWidth);
  EXPECT_EQ(natural.tmWeight, FW_NORMAL);
  // A weight of 0 means "don't care" and has to be reported as FW_NORMAL, not as 0.
  EXPECT_EQ(FontDc(MakeLogFont("Arial", -20, 0)).Metrics().tmWeight, FW_NORMAL);

  // TMPF_FIXED_PITCH set means variable pitch.
  EXPECT_NE(natural.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
  TEXTMETRIC mono = FontDc(MakeLogFont("Courier New", -20)).Metrics();
  EXPECT_EQ(mono.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
  // When all characters are equally wide, the average and the maximum must agree.
  EXPECT_EQ(mono.tmAveCharWidth, mono.tmMaxCharWidth);
  // 0.6 * 20 gives exactly 12, so no rounding is involved.
  EXPECT_EQ(mono.tmAveCharWidth, 12) << "Courier New is 0.6 of its character height wide";

  // Windows' Arial at a 16-pixel cell: 13-pixel characters, 3 internal leading.
  TEXTMETRIC arial16 = FontDc(MakeLogFont("Arial", 16)).Metrics();
  // The ascent of 13 and the descent of 3 fill the cell of 16, and the internal leading of 2
  // leaves a character height of 14.
  EXPECT_EQ(arial16.tmAscent, 13);
  EXPECT_EQ(arial16.tmDescent, 3);
  EXPECT_EQ(arial16.tmInternalLeading, 2);
}

TEST(FontMetrics, BadDcsAndNullPointersFail) {
  TEXTMETRIC metrics{};
  EXPECT_FALSE(GetTextMetrics(0, &metrics));
  HDC dc = CreateCompatibleDC(0);
  EXPECT_FALSE(GetTextMetrics(dc, nullptr));
  // Failure gives 0 in both words. A count of 0 is different: it is valid, with a width of 0 and
  // the height of the cell.
  EXPECT_EQ(GetTextExtent(dc, nullptr, 3), 0u);
  EXPECT_EQ(GetTextExtent(dc, "abc", -1), 0u);
  EXPECT_EQ(GetTextExtent(0, "abc", 3), 0u);
  EXPECT_EQ(LOWORD(GetTextExtent(dc, "abc", 0)), 0);
  EXPECT_GT(HIWORD(GetTextExtent(dc, "abc", 0)), 0) << "the height is the cell's even for no text";
  DeleteDC(dc);
}

TEST(FontCache, RealisedFontsAreKeptButBounded) {
  const long before = win16::testing::GlyphRasterizationCount();
  // The second round asks for the same 40 sizes again, so the bound is checked while old fonts
  // return as well as when new ones arrive.
  for (int round = 0; round < 2; ++round) {
    for (INT size = 10; size < 10 + 40; ++size) {
      FontDc font(MakeLogFont("Arial", static_cast<INT>(-size)));
      GetTextExtent(font.dc(), "x", 1);
    }
    EXPECT_LE(win16::testing::RealizedFontCount(), win16::gdi::text::kMaxCachedFonts);
  }
  const long after_rounds = win16::testing::GlyphRasterizationCount();
  EXPECT_GT(after_rounds, before);

  // The same LOGFONT again, through a new object, costs no rasterising.
  FontDc first(MakeLogFont("Arial", -49));
  GetTextExtent(first.dc(), "x", 1);
  // The count is taken after the first object has measured, so it makes no difference whether size
  // 49 was still cached from the rounds above. The second object is a different handle with an
  // equal LOGFONT and must find the glyph ready.
  const long warm = win16::testing::GlyphRasterizationCount();
  FontDc second(MakeLogFont("Arial", -49));
  GetTextExtent(second.dc(), "x", 1);
  EXPECT_EQ(win16::testing::GlyphRasterizationCount(), warm);
}

// The process's mappings of font files: how many of each.
std::map<std::string, int> FontFileMappings() {
  std::ifstream maps("/proc/self/maps");
  std::map<std::string, int> count;
  for (std::string line; std::getline(maps, line);) {
    const size_t path = line.find('/');
    // Anonymous mappings have no path and therefore no slash, so they are skipped.
    if (path == std::string::npos) continue;
    const std::string file = line.substr(path);
    // For a name without a dot rfind gives npos, and the minimum turns that into the length of the
    // name. The type is then empty, where substr would otherwise throw.
    const std::string type = file.substr(std::min(file.size(), file.rfind('.')));
    if (type == ".ttf" || type == ".ttc" || type == ".otf") ++count[file];
  }
  return count;
}

// Every size of a font and of its fallback faces reads one mapping of
// each file: a mapping a face counted the file's pages again.
TEST(FontCache, EachFontFileIsMappedOnceForEverySize) {
  // The bytes in the text below are Thai and Chinese only when read as UTF-8. In 1252 mode they
  // would be Latin letters and signs and need no fallback face.
  win16::testing::ScopedCodePage mode(win16::testing::CodePage::kUtf8);
  // The objects are kept until the end of the test, so all eight fonts are in use when the
  // mappings are counted.
  std::vector<std::unique_ptr<FontDc>> fonts;
  for (INT size = 70; size < 70 + 8; ++size) {
    fonts.push_back(std::make_unique<FontDc>(MakeLogFont("Arial", static_cast<INT>(-size))));
    HBITMAP bitmap = CreateCompatibleBitmap(fonts.back()->dc(), 200, 100);
    HGDIOBJ old = SelectObject(fonts.back()->dc(), bitmap);
    RECT rect{0, 0, 200, 100};
    // Latin, Thai and Chinese: the font's own face and two fallbacks.
    DrawText(fonts.back()->dc(),
             "Pelorin \xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa \xe4\xbd\xa0\xe5\xa5\xbd", -1,
             &rect, DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(fonts.back()->dc(), old);
    DeleteObject(bitmap);
  }
  // All eight sizes must still be realised at this point. Had some been dropped, one mapping a
  // file would say little about sharing.
  ASSERT_GE(win16::testing::RealizedFontCount(), fonts.size());
  const std::map<std::string, int> mappings = FontFileMappings();
  EXPECT_GE(mappings.size(), 3u) << "the font's file and its fallbacks'";
  for (const auto& [file, count] : mappings) EXPECT_EQ(count, 1) << file;
}

// Memory running out while a font is first realised costs that one use of
// it at most: the font is not kept faceless (fixed pitch, blank glyphs).
TEST(FontCache, AFailedAllocationWhileRealisingIsNotRemembered) {
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    // A face the host lacks, at a size not cached yet.
    FontDc font(MakeLogFont("Helv", static_cast<INT>(-60 - n)));
    // The failure is armed only after the DC and the font object exist, which leaves the measuring
    // call below to run into it.
    win16::testing::FailNthAllocation(n);
    GetTextExtent(font.dc(), "W", 1);
    // This has to be read before the next line disarms the failure. Still pending means that the
    // call made fewer than n allocations.
    const bool reached = !win16::testing::AllocationFailurePending();
    win16::testing::FailNthAllocation(0);
    // A larger n would not be reached either, so there is nothing more to try.
    if (!reached) break;
    // The second use has to see a real proportional font, in which "W" is wider than "i". A font
    // remembered without its face would give both texts the same width.
    EXPECT_GT(LOWORD(GetTextExtent(font.dc(), "WWWW", 4)), LOWORD(GetTextExtent(font.dc(), "iiii", 4)));
  }
}

}  // namespace
