#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(StockObjects, SystemFontDescribesItselfAsALogFont) {
  HGDIOBJ font = GetStockObject(SYSTEM_FONT);
  ASSERT_NE(font, 0);
  EXPECT_EQ(GetStockObject(SYSTEM_FONT), font) << "stock objects are made once";
  EXPECT_EQ(GetObject(font, 0, nullptr), 50);

  LOGFONT log;
  std::memset(&log, 0xEE, sizeof log);
  ASSERT_EQ(GetObject(font, sizeof log, &log), 50);
  EXPECT_STREQ(log.lfFaceName, "System");
  EXPECT_GT(log.lfHeight, 0);
  EXPECT_EQ(log.lfWeight, FW_BOLD);
  EXPECT_EQ(log.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
  EXPECT_EQ(log.lfItalic, 0);

  EXPECT_TRUE(DeleteObject(font));
  EXPECT_EQ(GetObject(font, sizeof log, &log), 50) << "deleting a stock object does nothing";
}

TEST(StockObjects, ShortBufferGetsOnlyWhatFitsAndBadHandlesGetNothing) {
  char buffer[60];
  std::memset(buffer, 0x55, sizeof buffer);
  EXPECT_EQ(GetObject(GetStockObject(SYSTEM_FONT), 10, buffer), 10);
  EXPECT_EQ(buffer[10], 0x55);
  EXPECT_EQ(GetObject(GetStockObject(SYSTEM_FONT), -5, buffer), 0);
  EXPECT_EQ(GetObject(0, sizeof buffer, buffer), 0);
  EXPECT_EQ(GetStockObject(-1), 0);
  EXPECT_EQ(GetStockObject(999), 0);
  EXPECT_FALSE(DeleteObject(0));
}

}  // namespace
