/*
 * Renders backgrounds into a memory DC the size of a 640x480 screen and compares single pixels
 * with values worked out from the picture's coordinates. The first fixture changes the shared
 * settings, runs Prepare on a short-lived background object and keeps a copy of the pixels, so
 * they can be probed after that object is gone. The second needs no window: it tests which file is
 * chosen, with the test directory serving as the Windows directory too. Resource counts are
 * compared only once the background objects have been destroyed.
 */
#include "saver/display/background.h"

#include <rtl.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "saver/display/random_color.h"
#include "saver_fixture.h"

namespace {

using testsupport::PictureBmp;
using testsupport::PicturePixel;

// A background over a full-screen window on a 640x480 headless screen.
class BackgroundTest : public testsupport::SaverFixture {
 protected:
  BackgroundTest() {
    window_ = MakeScreenWindow();
    dc_ = GetDC(window_);
    // This points into the global settings and owns nothing, so a test that changes it changes
    // what the next Prepare sees.
    background_ = &*Settings->BackgroundSettings;
  }
  ~BackgroundTest() override {
    // The DC belongs to the window, so it is released while the window still exists.
    ReleaseDC(window_, dc_);
    DestroyWindow(window_);
  }

  // Prepares a background for `picture` (a file name in the test
  // directory, or "") and returns Prepare's result; pixels in pixels_.
  INT Prepare(const std::string& picture) {
    std::string path = picture.empty() ? "" : dir_ / picture;
    TBackground background(window_, dc_, background_, path.c_str());
    INT result = background.Prepare();
    // The pixels are copied only on success. After a failed Prepare, pixels_ still holds the
    // result of an earlier one, or nothing.
    if (result == kBackgroundReady) {
      int w = 0, h = 0;
      EXPECT_TRUE(win16::testing::ReadDcPixels(background.MemoryDC(), &pixels_, &w, &h));
      EXPECT_EQ(w, 640);
      EXPECT_EQ(h, 480);
    }
    return result;
  }
  // Rows are stored from the top, 640 pixels each, so (5, 2) is element 1285. There is no range
  // check: a successful Prepare must come first.
  COLORREF At(int x, int y) const { return pixels_[static_cast<size_t>(y) * 640 + x]; }

  HWND window_;
  HDC dc_;
  TBackgroundSettings* background_;
  std::vector<uint32_t> pixels_;
};

TEST_F(BackgroundTest, ClearedScreenIsTheBackgroundColour) {
  background_->BackgroundColor = RGB(10, 20, 30);
  ASSERT_EQ(Prepare(""), kBackgroundReady);
  for (auto [x, y] : {std::pair{0, 0}, {639, 479}, {320, 240}}) EXPECT_EQ(At(x, y), RGB(10, 20, 30));
}

TEST_F(BackgroundTest, WithoutClearingTheBackgroundIsTheDesktopAsItWas) {
  background_->ClearScreen = 0;
  COLORREF desktop = win16::testing::ScreenPixel(5, 5);
  ASSERT_EQ(Prepare(""), kBackgroundReady);
  EXPECT_EQ(At(5, 5), desktop);
  EXPECT_EQ(At(600, 400), win16::testing::ScreenPixel(600, 400));
}

TEST_F(BackgroundTest, PicturesAreCentredStretchedOrTiled) {
  dir_.Write("small.bmp", PictureBmp(100, 60));
  dir_.Write("large.bmp", PictureBmp(800, 600));
  dir_.Write("tile.bmp", PictureBmp(100, 100));
  background_->BackgroundColor = RGB(1, 2, 3);
  const COLORREF fill = RGB(1, 2, 3);
  struct Probe {
    int x, y;
    COLORREF expected;
  };
  // A centred picture starts at half the difference in size: 100x60 starts at (270, 210) and ends
  // at (369, 269). For 800x600 the start is (-80, -60), so the screen's corner shows picture pixel
  // (80, 60). Stretching maps corners to corners. Tiling takes the remainder by the tile size, so
  // (639, 479) shows pixel (39, 79).
  struct Case {
    const char* name;
    const char* file;
    INT option;
    std::vector<Probe> probes;
  } cases[] = {
      {"small centred", "small.bmp", 1,
       {{270, 210, PicturePixel(0, 0)}, {369, 269, PicturePixel(99, 59)}, {269, 210, fill},
        {0, 0, fill}}},
      {"large centred overhangs", "large.bmp", 1,
       {{0, 0, PicturePixel(80, 60)}, {639, 479, PicturePixel(719, 539)}}},
      {"stretched fills the screen", "small.bmp", 2,
       {{0, 0, PicturePixel(0, 0)}, {639, 479, PicturePixel(99, 59)}}},
      {"tiled from the top left", "tile.bmp", 3,
       {{0, 0, PicturePixel(0, 0)}, {600, 450, PicturePixel(0, 50)},
        {639, 479, PicturePixel(39, 79)}, {150, 120, PicturePixel(50, 20)}}},
      {"other option draws nothing", "small.bmp", 7, {{320, 240, fill}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    background_->PictureDisplayOptions = c.option;
    // Option 7 must report success too: an unknown option leaves the plain fill and is not a
    // failure.
    ASSERT_EQ(Prepare(c.file), kBackgroundReady);
    for (const Probe& p : c.probes) EXPECT_EQ(At(p.x, p.y), p.expected) << p.x << "," << p.y;
  }
}

TEST_F(BackgroundTest, PalettePicturesDrawInTheirTableColoursAndShowTheirPalette) {
  using testsupport::BmpSpec;
  // Rows bottom first: index 1 at the bottom left, 2 at the top right.
  for (auto [bits, pixels] : {std::pair<uint16_t, std::vector<uint8_t>>{8, {1, 0, 0, 0, 0, 2, 0, 0}},
                              {4, {0x10, 0, 0, 0, 0x02, 0, 0, 0}},
                              {1, {0x80, 0, 0, 0, 0x40, 0, 0, 0}}}) {
    SCOPED_TRACE(bits);
    // Each row is padded to four bytes, and the leftmost pixel is in the highest bits. The bottom
    // row's index 1 on the left is therefore 1, 0x10 or 0x80 for 8, 4 or 1 bits. On the right of
    // the top row, index 2 is a second byte of 2 or a low half of 0x02, while the one-bit picture
    // can only use index 1, as 0x40.
    dir_.Write("palette.bmp", testsupport::BuildBmp(BmpSpec{.width = 2, .height = 2, .bits = bits,
                                                            .pixels = pixels}));
    auto colour = [](int i) {
      // The table value has red in its high byte, but a COLORREF has red in the lowest, so the
      // parts are taken out and put together again.
      uint32_t rgb = testsupport::PaletteRgb(i);
      return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    };
    // Counted before the inner block and again after it, because the background gives up its
    // objects only when it is destroyed at the end of that block.
    int objects = win16::testing::LiveGdiObjects();
    {
      TBackground background(window_, dc_, background_, (dir_ / "palette.bmp").c_str());
      ASSERT_EQ(background.Prepare(), kBackgroundReady);
      int w = 0, h = 0;
      ASSERT_TRUE(win16::testing::ReadDcPixels(background.MemoryDC(), &pixels_, &w, &h));
      // A 2x2 picture centred on 640x480 starts at (319, 239). Its bottom left is then (319, 240)
      // and its top right (320, 239).
      EXPECT_EQ(At(319, 240), colour(1));
      EXPECT_EQ(At(320, 239), bits == 1 ? colour(1) : colour(2));
      EXPECT_EQ(At(319, 239), colour(0));
      background.ShowBackground();
      // SelectPalette returns the palette it replaces, so selecting the stock one reveals what
      // ShowBackground put on the window.
      HPALETTE shown = SelectPalette(dc_, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)),
                                     TRUE);
      ASSERT_NE(shown, GetStockObject(DEFAULT_PALETTE)) << "the picture's palette is on the window";
      PALETTEENTRY entry{};
      ASSERT_EQ(GetPaletteEntries(shown, 1, 1, &entry), 1u);
      EXPECT_EQ(RGB(entry.peRed, entry.peGreen, entry.peBlue), colour(1));
      // The palette goes back on the DC so that the background is destroyed with the DC in the
      // state it left it.
      SelectPalette(dc_, shown, TRUE);
    }
    EXPECT_EQ(win16::testing::LiveGdiObjects(), objects) << "palette and bitmaps deleted";
  }
}

TEST_F(BackgroundTest, UnloadablePictureIsResultThreeAndNothingLeaks) {
  int objects = win16::testing::LiveGdiObjects();
  int dcs = win16::testing::LiveDcs();
  int blocks = win16::testing::LiveGlobalBlocks();
  dir_.Write("fake.bmp", "not a bitmap at all");
  EXPECT_EQ(Prepare("fake.bmp"), kBackgroundPictureFailed);
  dir_.Write("good.bmp", PictureBmp(50, 50));
  EXPECT_EQ(Prepare("good.bmp"), kBackgroundReady);
  // Counted after both a failed and a successful Prepare, so a leak on either path shows.
  EXPECT_EQ(win16::testing::LiveGdiObjects(), objects);
  EXPECT_EQ(win16::testing::LiveDcs(), dcs);
  EXPECT_EQ(win16::testing::LiveGlobalBlocks(), blocks);
}

TEST_F(BackgroundTest, RandomColourComesFromTheSharedSource) {
  background_->RandomBackgroundColor = 1;
  rtl::srand(4321);
  COLORREF expected = RandomColor();
  // The same seed is set again so that Prepare repeats the draw made above. If Prepare took
  // another number from this source before choosing its colour, the two would differ.
  rtl::srand(4321);
  ASSERT_EQ(Prepare(""), kBackgroundReady);
  EXPECT_EQ(At(100, 100), expected);
}

TEST_F(BackgroundTest, TileBltCoversTheAreaWithCutEdges) {
  // Seven columns by five rows of a 100x100 tile cover 640x480; tiles past
  // the edge are cut, none is missing.
  dir_.Write("tile.bmp", PictureBmp(100, 100));
  background_->PictureDisplayOptions = 3;
  ASSERT_EQ(Prepare("tile.bmp"), kBackgroundReady);
  // Steps of 37 and 41 do not divide the tile size, so the probes fall at varying places inside
  // the tiles. They also reach the cut ones: the last column starts at 600 with 40 pixels left,
  // the last row at 400 with 80.
  for (int y = 0; y < 480; y += 37) {
    for (int x = 0; x < 640; x += 41) ASSERT_EQ(At(x, y), PicturePixel(x % 100, y % 100));
  }
}

class PictureChoiceTest : public testsupport::SaverFixture {};

TEST_F(PictureChoiceTest, WallpaperOrRandomPictureOrNothing) {
  TBackgroundSettings& background = *Settings->BackgroundSettings;
  std::string pictures = dir_.MakeDir("Pictures");
  dir_.Write("Pictures/only.BMP", PictureBmp(2, 2));
  dir_.Write("Pictures/skip.txt", "x");
  dir_.Write("sky.bmp", PictureBmp(2, 2));
  std::string elsewhere = dir_.Write("elsewhere/far.bmp", PictureBmp(2, 2));
  // ChoosePictureFile is given no length, so the caller's buffer must have room for 79 characters
  // and the terminating null.
  char path[80];

  background.ChoosePictureFile(path);
  EXPECT_STREQ(path, "") << "DisplayPicture is off";

  background.DisplayPicture = 1;
  std::strcpy(background.PictureDirectory, pictures.c_str());
  background.ChoosePictureFile(path);
  // The extension matches in either case, and the text file next to the picture is passed over.
  EXPECT_EQ(std::string(path), pictures + "\\only.BMP");

  // The picture directory stays set from the step before, so the results below also show that the
  // wallpaper takes precedence over it.
  background.UseDesktopWallpaper = 1;
  dir_.Write("win.ini", "[Desktop]\r\nWallpaper=sky.bmp\r\n");
  background.ChoosePictureFile(path);
  EXPECT_EQ(std::string(path), dir_.path() + "\\sky.bmp") << "a bare name is in the Windows directory";

  dir_.Write("win.ini", "[Desktop]\r\nWallpaper=" + elsewhere + "\r\n");
  background.ChoosePictureFile(path);
  EXPECT_EQ(std::string(path), elsewhere) << "a path with a separator is used unchanged";

  dir_.Write("win.ini", "[Desktop]\r\nWallpaper=missing.bmp\r\n");
  // There is no falling back to the picture directory, which still holds a usable file: the result
  // is empty.
  background.ChoosePictureFile(path);
  EXPECT_STREQ(path, "") << "a wallpaper that names no readable file";

  // No Windows directory (it was too long): the bare name is not looked
  // for in the current directory, which here holds such a file.
  dir_.Write("win.ini", "[Desktop]\r\nWallpaper=sky.bmp\r\n");
  windows_directory_[0] = '\0';
  std::string previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  background.ChoosePictureFile(path);
  // The current directory belongs to the whole process, so it is put back before the result is
  // checked.
  std::filesystem::current_path(previous);
  EXPECT_STREQ(path, "");
}

TEST_F(PictureChoiceTest, UnderALongDirectoryOnlyNamesThatFitTheJoinedPathArePicked) {
  // 70 characters of directory: "\\a.txt" fits in 79, the longer name not.
  std::string deep = dir_.MakeDir(std::string(70 - dir_.path().size() - 1, 'd'));
  ASSERT_EQ(deep.size(), 70u);
  // Joined to the directory, a.txt gives 70 + 1 + 5 = 76 characters and fits. The long names give
  // 70 + 1 + 20 = 91 and do not.
  for (const char* name : {"a.txt", "a-long-file-name.txt", "a.bmp", "a-long-file-name.bmp"}) {
    dir_.Write(deep.substr(dir_.path().size() + 1) + "/" + name, PictureBmp(2, 2));
  }
  std::strcpy(Settings->QuoteDirectory, deep.c_str());
  TBackgroundSettings& background = *Settings->BackgroundSettings;
  background.DisplayPicture = 1;
  std::strcpy(background.PictureDirectory, deep.c_str());
  // The pick is random, so one right answer would prove little. If the long name were an equal
  // candidate, 40 rounds would almost surely choose it at least once.
  for (int i = 0; i < 40; ++i) {
    char path[80];
    Settings->ChooseMessageFile(path);
    EXPECT_EQ(std::string(path), deep + "\\a.txt");
    background.ChoosePictureFile(path);
    EXPECT_EQ(std::string(path), deep + "\\a.bmp");
  }
}

}  // namespace
