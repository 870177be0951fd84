// Private profile files: the reading rules, the integer reader, and writes
// that change exactly the bytes they must, atomically, or nothing at all.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>
#include <win16/testing.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "started_programs.h"
#include "temp_dir.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

// Differs from every value the tests store, so a missing key can be told from a key with an empty
// value.
constexpr char kDefault[] = "(default)";

// Takes the length explicitly, since a string built from a plain literal would end at its first
// NUL.
std::string Bytes(const char* text, size_t size) { return std::string(text, size); }

// Points WIN16_WINDIR at a fresh temporary directory, so that a bare name such as "test.ini"
// resolves to a file there. A test writes a file's exact bytes through dir_, makes profile calls
// by name, and then compares the bytes, the directory listing or the inode.
class ProfileTest : public ::testing::Test {
 protected:
  // Passes kDefault as the default and checks that the returned count equals the length of the
  // text. The buffer holds 256 bytes, so a longer value comes back as its first 255.
  std::string Read(const char* section, const char* key, const char* file = "test.ini") {
    char buffer[256];
    INT copied = GetPrivateProfileString(section, key, kDefault, buffer, sizeof buffer, file);
    EXPECT_EQ(static_cast<size_t>(copied), std::strlen(buffer));
    return buffer;
  }

  // The names in the directory, to see that no temporary file is left.
  std::set<std::string> Listing(const std::string& directory) const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // A write that changes something renames a new file over the old one, so an unchanged inode
  // number shows that the file was not replaced. A file that cannot be examined gives 0, because
  // info starts zeroed.
  static ino_t Inode(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_ino;
  }


  // Has to be declared before windir_, whose initializer uses its path; members are also destroyed
  // in reverse, so the variable goes before the directory.
  TempDir dir_;
  ScopedEnv windir_{"WIN16_WINDIR", dir_.path().c_str()};
};

TEST_F(ProfileTest, ReadingRules) {
  // Six bytes with a NUL in front and an '=' in the middle, so a line of it looks like an entry
  // with an unprintable name.
  const std::string junk = Bytes("\x00\xff\xfe=\x01\x7f", 6);
  struct Case {
    const char* what;
    std::string file;
    const char* section;
    const char* key;
    const char* expected;
  };
  // Names are trimmed on both sides of the comparison: the header "[ Desktop ]" answers to "
  // Desktop". Only the first section of a name counts, so y=3 under the second [A] is not found.
  // Quotes go only as one matching pair around the whole value: ""a"" gives "a" with its inner
  // quotes, while "a' stays as it is.
  const Case cases[] = {
      {"names ignore case", "[Desktop]\nSpeed=5\n", "dESKTOP", "SPEED", "5"},
      {"blanks trimmed", " \t[ Desktop ] \t\n\t Speed \t=  fast lane \t\n", " Desktop", "Speed ",
       "fast lane"},
      {"first duplicate section", "[a]\nx=1\n[b]\n[A]\nx=2\ny=3\n", "a", "x", "1"},
      {"later duplicate section unseen", "[a]\nx=1\n[b]\n[A]\nx=2\ny=3\n", "a", "y", kDefault},
      {"first duplicate key", "[a]\nx=1\n X =2\n", "a", "x", "1"},
      {"missing section", "[a]\nx=1\n", "b", "x", kDefault},
      {"missing key", "[a]\nx=1\n", "a", "y", kDefault},
      {"key of the next section", "[a]\n[b]\nx=1\n", "a", "x", kDefault},
      {"empty value is a value", "[a]\nx=\n", "a", "x", ""},
      {"value keeps later '='", "[a]\nx=b=c\n", "a", "x", "b=c"},
      {"byte-order mark", "\xEF\xBB\xBF[a]\r\nx=1\r\n", "a", "x", "1"},
      {"CR LF", "[a]\r\nx=1\r\ny=2\r\n", "a", "x", "1"},
      {"LF", "[a]\nx=1\ny=2\n", "a", "y", "2"},
      {"lines before the first section", "x=0\r\n; note\r\n[a]\r\nx=1\r\n", "a", "x", "1"},
      {"keys before the first section belong nowhere", "x=0\n[a]\n", "a", "x", kDefault},
      {"no final line end", "[a]\nx=1\ny=last", "a", "y", "last"},
      {"a CR at the end of the file ends its line", "[a]\nx=1\ny=last\r", "a", "y", "last"},
      {"comment lines", "[a]\n;x=1\n  ;y=1\nx=2\n", "a", "x", "2"},
      {"indented comment is no key", "[a]\n  ;y=1\n", "a", ";y", kDefault},
      {"lines without '='", "[a]\njust words\nx=2\n", "a", "just words", kDefault},
      {"text after the header", "[a] ; note\nx=1\n", "a", "x", "1"},
      {"NUL ends a value", Bytes("[a]\nx=ab\0cd\n", 12), "a", "x", "ab"},
      {"junk lines around", junk + "\n[a]\n" + junk + "\n" + junk + "[b]\nx=7\n" + junk, "a", "x",
       "7"},
      {"header after junk on its line is none", junk + "[a]\nx=7\n", "a", "x", kDefault},
      {"double quotes dropped", "[a]\nx=\"/home/anna/Quotes\"\n", "a", "x", "/home/anna/Quotes"},
      {"single quotes dropped", "[a]\nx = 'two words' \n", "a", "x", "two words"},
      {"only one pair dropped", "[a]\nx=\"\"a\"\"\n", "a", "x", "\"a\""},
      {"quoted blanks kept", "[a]\nx=\" a \"\n", "a", "x", " a "},
      {"empty quotes", "[a]\nx=''\n", "a", "x", ""},
      {"unpaired quotes kept", "[a]\nx=\"a'\n", "a", "x", "\"a'"},
      {"a lone quote kept", "[a]\nx=\"\n", "a", "x", "\""},
  };
  // The cases overwrite one file in quick succession, so a read that relied on an earlier parse of
  // test.ini would return a previous case's value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("test.ini", c.file);
    EXPECT_EQ(Read(c.section, c.key), c.expected);
  }
}

TEST_F(ProfileTest, UnusableFilesGiveTheDefault) {
  // Only C is mapped, which leaves the Q: name in the list without a directory.
  ScopedEnv drives("WIN16_DRIVES", ("C=" + dir_.path()).c_str());
  dir_.MakeDir("folder.ini");
  std::string fifo = dir_ / "pipe.ini";
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here; the
  // read has to give the default instead of hanging.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const char* files[] = {"missing.ini", "folder.ini", "pipe.ini", "Q:\\test.ini", "", ".", nullptr};
  for (const char* file : files) {
    SCOPED_TRACE(file ? file : "(null)");
    EXPECT_EQ(Read("a", "x", file), kDefault);
    EXPECT_EQ(GetPrivateProfileInt("a", "x", 42, file), 42);
  }
}

TEST_F(ProfileTest, ValuesAreCutToTheBuffer) {
  dir_.Write("test.ini", "[a]\nx=abcdef\n");
  struct Case {
    INT size;
    const char* from;  // null: the value, else this default
    const char* expected;
  };
  // The size includes the terminating NUL: 6 bytes hold "abcde", and 7 are needed for all of
  // "abcdef". The last case cuts the default in the same way, "xyzzy" to "xy" in 3 bytes.
  const Case cases[] = {
      {1, nullptr, ""},     {2, nullptr, "a"},     {6, nullptr, "abcde"},
      {7, nullptr, "abcdef"}, {15, nullptr, "abcdef"}, {3, "xyzzy", "xy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    // In the cases that read the stored value the default passed is null, which must do no harm
    // when the key exists.
    INT copied = GetPrivateProfileString("a", c.from ? "missing" : "x", c.from, buffer, c.size,
                                         "test.ini");
    EXPECT_EQ(copied, static_cast<INT>(std::strlen(c.expected)));
    EXPECT_STREQ(buffer, c.expected);
    // The filler from position size onwards shows that nothing was written past the end the caller
    // gave.
    for (size_t i = static_cast<size_t>(c.size); i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#');
  }
  char untouched = '#';
  // With a size of zero or less there is no room even for the NUL, so the buffer must stay as it
  // was and the count is 0.
  EXPECT_EQ(GetPrivateProfileString("a", "x", "", &untouched, 0, "test.ini"), 0);
  EXPECT_EQ(GetPrivateProfileString("a", "x", "", &untouched, -5, "test.ini"), 0);
  EXPECT_EQ(untouched, '#');
  EXPECT_EQ(GetPrivateProfileString("a", "x", "", nullptr, 10, "test.ini"), 0);
}

// With a null key the result is the section's key names, each ended by a NUL, with one more NUL
// after the last. The comment line, the second spelling of "one", the line without '=' and the
// nameless entry are left out, which leaves One and Two.
TEST_F(ProfileTest, NullKeyListsTheKeys) {
  dir_.Write("test.ini",
             "[a]\nOne=1\n;Skip=0\nTwo = 2\none=dup\nplain words\n=nameless\n[b]\nThree=3\n");
  struct Case {
    INT size;
    INT returned;
    std::string expected;  // the whole buffer up to `size`
  };
  // The full list takes 9 bytes: "One" and "Two" with a NUL each make 8, which is the count
  // returned, and the closing NUL is not counted. With 8 bytes the last name is cut to "Tw" so
  // that both final NULs still fit, and the count is 6.
  const Case cases[] = {
      {9, 8, Bytes("One\0Two\0\0", 9)},
      {8, 6, Bytes("One\0Tw\0\0", 8)},  // cut: the last name shortened, two NULs
      {5, 3, Bytes("One\0\0", 5)},
      {2, 0, Bytes("\0\0", 2)},
      {1, 0, Bytes("\0", 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(GetPrivateProfileString("A", nullptr, kDefault, buffer, c.size, "test.ini"),
              c.returned);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(c.size)), c.expected);
    // The byte just after the stated size still holds the filler.
    EXPECT_EQ(buffer[c.size], '#');
  }
  // An absent section and an absent file both give an empty list, that is two NULs and a count of
  // 0; the default text is not copied.
  for (const char* file : {"test.ini", "missing.ini"}) {
    char buffer[8] = "#######";
    EXPECT_EQ(GetPrivateProfileString("none", nullptr, kDefault, buffer, sizeof buffer, file), 0);
    EXPECT_EQ(std::string(buffer, 3), Bytes("\0\0#", 3));
  }
}

TEST_F(ProfileTest, IntegerReader) {
  struct Case {
    const char* value;  // null: no such key
    INT expected;
  };
  // Results are 16-bit. A number is first limited to the range -32768 to 65535 and then read as
  // signed: 65535 becomes -1, 32768 becomes -32768, and 70000 is limited to 65535 and so gives -1
  // rather than the 4464 that plain wrapping would give. Text without leading digits gives 0, but
  // an empty value gives the default.
  const Case cases[] = {
      {"42", 42},       {" \t-17 ", -17},  {"+8", 8},       {"007", 7},      {"50ms", 50},
      {"1 2", 1},       {"0x1F", 0},       {"abc", 0},      {"-", 0},        {"- 5", 0},
      {"", 99},         {nullptr, 99},     {"32767", 32767}, {"-32768", -32768},
      {"65535", -1},    {"-1", -1},        {"32768", -32768}, {"70000", -1},
      {"-40000", -32768}, {"99999999999999999999999", -1}, {"-99999999999999999999", -32768},
      {"\"50\"", 50},   {"'-3'", -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(missing)");
    dir_.Write("test.ini", c.value ? std::string("[a]\nn=") + c.value + "\n" : "[a]\n");
    EXPECT_EQ(GetPrivateProfileInt("a", "n", 99, "test.ini"), c.expected);
  }
  // The literal is split after \0 because "\034" would be read as one octal escape. The 12 bytes
  // are the header line, "n=12", the NUL and "34" with its line end; the number stops at the NUL.
  dir_.Write("test.ini", Bytes("[a]\nn=12\0" "34\n", 12));
  EXPECT_EQ(GetPrivateProfileInt("a", "n", 99, "test.ini"), 12);
  EXPECT_EQ(GetPrivateProfileInt("a", nullptr, 99, "test.ini"), 99);
}

TEST_F(ProfileTest, FileNamesResolve) {
  // Bare names live in the Windows directory, matched without regard to case.
  dir_.Write("Control.INI", "[a]\nx=control\n");
  EXPECT_EQ(Read("a", "x", "control.ini"), "control");
  // The third spelling must reach the same file: the new line appears in Control.INI with that
  // file's own LF, and no second file is made.
  ASSERT_EQ(WritePrivateProfileString("a", "y", "2", "CONTROL.ini"), TRUE);
  EXPECT_EQ(dir_.Read("Control.INI"), "[a]\nx=control\ny=2\n");

  // The profile calls without a file name use win.ini there.
  ASSERT_EQ(WriteProfileString("s", "k", "v"), TRUE);
  // A file that did not exist gets CR LF line ends.
  EXPECT_EQ(dir_.Read("win.ini"), "[s]\r\nk=v\r\n");
  char buffer[8];
  EXPECT_EQ(GetProfileString("S", "K", "", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "v");
  ASSERT_EQ(WriteProfileString("s", "n", "-3"), TRUE);
  EXPECT_EQ(GetProfileInt("s", "n", 0), -3);

  // Other names go through the path map, as do the Windows directory's own.
  ScopedEnv drives("WIN16_DRIVES", ("C=" + dir_.path()).c_str());
  dir_.Write("Sub/Deep.ini", "[a]\nx=deep\n");
  EXPECT_EQ(Read("a", "x", "c:\\sub\\DEEP.INI"), "deep");
  EXPECT_EQ(Read("a", "x", (dir_ / "Sub/Deep.ini").c_str()), "deep");
  char windows[256];
  ASSERT_GT(GetWindowsDirectory(windows, sizeof windows), 0);
  // The directory that GetWindowsDirectory reports and the place of bare names have to agree: what
  // is written through the full path is read back by name alone, in other letter case.
  ASSERT_EQ(WritePrivateProfileString("a", "x", "1", (std::string(windows) + "\\round.ini").c_str()),
            TRUE);
  EXPECT_EQ(Read("a", "x", "ROUND.INI"), "1");

  // A bare name and a path find a file by the same rule: the path map's,
  // which folds the case of letters beyond ASCII too.
  dir_.Write("\xC3\x9C" "ber.ini", "[a]\nx=umlaut\n");  // "Über.ini"
  // The literal is split because b and e are hex digits and would be taken into the \xBC escape.
  EXPECT_EQ(Read("a", "x", "\xC3\xBC" "ber.ini"), "umlaut");
  EXPECT_EQ(Read("a", "x", "c:\\\xC3\xBC" "BER.INI"), "umlaut");
}

// Each write against one file full of things a careless rewrite loses.
TEST_F(ProfileTest, WritesChangeOnlyWhatTheyMust) {
  // Holds a byte-order mark, a comment above the first section, an indented key and blanks behind
  // a value.
  const std::string head = "\xEF\xBB\xBF; top comment\r\n[First]\r\n  Alpha = one  \r\n";
  // Adds a line without '=', a value with a NUL and high bytes, a section whose header alone ends
  // in LF, and a last line with no line end. A rewrite that parsed and reprinted the file would
  // alter several of these.
  const std::string rest = "junk without equals\r\n" + Bytes("bin=\0\xff\x01\r\n", 9) +
                           "\r\n[Second]\nbeta=2\r\n[Third]\r\ngamma=3";
  const std::string base = head + rest;
  struct Case {
    const char* what;
    const char* section;
    const char* key;
    const char* value;
    std::string expected;
    const char* read_back;  // the value read afterwards
  };
  // A replaced line keeps its indentation, the spelling of its key and the blanks around '=',
  // while the value is trimmed and the old trailing blanks go. An added key goes before the blank
  // line that separates the sections. A new section first completes the unfinished last line and
  // then adds a blank line, hence the two CR LF pairs before [Fourth].
  const Case cases[] = {
      {"replace", "first", "ALPHA", " uno ",
       "\xEF\xBB\xBF; top comment\r\n[First]\r\n  Alpha = uno\r\n" + rest, "uno"},
      {"add key after the last non-blank line", "First", "Delta", "4",
       head + "junk without equals\r\n" + Bytes("bin=\0\xff\x01\r\n", 9) +
           "Delta=4\r\n\r\n[Second]\nbeta=2\r\n[Third]\r\ngamma=3",
       "4"},
      {"add key after a last line without line end", "Third", "new", "x",
       base + "\r\nnew=x\r\n", "x"},
      {"add section", "Fourth", "k", "v", base + "\r\n\r\n[Fourth]\r\nk=v\r\n", "v"},
      {"delete key", "Second", "beta", nullptr,
       head + "junk without equals\r\n" + Bytes("bin=\0\xff\x01\r\n", 9) +
           "\r\n[Second]\n[Third]\r\ngamma=3",
       kDefault},
      {"delete section", "FIRST", nullptr, nullptr,
       "\xEF\xBB\xBF; top comment\r\n[Second]\nbeta=2\r\n[Third]\r\ngamma=3", nullptr},
      {"delete the last section", "Third", nullptr, nullptr,
       head + "junk without equals\r\n" + Bytes("bin=\0\xff\x01\r\n", 9) +
           "\r\n[Second]\nbeta=2\r\n",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir_.Write("test.ini", base);
    ASSERT_EQ(WritePrivateProfileString(c.section, c.key, c.value, "test.ini"), TRUE);
    EXPECT_EQ(dir_.Read("test.ini"), c.expected);
    // The section deletions have no key to read back; a null key would ask for a list of names
    // instead.
    if (c.key != nullptr) {
      EXPECT_EQ(Read(c.section, c.key), c.read_back);
    }
    EXPECT_EQ(Listing(dir_.path()), std::set<std::string>{"test.ini"});
  }
}

TEST_F(ProfileTest, WritesThatChangeNothingLeaveTheFile) {
  const std::string base = "[a]\r\nx = 1\r\n[b]\r\n";
  std::string path = dir_.Write("test.ini", base);
  ino_t before = Inode(path);
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // The values are compared after trimming, so " 1\t" equals the stored 1. Deleting a key or
  // section that is not there, and the call with three nulls, also count as success with nothing
  // to write.
  const Case cases[] = {
      {"a", "x", "1"}, {" A ", "X", " 1\t"}, {"a", "y", nullptr},
      {"c", "x", nullptr}, {"c", nullptr, nullptr}, {nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.section ? c.section : "(null)") << "/"
                                      << (c.key ? c.key : "(null)"));
    EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, "test.ini"), TRUE);
    EXPECT_EQ(dir_.Read("test.ini"), base);
    EXPECT_EQ(Inode(path), before);  // a rewrite would have renamed a new file in
  }
  // A deletion in a file that does not exist has already been achieved, so it succeeds and must
  // not create the file.
  EXPECT_EQ(WritePrivateProfileString("a", "x", nullptr, "absent.ini"), TRUE);
  EXPECT_EQ(WritePrivateProfileString(nullptr, nullptr, nullptr, "absent.ini"), TRUE);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "absent.ini"));
}

TEST_F(ProfileTest, LineEndsAndDuplicatesOnWrite) {
  struct Case {
    const char* what;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  };
  // Added lines take the line end the file already uses, and CR LF when it shows none, as with a
  // lone "[a]". Setting a key changes only the first copy, the one a read would find. Deleting
  // removes every copy in the section, or every section of the name, since otherwise an older
  // duplicate would become the visible one.
  const Case cases[] = {
      {"new file", "", "s", "k", "v", "[s]\r\nk=v\r\n"},
      {"LF file", "[a]\nx=1\n", "a", "y", "2", "[a]\nx=1\ny=2\n"},
      {"LF file, new section", "[a]\nx=1\n", "b", "y", "2", "[a]\nx=1\n\n[b]\ny=2\n"},
      {"no blank line doubled", "[a]\nx=1\n\n", "b", "y", "2", "[a]\nx=1\n\n[b]\ny=2\n"},
      {"header without line end", "[a]", "a", "x", "1", "[a]\r\nx=1\r\n"},
      {"a final CR gets its LF", "[a]\r\nx=1\r", "a", "y", "2", "[a]\r\nx=1\r\ny=2\r\n"},
      {"a final CR gets its LF, new section", "[a]\r\nx=1\r", "b", "y", "2",
       "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n"},
      {"only a byte-order mark", "\xEF\xBB\xBF", "s", "k", "v", "\xEF\xBB\xBF[s]\r\nk=v\r\n"},
      {"first duplicate written", "[a]\nx=1\n[A]\nx=2\n", "a", "x", "9", "[a]\nx=9\n[A]\nx=2\n"},
      {"every copy of a key deleted", "[a]\nx=1\nX=2\ny=3\n", "a", "x", nullptr, "[a]\ny=3\n"},
      {"every copy of a section deleted", "[a]\nx=1\n[b]\n[A]\nx=2\n", "a", nullptr, nullptr,
       "[b]\n"},
      {"empty value written", "[a]\nx=1\n", "a", "x", "", "[a]\nx=\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The "new file" case has no content to write, so the file of the case before must be gone.
    std::filesystem::remove(dir_ / "test.ini");
    if (!c.before.empty()) dir_.Write("test.ini", c.before);
    ASSERT_EQ(WritePrivateProfileString(c.section, c.key, c.value, "test.ini"), TRUE);
    EXPECT_EQ(dir_.Read("test.ini"), c.after);
  }
  // After a deletion the duplicate does not show through.
  dir_.Write("test.ini", "[a]\nx=1\nX=2\n[A]\nx=3\n");
  // Both copies in the first section go. The x=3 below the second header is not found either,
  // because reading stops at the first section of a name.
  ASSERT_EQ(WritePrivateProfileString("a", "x", nullptr, "test.ini"), TRUE);
  EXPECT_EQ(Read("a", "x"), kDefault);
}

TEST_F(ProfileTest, RefusesWritesThatWouldInjectLines) {
  const std::string base = "[s]\r\nk=old\r\n";
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // Each of these would read back as something other than what was given: a ']' ends the header
  // early, an '=' moves the start of the value, a key beginning with '[' or ';' turns into a
  // header or a comment, and a line end starts a new line. Names are judged after trimming, so "
  // ;k" and " \t" are refused too. A bare CR as a value is refused, not trimmed away.
  const Case cases[] = {
      {"a]b", "k", "v"},  {"a\nb", "k", "v"},    {"a\rb", "k", "v"},  {" ", "k", "v"},
      {nullptr, "k", "v"}, {"s", "k=x", "v"},    {"s", "k\n", "v"},   {"s", "k\rx", "v"},
      {"s", "[k", "v"},   {"s", " ;k", "v"},     {"s", "", "v"},      {"s", " \t", "v"},
      {"s", "k", "v\r\n[evil]"}, {"s", "k", "v\n"}, {"s", "k", "\r"}, {"a]b", nullptr, nullptr},
  };
  // Written once for the whole loop, as no case may change it; a write that slipped through would
  // also show in the cases after it.
  std::string path = dir_.Write("test.ini", base);
  for (const Case& c : cases) {
    // PrintToString escapes line ends, which keeps the trace of these arguments readable.
    SCOPED_TRACE(::testing::Message() << testing::PrintToString(c.section ? c.section : "(null)")
                                      << " " << testing::PrintToString(c.key ? c.key : "(null)")
                                      << " " << testing::PrintToString(c.value ? c.value : ""));
    EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, "test.ini"), FALSE);
    EXPECT_EQ(dir_.Read("test.ini"), base);
  }
  EXPECT_EQ(WritePrivateProfileString("s", "k", "v", nullptr), FALSE);
}

TEST_F(ProfileTest, FailedWritesLeaveEverythingAsItWas) {
  const std::string base = "[s]\r\nk=old\r\n";
  ScopedEnv drives("WIN16_DRIVES", ("C=" + dir_.path()).c_str());
  dir_.Write("plain", "not a directory");
  dir_.MakeDir("folder.ini");
  // The link's target lies in a directory that does not exist, so following the link leads to no
  // place where a file could be made.
  ASSERT_EQ(symlink("nowhere/target.ini", (dir_ / "dangling.ini").c_str()), 0);
  std::string fifo = dir_ / "pipe.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // In turn: a regular file used as a directory, a missing directory, an unmapped drive, a
  // directory in place of the file, the dangling link and a FIFO.
  const std::string files[] = {dir_ / "plain/x.ini", dir_ / "nodir/x.ini", "Q:\\x.ini",
                               "folder.ini", "dangling.ini", "pipe.ini"};
  std::set<std::string> before = Listing(dir_.path());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", file.c_str()), FALSE);
    EXPECT_EQ(Listing(dir_.path()), before);
  }
  EXPECT_EQ(dir_.Read("plain"), "not a directory");

  // A write that fails halfway (here: past the file-size limit, which holds
  // for a privileged process too) leaves the original and no temporary.
  dir_.Write("test.ini", base);
  before = Listing(dir_.path());
  // At 256 KB the value alone is four times the 64 KB limit set below, so the replacement cannot
  // be completed.
  std::string big(256 * 1024, 'v');
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // Only the soft limit is lowered; an unprivileged process may raise that again, but not a
  // lowered hard limit.
  small.rlim_cur = 64 * 1024;
  // Ignoring SIGXFSZ makes the oversized write fail with an error that the writer can report; by
  // default the signal would end the test process.
  sighandler_t old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  BOOL written = WritePrivateProfileString("s", "k", big.c_str(), "test.ini");
  // The limit covers the whole process, the test's own output included, so it is lifted before
  // anything is checked.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(written, FALSE);
  EXPECT_EQ(dir_.Read("test.ini"), base);
  EXPECT_EQ(Listing(dir_.path()), before);
}

TEST_F(ProfileTest, AWriteThatFailsAtAnyStepLeavesTheOldFileAndSaysSo) {
  namespace wt = win16::testing;
  const std::string base = "[s]\r\nk=old\r\n; kept\r\n";
  dir_.Write("test.ini", base);
  std::set<std::string> before = Listing(dir_.path());
  // The four steps before the change takes effect: up to and including a failed rename, the old
  // file is still the one under the name.
  for (wt::IoStep step : {wt::IoStep::kCreate, wt::IoStep::kWrite, wt::IoStep::kFlush,
                          wt::IoStep::kRename}) {
    SCOPED_TRACE(static_cast<int>(step));
    wt::FailNthIo(step, 1);
    EXPECT_EQ(WritePrivateProfileString("s", "k", "new", "test.ini"), FALSE);
    // The fault is cleared before the checks, so that it cannot reach the file access they do.
    wt::ClearIoFaults();
    EXPECT_EQ(dir_.Read("test.ini"), base);
    EXPECT_EQ(Listing(dir_.path()), before) << "no replacement file is left";
  }
  // The same write goes through without a fault, which shows that the refusals above came from the
  // injected failures.
  EXPECT_EQ(WritePrivateProfileString("s", "k", "new", "test.ini"), TRUE);
  EXPECT_EQ(Read("s", "k"), "new");
}

// Once the replacement is renamed into place the change is made: a
// directory that cannot be synced then is said on standard error, and the
// write succeeds.
TEST_F(ProfileTest, ADirectorySyncThatFailsAfterTheRenameIsALineNotAFailure) {
  namespace wt = win16::testing;
  dir_.Write("test.ini", "[s]\nk=old\n");
  wt::FailNthIo(wt::IoStep::kSyncDirectory, 1);
  ::testing::internal::CaptureStderr();
  // The result is kept and checked later, once the capture of standard error has ended. FALSE here
  // would tell the caller that the old value is still in place, although the new one can already
  // be read.
  BOOL written = WritePrivateProfileString("s", "k", "new", "test.ini");
  std::string said = ::testing::internal::GetCapturedStderr();
  wt::ClearIoFaults();
  EXPECT_EQ(written, TRUE);
  EXPECT_EQ(dir_.Read("test.ini"), "[s]\nk=new\n");
  EXPECT_NE(said.find("test.ini was replaced, but its directory could not be synced"),
            std::string::npos) << said;
  EXPECT_EQ(Listing(dir_.path()), (std::set<std::string>{"test.ini"}));
}

// A writer killed while it writes its replacement (here by the file-size
// limit's own signal, in the middle of a write) leaves no file behind:
// the replacement has no name until it is complete.
TEST_F(ProfileTest, AWriterKilledWhileItWritesLeavesNoFile) {
  const std::string base = "[s]\nk=old\n";
  dir_.Write("test.ini", base);
  // The limit and the signal end a whole process, so the write is done in a child.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    prctl(PR_SET_DUMPABLE, 0);  // no core file
    // Restores the default action, in case the parent ignored the signal: an ignored signal stays
    // ignored across fork, and the write would merely fail.
    signal(SIGXFSZ, SIG_DFL);
    struct rlimit small = {64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &small);
    std::string big(256 * 1024, 'v');
    WritePrivateProfileString("s", "k", big.c_str(), "test.ini");
    // Reached only when the limit did not kill the child; the check on the signal below then
    // fails.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "killed in its write";
  EXPECT_EQ(Listing(dir_.path()), (std::set<std::string>{"test.ini"}));
  EXPECT_EQ(dir_.Read("test.ini"), base);
}

// Replacement files that writers killed between naming and renaming them
// left behind are removed by the next write, unless a live writer holds
// one; names of any other form are not the writer's.
TEST_F(ProfileTest, TheNextWriteRemovesReplacementsNoLiveWriterHolds) {
  dir_.Write("test.ini", "[s]\nk=old\n");
  // These have the writer's form, ".profile-" and six letters or digits, and no process holds a
  // lock on them.
  const std::string stale[] = {".profile-a1B2c3", ".profile-ZZZZZZ"};
  for (const std::string& name : stale) dir_.Write(name, "[s]\nk=half");
  // All of these must survive. Held00 has the right form but is locked; the next four have too few
  // characters, too many, an underscore, or no leading dot; the last two have the right form but
  // are a directory and a symbolic link.
  const std::string others[] = {".profile-Held00", ".profile-abc", ".profile-abcdefg",
                                ".profile-ab_c12", "profile-abc123", ".profile-dir000",
                                ".profile-link00"};
  dir_.Write(".profile-Held00", "[s]\nk=being written");
  for (const char* name : {".profile-abc", ".profile-abcdefg", ".profile-ab_c12", "profile-abc123"}) {
    dir_.Write(name, "not the writer's");
  }
  dir_.MakeDir(".profile-dir000");
  ASSERT_EQ(symlink("test.ini", (dir_ / ".profile-link00").c_str()), 0);
  // A live writer's lock: another open file of this process conflicts too.
  int held = open((dir_ / ".profile-Held00").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // The lock belongs to this open descriptor and lasts until the close below, so it is held
  // throughout the write under test.
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  ASSERT_EQ(WritePrivateProfileString("s", "k", "new", "test.ini"), TRUE);
  close(held);
  std::set<std::string> expected(std::begin(others), std::end(others));
  expected.insert("test.ini");
  EXPECT_EQ(Listing(dir_.path()), expected);
  EXPECT_EQ(Read("s", "k"), "new");
  // The link refers to test.ini by name, so it shows the new contents after the file behind that
  // name has been replaced.
  EXPECT_EQ(dir_.Read(".profile-link00"), dir_.Read("test.ini")) << "the link still points there";
}

// SIGKILL at any moment of the save of a large profile: the profile is
// always the old or the new one whole, a kill leaves at most one
// replacement file, and the next save leaves none.
TEST_F(ProfileTest, KillsDuringTheSavesOfALargeProfileLeaveNothingForLong) {
  // Over 2 MB of filler stands before the small section that changes, so a save takes long enough
  // for a kill to land inside it.
  std::string filler = "[big]\n";
  for (int i = 0; filler.size() < (size_t{2} << 20); ++i) {
    filler += "key" + std::to_string(i) + "=" + std::string(60, 'x') + "\n";
  }
  dir_.Write("control.ini", filler + "[s]\nk=0\n");
  auto save = [](int value) {
    return WritePrivateProfileString("s", "k", std::to_string(value).c_str(), "control.ini");
  };
  double started = testsupport::MonotonicSeconds();
  ASSERT_EQ(save(1), TRUE);
  // The time of one undisturbed save sets the scale for the delays below, so the kills fall among
  // saves on slow and fast machines alike.
  double one_save = testsupport::MonotonicSeconds() - started;
  constexpr int kKills = 20;
  // A fixed seed gives the same sequence of delay factors in each run.
  unsigned seed = 20;
  for (int kill_number = 0; kill_number < kKills; ++kill_number) {
    SCOPED_TRACE(kill_number);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The loop has no end of its own; the child saves until SIGKILL stops it.
      for (int value = 2;; ++value) save(value);
    }
    // The factor runs from 1.00 to 3.99 saves: with a save of 10 ms the kill comes 10 to 39.9 ms
    // after the fork.
    usleep(static_cast<useconds_t>(one_save * 1e6 * (1 + rand_r(&seed) % 300 / 100.0)));
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    std::set<std::string> names = Listing(dir_.path());
    // Leftovers must not add up over the 20 kills, so the bound stays at two names in each round.
    EXPECT_LE(names.size(), 2u) << "control.ini and at most one replacement";
    std::string text = dir_.Read("control.ini");
    ASSERT_EQ(text.substr(0, filler.size()), filler) << "torn";
    // Which value was saved last is unknown, so only the fixed start of the last section is
    // compared, and then the final line end, which a file cut short would lack.
    EXPECT_EQ(text.substr(filler.size(), 6), "[s]\nk=");
    EXPECT_EQ(text.back(), '\n');
  }
  ASSERT_EQ(save(0), TRUE);
  EXPECT_EQ(Listing(dir_.path()), (std::set<std::string>{"control.ini"}));
}

TEST_F(ProfileTest, TwoProgramsWritingAtOnceLoseNothing) {
  // Each writes its own key 150 times and a shared one; without taking
  // turns one would replace the file with a copy read before the other's
  // change, and that change would be lost.
  dir_.Write("test.ini", "[s]\n");
  constexpr int kWrites = 150;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      std::string key = c == 0 ? "first" : "second";
      bool ok = true;
      for (int i = 1; i <= kWrites; ++i) {
        std::string value = std::to_string(i);
        // The results are combined with &=, so one failed write is remembered while the remaining
        // writes still run.
        ok &= WritePrivateProfileString("s", key.c_str(), value.c_str(), "test.ini") == TRUE;
        ok &= WritePrivateProfileString("s", "shared", (key + value).c_str(), "test.ini") == TRUE;
      }
      // Leaving through _exit skips the destructors, the fixture's among them, which belong to the
      // parent and its temporary directory.
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every write succeeded";
  }
  EXPECT_EQ(Read("s", "first"), std::to_string(kWrites));
  EXPECT_EQ(Read("s", "second"), std::to_string(kWrites));
  std::string shared = Read("s", "shared");
  // Each program's last write of the shared key carries 150, and the last write of all is one of
  // those two.
  EXPECT_TRUE(shared == "first150" || shared == "second150") << shared;
  std::string text = dir_.Read("test.ini");
  // The header and the keys first, second and shared make four lines; more would mean that a key
  // was added twice.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
}

// Unreadable files, read-only files and directories the writer may not
// change.
TEST_F(ProfileTest, PermissionBitsAreRespected) {
  if (testsupport::RunningAsRoot()) GTEST_SKIP() << "permission bits do not stop a privileged process";
  const std::string base = "[s]\r\nk=old\r\n";
  std::string unreadable = dir_.Write("unreadable.ini", base);
  // The file may be written but not read. A write must be refused, because a replacement made
  // without the old contents would lose them.
  chmod(unreadable.c_str(), 0200);
  EXPECT_EQ(Read("s", "k", "unreadable.ini"), kDefault);
  EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "unreadable.ini"), FALSE);
  // Reading is allowed again so that the test can compare the bytes.
  chmod(unreadable.c_str(), 0600);
  EXPECT_EQ(dir_.Read("unreadable.ini"), base);

  std::string read_only = dir_.Write("read-only.ini", base);
  // Renaming a replacement over a file needs permission on the directory only, so the kernel would
  // not stop this write; the writer has to respect the file's own mode.
  chmod(read_only.c_str(), 0444);
  EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "read-only.ini"), FALSE);
  EXPECT_EQ(dir_.Read("read-only.ini"), base);

  std::string locked = dir_.MakeDir("locked");
  dir_.Write("locked/test.ini", base);
  // The directory can be read and entered, but no name in it can be made or renamed. That blocks
  // the replacement of an existing file as well as a new one.
  chmod(locked.c_str(), 0500);
  EXPECT_EQ(WritePrivateProfileString("s", "k", "v", (locked + "/test.ini").c_str()), FALSE);
  EXPECT_EQ(WritePrivateProfileString("s", "k", "v", (locked + "/new.ini").c_str()), FALSE);
  // Without write permission on the directory the file in it could not be deleted afterwards.
  chmod(locked.c_str(), 0700);
  EXPECT_EQ(dir_.Read("locked/test.ini"), base);
  EXPECT_EQ(Listing(locked), std::set<std::string>{"test.ini"});
}

TEST_F(ProfileTest, KeepsPermissionsAndFollowsLinks) {
  std::string path = dir_.Write("test.ini", "[s]\nk=1\n");
  // The replacement is a new file, so the old mode has to be carried over to it explicitly.
  chmod(path.c_str(), 0640);
  ASSERT_EQ(WritePrivateProfileString("s", "k", "2", "test.ini"), TRUE);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  // The mask takes all group and other bits from a new file, leaving 0600. It applies to the whole
  // process and is put back before the first assertion that could end the test.
  mode_t old_mask = umask(077);
  BOOL created = WritePrivateProfileString("s", "k", "1", "fresh.ini");
  umask(old_mask);
  ASSERT_EQ(created, TRUE);
  ASSERT_EQ(stat((dir_ / "fresh.ini").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  std::string target = dir_.Write("real/target.ini", "[s]\nk=1\n");
  ASSERT_EQ(symlink("real/target.ini", (dir_ / "link.ini").c_str()), 0);
  ASSERT_EQ(WritePrivateProfileString("s", "k", "linked", "link.ini"), TRUE);
  // Uses lstat to look at the link itself: renaming over link.ini would have turned it into a
  // regular file and left the target at its old value.
  ASSERT_EQ(lstat((dir_ / "link.ini").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(TempDir::ReadFile(target), "[s]\nk=linked\n");
  // The replacement is made beside the target, so this directory also has to be free of leftovers.
  EXPECT_EQ(Listing(dir_ / "real"), std::set<std::string>{"target.ini"});
  EXPECT_EQ(Read("s", "k", "link.ini"), "linked");
}

TEST_F(ProfileTest, EntriesAreWrittenInOneReplacementOrNotAtAll) {
  const std::string before =
      "; kept\r\n[a]\r\nx=1\r\n\r\n[s]\r\nk=old\r\n; inside\r\ngone=1\r\njunk line\r\n\r\n[b]\r\ny=2\r\n";
  std::string path = dir_.Write("test.ini", before);
  // The entries act in order, so the second "k" wins and the line reads "newer" in its old place.
  // "gone" is removed, and "added" goes after the section's last non-blank line, which is the junk
  // line.
  const PROFILEENTRY entries[] = {{"k", "new"}, {"gone", nullptr}, {"added", "3"}, {"k", "newer"}};
  ASSERT_EQ(WritePrivateProfileEntries("s", entries, 4, "test.ini"), TRUE);
  EXPECT_EQ(dir_.Read("test.ini"),
            "; kept\r\n[a]\r\nx=1\r\n\r\n[s]\r\nk=newer\r\n; inside\r\njunk line\r\n"
            "added=3\r\n\r\n[b]\r\ny=2\r\n");
  const std::string after = dir_.Read("test.ini");
  std::set<std::string> listing = Listing(dir_.path());

  // One refused entry refuses them all, whatever its place.
  const PROFILEENTRY refused[][2] = {{{"k", "v"}, {"k2", "two\nlines"}},
                                     {{"k", "v"}, {nullptr, "v"}},
                                     {{"=k", "v"}, {"k", "v"}}};
  // Taken after the successful batch, so that any later replacement shows as a different number.
  ino_t inode = Inode(path);
  // The faulty entry is second in the first two batches and first in the third. The valid entry
  // beside it must not be written in either order.
  for (const auto& batch : refused) {
    EXPECT_EQ(WritePrivateProfileEntries("s", batch, 2, "test.ini"), FALSE) << batch[1].lpszValue;
    EXPECT_EQ(dir_.Read("test.ini"), after);
    EXPECT_EQ(Inode(path), inode) << "not even rewritten";
  }
  EXPECT_EQ(WritePrivateProfileEntries("s]", entries, 1, "test.ini"), FALSE);
  EXPECT_EQ(WritePrivateProfileEntries(nullptr, entries, 1, "test.ini"), FALSE);

  // Entries that change nothing leave the file alone; a new file is made.
  const PROFILEENTRY same[] = {{"k", "newer"}, {"missing", nullptr}};
  EXPECT_EQ(WritePrivateProfileEntries("s", same, 2, "test.ini"), TRUE);
  EXPECT_EQ(Inode(path), inode);
  // With a count of 0 the entry pointer may be null, and the call succeeds.
  EXPECT_EQ(WritePrivateProfileEntries("s", nullptr, 0, "test.ini"), TRUE);
  EXPECT_EQ(Listing(dir_.path()), listing) << "no temporary file is left";
  // The count is 1, so only the first entry is used and k gets "new", although the same array
  // holds a later "newer".
  ASSERT_EQ(WritePrivateProfileEntries("n", entries, 1, "fresh.ini"), TRUE);
  EXPECT_EQ(dir_.Read("fresh.ini"), "[n]\r\nk=new\r\n");
}

TEST_F(ProfileTest, HugeLinesAndManyLines) {
  const std::string huge(10 * 1024 * 1024, 'x');
  const std::string before = "[a]\r\nblob=" + huge + "\r\nk=1\r\n";
  dir_.Write("test.ini", before);
  EXPECT_EQ(Read("a", "k"), "1");
  // Read's buffer of 256 bytes leaves 255 for the value; the line itself is ten megabytes long.
  EXPECT_EQ(Read("a", "blob"), huge.substr(0, 255));
  ASSERT_EQ(WritePrivateProfileString("a", "k", "2", "test.ini"), TRUE);
  // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of ten megabytes.
  EXPECT_TRUE(dir_.Read("test.ini") == "[a]\r\nblob=" + huge + "\r\nk=2\r\n");

  std::string many = "[a]\n";
  for (int i = 0; i < 200000; ++i) many += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  dir_.Write("test.ini", many);
  // The last of 200,000 keys, so the search has to pass all the others, and it ignores case as it
  // does in a small file.
  EXPECT_EQ(Read("a", "K199999"), "199999");
  // Key 31000 is used because its value fits a signed 16-bit result; 199999 would be limited and
  // come back as -1.
  EXPECT_EQ(GetPrivateProfileInt("a", "k31000", 0, "test.ini"), 31000);
}

}  // namespace
