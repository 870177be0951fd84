#include <rtl.h>
#include <windows.h>
#include <win16/testing/text.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RtlRandom, FollowsTheLinearCongruentialRecurrence) {
  // state = state * 22695477 + 1, value = bits 16-30 of the new state.
  rtl::srand(0);
  EXPECT_EQ(rtl::rand(), 0);  // state 1
  EXPECT_EQ(rtl::rand(), 346);  // state 22695478 = 0x015A4E36
  rtl::srand(5841);
  uint32_t state = 5841;
  for (int i = 0; i < 1000; ++i) {
    state = state * 22695477u + 1u;
    ASSERT_EQ(rtl::rand(), static_cast<int>((state >> 16) & 0x7FFF)) << "draw " << i;
  }
}

TEST(RtlRandom, SameSeedSameSequenceAndValuesStayInRange) {
  rtl::srand(1234);
  int first[8];
  for (int& v : first) v = rtl::rand();
  rtl::srand(1234);
  for (int v : first) EXPECT_EQ(rtl::rand(), v);
  for (int i = 0; i < 10000; ++i) {
    int v = rtl::rand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, rtl::kRandMax);
  }
}

// Each row in the mode it names; in UTF-8 mode bytes that are no valid
// character stay exactly as they are and nothing changes length.
TEST(AnsiCase, ConvertsLettersInPlaceInBothCodePages) {
  using win16::testing::CodePage;
  struct Case {
    CodePage mode;
    std::string mixed, lower, upper;
  } cases[] = {
      {CodePage::kWindows1252, "C:\\Quotes\\Mixed-Case_1", "c:\\quotes\\mixed-case_1",
       "C:\\QUOTES\\MIXED-CASE_1"},
      {CodePage::kWindows1252, "\xC0\xC9\xDE\xD7\x8A\x9F", "\xE0\xE9\xFE\xD7\x9A\xFF",
       "\xC0\xC9\xDE\xD7\x8A\x9F"},
      {CodePage::kWindows1252, "\xDF\xF7", "\xDF\xF7", "\xDF\xF7"},  // sharp s, division sign
      {CodePage::kWindows1252, "", "", ""},
      // UTF-8 bytes read as 1252 letters: the fault of Windows, kept here.
      {CodePage::kWindows1252, "\xC3\x9C", "\xE3\x9C", "\xC3\x8C"},
      {CodePage::kUtf8, "C:\\Quotes\\Mixed-Case_1", "c:\\quotes\\mixed-case_1",
       "C:\\QUOTES\\MIXED-CASE_1"},
      {CodePage::kUtf8, "/home/anna/Zitate-\u00DCber", "/home/anna/zitate-\u00FCber",
       "/HOME/ANNA/ZITATE-\u00DCBER"},
      {CodePage::kUtf8, "\u00C9t\u00E9 \u0416\u0436 \u03A3\u03C3 \u0178",
       "\u00E9t\u00E9 \u0436\u0436 \u03C3\u03C3 \u00FF", "\u00C9T\u00C9 \u0416\u0416 \u03A3\u03A3 \u0178"},
      // No case, or another case of another length (dotless i, Kelvin
      // sign, sharp s): unchanged.
      {CodePage::kUtf8, "\u5F15\u7528 \U0001F600 \u0131 \u212A \u00DF", "\u5F15\u7528 \U0001F600 \u0131 \u212A \u00DF",
       "\u5F15\u7528 \U0001F600 \u0131 \u212A \u00DF"},
      // Invalid: lone 1252 letters, a stray continuation byte, an overlong
      // form, a surrogate, a cut sequence at the end.
      {CodePage::kUtf8, "A\xC9" "B\x80" "C\xC0\xAF" "D\xED\xA0\x80" "E\xE2\x82",
       "a\xC9" "b\x80" "c\xC0\xAF" "d\xED\xA0\x80" "e\xE2\x82",
       "A\xC9" "B\x80" "C\xC0\xAF" "D\xED\xA0\x80" "E\xE2\x82"},
  };
  for (const Case& c : cases) {
    win16::testing::ScopedCodePage mode(c.mode);
    SCOPED_TRACE(c.mixed);
    std::string text = c.mixed;
    EXPECT_EQ(AnsiLower(text.data()), text.data());
    EXPECT_EQ(text, c.lower);
    AnsiUpper(text.data());
    EXPECT_EQ(text, c.upper);
    // The counted forms convert exactly the bytes they are given.
    text = c.mixed + "Q";
    EXPECT_EQ(AnsiLowerBuff(text.data(), static_cast<UINT>(c.mixed.size())), c.mixed.size());
    EXPECT_EQ(text, c.lower + "Q");
    EXPECT_EQ(AnsiUpperBuff(text.data(), static_cast<UINT>(c.mixed.size())), c.mixed.size());
    EXPECT_EQ(text, c.upper + "Q");
  }
}

TEST(AnsiCase, SingleCharacterFormConvertsTheLowWord) {
  auto lower = [](uintptr_t c) { return reinterpret_cast<uintptr_t>(AnsiLower(reinterpret_cast<LPSTR>(c))); };
  auto upper = [](uintptr_t c) { return reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(c))); };
  {
    win16::testing::ScopedCodePage mode(win16::testing::CodePage::kWindows1252);
    EXPECT_EQ(lower('Q'), uintptr_t{'q'});
    EXPECT_EQ(upper(0xE9), uintptr_t{0xC9});
  }
  win16::testing::ScopedCodePage mode(win16::testing::CodePage::kUtf8);
  EXPECT_EQ(lower('Q'), uintptr_t{'q'});
  EXPECT_EQ(upper(0xE9), uintptr_t{0xE9}) << "one byte above 0x7F is no UTF-8 character";
}

TEST(AnsiCharacters, ClassesStepsAndComparisonFollowTheCodePage) {
  using win16::testing::CodePage;
  {
    win16::testing::ScopedCodePage mode(CodePage::kWindows1252);
    EXPECT_TRUE(IsCharAlpha('\xE9'));
    EXPECT_TRUE(IsCharUpper('\xC9'));
    EXPECT_TRUE(IsCharLower('\xE9'));
    EXPECT_FALSE(IsCharAlpha('\xD7'));
    const char text[] = "a\xC3\xBC";
    EXPECT_EQ(AnsiNext(text + 1), text + 2) << "every byte is a character";
    EXPECT_EQ(AnsiPrev(text, text + 3), text + 2);
    EXPECT_EQ(lstrcmpi("\xC9T\xC9", "\xE9t\xE9"), 0);
  }
  win16::testing::ScopedCodePage mode(CodePage::kUtf8);
  EXPECT_TRUE(IsCharAlpha('q'));
  EXPECT_TRUE(IsCharUpper('Q'));
  EXPECT_FALSE(IsCharAlpha('\xC3')) << "a lead byte alone is no letter";
  EXPECT_FALSE(IsCharAlphaNumeric('-'));
  EXPECT_TRUE(IsCharAlphaNumeric('7'));
  // a, u-umlaut, the euro sign, an emoji, a stray continuation byte, a cut
  // sequence before the terminator.
  const char text[] = "a\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\x80\xE2\x82";
  const char* steps[] = {text + 1, text + 3, text + 6, text + 10, text + 11, text + 12, text + 13};
  const char* at = text;
  for (const char* step : steps) {
    const char* next = AnsiNext(at);
    EXPECT_EQ(next - text, step - text);
    EXPECT_EQ(AnsiPrev(text, next) - text, at - text);
    at = next;
  }
  EXPECT_EQ(AnsiNext(at), at) << "the terminator stays";
  EXPECT_EQ(AnsiPrev(text, text), text);
  EXPECT_EQ(lstrcmpi("Zitate-\u00DCber", "zitate-\u00FCber"), 0);
  EXPECT_EQ(lstrcmpi("\u03A3\u03B9\u03C2", "\u03C3\u0399\u03A3"), 0) << "final sigma folds to sigma";
  EXPECT_LT(lstrcmpi("abc", "abd"), 0);
  EXPECT_GT(lstrcmpi("abc", "ab"), 0);
  EXPECT_NE(lstrcmpi("\xC9", "\xE9"), 0) << "invalid bytes compare as themselves";
}

}  // namespace
