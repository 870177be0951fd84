#include <rtl.h>
#include <windows.h>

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

TEST(AnsiCase, ConvertsAsciiAndWindowsAnsiLettersInPlace) {
  struct Case {
    std::string mixed, lower, upper;
  } cases[] = {
      {"C:\\Quotes\\Mixed-Case_1", "c:\\quotes\\mixed-case_1", "C:\\QUOTES\\MIXED-CASE_1"},
      {"\xC0\xC9\xDE\xD7\x8A\x9F", "\xE0\xE9\xFE\xD7\x9A\xFF", "\xC0\xC9\xDE\xD7\x8A\x9F"},
      {"\xDF\xF7", "\xDF\xF7", "\xDF\xF7"},  // sharp s and division sign have no pair
      {"", "", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.mixed;
    EXPECT_EQ(AnsiLower(text.data()), text.data());
    EXPECT_EQ(text, c.lower);
    AnsiUpper(text.data());
    EXPECT_EQ(text, c.upper);
  }
}

TEST(AnsiCase, SingleCharacterFormConvertsTheLowWord) {
  EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiLower(reinterpret_cast<LPSTR>(uintptr_t{'Q'}))),
            uintptr_t{'q'});
  EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t{0xE9}))),
            uintptr_t{0xC9});
}

}  // namespace
