/*
 * Checks how rtl::ifstream turns file bytes into lines and characters, and which state flags it
 * leaves behind. The fixture maps drive C to a temporary directory through WIN16_DRIVES, so tests
 * write a file by its plain name and open it again under a C: path. For line reading, a helper
 * collects the text and gcount of successive getline calls until one consumes nothing at the end
 * of the file, and the list is compared as a whole. The remaining tests call the stream directly
 * to look at its state between calls.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <rtl.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

using rtl::OpenMode;
using testsupport::ScopedEnv;
using testsupport::TempDir;

// One getline result. The text ends at the first NUL, while gcount is the number of characters
// consumed, including a line feed that is not stored.
struct Line {
  std::string text;
  long gcount;
  bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Line& line) {
  return out << "{\"" << line.text << "\", " << line.gcount << "}";
}

// Reads lines until a getline consumes nothing at the end of the file.
std::vector<Line> ReadLines(const std::string& path, OpenMode mode, int size) {
  rtl::ifstream in(path.c_str(), mode);
  EXPECT_TRUE(in.is_open());
  std::vector<Line> lines;
  std::vector<char> buffer(static_cast<size_t>(size));
  // The limit ends the loop if a faulty stream keeps returning without reaching the end of the
  // file.
  while (lines.size() < 1000) {
    in.getline(buffer.data(), size);
    // Both conditions are needed: an empty line has gcount 1 for its feed, and a last line without
    // a feed sets eof but still has characters to record.
    if (in.gcount() == 0 && in.eof()) {
      EXPECT_EQ(buffer[0], '\0');
      break;
    }
    lines.push_back({buffer.data(), in.gcount()});
  }
  EXPECT_FALSE(in.bad());
  // Unlike a standard stream, this one must not set fail when getline finds nothing left.
  EXPECT_FALSE(in.fail());
  return lines;
}

class RtlStreamTest : public ::testing::Test {
 protected:
  RtlStreamTest() : drives_("WIN16_DRIVES", ("C=" + dir_.path()).c_str()) {}

  // Must be declared before drives_, whose initializer uses its path.
  TempDir dir_;
  ScopedEnv drives_;
};

TEST_F(RtlStreamTest, GetlineInTextAndBinaryMode) {
  struct Case {
    std::string bytes;
    OpenMode mode;
    int size;
    std::vector<Line> expected;
  };
  const OpenMode kText = OpenMode::kText;
  const OpenMode kBinary = OpenMode::kBinary;
  // In text mode carriage returns are dropped and not counted, so "one\r\n" gives 4 where binary
  // mode gives 5, and byte 0x1A ends the text. A full buffer is no error: with size 4,
  // "abcdefgh\n" comes as abc, def and gh, the last with gcount 3 for two letters and the feed. If
  // the feed directly follows a line that fills the buffer, the same call consumes it, so no empty
  // line appears after abc.
  const Case cases[] = {
      {"one\r\ntwo\r\n", kText, 80, {{"one", 4}, {"two", 4}}},
      {"one\r\ntwo\r\n", kBinary, 80, {{"one\r", 5}, {"two\r", 5}}},
      {"a\rb\r\r\nc", kText, 80, {{"ab", 3}, {"c", 1}}},
      {"\r\r\r", kText, 80, {}},
      {std::string("ab\x1a" "cd\nef\n"), kText, 80, {{"ab", 2}}},
      {std::string("ab\x1a" "cd\nef\n"), kBinary, 80, {{"ab\x1a" "cd", 6}, {"ef", 3}}},
      {std::string("\x1a" "abc\n"), kText, 80, {}},
      {"abcdefgh\n", kText, 4, {{"abc", 3}, {"def", 3}, {"gh", 3}}},
      {"abc\ndef", kText, 4, {{"abc", 4}, {"def", 3}}},  // full line, then its feed
      {"abc\r\n", kText, 4, {{"abc", 4}}},
      {"x\r", kBinary, 2, {{"x", 1}, {"\r", 1}}},
      {"ab", kText, 1, {}},  // no room: nothing is ever stored
      {"", kText, 80, {}},
      {"\n", kText, 80, {{"", 1}}},
      {"\n\n", kBinary, 80, {{"", 1}, {"", 1}}},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(index));
    std::string name = "case" + std::to_string(index++);
    dir_.Write(name, c.bytes);
    if (c.size == 1) {
      // A one-byte buffer never stores, so the lines never end; check one call.
      rtl::ifstream in(("C:\\" + name).c_str(), c.mode);
      char buffer[1] = {'z'};
      in.getline(buffer, 1);
      EXPECT_EQ(buffer[0], '\0');
      EXPECT_EQ(in.gcount(), 0);
      // The first byte is still there, so the getline without room consumed nothing and left the
      // stream readable.
      EXPECT_EQ(in.get(), 'a');
      continue;
    }
    EXPECT_EQ(ReadLines("C:\\" + name, c.mode, c.size), c.expected);
  }
}

TEST_F(RtlStreamTest, StateAfterLastLine) {
  dir_.Write("two.txt", "a\nb");
  rtl::ifstream in("C:\\two.txt");
  char buffer[16];
  in.getline(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "a");
  EXPECT_TRUE(in.good());
  in.getline(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "b");
  EXPECT_EQ(in.gcount(), 1);
  EXPECT_TRUE(in.eof());  // the last line ended at the end of the file
  EXPECT_FALSE(in.good());
  EXPECT_FALSE(in.fail());
  in.getline(buffer, sizeof buffer);
  EXPECT_EQ(in.gcount(), 0);
  EXPECT_STREQ(buffer, "");
}

TEST_F(RtlStreamTest, NulBytesAreKept) {
  dir_.Write("nul.bin", std::string("a\0b\n", 4));
  rtl::ifstream in("C:\\nul.bin");
  char buffer[8];
  std::memset(buffer, 'z', sizeof buffer);
  in.getline(buffer, sizeof buffer);
  // Two letters, the NUL and the feed. The feed's place is taken by the terminator, which the 'z'
  // filling makes visible.
  EXPECT_EQ(in.gcount(), 4);
  EXPECT_EQ(std::string(buffer, 4), std::string("a\0b\0", 4));
}

TEST_F(RtlStreamTest, GetByByte) {
  dir_.Write("text.txt", "a\r\nb\x1az");
  rtl::ifstream text("C:\\text.txt");
  for (int expected : {'a', '\n', 'b'}) EXPECT_EQ(text.get(), expected);
  // The end-of-text byte is next, but eof is set when a read meets it, not in advance.
  EXPECT_FALSE(text.eof());
  EXPECT_EQ(text.get(), -1);
  EXPECT_TRUE(text.eof());
  EXPECT_EQ(text.get(), -1);

  dir_.Write("raw.bin", std::string("\xff\0\r", 3));
  rtl::ifstream raw("C:\\raw.bin", OpenMode::kBinary);
  // Bytes come back as 0 to 255, so 0xFF stays distinct from the -1 that marks the end.
  for (int expected : {0xFF, 0, int{'\r'}, -1}) EXPECT_EQ(raw.get(), expected);
}

// A carriage return and its line feed in different 64 KB blocks, and an
// end-of-text byte that ends a block with more text in the next.
TEST_F(RtlStreamTest, TextRulesHoldAcrossBlocks) {
  constexpr size_t kBlock = 64 * 1024;
  const std::string first(kBlock - 1, 'x');
  // Chosen so that byte 0x1A is the last byte of the third block: 65535 + 2 + 131068 + 2 = 196607,
  // which is 3 * 65536 - 1. The first carriage return is likewise the last byte of the first
  // block.
  const std::string second(3 * kBlock - 1 - (first.size() + 2) - 2, 'y');
  const std::string bytes = first + "\r\n" + second + "\r\n\x1a" + "ignored\n";
  ASSERT_EQ(bytes.find('\x1a'), 3 * kBlock - 1);
  dir_.Write("blocks.txt", bytes);
  std::vector<Line> expected = {{first, long(first.size()) + 1}, {second, long(second.size()) + 1}};
  EXPECT_EQ(ReadLines("C:\\blocks.txt", OpenMode::kText, 200000), expected);
}

TEST_F(RtlStreamTest, ManyLinesInOrder) {
  constexpr int kLines = 100000;
  std::string bytes;
  for (int i = 0; i < kLines; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  dir_.Write("many.txt", bytes);
  rtl::ifstream in("C:\\many.txt");
  char buffer[32];
  int count = 0;
  for (;; ++count) {
    in.getline(buffer, sizeof buffer);
    if (in.gcount() == 0) break;
    if (std::string(buffer) != "line " + std::to_string(count)) {
      ADD_FAILURE() << "line " << count << " reads " << buffer;
      // Stops at the first wrong line, since one slip would make the following lines fail as well.
      break;
    }
  }
  EXPECT_EQ(count, kLines);
  EXPECT_TRUE(in.eof());
}

TEST_F(RtlStreamTest, OpenRules) {
  dir_.Write("Data.txt", "first\n");
  dir_.Write("Other.txt", "second\n");
  dir_.MakeDir("Sub");
  // Opening a FIFO for reading normally waits for a writer, and there is none here, so the stream
  // has to refuse it without blocking.
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0644), 0);

  rtl::ifstream unopened;
  EXPECT_FALSE(unopened.is_open());
  EXPECT_TRUE(unopened.fail());
  EXPECT_FALSE(unopened.good());
  EXPECT_EQ(unopened.get(), -1);
  char buffer[16] = "junk";
  unopened.getline(buffer, sizeof buffer);
  EXPECT_EQ(unopened.gcount(), 0);
  EXPECT_STREQ(buffer, "");

  // A directory, a FIFO, a missing file and an unmapped drive count as failed opens: fail is set,
  // but bad is kept for read errors.
  for (const char* path : {"C:\\Sub", "C:\\fifo", "C:\\Missing.txt", "Q:\\Data.txt"}) {
    SCOPED_TRACE(path);
    rtl::ifstream in(path);
    EXPECT_FALSE(in.is_open());
    EXPECT_TRUE(in.fail());
    EXPECT_FALSE(in.bad());
  }
  rtl::ifstream null_path(nullptr);
  EXPECT_FALSE(null_path.is_open());

  const int baseline = testsupport::OpenDescriptors();
  rtl::ifstream in("c:\\DATA.txt");
  ASSERT_TRUE(in.is_open());
  // The second call runs into the end of the file, so the next open has an eof flag to clear.
  in.getline(buffer, sizeof buffer);
  in.getline(buffer, sizeof buffer);
  EXPECT_TRUE(in.eof());
  // Opening again closes the first file and starts with fresh state.
  in.open("C:\\Other.txt");
  EXPECT_EQ(testsupport::OpenDescriptors(), baseline + 1);
  EXPECT_TRUE(in.good());
  in.getline(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "second");
  in.open("C:\\Missing.txt");
  EXPECT_FALSE(in.is_open());
  // A failed open still closes the file that was open before.
  EXPECT_EQ(testsupport::OpenDescriptors(), baseline);
  in.open("C:\\Data.txt");
  EXPECT_TRUE(in.is_open());
  in.close();
  EXPECT_FALSE(in.is_open());
  EXPECT_TRUE(in.fail());
  EXPECT_EQ(testsupport::OpenDescriptors(), baseline);
}

TEST_F(RtlStreamTest, ReadErrorSetsBadAndFail) {
  // Reading offset 0 of the process's own memory fails with an I/O error.
  rtl::ifstream in("/proc/self/mem", OpenMode::kBinary);
  if (!in.is_open()) GTEST_SKIP() << "no /proc/self/mem";
  char buffer[16];
  in.getline(buffer, sizeof buffer);
  EXPECT_EQ(in.gcount(), 0);
  // A read error must be distinguishable from a plain end of file, which leaves bad and fail
  // unset.
  EXPECT_TRUE(in.bad());
  EXPECT_TRUE(in.fail());
  EXPECT_FALSE(in.good());
  EXPECT_EQ(in.get(), -1);
}

}  // namespace
