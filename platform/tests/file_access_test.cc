/*
 * Runs the OpenFile, _lopen and _lcreat family of calls against real host files, mostly in a
 * temporary directory. The fixture maps drive C to that directory through an environment variable,
 * so a test can put a file there from the host side, reach it by a DOS path and inspect the host's
 * copy afterwards. An opened handle goes through the read, write and seek calls until _lclose ends
 * it. Failures show as HFILE_ERROR, with a code in OFSTRUCT when OpenFile was the call.
 */
#include <windows.h>

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

// _lread and _lwrite return an unsigned count, so their failure value is HFILE_ERROR cast to UINT.
constexpr UINT kReadError = static_cast<UINT>(HFILE_ERROR);

// Reads from the current position, not from the start, and leaves the file open. "hello world"
// arrives as 7 bytes, then 4, then 0. A read error ends the loop just as the end of the file does,
// so callers see it only as missing text.
std::string ReadRest(HFILE file) {
  std::string text;
  char chunk[7];  // small, so that several reads are needed
  for (UINT got; (got = _lread(file, chunk, sizeof chunk)) != 0 && got != kReadError;) {
    text.append(chunk, got);
  }
  return text;
}

class FileAccessTest : public ::testing::Test {
 protected:
  FileAccessTest() : drives_("WIN16_DRIVES", ("C=" + dir_.path()).c_str()) {}

  // Must stay declared before drives_: members are initialised in declaration order, and the drive
  // mapping is built from this directory's path.
  TempDir dir_;
  ScopedEnv drives_;
};

TEST_F(FileAccessTest, OpenFileModes) {
  dir_.Write("Data.txt", "hello world");
  OFSTRUCT info;
  // Filled with junk so that the checks below pass only if OpenFile itself wrote the fields.
  std::memset(&info, 0x5A, sizeof info);

  // Read, through a path of another case; share flags change nothing.
  HFILE file = OpenFile("c:\\data.TXT", &info, OF_READ | OF_SHARE_DENY_WRITE);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_GT(file, 0);
  EXPECT_EQ(info.cBytes, sizeof(OFSTRUCT));
  EXPECT_EQ(info.nErrCode, 0u);
  EXPECT_STREQ(info.szPathName, "c:\\data.TXT");
  EXPECT_EQ(ReadRest(file), "hello world");
  EXPECT_EQ(_lwrite(file, "x", 1), kReadError);
  EXPECT_EQ(_lclose(file), 0);

  // Write overwrites in place.
  file = OpenFile("C:\\Data.txt", &info, OF_WRITE | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(file, HFILE_ERROR);
  // One byte replaces the 'h' and the other ten stay, which shows that OF_WRITE does not truncate.
  EXPECT_EQ(_lwrite(file, "J", 1), 1u);
  char byte;
  EXPECT_EQ(_lread(file, &byte, 1), kReadError);
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(dir_.Read("Data.txt"), "Jello world");

  file = OpenFile("C:\\Data.txt", &info, OF_READWRITE);
  ASSERT_NE(file, HFILE_ERROR);
  char word[5];
  EXPECT_EQ(_lread(file, word, 5), 5u);
  EXPECT_EQ(std::string(word, 5), "Jello");
  // Reads and writes share one position: after five bytes are read, the "!" lands at offset 5 and
  // replaces the space.
  EXPECT_EQ(_lwrite(file, "!", 1), 1u);
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(dir_.Read("Data.txt"), "Jello!world");

  // Create truncates an existing file and opens it for reading too.
  file = OpenFile("C:\\Data.txt", &info, OF_CREATE);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lwrite(file, "new", 3), 3u);
  // The write left the position at 3, so without this seek ReadRest would find nothing.
  EXPECT_EQ(_llseek(file, 0, 0), 0);
  EXPECT_EQ(ReadRest(file), "new");
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(dir_.Read("Data.txt"), "new");

  file = OpenFile("C:\\Fresh.txt", &info, OF_CREATE | OF_WRITE);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lclose(file), 0);
  struct stat made;
  EXPECT_EQ(stat((dir_ / "Fresh.txt").c_str(), &made), 0);
  EXPECT_EQ(made.st_size, 0);
}

TEST_F(FileAccessTest, ExistDeleteAndParseOpenNothing) {
  dir_.Write("Data.txt", "x");
  dir_.MakeDir("Sub");
  // Taken after the setup, so that an equal count later means the calls between left no descriptor
  // open.
  const int baseline = testsupport::OpenDescriptors();
  OFSTRUCT info;

  // A successful OF_EXIST gives a positive value that is not a usable handle, as the failing
  // _lclose shows.
  HFILE probe = OpenFile("C:\\DATA.TXT", &info, OF_EXIST);
  EXPECT_GT(probe, 0);
  EXPECT_EQ(_lclose(probe), HFILE_ERROR);  // names no open file
  EXPECT_EQ(testsupport::OpenDescriptors(), baseline);
  EXPECT_EQ(OpenFile("C:\\None.txt", &info, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, 2u);

  // OF_PARSE wins over OF_CREATE: the result is 0 and the name is filled in, although the
  // directory New does not exist and is not made.
  EXPECT_EQ(OpenFile("C:\\New\\Name.txt", &info, OF_PARSE | OF_CREATE), 0);
  EXPECT_STREQ(info.szPathName, "C:\\New\\Name.txt");
  EXPECT_EQ(info.nErrCode, 0u);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "New"));

  EXPECT_GT(OpenFile("c:\\data.txt", &info, OF_DELETE), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "Data.txt"));
  EXPECT_EQ(OpenFile("C:\\Data.txt", &info, OF_DELETE), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, 2u);
  EXPECT_EQ(OpenFile("C:\\Sub", &info, OF_DELETE), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, 5u);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "Sub"));
  EXPECT_EQ(testsupport::OpenDescriptors(), baseline);
}

TEST_F(FileAccessTest, OpenFileErrorCodes) {
  dir_.Write("Data.txt", "x");
  dir_.MakeDir("Sub");
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  ASSERT_EQ(chmod(dir_.Write("Locked.txt", "x").c_str(), 0), 0);
  ASSERT_EQ(chmod(dir_.Write("ReadOnly.txt", "x").c_str(), 0444), 0);
  struct Case {
    const char* path;
    UINT style;
    UINT code;
  };
  // Code 2 goes with a missing file in an existing directory, 3 with a missing directory or
  // unmapped drive, 5 with a directory, a fifo or refused permission, and 12 with access bits that
  // contradict each other.
  std::vector<Case> cases = {
      {"C:\\None.txt", OF_READ, 2},
      {"C:\\NoDir\\a.txt", OF_READ, 3},
      {"C:\\NoDir\\a.txt", OF_CREATE, 3},
      {"C:\\Data.txt\\a.txt", OF_READ, 3},
      {"Q:\\a.txt", OF_READ, 3},
      {"C:\\Sub", OF_READ, 5},
      {"C:\\sub\\", OF_READ, 5},
      {"C:\\Sub", OF_READWRITE, 5},
      {"C:\\Sub", OF_CREATE, 5},
      {"C:\\Sub", OF_EXIST, 5},
      {"C:\\fifo", OF_READ, 5},  // must not wait for a writer
      {"C:\\Data.txt", OF_WRITE | OF_READWRITE, 12},
  };
  // Root passes the host's permission checks, so these opens would succeed there and the expected
  // code 5 would be wrong.
  if (!testsupport::RunningAsRoot()) {
    cases.push_back({"C:\\Locked.txt", OF_READ, 5});
    cases.push_back({"C:\\ReadOnly.txt", OF_WRITE, 5});
    cases.push_back({"C:\\ReadOnly.txt", OF_CREATE, 5});
  }
  const int baseline = testsupport::OpenDescriptors();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " style " + std::to_string(c.style));
    OFSTRUCT info;
    EXPECT_EQ(OpenFile(c.path, &info, c.style), HFILE_ERROR);
    EXPECT_EQ(info.nErrCode, c.code);
    EXPECT_EQ(info.cBytes, sizeof(OFSTRUCT));
    EXPECT_STREQ(info.szPathName, c.path);
  }
  EXPECT_EQ(testsupport::OpenDescriptors(), baseline);
  // The refused OF_CREATE must fail before it truncates anything.
  EXPECT_EQ(dir_.Read("ReadOnly.txt"), "x");

  // The name is kept as given, cut to fit.
  const std::string long_path = "C:\\" + std::string(200, 'n');
  OFSTRUCT info;
  EXPECT_EQ(OpenFile(long_path.c_str(), &info, OF_READ), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, 2u);
  EXPECT_EQ(std::string(info.szPathName), long_path.substr(0, OFS_MAXPATHNAME - 1));
}

TEST_F(FileAccessTest, HugeReadsAndWritesCrossSixtyFourKilobytes) {
  std::string data(200000, '\0');
  // The pattern repeats every 251 bytes, which does not divide 65536, so a block misplaced by 64
  // KB is noticed: byte 0 is 0, but byte 65536 is 175.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 % 251);
  OFSTRUCT info;
  HFILE file = OpenFile("C:\\Big.bin", &info, OF_CREATE);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_hwrite(file, data.data(), static_cast<LONG>(data.size())), 200000);
  EXPECT_EQ(_lclose(file), 0);
  ASSERT_EQ(dir_.Read("Big.bin"), data);

  file = OpenFile("C:\\Big.bin", &info, OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  // Larger than the file, so the first _hread comes back short with 200000; later reads then give
  // 0 for the end of the file, which is not an error.
  std::vector<char> buffer(250000);
  EXPECT_EQ(_hread(file, buffer.data(), 250000), 200000);
  EXPECT_EQ(std::string(buffer.data(), 200000), data);
  EXPECT_EQ(_hread(file, buffer.data(), 10), 0);
  EXPECT_EQ(_lread(file, buffer.data(), 10), 0u);
  EXPECT_EQ(_hread(file, buffer.data(), -1), HFILE_ERROR);

  // Starting at 1 puts the read off any block boundary, and its end falls exactly at 65536. The
  // largest 16-bit count must come back as a count, not as a failure.
  ASSERT_EQ(_llseek(file, 1, 0), 1);
  EXPECT_EQ(_lread(file, buffer.data(), 65535), 65535u);
  EXPECT_EQ(std::string(buffer.data(), 65535), data.substr(1, 65535));
  EXPECT_EQ(_lclose(file), 0);
}

TEST_F(FileAccessTest, SeekOrigins) {
  dir_.Write("Digits.txt", "0123456789");
  OFSTRUCT info;
  HFILE file = OpenFile("C:\\Digits.txt", &info, OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  struct Case {
    LONG offset;
    INT origin;
    LONG expected;  // the position afterwards; unchanged by a failed seek
    LONG result;
  };
  // The rows run in order on one handle, each from where the last one ended, so they cannot be
  // reordered. After 15, a seek of -20 would reach -5 and fails, leaving 15.
  const Case cases[] = {
      {3, 0, 3, 3},
      {2, 1, 5, 5},
      {-1, 2, 9, 9},
      {0, 2, 10, 10},
      {5, 2, 15, 15},
      {-20, 1, 15, HFILE_ERROR},
      {-1, 0, 15, HFILE_ERROR},
      {0, 3, 15, HFILE_ERROR},
      {0x7FFFFFFF, 1, 15, HFILE_ERROR},  // past what a LONG can tell
      {4, 0, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + " from " + std::to_string(c.origin));
    EXPECT_EQ(_llseek(file, c.offset, c.origin), c.result);
    // A seek of 0 from origin 1 reports the position without moving it.
    EXPECT_EQ(_llseek(file, 0, 1), c.expected);
  }
  char byte = 0;
  EXPECT_EQ(_lread(file, &byte, 1), 1u);
  EXPECT_EQ(byte, '4');
  ASSERT_EQ(_llseek(file, 3, 2), 13);
  EXPECT_EQ(_lread(file, &byte, 1), 0u);
  EXPECT_EQ(_lclose(file), 0);
}

TEST_F(FileAccessTest, UnknownHandlesTouchNoHostDescriptor) {
  int host_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(host_fd, 0);
  char byte;
  // Includes the number of a descriptor that really is open on the host. Code that handed the
  // handle straight to the host would close or read it here.
  for (HFILE bad : {HFILE(0), HFILE(-1), HFILE(1), HFILE(4), static_cast<HFILE>(host_fd),
                    HFILE(300), HFILE(32767), HFILE(-32768)}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(_lclose(bad), HFILE_ERROR);
    EXPECT_EQ(_lread(bad, &byte, 1), kReadError);
    EXPECT_EQ(_lwrite(bad, &byte, 1), kReadError);
    EXPECT_EQ(_llseek(bad, 0, 0), HFILE_ERROR);
  }
  // F_GETFD fails on a closed descriptor, so this proves host_fd survived the loop.
  EXPECT_NE(fcntl(host_fd, F_GETFD), -1);
  close(host_fd);

  dir_.Write("Data.txt", "x");
  OFSTRUCT info;
  HFILE file = OpenFile("C:\\Data.txt", &info, OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(_lclose(file), HFILE_ERROR);
  EXPECT_EQ(_lread(file, &byte, 1), kReadError);
}

TEST_F(FileAccessTest, ManyOpenHandlesStayApart) {
  constexpr int kFiles = 40;
  std::vector<HFILE> files;
  std::set<HFILE> distinct;
  for (int i = 0; i < kFiles; ++i) {
    // Each file holds its own number, so a handle mixed up with another shows in the text read.
    dir_.Write("f" + std::to_string(i), std::to_string(i));
    OFSTRUCT info;
    HFILE file = OpenFile(("C:\\f" + std::to_string(i)).c_str(), &info, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_GT(file, 0);
    files.push_back(file);
    distinct.insert(file);
  }
  EXPECT_EQ(distinct.size(), size_t{kFiles});
  // Closing some in the middle must not disturb the others.
  for (int i = 0; i < kFiles; i += 3) EXPECT_EQ(_lclose(files[i]), 0);
  for (int i = 0; i < kFiles; ++i) {
    if (i % 3 == 0) continue;
    SCOPED_TRACE(i);
    EXPECT_EQ(ReadRest(files[i]), std::to_string(i));
    EXPECT_EQ(_lclose(files[i]), 0);
  }
}

TEST_F(FileAccessTest, LopenAndLcreat) {
  HFILE file = _lcreat("C:\\Made.txt", 0);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lwrite(file, "abcdef", 6), 6u);
  // A write of nothing sets the end of the file at the position.
  ASSERT_EQ(_llseek(file, 2, 0), 2);
  // Six bytes were written and the position is 2, so "abcdef" is cut to "ab".
  EXPECT_EQ(_lwrite(file, "", 0), 0u);
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(dir_.Read("Made.txt"), "ab");

  file = _lopen("c:\\made.txt", OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(ReadRest(file), "ab");
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(_lopen("C:\\Missing.txt", OF_READ), HFILE_ERROR);
  EXPECT_EQ(_lopen("C:\\Made.txt", 3), HFILE_ERROR);

  file = _lcreat("C:\\Made.txt", 0);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(dir_.Read("Made.txt"), "");

  // The read-only attribute binds later opens; this handle still writes.
  file = _lcreat("C:\\Sealed.txt", 1);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lwrite(file, "s", 1), 1u);
  EXPECT_EQ(_lclose(file), 0);
  struct stat made;
  ASSERT_EQ(stat((dir_ / "Sealed.txt").c_str(), &made), 0);
  // 0222 covers the write bits of owner, group and others; none may be set.
  EXPECT_EQ(made.st_mode & 0222, 0u);
  EXPECT_EQ(dir_.Read("Sealed.txt"), "s");
}

TEST_F(FileAccessTest, HostReadErrorIsReported) {
  OFSTRUCT info;
  // Reading offset 0 of the process's own memory fails with an I/O error.
  HFILE file = OpenFile("/proc/self/mem", &info, OF_READ);
  if (file == HFILE_ERROR) GTEST_SKIP() << "no /proc/self/mem";
  char buffer[16];
  // The failure must stay distinct from 0, which would mean the end of the file.
  EXPECT_EQ(_lread(file, buffer, sizeof buffer), kReadError);
  EXPECT_EQ(_hread(file, buffer, sizeof buffer), HFILE_ERROR);
  EXPECT_EQ(_lclose(file), 0);
}

}  // namespace
