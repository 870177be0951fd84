/*
 * Reads message files into lines, lays the lines out on a 640 by 480 screen, and checks the choice
 * of a message file and of a random colour. The fixture points the global Settings at its own
 * object, since both layout and file choice depend on it, and keeps a font selected in a memory DC
 * for measuring. ReadLines writes bytes to a file, lets TMessageText parse it and returns the
 * texts, so most tests simply compare lists of strings.
 */
#include "saver/display/message.h"
#include "saver/display/random_color.h"

#include <gtest/gtest.h>
#include <rtl.h>
#include <win16/testing/text.h>
#include <win16/testing.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "saver/app/globals.h"
#include "saver/settings/settings.h"
#include "temp_dir.h"

namespace {

// A message font selected in a memory DC, the settings the layout reads,
// and a directory of message files.
class MessageTest : public ::testing::Test {
 protected:
  MessageTest() {
    Settings = settings_.get();
    LOGFONT font{};
    // A negative height asks for a character height of 20 pixels, without the internal leading
    // that a positive one would include.
    font.lfHeight = -20;
    std::strcpy(font.lfFaceName, "Arial");
    font_ = CreateFontIndirect(&font);
    dc_ = CreateCompatibleDC(0);
    old_font_ = SelectObject(dc_, font_);
  }
  ~MessageTest() override {
    // The font must leave the DC before it can be deleted.
    SelectObject(dc_, old_font_);
    DeleteObject(font_);
    DeleteDC(dc_);
    // Cleared here because settings_ is destroyed right after this body, which would leave the
    // global pointing at a dead object.
    Settings = nullptr;
  }

  // Copies the texts out, because the message and its lines end with this call. The lines form a
  // ring whose last one points back to the first, so Count ends the walk; waiting for a null Next
  // would never finish.
  std::vector<std::string> ReadLines(const std::string& bytes) {
    std::string path = dir_.Write("message.txt", bytes);
    TMessageText message;
    message.ReadMessageFile(path.c_str(), dc_, kScreen);
    std::vector<std::string> lines;
    TMessageLine* line = message.First;
    for (INT i = 0; i < message.Count; ++i, line = line->Next) lines.push_back(line->Text);
    if (message.Count > 0) {
      EXPECT_EQ(line, message.First) << "the last line links to the first";
    }
    return lines;
  }

  static constexpr RECT kScreen = {0, 0, 640, 480};
  std::unique_ptr<TSettings> settings_ = std::make_unique<TSettings>();
  testsupport::TempDir dir_;
  HFONT font_;
  HDC dc_;
  HGDIOBJ old_font_;
};

using Lines = std::vector<std::string>;

TEST_F(MessageTest, FileRulesSplitLinesAsTheSaverShowsThem) {
  // A line holds at most 199 bytes, so 400 split into 199, 199 and 2. A line feed right after the
  // 199th byte ends that line and adds no empty one, and a line feed at the end of the file starts
  // no further line. Byte 26 ends the text wherever it stands.
  struct Case {
    const char* name;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"CR LF, no final LF", "abc\r\ndef", {"abc", "def"}},
      {"two line feeds", "\n\n", {"", ""}},
      {"byte 26 first", "\x1a" "abc\n", {}},
      {"byte 26 mid-file", "abc\ndef\x1aghi\n", {"abc", "def"}},
      {"carriage returns vanish", "a\rb\rc\n", {"abc"}},
      {"blanks and tabs kept", "  x\t \n", {"  x\t "}},
      {"ampersand is text", "Tea & biscuits\n", {"Tea & biscuits"}},
      {"empty file", "", {}},
      {"one line feed", "\n", {""}},
      {"400 bytes", std::string(400, 'x') + "\n",
       {std::string(199, 'x'), std::string(199, 'x'), "xx"}},
      {"199 bytes then LF", std::string(199, 'y') + "\nz", {std::string(199, 'y'), "z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadLines(c.bytes), c.lines);
  }
}

// In UTF-8 mode the 199-byte cut falls between characters: the bytes of
// one that would not fit whole begin the next line.  In 1252 mode every
// byte is a character and the cut stays at 199.
TEST_F(MessageTest, LongUtf8LinesAreCutBetweenCharacters) {
  using win16::testing::CodePage;
  // 198 bytes leave room for one more, so a two-byte letter does not fit and moves to the next
  // line whole. The same holds for three bytes after 197 and four after 196, each making 200,
  // while two bytes after 197 end exactly at 199 and stay.
  const std::string x198(198, 'x');
  struct Case {
    const char* name;
    CodePage mode;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"u-umlaut across the cut", CodePage::kUtf8, x198 + "\u00FCyz\n", {x198, "\u00FCyz"}},
      {"euro sign across the cut", CodePage::kUtf8, std::string(197, 'x') + "\u20AC\n",
       {std::string(197, 'x'), "\u20AC"}},
      {"emoji across the cut", CodePage::kUtf8, std::string(196, 'x') + "\U0001F600",
       {std::string(196, 'x'), "\U0001F600"}},
      {"character ends at the cut", CodePage::kUtf8, std::string(197, 'x') + "\u00FC!",
       {std::string(197, 'x') + "\u00FC", "!"}},
      {"lead byte that is no character", CodePage::kUtf8, x198 + "\xC3Z\n", {x198, "\xC3Z"}},
      {"1252 keeps the byte cut", CodePage::kWindows1252, x198 + "\u00FCyz\n",
       {x198 + "\xC3", "\xBCyz"}},
  };
  for (const Case& c : cases) {
    // Set anew for each case and undone at the end of the round, so one case's mode does not leak
    // into the next.
    win16::testing::ScopedCodePage mode(c.mode);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadLines(c.bytes), c.lines);
  }
  win16::testing::ScopedCodePage mode(CodePage::kUtf8);
  std::string cyrillic;
  for (int i = 0; i < 300; ++i) cyrillic += "\u0416";
  std::string joined;
  for (const std::string& line : ReadLines(cyrillic + "\n")) {
    EXPECT_LE(line.size(), 199u);
    // Each letter takes 2 bytes, so the odd limit of 199 can never be filled exactly: a full line
    // holds 99 letters in 198 bytes.
    EXPECT_EQ(line.size() % 2, 0u) << "no line holds half a letter";
    joined += line;
  }
  EXPECT_EQ(joined, cyrillic) << "nothing is lost";
}

TEST_F(MessageTest, AReadThatFailsOrEndsMidwayKeepsTheLinesReadSoFar) {
  // 2000 lines of 99 bytes: more than one read of the stream's buffer.
  std::string bytes;
  Lines all;
  for (int i = 0; i < 2000; ++i) {
    // Six digits and 93 letters make 99 bytes, and the number makes each line different, so a lost
    // or repeated line is noticed.
    all.push_back(std::to_string(100000 + i) + std::string(93, 'x'));
    bytes += all.back() + "\n";
  }
  for (auto fault : {win16::testing::IoFault::kFail, win16::testing::IoFault::kEndEarly}) {
    SCOPED_TRACE(fault == win16::testing::IoFault::kFail ? "error" : "early end");
    // The first read succeeds and the second meets the fault, so the lines parsed from the first
    // buffer must survive.
    win16::testing::FailNthIo(win16::testing::IoStep::kRead, 2, fault);
    Lines lines = ReadLines(bytes);
    win16::testing::ClearIoFaults();
    ASSERT_GT(lines.size(), 600u) << "the first buffer's lines stay";
    ASSERT_LT(lines.size(), all.size()) << "reading stopped at the fault";
    // Leaves out the last line, which the fault may have cut in the middle. That one only has to
    // be the beginning of its original.
    for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i], all[i]);
    EXPECT_EQ(all[lines.size() - 1].rfind(lines.back(), 0), 0u) << "the last is cut, not garbled";
  }
  win16::testing::FailNthIo(win16::testing::IoStep::kRead, 1);
  EXPECT_EQ(ReadLines(bytes), Lines{}) << "a first read that fails gives an empty message";
  win16::testing::ClearIoFaults();
}

TEST_F(MessageTest, NulBytesAndJunkNeverOverrunALine) {
  std::string junk;
  rtl::srand(3);
  for (int i = 0; i < 5000; ++i) junk += static_cast<char>(rtl::rand() & 0xFF);
  Lines lines = ReadLines(junk);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 199u);
  // The length is given because the text contains a NUL, at which the string would otherwise end.
  // The bytes between the NUL and the line feed disappear from the line, but the next line is
  // still found.
  Lines with_nul = ReadLines(std::string("ab\0cd\nef\n", 9));
  ASSERT_EQ(with_nul.size(), 2u);
  EXPECT_EQ(with_nul[0], "ab") << "a NUL ends the line's text";
}

TEST_F(MessageTest, HugeFilesStopAtTheSixteenBitLineCount) {
  std::string many;
  // More lines than a signed 16-bit count can hold, so reading has to stop at the limit before the
  // count turns negative.
  for (int i = 0; i < 40000; ++i) many += "line\n";
  EXPECT_EQ(ReadLines(many).size(), static_cast<size_t>(kMostMessageLines));
}

TEST_F(MessageTest, LinesAreCentredAndWrappedWhenAsked) {
  TMessageLine short_line(dc_, kScreen, "Hello");
  const RECT& r = *short_line.Rect;
  // This value and the 0x0901 expected further down differ in bit 0x10, the DT_WORDBREAK flag of
  // DrawText, which follows the WrapLines setting.
  EXPECT_EQ(short_line.Format, 0x0911u) << "WrapLines is on by default";
  EXPECT_NEAR((r.left + r.right) / 2, 320, 1);
  EXPECT_NEAR((r.top + r.bottom) / 2, 240, 1);
  EXPECT_GT(r.bottom - r.top, 10);

  std::string long_text(60, 'w');
  for (int i = 0; i < 6; ++i) long_text += " wwwwwwwwww";
  TMessageLine wrapped(dc_, kScreen, long_text.c_str());
  EXPECT_EQ(wrapped.Rect->left, 0) << "a wrapped block keeps the screen width";
  // The text needs at least three rows when wrapped, so its block is more than twice as high as
  // the single line above.
  EXPECT_GT(wrapped.Rect->bottom - wrapped.Rect->top, 2 * (r.bottom - r.top));

  // Changed before the next line is built, since the line takes its format from the settings at
  // that moment.
  Settings->TextSettings->WrapLines = 0;
  TMessageLine one_line(dc_, kScreen, long_text.c_str());
  EXPECT_EQ(one_line.Format, 0x0901u);
  EXPECT_LT(one_line.Rect->left, 0) << "wider than the screen: overhangs both sides";
  // The centre stays at 320 even when the text is too wide, so left and right add up to 640. A
  // text of 800 pixels would reach from -80 to 720.
  EXPECT_NEAR(one_line.Rect->left + one_line.Rect->right, 640, 1);
  EXPECT_EQ(one_line.Rect->bottom - one_line.Rect->top, r.bottom - r.top);
}

TEST_F(MessageTest, ChooseMessageFileFindsOnlyReadableTextFiles) {
  char path[80] = "stale";
  Settings->ChooseMessageFile(path);
  EXPECT_STREQ(path, "") << "an empty QuoteDirectory searches nothing";

  std::string quotes = dir_.MakeDir("Quotes");
  std::strcpy(Settings->QuoteDirectory, quotes.c_str());
  // A longer extension that merely begins like txt does not count, whereas README.TXT does,
  // because case is ignored.
  dir_.Write("Quotes/notes.text", "x");
  Settings->ChooseMessageFile(path);
  EXPECT_STREQ(path, "");
  dir_.Write("Quotes/README.TXT", "x");
  Settings->ChooseMessageFile(path);
  EXPECT_EQ(std::string(path), quotes + "\\README.TXT");
}

TEST_F(MessageTest, ChooseMessageFileRefusesPathsLongerThanTheBuffer) {
  // The padding brings the directory to 71 characters with its slash, which fits the setting. The
  // separator and the 20 characters of the file name bring the path to 92, too long for 80 bytes,
  // so the result is empty and not a cut path.
  std::string deep = dir_.MakeDir(std::string(70 - dir_.path().size(), 'd'));
  dir_.Write(deep.substr(dir_.path().size() + 1) + "/a-long-file-name.txt", "x");
  std::strcpy(Settings->QuoteDirectory, deep.c_str());
  char path[80] = "stale";
  Settings->ChooseMessageFile(path);
  EXPECT_STREQ(path, "");
}

TEST(RandomColor, ThreeScaledDrawsMakeRedGreenBlue) {
  rtl::srand(77);
  // Each draw from 0 to 32767 is scaled to 0 to 255: 16384 gives 128 and 32767 gives 255. The
  // draws are made in the order red, green, blue, and changing it in RandomColor would swap the
  // channels for a given seed.
  int r = rtl::rand() * 256 / 32768, g = rtl::rand() * 256 / 32768, b = rtl::rand() * 256 / 32768;
  rtl::srand(77);
  EXPECT_EQ(RandomColor(), static_cast<COLORREF>(r + 256 * g + 65536 * b));
}

}  // namespace
