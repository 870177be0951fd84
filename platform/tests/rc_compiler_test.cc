// The resource compiler (tools/rc): scripts, headers, icons, module
// definitions and the errors that stop a build.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "rc/icon_file.h"
#include "rc/script.h"
#include "resources/dialog_template.h"
#include "temp_dir.h"

namespace {

using win16::rc::CompileScript;
using win16::rc::Diagnostic;
using win16::rc::ScriptOptions;
using win16::rc::ScriptResult;

// Appends the low 16 bits with the low byte first: 0x1234 becomes 34 12. Higher bits are dropped.
void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8 & 0xFF);
}
// The low half goes first, so the four bytes together are little-endian.
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A DIB as icon and bitmap files hold it.  `pixel` gives palette indexes
// (bits <= 8) or 0xAARRGGBB values, `masked` the AND mask of an icon.
struct Dib {
  // The defaults describe a 32 by 32 image, so a test sets only the fields its case is about.
  int width = 32, height = 32, bits = 4;
  // Written as 32-bit values: 0xFF0000 is stored as 00 00 FF 00, which is the blue, green, red,
  // zero order of a DIB colour table.
  std::vector<uint32_t> palette;
  // Both callbacks receive y counted from the top of the picture, whatever the order of the stored
  // rows.
  std::function<uint32_t(int, int)> pixel = [](int, int) { return 0u; };
  std::function<bool(int, int)> masked = [](int, int) { return false; };
  // Written to the header as it is and not checked against the palette, which lets a test state a
  // count that does not fit.
  uint32_t colors_used = 0;
  uint32_t compression = 0;
  bool top_down = false;

  // Builds the header, the palette, the colour rows and, for an icon, the mask rows. The header is
  // 40 bytes long: eight fields of four bytes and two of two bytes, plus the size field itself.
  std::string Bytes(bool icon) const {
    std::string out;
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    // An icon states twice its height because the mask rows follow the colour rows: 32 is stored
    // as 64. In a bitmap a negative height means that the top row comes first; for an icon the
    // top_down flag has no effect.
    int stored_height = icon ? 2 * height : (top_down ? -height : height);
    Put32(out, static_cast<uint32_t>(stored_height));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bits));
    Put32(out, compression);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, colors_used);
    Put32(out, 0);
    for (uint32_t c : palette) Put32(out, c);
    // Rows are padded to four bytes. Three pixels of 24 bits are 72 bits, and (72 + 31) / 32 * 4
    // gives 12 bytes, of which 9 are used.
    size_t row_bytes = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    for (int r = 0; r < height; ++r) {
      // Rows are normally stored from the bottom up, so the first stored row of a 32-line image is
      // y = 31.
      int y = top_down && !icon ? r : height - 1 - r;
      std::string row(row_bytes, '\0');
      for (int x = 0; x < width; ++x) {
        uint32_t v = pixel(x, y);
        if (bits <= 8) {
          int per_byte = 8 / bits;
          // The leftmost pixel takes the highest bits of its byte. With 4 bits, an even x is
          // shifted by 4 and an odd x by 0.
          row[x / per_byte] = static_cast<char>(row[x / per_byte] | v << (8 - bits * (x % per_byte + 1)));
        } else {
          // The low byte comes first, so 0x112233 is stored as 33 22 11. With 24 bits the top byte
          // of the value is left out.
          for (int b = 0; b < bits / 8; ++b) row[x * (bits / 8) + b] = static_cast<char>(v >> (8 * b));
        }
      }
      out += row;
    }
    if (icon) {
      // The mask has one bit for each pixel and the same padding: a width of 16 or 32 takes 4
      // bytes, a width of 48 takes 8.
      size_t mask_bytes = (static_cast<size_t>(width) + 31) / 32 * 4;
      for (int r = 0; r < height; ++r) {
        std::string row(mask_bytes, '\0');
        for (int x = 0; x < width; ++x) {
          // Bit 7 is the leftmost pixel; the shift binds tighter than the OR.
          if (masked(x, height - 1 - r)) row[x / 8] = static_cast<char>(row[x / 8] | 0x80 >> (x % 8));
        }
        out += row;
      }
    }
    return out;
  }
};

// Puts finished images into an icon file: a 6-byte header, a 16-byte entry for each image, then
// the images in the same order. An empty list gives a valid header that announces no image.
std::string Ico(const std::vector<std::string>& images) {
  std::string out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(images.size()));
  // The first image starts after all the entries: at 22 for one image, at 54 for three. Each
  // further offset adds the size of the image before it.
  size_t offset = 6 + 16 * images.size();
  for (const std::string& image : images) {
    out += std::string(4, '\0');  // the size bytes; the decoder reads the DIB's own
    Put16(out, 1);
    Put16(out, 0);
    Put32(out, static_cast<uint32_t>(image.size()));
    Put32(out, static_cast<uint32_t>(offset));
    offset += image.size();
  }
  for (const std::string& image : images) out += image;
  return out;
}

// Wraps a DIB without a mask in the 14-byte bitmap file header.
std::string Bmp(const Dib& dib) {
  std::string body = dib.Bytes(false);
  std::string out = "BM";
  Put32(out, static_cast<uint32_t>(14 + body.size()));
  Put32(out, 0);
  // The pixels begin after both headers and the colour table. Without a palette that is 14 + 40 =
  // 54.
  Put32(out, static_cast<uint32_t>(14 + 40 + 4 * dib.palette.size()));
  return out + body;
}

// Red top half, green bottom half; the left four columns transparent and
// the last column inverting (white under the mask).
Dib FourBitIcon() {
  Dib dib;
  // Four entries for a depth that allows sixteen, so the count has to be stated in the header. A
  // count of 0 would mean the full sixteen, and the reader would take pixel bytes for colours.
  dib.palette = {0x000000, 0xFF0000, 0x00FF00, 0xFFFFFF};
  dib.colors_used = 4;
  // The masked columns carry meaning in their colour as well: black under the mask is transparent,
  // white under it inverts the background.
  dib.pixel = [](int x, int y) -> uint32_t { return x < 4 ? 0 : x == 31 ? 3 : (y < 16 ? 1 : 2); };
  dib.masked = [](int x, int) { return x < 4 || x == 31; };
  return dib;
}

// Writes each script into the temporary directory as test.rc and compiles it from there, so a
// script can name headers and icons that the test has put beside it.
class RcCompilerTest : public ::testing::Test {
 protected:
  // The fixed name test.rc is what the error cases expect as the file of a diagnostic. The
  // caller's result and error objects are passed straight on to CompileScript.
  bool Compile(const std::string& script, ScriptResult* result, Diagnostic* error) {
    std::string path = dir_.Write("test.rc", script);
    return CompileScript(path, options_, result, error);
  }

  testsupport::TempDir dir_;
  ScriptOptions options_;
};

TEST_F(RcCompilerTest, CompilesStringsIconAndDialogAsWritten) {
  // IDS_SECOND depends on another constant and so has to be evaluated, to 8. The struct checks
  // that C declarations in a shared header do not stop the script.
  dir_.Write("ids.h",
             "#ifndef IDS_H\n#define IDS_H\n"
             "#define IDS_FIRST 7\n#define IDS_SECOND (IDS_FIRST + 1)\n#define IDC_EDIT 0x65\n"
             "struct NotForResources { int x; };  /* C code is skipped */\n#endif\n");
  // Stored in a subdirectory, which the script names with a backslash.
  dir_.Write("art/app.ico", Ico({FourBitIcon().Bytes(true)}));
  ScriptResult result;
  Diagnostic error;
  // The strings are written out of order, with and without a comma after the number. The dialog
  // mixes short control statements with CONTROL lines, one naming a standard class and one a class
  // of its own, and uses the icon by name.
  ASSERT_TRUE(Compile(
      "#include <windows.h>\n"
      "#include \"ids.h\"\n"
      "STRINGTABLE DISCARDABLE\n"
      "BEGIN\n"
      "  IDS_SECOND, \"tab\\there \\\"quoted\\\" \"\"doubled\"\" \\\\ \\x41\\102\\n\"\n"
      "  IDS_FIRST \"first\"\n"
      "  1 \"one\"\n"
      "END\n"
      "App ICON \"art\\\\app.ico\"\n"
      "Setup DIALOG 10, 20, 200, 100\n"
      "CAPTION \"Set up\"\n"
      "FONT 8, \"Helv\"\n"
      "{\n"
      "  LTEXT \"&Name:\", -1, 4, 6, 40, 8\n"
      "  EDITTEXT IDC_EDIT, 50, 4, 80, 12, ES_AUTOHSCROLL | NOT WS_TABSTOP\n"
      "  DEFPUSHBUTTON \"OK\", IDOK, 140, 80, 50, 14\n"
      "  CONTROL \"\", 200, \"scrollbar\", SBS_VERT, 180, 4, 10, 60\n"
      "  CONTROL \"x\", 201, \"MyClass\", 0x1234, 1, 2, 3, 4\n"
      "  ICON App, 202, 4, 80\n"
      "}\n",
      &result, &error))
      << error.ToString();

  ASSERT_EQ(result.strings.size(), 3u);
  EXPECT_EQ(result.strings[0].id, 1);  // kept in ascending order
  EXPECT_EQ(result.strings[1].id, 7);
  EXPECT_EQ(result.strings[1].text, "first");
  EXPECT_EQ(result.strings[2].id, 8);
  // The doubled quotes and the backslash form both give one quote. \x41 and octal \102 are the
  // letters A and B.
  EXPECT_EQ(result.strings[2].text, "tab\there \"quoted\" \"doubled\" \\ AB\n");

  ASSERT_EQ(result.icons.size(), 1u);
  const win16::rc::IconImage& icon = result.icons[0].image;
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  // Pixels run row by row from the top, so this is row 5, column 10. A decoder that left the rows
  // in stored order would find green here.
  EXPECT_EQ(icon.pixels[5 * 32 + 10], 0xFFFF0000u) << "opaque red, top half";
  EXPECT_EQ(icon.pixels[20 * 32 + 10], 0xFF00FF00u) << "opaque green, bottom half";
  EXPECT_EQ(icon.pixels[0], 0x00000000u) << "transparent";
  // Alpha 0 together with white marks a pixel that inverts, in contrast to the all-zero
  // transparent one.
  EXPECT_EQ(icon.pixels[31], 0x00FFFFFFu) << "inverting";

  ASSERT_EQ(result.dialogs.size(), 1u);
  // The dialog is encoded and parsed again, so the checks below cover both the compiler's reading
  // and the byte layout that ParseDialogTemplate accepts.
  std::vector<uint8_t> bytes = win16::rc::EncodeDialogTemplate(result.dialogs[0]);
  win16::resources::DialogTemplate dialog;
  ASSERT_TRUE(win16::resources::ParseDialogTemplate(bytes.data(), bytes.size(), &dialog));
  // Without STYLE: a bordered popup with a system menu, the caption adding
  // WS_CAPTION and the font DS_SETFONT.
  EXPECT_EQ(dialog.style, 0x80000000u | 0x00800000u | 0x00080000u | 0x00C00000u | 0x40u);
  EXPECT_EQ(dialog.x, 10);
  EXPECT_EQ(dialog.cy, 100);
  EXPECT_EQ(dialog.caption, "Set up");
  EXPECT_EQ(dialog.point_size, 8);
  EXPECT_EQ(dialog.face_name, "Helv");
  ASSERT_EQ(dialog.items.size(), 6u);
  // The child and visible bits, which the controls below carry although no line of the script
  // states them.
  const uint32_t kChildVisible = 0x50000000;
  // The script says -1, kept as an unsigned 16-bit number.
  EXPECT_EQ(dialog.items[0].id, 0xFFFF);
  EXPECT_EQ(dialog.items[0].class_code, 0x82);
  EXPECT_EQ(dialog.items[0].style, kChildVisible | 0x00020000u) << "SS_LEFT | WS_GROUP";
  EXPECT_EQ(dialog.items[0].text.text, "&Name:");
  EXPECT_EQ(dialog.items[1].id, 0x65);
  EXPECT_EQ(dialog.items[1].class_code, 0x81);
  EXPECT_EQ(dialog.items[1].style, kChildVisible | 0x00800000u | 0x80u)
      << "WS_BORDER kept, ES_AUTOHSCROLL added, WS_TABSTOP taken away";
  EXPECT_EQ(dialog.items[2].style, kChildVisible | 0x00010000u | 0x1u);
  EXPECT_EQ(dialog.items[2].cx, 50);
  // The class was given by name, in lower case, and still becomes the code of the standard scroll
  // bar.
  EXPECT_EQ(dialog.items[3].class_code, 0x84);
  EXPECT_EQ(dialog.items[3].style, kChildVisible | 0x1u);
  // A name that is not a standard class is kept as text, with 0 in place of the code.
  EXPECT_EQ(dialog.items[4].class_code, 0);
  EXPECT_EQ(dialog.items[4].class_name, "MyClass");
  EXPECT_EQ(dialog.items[4].style, kChildVisible | 0x1234u);
  EXPECT_EQ(dialog.items[5].style, kChildVisible | 0x3u) << "SS_ICON";
  EXPECT_EQ(dialog.items[5].text.text, "App");
  // The script gives the icon a position but no size, and the size is left at 0.
  EXPECT_EQ(dialog.items[5].cx, 0);

  // Searched for and not compared as a whole list, because the order and other files read do not
  // matter here.
  EXPECT_NE(std::find(result.files_read.begin(), result.files_read.end(), dir_ / "ids.h"),
            result.files_read.end());
  EXPECT_NE(std::find(result.files_read.begin(), result.files_read.end(), dir_ / "art/app.ico"),
            result.files_read.end());
}

TEST_F(RcCompilerTest, PreprocessorChoosesGroupsAndExpandsConstants) {
  ScriptResult result;
  Diagnostic error;
  // TWENTY is 20, so the first branch is taken and PICK is 1 even though the #elif would hold too.
  // The skipped group contains unpaired quotes, an inner #if and an #error, of which only the
  // nesting may count. TEN is then undefined, so GONE is 1 and the second number is 1 + 1 + 20 =
  // 22. ~0 & 0xFF gives 255.
  ASSERT_TRUE(Compile(
      "#define TEN 10\n#define TWENTY (TEN * 2)\n"
      "#if defined(TEN) && TWENTY == 20\n#define PICK 1\n#elif 1\n#define PICK 2\n#else\n#define PICK 3\n#endif\n"
      "#ifdef RC_INVOKED\n#define SEEN 1\n#endif\n"
      "#if 0\n garbage ' that \" is never read\n#if 1\n#error inner\n#endif\n#endif\n"
      "#undef TEN\n#ifndef TEN\n#define GONE 1\n#endif\n"
      "STRINGTABLE { PICK \"pick\" SEEN + GONE + 20 \"sum\" ~0 & 0xFF \"mask\" }\n",
      &result, &error))
      << error.ToString();
  ASSERT_EQ(result.strings.size(), 3u);
  EXPECT_EQ(result.strings[0].id, 1);
  EXPECT_EQ(result.strings[1].id, 22);
  EXPECT_EQ(result.strings[2].id, 255);
}

TEST_F(RcCompilerTest, ErrorsNameTheFileAndLine) {
  // The faulty directive is on the second line of the header, so the error must name the header
  // and not the script that includes it.
  dir_.Write("bad.h", "#define OK_ID 1\n#if\n");
  // The whole file has 718 bytes: 22 of directory, 40 of header, 16 of palette, 512 of pixels and
  // 128 of mask. Cut at 200 it ends among the pixels, with its headers intact.
  dir_.Write("broken.ico", Ico({FourBitIcon().Bytes(true)}).substr(0, 200));
  const struct {
    std::string script;
    std::string file;
    int line;
    std::string message;
  } kCases[] = {
      {"STRINGTABLE\nBEGIN\n  1, \"unterminated\nEND\n", "test.rc", 3, "string is not closed"},
      {"STRINGTABLE\nBEGIN\n  NO_SUCH_ID, \"x\"\nEND\n", "test.rc", 3, "unknown name 'NO_SUCH_ID'"},
      {"STRINGTABLE\nBEGIN\n 5 \"a\"\n 5 \"b\"\nEND\n", "test.rc", 4, "defined twice (first at"},
      {"STRINGTABLE\nBEGIN\n 5 \"" + std::string(256, 'x') + "\"\nEND\n", "test.rc", 3, "at most 255"},
      {"STRINGTABLE\nBEGIN\n 5 \"a\"\n", "test.rc", 1, "not closed with END"},
      {"STRINGTABLE\nBEGIN\n 70000 \"a\"\nEND\n", "test.rc", 3, "not within 0 to 65535"},
      {"STRINGTABLE\nBEGIN\n 1 / 0 \"a\"\nEND\n", "test.rc", 3, "division by zero"},
      {"STRINGTABLE\nBEGIN\n 1 \"bad \\q escape\"\nEND\n", "test.rc", 3, "unknown escape"},
      {"\n#include \"bad.h\"\n", "bad.h", 2, "#if needs an expression"},
      {"#include \"missing.h\"\n", "test.rc", 1, "cannot find include file"},
      {"#if 1\nSTRINGTABLE { 1 \"a\" }\n", "test.rc", 1, "#if without #endif"},
      {"\n\nAPP ICON \"nowhere.ico\"\n", "test.rc", 3, "cannot find icon file"},
      {"APP ICON\n  \"broken.ico\"\n", "test.rc", 2, "broken.ico: image 1 is truncated"},
      {"APP BITMAP \"a.bmp\"\n", "test.rc", 1, "BITMAP resources are not supported"},
      {"D DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 5, 5, NOT ,\nEND\n", "test.rc", 3, "a number or a name expected"},
      {"#define A B\n#define B A\nSTRINGTABLE { A \"x\" }\n", "test.rc", 3, "unknown name 'A'"},
      {"D DIALOG 0, 0, 10, 10\nBEGIN\n  PUSHBUTTON \"a\" 1, 0, 0, 5, 5\nEND\n", "test.rc", 3, "',' expected"},
      {"D DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP\nBEGIN\n  WIDGET 1\nEND\n", "test.rc", 4, "control statement expected"},
      {"D DIALOG 0, 0, 40000, 10\nBEGIN\nEND\n", "test.rc", 1, "not within -32768 to 32767"},
      {"STRINGTABLE { NOT 1 \"a\" }\n", "test.rc", 1, "NOT is allowed only in a style"},
      {"STRINGTABLE { 1 \"a\" }\n@\n", "test.rc", 2, "unexpected character '@'"},
      {"#error stop here\n", "test.rc", 1, "#error stop here"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.script);
    ScriptResult result;
    Diagnostic error;
    ASSERT_FALSE(Compile(c.script, &result, &error));
    EXPECT_EQ(error.where.file, dir_ / c.file);
    EXPECT_EQ(error.where.line, c.line);
    // Only a part of the message is compared, so its wording may grow around that part.
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix "file:line: error: ".
    EXPECT_EQ(error.ToString().rfind(dir_ / c.file + ":" + std::to_string(c.line) + ": error: ", 0), 0u)
        << error.ToString();
  }
}

TEST_F(RcCompilerTest, IncludeCycleAndMacroBlowUpEndWithAnError) {
  // The header includes itself without a guard, so nothing but a limit on the depth can end it.
  dir_.Write("self.rc2", "#include \"self.rc2\"\n");
  ScriptResult result;
  Diagnostic error;
  EXPECT_FALSE(Compile("#include \"self.rc2\"\n", &result, &error));
  EXPECT_NE(error.message.find("nested more than 32 deep"), std::string::npos) << error.message;

  // Each macro doubles the one before, so thirty short lines make M30 stand for 2^30, over a
  // thousand million, copies of M0. The limit has to act during the expansion, before the tokens
  // fill the memory.
  std::string doubling = "#define M0 1\n";
  for (int i = 1; i <= 30; ++i) {
    doubling += "#define M" + std::to_string(i) + " M" + std::to_string(i - 1) + " + M" +
                std::to_string(i - 1) + "\n";
  }
  EXPECT_FALSE(Compile(doubling + "STRINGTABLE { M30 \"x\" }\n", &result, &error));
  EXPECT_NE(error.message.find("too many tokens"), std::string::npos) << error.message;

  // Each open parenthesis is one more level for the expression parser, which must give an error
  // before the nesting can exhaust the stack.
  EXPECT_FALSE(Compile("STRINGTABLE { " + std::string(5000, '(') + "1 \"x\" }\n", &result, &error));
  EXPECT_NE(error.message.find("nested too deeply"), std::string::npos) << error.message;
}

TEST(RcIconFile, DecodesTheImageNearestToThirtyTwoAndRefusesBadFiles) {
  // The wanted image stands between a smaller and a larger one, so taking the first, the last or
  // the largest entry would be noticed.
  Dib small = FourBitIcon();
  small.width = small.height = 16;
  Dib alpha;
  alpha.bits = 32;
  // The left half is partly transparent red; the right half has a colour but an alpha of 0.
  alpha.pixel = [](int x, int) -> uint32_t { return x < 16 ? 0x80FF0000u : 0x0012345u; };
  Dib large = FourBitIcon();
  large.width = large.height = 48;
  win16::rc::IconImage image;
  std::string why;
  ASSERT_TRUE(win16::rc::DecodeIconFile(Ico({small.Bytes(true), alpha.Bytes(true), large.Bytes(true)}),
                                        &image, &why))
      << why;
  EXPECT_EQ(image.width, 32);
  EXPECT_EQ(image.pixels[0], 0x80FF0000u) << "alpha kept as it is";
  EXPECT_EQ(image.pixels[20], 0x00000000u) << "a fully transparent pixel loses its colour";

  // Row 0 holds 0x10, 0x20 and 0x30, and row 1 holds 0x112233 throughout. Pixel 1 is therefore
  // 0x20 only when the negative height is respected, and pixel 3 is the start of the second row.
  // The odd width also makes the reader skip the row padding.
  Dib top_down;
  top_down.bits = 24;
  top_down.width = 3;
  top_down.height = 2;
  top_down.top_down = true;
  top_down.pixel = [](int x, int y) -> uint32_t { return y == 0 ? 0x10u * (x + 1) : 0x112233u; };
  ASSERT_TRUE(win16::rc::DecodeIconFile(Bmp(top_down), &image, &why)) << why;
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.pixels[1], 0xFF000020u) << "first row stays first; a bitmap is opaque";
  EXPECT_EQ(image.pixels[3], 0xFF112233u);

  // From here on, each image differs from a good one in a single respect. 17 colours is one more
  // than 4 bits can index.
  Dib too_many_colors = FourBitIcon();
  too_many_colors.colors_used = 17;
  Dib beyond_palette = FourBitIcon();
  // Index 9 fits into 4 bits but lies past the four colours the file defines.
  beyond_palette.pixel = [](int, int) -> uint32_t { return 9; };
  Dib huge = FourBitIcon();
  huge.width = 300;
  Dib rle = FourBitIcon();
  rle.compression = 2;
  Dib sixteen;
  sixteen.bits = 16;
  // The PNG signature stands where a DIB header would begin, and the zeros after it make the entry
  // long enough to be examined.
  std::string png_entry = Ico({"\x89PNG\r\n\x1a\n" + std::string(32, '\0')});
  const struct {
    std::string bytes;
    std::string reason;
  } kBad[] = {
      {"", "too short"},
      {Ico({}), "holds no image"},
      {png_entry, "PNG-compressed icon images are not supported"},
      {Ico({FourBitIcon().Bytes(true)}).substr(0, 100), "truncated"},
      {Ico({too_many_colors.Bytes(true)}), "more than 4-bit pixels allow"},
      {Ico({beyond_palette.Bytes(true)}), "beyond the colour table"},
      {Ico({huge.Bytes(true)}), "not within 1 to 256"},
      {Ico({rle.Bytes(true)}), "RLE"},
      {Ico({sixteen.Bytes(true)}), "16-bit"},
      {std::string("\0\0\2\0\1\0", 6) + std::string(40, '\0'), "a cursor file"},
      {"BM" + std::string(30, '\0'), "header size"},
  };
  for (const auto& c : kBad) {
    SCOPED_TRACE(c.reason);
    // Cleared so that the reason of the previous row cannot satisfy the check.
    why.clear();
    EXPECT_FALSE(win16::rc::DecodeIconFile(c.bytes, &image, &why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

TEST_F(RcCompilerTest, ModuleDefinitionsRecordTheirStatementsAndRefuseOthers) {
  win16::rc::ModuleDefinition def;
  Diagnostic error;
  // Covers numbers in hexadecimal and decimal, text in single quotes and exports with an internal
  // name, an ordinal or a keyword after them.
  ASSERT_TRUE(win16::rc::ReadModuleDefinition(
      dir_.Write("good.def",
                 "; comment\nNAME SAMPLE WINDOWAPI\nDESCRIPTION 'KIND :Sample program'\n"
                 "EXETYPE WINDOWS 3.1\nSTUB 'WINSTUB.EXE'\nCODE PRELOAD MOVEABLE\n"
                 "DATA MOVEABLE MULTIPLE\nHEAPSIZE 0x400\nSTACKSIZE 8192\n"
                 "EXPORTS\n  WndProc @1\n  DlgProc=_DlgProc @2 RESIDENTNAME\n"),
      &def, &error))
      << error.ToString();
  EXPECT_EQ(def.name, "SAMPLE");
  EXPECT_EQ(def.description, "KIND :Sample program");
  EXPECT_EQ(def.exe_type, "WINDOWS 3.1");
  EXPECT_EQ(def.heap_size, 1024u);
  EXPECT_EQ(def.stack_size, 8192u);
  // Only the outer names are kept: "DlgProc=_DlgProc @2 RESIDENTNAME" gives DlgProc.
  EXPECT_EQ(def.exports, (std::vector<std::string>{"WndProc", "DlgProc"}));

  const struct {
    std::string text;
    int line;
    std::string message;
  } kBad[] = {
      {"DESCRIPTION 'no name'\n", 0, "no NAME"},
      {"LIBRARY DLL\n", 1, "LIBRARY is not supported"},
      {"NAME A\n\nHEAPSIZE lots\n", 3, "a size from 0 to 65535"},
      {"NAME A\nSTACKSIZE 70000\n", 2, "a size from 0 to 65535"},
      {"NAME A\nDESCRIPTION 'open\n", 2, "not closed"},
      {"NAME A\nNAME B\n", 2, "a second NAME"},
      {"NAME A\nEXETYPE OS2\n", 2, "only EXETYPE WINDOWS"},
      {"NAME A\nSEGMENTS _TEXT\n", 2, "not supported"},
      {"WHATEVER\n", 1, "statement expected"},
  };
  for (const auto& c : kBad) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(win16::rc::ReadModuleDefinition(dir_.Write("bad.def", c.text), &def, &error));
    EXPECT_EQ(error.where.line, c.line);
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
  }
}

#ifdef WIN16RC_PATH
// The program as the build runs it: status 1, the error on standard error
// and no output on failure; the source and its dependency list otherwise.
TEST_F(RcCompilerTest, ProgramFailsTheBuildOnErrorsAndListsDependencies) {
  // Runs the program through the shell with its standard error sent to a file, which is then read
  // back into *errors. The slash operator binds before the plus, so each path is complete before
  // it joins the command.
  auto run = [&](const std::string& script, std::string* errors) {
    std::string command = std::string(WIN16RC_PATH) + " --def " + dir_ / "m.def" + " --depfile " +
                          dir_ / "out.d" + " -o " + dir_ / "out.cc " + script + " 2>" +
                          dir_ / "errors.txt";
    int status = std::system(command.c_str());
    *errors = dir_.Read("errors.txt");
    // A program ended by a signal gives -1, so a crash is not taken for the orderly status 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  dir_.Write("m.def", "NAME M\nDESCRIPTION 'module'\n");
  dir_.Write("ids.h", "#define IDS_A 5\n");
  std::string errors;
  EXPECT_EQ(run(dir_.Write("bad.rc", "#include \"ids.h\"\nSTRINGTABLE\nBEGIN\n  IDS_A \"x\" junk\nEND\n"),
                &errors),
            1);
  EXPECT_EQ(errors.rfind(dir_ / "bad.rc" + ":4: error: ", 0), 0u) << errors;
  // This check works because the failing script runs first; the good one below creates the same
  // output file.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.cc"));

  EXPECT_EQ(run(dir_.Write("good.rc", "#include \"ids.h\"\nSTRINGTABLE { IDS_A \"x\" }\n"), &errors), 0)
      << errors;
  EXPECT_NE(dir_.Read("out.cc").find("RegisterProgramResources"), std::string::npos);
  std::string depfile = dir_.Read("out.d");
  // Both the header included by the script and the module definition given on the command line
  // must be listed, so that a change to either one can trigger a rebuild.
  EXPECT_NE(depfile.find(dir_ / "ids.h"), std::string::npos) << depfile;
  EXPECT_NE(depfile.find(dir_ / "m.def"), std::string::npos) << depfile;
}
#endif

}  // namespace
