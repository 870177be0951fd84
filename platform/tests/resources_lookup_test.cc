// Finding resources at run time: the program's own (compiled from
// tools/rc/testdata/fixture.rc into this test program) and those of a
// module made by the test.
#include <elf.h>
#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resources/dialog_template.h"
#include "resources/registry.h"
#include "resources/resource_table.h"
#include "temp_dir.h"

namespace {

using win16::resources::ProgramInstance;

// The bytes of section `name` of the ELF file at `path`, empty if absent.
std::string ElfSection(const std::string& path, const char* name) {
  // The whole file is read at once, so the bounds checks below all compare against file.size().
  std::string file = testsupport::TempDir::ReadFile(path);
  if (file.size() < sizeof(Elf64_Ehdr)) return {};
  Elf64_Ehdr header;
  std::memcpy(&header, file.data(), sizeof header);
  auto section = [&](size_t index) {
    // Starts zeroed, so a section header that would lie past the end of the file comes back as all
    // zeros instead of stray memory.
    Elf64_Shdr s{};
    size_t at = header.e_shoff + index * header.e_shentsize;
    if (at + sizeof s <= file.size()) std::memcpy(&s, file.data() + at, sizeof s);
    return s;
  };
  // Section names are offsets into a string table that is itself a section. Its index stands in
  // the ELF header, so it has to be looked up before a name can be compared.
  Elf64_Shdr names = section(header.e_shstrndx);
  for (size_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr s = section(i);
    // The offset is checked before strcmp reads there. The terminator behind c_str() stops the
    // comparison even if a name runs to the last byte of the file.
    if (names.sh_offset + s.sh_name < file.size() &&
        std::strcmp(file.c_str() + names.sh_offset + s.sh_name, name) == 0 &&
        s.sh_offset + s.sh_size <= file.size()) {
      // Copies by length, so NUL bytes inside the section survive.
      return file.substr(s.sh_offset, s.sh_size);
    }
  }
  return {};
}

TEST(ResourcesOfTheProgram, ComeFromItsCompiledScriptAndDefinition) {
  HINSTANCE instance = ProgramInstance();
  ASSERT_NE(instance, 0);
  EXPECT_EQ(ProgramInstance(), instance);

  char text[64];
  // The result counts characters without the terminator: 7 for the greeting and its space, 9 for
  // the quoted word and 1 for the line feed make 17.
  EXPECT_EQ(LoadString(instance, 1, text, sizeof text), 17);
  EXPECT_STREQ(text, "Hello, \"fixture\"\n");
  EXPECT_EQ(LoadString(instance, 2, text, sizeof text), 6);
  EXPECT_STREQ(text, "a\tb\\cA");

  HICON icon = LoadIcon(instance, "FIXTURE");
  EXPECT_NE(icon, 0);
  EXPECT_EQ(LoadIcon(instance, "fixture"), icon) << "one handle per icon, found without regard to case";

  HRSRC found = FindResource(instance, "SETTINGS", RT_DIALOG);
  ASSERT_NE(found, 0);
  HGLOBAL loaded = LoadResource(instance, found);
  ASSERT_NE(loaded, 0);
  win16::resources::DialogTemplate dialog;
  ASSERT_TRUE(win16::resources::ParseDialogTemplate(LockResource(loaded),
                                                    SizeofResource(instance, found), &dialog));
  // Balances the LockResource in the parse call. The fields are checked after the block is freed,
  // so the parsed template must not depend on the resource's memory.
  UnlockResource(loaded);
  EXPECT_FALSE(FreeResource(loaded));
  EXPECT_EQ(dialog.caption, "Fixture settings");
  EXPECT_EQ(dialog.face_name, "MS Sans Serif");
  ASSERT_EQ(dialog.items.size(), 3u);
  EXPECT_EQ(dialog.items[1].id, 101);
  EXPECT_EQ(dialog.items[2].id, IDOK);

  std::string module = ElfSection("/proc/self/exe", ".win16.module");
  // The length is given because the text holds NUL bytes: 8 bytes for the first name with its NUL
  // and 28 for the second. The literal's own terminator is not counted.
  EXPECT_EQ(module, std::string("FIXTURE\0LAYERTEST :Resource fixture\0", 36));
}

TEST(LoadString, CutsToTheBufferAndAlwaysTerminates) {
  HINSTANCE instance = ProgramInstance();
  // The size includes the terminator, so at most size - 1 characters are copied. The ten digits
  // just fit into 11 bytes, lose the 9 at size 10, and leave an empty string at size 1.
  const struct {
    UINT id;
    INT size;
    INT copied;
    const char* text;
  } kCases[] = {
      {300, 11, 10, "0123456789"},
      {300, 64, 10, "0123456789"},
      {300, 10, 9, "012345678"},
      {300, 2, 1, "0"},
      {300, 1, 0, ""},
      {999, 64, 0, ""},  // no such string
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " size " << c.size);
    // Must stay larger than the biggest size in the table, since the byte at that index is read to
    // detect an overrun.
    char buffer[80];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(LoadString(instance, c.id, buffer, c.size), c.copied);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(buffer[c.size], '#') << "nothing written past the size";
  }
  // A size of zero or less leaves no room even for a terminator, so the buffer must keep its old
  // contents.
  char buffer[4] = "##";
  EXPECT_EQ(LoadString(instance, 300, buffer, 0), 0);
  EXPECT_EQ(LoadString(instance, 300, buffer, -5), 0);
  EXPECT_STREQ(buffer, "##");
  EXPECT_EQ(LoadString(instance, 300, nullptr, 10), 0);
  EXPECT_EQ(LoadString(0, 300, buffer, sizeof buffer), 0);
  EXPECT_EQ(LoadString(0xBEEF, 300, buffer, sizeof buffer), 0);
}

// A module of the test's own, with ordinal and string names.
class TestModule : public ::testing::Test {
 protected:
  // Opaque red, opaque green, half white; transparent, inverting, opaque blue.
  static constexpr uint32_t kPixels[6] = {0xFFFF0000, 0xFF00FF00, 0x80FFFFFF,
                                          0x00000000, 0x00FFFFFF, 0xFF0000FF};
  static constexpr uint8_t kBytes[5] = {1, 2, 3, 4, 5};
  // A name is either a string with number 0 or a number with a null string. Both icons are 3 wide
  // and 2 high and share the same pixels, so the tests tell them apart by handle.
  static constexpr win16::resources::IconEntry kIcons[2] = {
      {{0, "MainIcon"}, 3, 2, kPixels},
      {{7, nullptr}, 3, 2, kPixels},
  };
  // Both templates start with the same bytes but differ in size, 5 against 3, which shows which
  // one a lookup found.
  static constexpr win16::resources::TemplateEntry kTemplates[2] = {
      {5, {0, "Box"}, sizeof kBytes, kBytes},
      {5, {9, nullptr}, 3, kBytes},
  };
  static constexpr win16::resources::ModuleTable kTable = {
      win16::resources::kModuleTableVersion, "TEST", "", nullptr, 0, kIcons, 2, kTemplates, 2};

  void SetUp() override {
    instance_ = win16::resources::CreateModuleForTesting(kTable);
    // Counted after the module is made, so that blocks allocated by creating it do not show up as
    // leaks.
    live_blocks_ = win16::testing::LiveGlobalBlocks();
  }
  void TearDown() override {
    // The templates test arms an allocation failure. Setting this back to 0 keeps it from reaching
    // into a later test.
    win16::testing::FailNthGlobalAllocation(0);
    win16::resources::DestroyModuleForTesting(instance_);
    EXPECT_EQ(win16::testing::LiveGlobalBlocks(), live_blocks_) << "a resource copy leaked";
  }

  HINSTANCE instance_ = 0;
  int live_blocks_ = 0;
};

TEST_F(TestModule, IconsAreFoundByNameWithoutRegardToCaseOrByNumber) {
  HICON icon = LoadIcon(instance_, "mainicon");
  ASSERT_NE(icon, 0);
  EXPECT_EQ(LoadIcon(instance_, "MAINICON"), icon);
  EXPECT_EQ(LoadIcon(instance_, "MainIcon"), icon);
  HICON seven = LoadIcon(instance_, MAKEINTRESOURCE(7));
  ASSERT_NE(seven, 0);
  EXPECT_NE(seven, icon);
  EXPECT_EQ(LoadIcon(instance_, "#7"), seven) << "\"#7\" names number 7";
  // A name must match in full; a prefix is not enough.
  EXPECT_EQ(LoadIcon(instance_, "MainIco"), 0);
  EXPECT_EQ(LoadIcon(instance_, "7"), 0) << "a name, not a number";
  EXPECT_EQ(LoadIcon(instance_, MAKEINTRESOURCE(8)), 0);
  EXPECT_EQ(LoadIcon(instance_, MAKEINTRESOURCE(0)), 0);
  EXPECT_EQ(LoadIcon(0, "MainIcon"), 0) << "instance 0 has only the system icons";
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_EQ(LoadIcon(instance_, "mainicon"), icon) << "loaded icons are shared and stay";
  EXPECT_FALSE(DestroyIcon(0));
}

TEST_F(TestModule, DrawIconBlendsItsPixelsAndKeepsToTheClip) {
  constexpr COLORREF kGrey = RGB(0x40, 0x40, 0x40);
  // The bitmap is larger than the 3 by 2 icon, so drawing at (1, 1) leaves a border in which stray
  // writes show up.
  std::vector<uint32_t> grey(5 * 4, 0x404040);
  HDC dc = CreateCompatibleDC(0);
  HBITMAP bitmap = CreateBitmap(5, 4, 1, 32, grey.data());
  ASSERT_NE(dc, 0);
  ASSERT_NE(bitmap, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HICON icon = LoadIcon(instance_, "MainIcon");

  ASSERT_TRUE(DrawIcon(dc, 1, 1, icon));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0, 255, 0));
  // Alpha 0x80 is 128 of 255: (255 * 128 + 64 * 127) / 255 is about 159.9, which rounds to 160, or
  // 0xA0.
  EXPECT_EQ(GetPixel(dc, 3, 1), RGB(0xA0, 0xA0, 0xA0)) << "half white over grey";
  EXPECT_EQ(GetPixel(dc, 1, 2), kGrey) << "transparent";
  // With alpha 0 the colour is XORed onto the background: 0x40 ^ 0xFF is 0xBF. That is also why
  // the all-zero pixel leaves the grey as it was.
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0xBF, 0xBF, 0xBF)) << "inverted";
  EXPECT_EQ(GetPixel(dc, 3, 2), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 0, 0), kGrey);
  EXPECT_EQ(GetPixel(dc, 4, 1), kGrey);

  HRGN clip = CreateRectRgn(0, 0, 1, 4);
  SelectClipRgn(dc, clip);
  // The device context clips with its own copy of the region, so this one can go at once.
  DeleteObject(clip);
  std::vector<uint32_t> fresh(5 * 4, 0x404040);
  HBITMAP second = CreateBitmap(5, 4, 1, 32, fresh.data());
  // SelectObject hands back the first bitmap, which can be deleted now that it is no longer
  // selected. The variable then takes the second one, so the cleanup at the end frees the right
  // bitmap.
  DeleteObject(SelectObject(dc, second));
  bitmap = second;
  // At x = -1 the icon's left column falls off the bitmap, its middle column lands on x = 0, and
  // its right column on x = 1, which the clip excludes.
  ASSERT_TRUE(DrawIcon(dc, -1, 2, icon)) << "partly outside the bitmap and the clip";
  SelectClipRgn(dc, 0);  // GetPixel reads only inside the clip
  EXPECT_EQ(GetPixel(dc, 0, 2), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 0, 3), RGB(0xBF, 0xBF, 0xBF));
  EXPECT_EQ(GetPixel(dc, 1, 2), kGrey) << "outside the clip";
  EXPECT_EQ(GetPixel(dc, 1, 3), kGrey) << "outside the clip";
  EXPECT_TRUE(DrawIcon(dc, 100, 100, icon)) << "wholly outside: nothing drawn, no error";
  EXPECT_FALSE(DrawIcon(dc, 0, 0, 0));
  EXPECT_FALSE(DrawIcon(0, 0, 0, icon));

  // The bitmap has to be deselected before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST(SystemIcons, EachIsItsOwnSharedIcon) {
  const LPCSTR kNames[] = {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK};
  std::vector<HICON> seen;
  for (LPCSTR name : kNames) {
    HICON icon = LoadIcon(0, name);
    ASSERT_NE(icon, 0);
    EXPECT_EQ(LoadIcon(0, name), icon);
    // Comparing with the handles seen so far, before adding the new one, covers each pair once.
    for (HICON other : seen) EXPECT_NE(other, icon);
    seen.push_back(icon);
  }
  // The number just after the five standard icon identifiers, which run from 32512 to 32516.
  EXPECT_EQ(LoadIcon(0, MAKEINTRESOURCE(32517)), 0);
}

TEST_F(TestModule, TemplatesLoadOneSharedCopyUntilTheLastFree) {
  HRSRC box = FindResource(instance_, "BOX", RT_DIALOG);
  ASSERT_NE(box, 0);
  EXPECT_EQ(FindResource(instance_, "box", RT_DIALOG), box);
  EXPECT_EQ(FindResource(instance_, "Box", RT_STRING), 0) << "the type must match";
  EXPECT_EQ(FindResource(instance_, "Box", "DIALOG"), 0) << "types are numbers";
  EXPECT_EQ(FindResource(0, "Box", RT_DIALOG), 0);
  HRSRC nine = FindResource(instance_, MAKEINTRESOURCE(9), RT_DIALOG);
  ASSERT_NE(nine, 0);
  EXPECT_EQ(SizeofResource(instance_, nine), 3u);
  EXPECT_EQ(SizeofResource(instance_, box), 5u);
  EXPECT_EQ(SizeofResource(0, box), 0u);

  HGLOBAL first = LoadResource(instance_, box);
  ASSERT_NE(first, 0);
  // Two loads now hold the block, so it takes two calls of FreeResource to release it.
  EXPECT_EQ(LoadResource(instance_, box), first) << "a second load shares the copy";
  auto* bytes = static_cast<uint8_t*>(LockResource(first));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::memcmp(bytes, kBytes, sizeof kBytes), 0);
  // The change must stay in the copy. The later load checks that the first byte is 1 again, so
  // neither the table nor a stale block may be handed out.
  bytes[0] = 99;  // the copy is the program's to change
  UnlockResource(first);
  EXPECT_EQ(win16::testing::LiveGlobalBlocks(), live_blocks_ + 1);
  // FreeResource returns FALSE on success, both when it drops one of several loads and when it
  // frees the block. TRUE means that the handle was not valid.
  EXPECT_FALSE(FreeResource(first));
  EXPECT_EQ(win16::testing::LiveGlobalBlocks(), live_blocks_ + 1) << "one load still holds it";
  EXPECT_FALSE(FreeResource(first));
  EXPECT_EQ(win16::testing::LiveGlobalBlocks(), live_blocks_);
  EXPECT_TRUE(FreeResource(first)) << "freed already";
  EXPECT_EQ(LockResource(first), nullptr);
  EXPECT_TRUE(FreeResource(0));

  HGLOBAL again = LoadResource(instance_, box);
  ASSERT_NE(again, 0);
  EXPECT_EQ(static_cast<uint8_t*>(LockResource(again))[0], 1) << "a fresh copy after the last free";
  UnlockResource(again);
  // Releases the last copy, so the next load has to allocate. A copy still loaded would be shared,
  // and the armed failure below would not be met.
  EXPECT_FALSE(FreeResource(again));

  win16::testing::FailNthGlobalAllocation(1);
  EXPECT_EQ(LoadResource(instance_, box), 0) << "no memory, no copy";
  EXPECT_EQ(LoadResource(instance_, 0), 0);
  EXPECT_EQ(LoadResource(0, box), 0) << "a resource belongs to its module";
}

}  // namespace
