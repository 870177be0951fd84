// ChooseColor, driven as a person would on the headless screen: clicks on
// swatches, keys, typing into the edits, drags in the spectrum; and the
// colour space it works in.
#include <colordlg.h>
#include <commdlg.h>
#include <ctl3d.h>
#include <dlgs.h>
#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "commdlg/colour_dialog.h"
#include "dialog_test_fixture.h"
#include "modal_driver.h"

namespace {

namespace cd = win16::commdlg;
namespace wt = win16::testing;
using testsupport::Alt;
using testsupport::Click;
using testsupport::Key;
using testsupport::Type;

// Checks the colour conversions directly, then runs the ChooseColor dialog on the headless screen.
// A dialog test fills `run_.steps` and calls Choose(), which blocks while the modal driver runs
// one step per tick, so the effect of input from one step is mostly checked in the next. TestHook
// reaches the same `run_` through CurrentRun() and records the messages it sees. SetUp and
// TearDown reset the screen around each test, and results are read from `cc_` and `custom_` after
// the dialog ends.
TEST(ColourSpace, ConvertsAsWindowsDoes) {
  struct Case {
    COLORREF rgb;
    cd::Hls hls;
  };
  // Hue, luminosity and saturation are counted in steps of 240. For RGB(0, 128, 192) the hue is
  // 160 - 40 * 128 / 192 = 133, the luminosity 192 * 240 / 510 = 90, and the saturation is full
  // because the smallest channel is 0. Greys have no hue and report 160.
  const Case cases[] = {
      {RGB(255, 0, 0), {0, 120, 240}},     {RGB(0, 255, 0), {80, 120, 240}},
      {RGB(0, 0, 255), {160, 120, 240}},   {RGB(255, 255, 0), {40, 120, 240}},
      {RGB(0, 0, 0), {160, 0, 0}},         {RGB(255, 255, 255), {160, 240, 0}},
      {RGB(128, 128, 128), {160, 120, 0}}, {RGB(128, 0, 0), {0, 60, 240}},
      {RGB(255, 128, 128), {0, 180, 240}}, {RGB(0, 128, 192), {133, 90, 240}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rgb " << std::hex << c.rgb);
    cd::Hls hls = cd::RgbToHls(c.rgb);
    EXPECT_EQ(hls.hue, c.hls.hue);
    EXPECT_EQ(hls.lum, c.hls.lum);
    EXPECT_EQ(hls.sat, c.hls.sat);
    // Goes back from the expected values, not the computed ones, so an error in one direction
    // cannot hide one in the other. Whole steps of 240 lose a little: {133, 90, 240} gives a green
    // near 129 for 128, hence the tolerance of 2.
    COLORREF back = cd::HlsToRgb(c.hls);
    EXPECT_NEAR(GetRValue(back), GetRValue(c.rgb), 2);
    EXPECT_NEAR(GetGValue(back), GetGValue(c.rgb), 2);
    EXPECT_NEAR(GetBValue(back), GetBValue(c.rgb), 2);
  }
  // Every basic colour comes back from its HLS within the steps of the
  // 240 hues.
  for (COLORREF rgb : cd::kBasicColours) {
    COLORREF back = cd::HlsToRgb(cd::RgbToHls(rgb));
    EXPECT_NEAR(GetRValue(back), GetRValue(rgb), 2) << std::hex << rgb;
    EXPECT_NEAR(GetGValue(back), GetGValue(rgb), 2) << std::hex << rgb;
    EXPECT_NEAR(GetBValue(back), GetBValue(rgb), 2) << std::hex << rgb;
  }
  // Hue 320 is 80 after one turn of 240, which is pure green.
  EXPECT_EQ(cd::HlsToRgb({240 + 80, 120, 240}), RGB(0, 255, 0)) << "hue wraps round";
  EXPECT_EQ(cd::HlsToRgb({0, 300, 240}), RGB(255, 255, 255)) << "lum is clamped";
}

// What a test does while the dialog is open (one step per tick of the
// modal driver) and what its hook sees and answers.
struct DialogRun {
  std::vector<testsupport::Step> steps;
  std::function<UINT(HWND, UINT, WPARAM, LPARAM)> answer;  // the hook's answer; 0 without
  std::vector<UINT> seen;                                  // what the hook saw
  HWND dialog = 0;
  // The lParam of WM_INITDIALOG, later compared with the address of the structure.
  LPARAM init_param = 0;
};

// The hook is a plain function with no argument for test data, so it finds the running test here.
// Returned by reference so that SetUp can set it and TearDown clear it.
DialogRun*& CurrentRun() {
  static DialogRun* run = nullptr;
  return run;
}

// Records a message before answering it, so `seen` holds it even if the answer destroys the
// dialog. Without an answer function, 0 leaves the message to the dialog.
UINT CALLBACK TestHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  DialogRun* run = CurrentRun();
  if (run == nullptr) return 0;
  run->seen.push_back(message);
  if (message == WM_INITDIALOG) {
    run->dialog = dialog;
    run->init_param = lparam;
  }
  return run->answer ? run->answer(dialog, message, wparam, lparam) : 0;
}

// Holds the structure, the custom colours and the run as members, since the dialog and the hook
// work through pointers to them while Choose() is running.
class ChooseColorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wt::ResetHeadlessScreen();
    cd::PaintLog().clear();
    custom_.fill(RGB(255, 255, 255));
    cc_.lStructSize = sizeof cc_;
    cc_.lpCustColors = custom_.data();
    cc_.Flags = CC_ENABLEHOOK;
    cc_.lpfnHook = TestHook;
    // Tests that assign a new DialogRun keep this address, so the hook needs no second setup.
    CurrentRun() = &run_;
  }
  void TearDown() override {
    // Cleared before the screen is reset, so a message sent during the reset cannot reach `run_`.
    CurrentRun() = nullptr;
    if (registered_) {
      Ctl3dUnregister(wt::ProgramInstance());
    }
    wt::ResetHeadlessScreen();
  }

  // Runs the dialog through the steps; the driver fails the test and
  // ends a dialog left open after them.
  BOOL Choose() {
    return testsupport::ModalDriver(run_.steps).Run([this] { return ChooseColor(&cc_); });
  }

  void RegisterCtl3d() {
    registered_ = Ctl3dRegister(wt::ProgramInstance()) &&
                  Ctl3dAutoSubclass(wt::ProgramInstance());
  }

  // The screen point (x, y) of `control`'s client area.
  static POINT OnScreen(HWND control, int x, int y) {
    POINT p{static_cast<INT>(x), static_cast<INT>(y)};
    ClientToScreen(control, &p);
    return p;
  }
  // The centre of swatch `index` of a grid.
  static void ClickSwatch(HWND dialog, int grid_id, int index) {
    HWND grid = GetDlgItem(dialog, grid_id);
    RECT client;
    GetClientRect(grid, &client);
    bool basic = grid_id == COLOR_BOX1;
    // Both grids have 8 columns: 6 rows make the 48 basic colours, 2 rows the 16 custom ones.
    // Indices count along the rows, so 19 is row 2, column 3, counted from 0.
    RECT swatch = cd::SwatchRect(client, 8, basic ? 6 : 2, index);
    Click(grid, (swatch.left + swatch.right) / 2, (swatch.top + swatch.bottom) / 2);
  }
  // -1 stands for text that is not a number; the fields are read as unsigned, so no real value is
  // mistaken for it.
  static int Number(HWND dialog, int id) {
    BOOL ok = FALSE;
    int value = static_cast<int>(GetDlgItemInt(dialog, id, &ok, FALSE));
    return ok ? value : -1;
  }
  static COLORREF PixelOf(HWND control, int x, int y) {
    POINT p = OnScreen(control, x, y);
    return wt::ScreenPixel(p.x, p.y);
  }
  static int ClientWidth(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    return r.right;
  }
  static void Snapshot(const std::string& name) {
    // Pictures are written only when the environment names a directory; the checks do not depend
    // on them.
    if (const char* dir = std::getenv("WIN16_TEST_SNAPSHOTS")) {
      wt::WriteScreenPng(std::string(dir) + "/" + name + ".png");
    }
  }

  // ChooseColor works on 16 entries through lpCustColors, so the array needs that size.
  std::array<COLORREF, 16> custom_{};
  CHOOSECOLOR cc_{};
  DialogRun run_;
  bool registered_ = false;
};

TEST_F(ChooseColorTest, BadCallsFailWithTheirCodeAndTouchNothing) {
  struct Case {
    const char* what;
    std::function<void(CHOOSECOLOR&)> spoil;
    DWORD error;
  };
  // Each row breaks one thing in an otherwise complete structure, so the error code can come from
  // that alone.
  const Case cases[] = {
      {"the Win16 size", [](CHOOSECOLOR& cc) { cc.lStructSize = 32; }, CDERR_STRUCTSIZE},
      {"size 0", [](CHOOSECOLOR& cc) { cc.lStructSize = 0; }, CDERR_STRUCTSIZE},
      {"no custom colours", [](CHOOSECOLOR& cc) { cc.lpCustColors = nullptr; },
       CDERR_INITIALIZATION},
      {"hook flag, no hook", [](CHOOSECOLOR& cc) { cc.lpfnHook = nullptr; }, CDERR_NOHOOK},
      {"template flag, no name",
       [](CHOOSECOLOR& cc) {
         // The instance is filled in, which leaves the missing template name as the only fault.
         cc.Flags |= CC_ENABLETEMPLATE;
         cc.hInstance = wt::ProgramInstance();
       },
       CDERR_NOTEMPLATE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CHOOSECOLOR cc = cc_;
    // A colour unlike the default, so that a write to the result would show.
    cc.rgbResult = RGB(1, 2, 3);
    c.spoil(cc);
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(CommDlgExtendedError(), c.error);
    EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
    EXPECT_TRUE(wt::TopLevelWindows().empty()) << "no window was made";
  }
  EXPECT_TRUE(run_.seen.empty()) << "no hook was called";
  EXPECT_FALSE(ChooseColor(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), DWORD{CDERR_INITIALIZATION});
  for (COLORREF c : custom_) EXPECT_EQ(c, RGB(255, 255, 255));
}

TEST_F(ChooseColorTest, OpensCollapsedOnTheInitialBasicColourAndCancelChangesNothing) {
  cc_.Flags |= CC_RGBINIT;
  cc_.rgbResult = RGB(0, 128, 128);  // basic swatch 19
  // Written by the step below; the check after Choose() shows that the step got that far.
  int full_width = 0;
  run_.steps.push_back([&](HWND dialog) {
    char caption[32];
    GetWindowText(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Color");
    HWND spectrum = GetDlgItem(dialog, COLOR_RAINBOW);
    EXPECT_FALSE(IsWindowVisible(spectrum)) << "the right half waits for the button";
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, COLOR_ADD)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, pshHelp))) << "no CC_SHOWHELP";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, COLOR_MIX)));
    RECT spectrum_rect;
    GetWindowRect(spectrum, &spectrum_rect);
    POINT left{spectrum_rect.left, spectrum_rect.top};
    ScreenToClient(dialog, &left);
    EXPECT_LT(ClientWidth(dialog), left.x) << "the dialog ends left of the spectrum";
    // Swatch 19 has the selection frame: black just outside its bevel.
    HWND grid = GetDlgItem(dialog, COLOR_BOX1);
    RECT client;
    GetClientRect(grid, &client);
    RECT swatch = cd::SwatchRect(client, 8, 6, 19);
    // Three pixels above the swatch's top edge lies its frame, three below that edge its fill.
    EXPECT_EQ(PixelOf(grid, swatch.left + 3, swatch.top - 3), RGB(0, 0, 0));
    EXPECT_EQ(PixelOf(grid, swatch.left + 3, swatch.top + 3), RGB(0, 128, 128));
    RECT other = cd::SwatchRect(client, 8, 6, 20);
    // The neighbour has no frame, so the black above belongs to the selection and not to the grid.
    EXPECT_NE(PixelOf(grid, other.left + 3, other.top - 3), RGB(0, 0, 0));
    Snapshot("choose_color_collapsed");
    SendMessage(dialog, WM_COMMAND, COLOR_MIX, 0);
    RECT outer;
    GetWindowRect(dialog, &outer);
    full_width = outer.right - outer.left;
    // Gives Cancel real changes to discard: a new selection and an added custom colour.
    ClickSwatch(dialog, COLOR_BOX1, 0);
    SendMessage(dialog, WM_COMMAND, COLOR_ADD, 0);
    Key(VK_ESCAPE);
  });
  EXPECT_FALSE(Choose());
  // 0 tells a cancel from a failure, as both return FALSE.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(cc_.rgbResult, RGB(0, 128, 128));
  for (COLORREF c : custom_) EXPECT_EQ(c, RGB(255, 255, 255)) << "Cancel keeps the custom colours";
  EXPECT_GT(full_width, 0);
}

TEST_F(ChooseColorTest, AClickedSwatchIsTheResultAndAddedColoursComeBack) {
  run_.steps.push_back([](HWND dialog) { ClickSwatch(dialog, COLOR_BOX1, 8); });  // red
  run_.steps.push_back([](HWND dialog) {
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, COLOR_BOX1)) << "the click took the focus";
    SendMessage(dialog, WM_COMMAND, COLOR_MIX, 0);
    SendMessage(dialog, WM_COMMAND, COLOR_ADD, 0);  // into custom 0
    // Yellow is added only in the next step, once the click has been handled.
    ClickSwatch(dialog, COLOR_BOX1, 9);              // yellow
  });
  run_.steps.push_back([](HWND dialog) {
    SendMessage(dialog, WM_COMMAND, COLOR_ADD, 0);  // into custom 1
    ClickSwatch(dialog, COLOR_CUSTOM1, 0);           // red again
  });
  run_.steps.push_back([](HWND dialog) {
    // The edits show that the click on custom 0 brought red back after yellow.
    EXPECT_EQ(Number(dialog, COLOR_RED), 255);
    EXPECT_EQ(Number(dialog, COLOR_GREEN), 0);
    Key(VK_RETURN);
  });
  EXPECT_TRUE(Choose());
  EXPECT_EQ(cc_.rgbResult, RGB(255, 0, 0));
  EXPECT_EQ(custom_[0], RGB(255, 0, 0));
  EXPECT_EQ(custom_[1], RGB(255, 255, 0));
  EXPECT_EQ(custom_[2], RGB(255, 255, 255));
}

TEST_F(ChooseColorTest, ArrowKeysMoveThroughTheSwatchesRowByRow) {
  struct Case {
    int start;
    std::vector<int> keys;
    COLORREF result;
  };
  // Down adds 8 and up takes 8, round the 48 swatches: 41 + 8 = 49 becomes 1, and 5 - 8 = -3
  // becomes 45, from which left gives 44.
  const Case cases[] = {
      {0, {VK_RIGHT}, cd::kBasicColours[1]},
      {0, {VK_DOWN, VK_DOWN}, cd::kBasicColours[16]},
      {0, {VK_LEFT}, cd::kBasicColours[47]},       // wraps to the end
      {7, {VK_RIGHT}, cd::kBasicColours[8]},       // on to the next row
      {41, {VK_DOWN}, cd::kBasicColours[1]},       // past the bottom to the top
      {5, {VK_UP, VK_LEFT}, cd::kBasicColours[44]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.start);
    // Steps of the last case must not run again, so the run starts empty.
    run_ = DialogRun{};
    cc_.Flags = CC_ENABLEHOOK | CC_RGBINIT;
    cc_.rgbResult = cd::kBasicColours[static_cast<size_t>(c.start)];
    run_.steps.push_back([&](HWND) {
      Alt('B');  // the label's mnemonic focuses the grid
    });
    // A separate step, so the focus has reached the grid before the arrows arrive.
    run_.steps.push_back([&](HWND) {
      for (int key : c.keys) Key(key);
      Key(VK_RETURN);
    });
    EXPECT_TRUE(Choose());
    EXPECT_EQ(cc_.rgbResult, c.result);
  }
}

TEST_F(ChooseColorTest, TheDefineButtonOpensTheRightHalfUnlessPrevented) {
  for (bool prevent : {false, true}) {
    SCOPED_TRACE(prevent ? "CC_PREVENTFULLOPEN" : "allowed");
    run_ = DialogRun{};
    cc_.Flags = CC_ENABLEHOOK | CC_SHOWHELP | (prevent ? CC_PREVENTFULLOPEN : 0);
    run_.steps.push_back([&](HWND dialog) {
      EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, pshHelp)));
      // BOOL is compared with FALSE first, because a true BOOL need not be 1.
      EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, COLOR_MIX)) != FALSE, !prevent);
      Alt('D');
    });
    run_.steps.push_back([&](HWND dialog) {
      HWND spectrum = GetDlgItem(dialog, COLOR_RAINBOW);
      EXPECT_EQ(IsWindowVisible(spectrum) != FALSE, !prevent);
      // Disabled in both runs: once because the right half is already open, once because opening
      // is prevented.
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, COLOR_MIX)));
      if (!prevent) {
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, COLOR_HUE)) << "the focus goes to the edits";
        RECT r;
        GetWindowRect(spectrum, &r);
        POINT right{r.right, r.bottom};
        ScreenToClient(dialog, &right);
        EXPECT_LE(right.x, ClientWidth(dialog)) << "the whole spectrum is inside";
      }
      Key(VK_ESCAPE);
    });
    EXPECT_FALSE(Choose());
  }
}

// Follows one colour through the edits: red, green typed to 255 for yellow, hue 160 for blue,
// luminosity cut to 240 for white, and red typed to 12 for RGB(12, 255, 255).
TEST_F(ChooseColorTest, TheEditsFollowEachOtherBothWays) {
  cc_.Flags |= CC_FULLOPEN | CC_RGBINIT;
  cc_.rgbResult = RGB(255, 0, 0);
  run_.steps.push_back([](HWND dialog) {
    EXPECT_EQ(Number(dialog, COLOR_HUE), 0);
    EXPECT_EQ(Number(dialog, COLOR_SAT), 240);
    EXPECT_EQ(Number(dialog, COLOR_LUM), 120);
    EXPECT_EQ(Number(dialog, COLOR_RED), 255);
    Alt('G');  // selects the green edit's text, so that typing replaces it
  });
  run_.steps.push_back([](HWND) { Type("255"); });
  run_.steps.push_back([](HWND dialog) {
    EXPECT_EQ(Number(dialog, COLOR_GREEN), 255);
    // Full red and full green put the hue midway between 0 and 80.
    EXPECT_EQ(Number(dialog, COLOR_HUE), 40) << "yellow";
    EXPECT_EQ(Number(dialog, COLOR_SAT), 240);
    EXPECT_EQ(Number(dialog, COLOR_LUM), 120);
    HWND sample = GetDlgItem(dialog, COLOR_CURRENT);
    EXPECT_EQ(PixelOf(sample, 6, 6), RGB(255, 255, 0)) << "the sample shows it";
    Alt('H');
  });
  run_.steps.push_back([](HWND) { Type("160"); });
  run_.steps.push_back([](HWND dialog) {
    // Saturation 240 and luminosity 120 stay from yellow, so hue 160 alone turns it into pure
    // blue.
    EXPECT_EQ(Number(dialog, COLOR_RED), 0);
    EXPECT_EQ(Number(dialog, COLOR_GREEN), 0);
    EXPECT_EQ(Number(dialog, COLOR_BLUE), 255);
    Alt('L');
  });
  run_.steps.push_back([](HWND) { Type("999"); });
  run_.steps.push_back([](HWND dialog) {
    EXPECT_EQ(Number(dialog, COLOR_LUM), 240) << "too large: the largest there is";
    EXPECT_EQ(Number(dialog, COLOR_BLUE), 255);
    EXPECT_EQ(Number(dialog, COLOR_RED), 255) << "white";
    Alt('U');
  });
  run_.steps.push_back([](HWND) {
    Type("x");  // not a number: the colour stays
  });
  run_.steps.push_back([](HWND dialog) {
    EXPECT_EQ(Number(dialog, COLOR_RED), 255);
    Key(VK_TAB);  // leaving the edit shows the value taken
  });
  run_.steps.push_back([](HWND dialog) {
    // The rejected letter left blue at the 255 it had in white.
    EXPECT_EQ(Number(dialog, COLOR_BLUE), 255);
    Alt('R');
  });
  run_.steps.push_back([](HWND) { Type("12"); });
  run_.steps.push_back([](HWND) { Alt('I'); });  // "Color|Sol&id": the solid colour
  run_.steps.push_back([](HWND dialog) {
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, COLOR_RED)) << "the focus comes back to the edit";
    EXPECT_EQ(Number(dialog, COLOR_RED), 12) << "every colour is solid on this screen";
    Key(VK_RETURN);
  });
  EXPECT_TRUE(Choose());
  EXPECT_EQ(cc_.rgbResult, RGB(12, 255, 255));
}

TEST_F(ChooseColorTest, ADragInTheSpectrumRepaintsOnlyTheCrossTheBarAndTheSample) {
  cc_.Flags |= CC_FULLOPEN | CC_RGBINIT;
  cc_.rgbResult = RGB(128, 128, 128);
  int lum = -1;
  run_.steps.push_back([&](HWND dialog) {
    // Grey 128 starts at luminosity 120; the drag may change only hue and saturation.
    lum = Number(dialog, COLOR_LUM);
    HWND spectrum = GetDlgItem(dialog, COLOR_RAINBOW);
    POINT p = OnScreen(spectrum, 20, 20);
    // The button stays down until the last step, so the next move is a drag.
    wt::InjectMouseMove(p.x, p.y);
    wt::InjectButton(wt::MouseButton::kLeft, wt::Press::kDown);
  });
  run_.steps.push_back([&](HWND dialog) {
    // The press has painted too; clearing here leaves just the painting caused by the move.
    cd::PaintLog().clear();
    run_.seen.clear();
    HWND spectrum = GetDlgItem(dialog, COLOR_RAINBOW);
    POINT p = OnScreen(spectrum, 60, 40);
    wt::InjectMouseMove(p.x, p.y);
  });
  run_.steps.push_back([&](HWND dialog) {
    HWND spectrum = GetDlgItem(dialog, COLOR_RAINBOW);
    RECT whole;
    GetClientRect(spectrum, &whole);
    bool spectrum_painted = false, bar_painted = false, sample_painted = false;
    for (const cd::PartPaint& paint : cd::PaintLog()) {
      const RECT& a = paint.area;
      switch (paint.part) {
        case cd::Part::kSpectrum:
          spectrum_painted = true;
          // The old and the new place of the cross, nothing more.
          EXPECT_LE((a.right - a.left) * (a.bottom - a.top), 2 * 60 * 40)
              << a.left << "," << a.top << "-" << a.right << "," << a.bottom;
          // This second limit scales with the control, so a full repaint fails even in a small
          // dialog.
          EXPECT_LT((a.right - a.left) * (a.bottom - a.top), whole.right * whole.bottom / 4);
          break;
        case cd::Part::kLuminosity: bar_painted = true; break;
        case cd::Part::kSample: sample_painted = true; break;
        default: ADD_FAILURE() << "a swatch grid repainted"; break;
      }
    }
    EXPECT_TRUE(spectrum_painted);
    EXPECT_TRUE(bar_painted);
    EXPECT_TRUE(sample_painted);
    // The hook gets the dialog's own messages, not those of its controls, so a paint or erase here
    // would mean the dialog was redrawn under them.
    for (UINT message : run_.seen) {
      EXPECT_NE(message, UINT{WM_PAINT}) << "the dialog itself repainted";
      EXPECT_NE(message, UINT{WM_ERASEBKGND}) << "the dialog itself was erased";
    }
    EXPECT_EQ(Number(dialog, COLOR_LUM), lum) << "a drag keeps the luminosity";
    // The cross is drawn where the pointer is: black on its arm.
    bool arm = false;
    // Three rows are tried, as the arm may lie a pixel above or below the pointer.
    for (int y = 39; y <= 41; ++y) arm = arm || PixelOf(spectrum, 60 + 6, y) == RGB(0, 0, 0);
    EXPECT_TRUE(arm);
    EXPECT_NE(PixelOf(spectrum, 20 + 6, 20), RGB(0, 0, 0)) << "and gone from where it was";
    wt::InjectButton(wt::MouseButton::kLeft, wt::Press::kUp);
    Snapshot("choose_color_dragged");
    Key(VK_RETURN);
  });
  EXPECT_TRUE(Choose());
  cd::Hls hls = cd::RgbToHls(cc_.rgbResult);
  EXPECT_GT(hls.sat, 100) << "no longer grey";
  // Reading the luminosity back from RGB can round it by 1.
  EXPECT_NEAR(hls.lum, lum, 1);
}

TEST_F(ChooseColorTest, TheLuminosityBarSetsTheLuminosityFromTopToBottom) {
  cc_.Flags |= CC_FULLOPEN | CC_RGBINIT;
  cc_.rgbResult = RGB(255, 0, 0);
  std::vector<int> lums;
  for (int where : {0, 1, 2}) {
    // `where` is copied, because the loop variable is gone when the step runs; `lums` is shared by
    // reference and outlives Choose().
    run_.steps.push_back([&, where](HWND dialog) {
      HWND bar = GetDlgItem(dialog, COLOR_LUMSCROLL);
      RECT r;
      GetClientRect(bar, &r);
      // The first row means 240, the last 0 and the middle about 120.
      int y = where == 0 ? 0 : where == 1 ? r.bottom / 2 : r.bottom - 1;
      Click(bar, 3, y);
    });
    run_.steps.push_back([&](HWND dialog) { lums.push_back(Number(dialog, COLOR_LUM)); });
  }
  run_.steps.push_back([](HWND dialog) {
    EXPECT_EQ(Number(dialog, COLOR_HUE), 0) << "the hue stays";
    Key(VK_ESCAPE);
  });
  EXPECT_FALSE(Choose());
  // Fatal on a mismatch, since the indexing below needs three entries.
  ASSERT_EQ(lums.size(), 3u);
  EXPECT_EQ(lums[0], 240);
  EXPECT_NEAR(lums[1], 120, 4);
  EXPECT_EQ(lums[2], 0);
}

TEST_F(ChooseColorTest, TheHookSeesTheStructureFirstAndCanRefuseOrSetTheColour) {
  cc_.lCustData = 42;
  // Registered messages get their number at run time; the same string gives the dialog and the
  // test the same one.
  const UINT colour_ok = RegisterWindowMessage(COLOROKSTRING);
  const UINT set_rgb = RegisterWindowMessage(SETRGBSTRING);
  int refusals = 0;
  run_.answer = [&](HWND, UINT message, WPARAM, LPARAM lparam) -> UINT {
    if (message == colour_ok) {
      // The structure given to the hook holds the proposed colour, while `cc_` must still read 0
      // after a refusal.
      const auto* cc = reinterpret_cast<const CHOOSECOLOR*>(lparam);
      EXPECT_EQ(cc->rgbResult, RGB(10, 20, 30)) << "the colour to be returned";
      // Nonzero refuses. The counter goes from 0 to 1 on the first OK and to 2 on the second,
      // which is let through.
      return refusals++ == 0 ? 1 : 0;  // the first OK is refused
    }
    return 0;
  };
  run_.steps.push_back([&](HWND dialog) {
    SendMessage(dialog, set_rgb, 0, RGB(10, 20, 30));
    Key(VK_RETURN);
  });
  run_.steps.push_back([&](HWND dialog) {
    EXPECT_TRUE(IsWindow(dialog)) << "the refused OK keeps the dialog open";
    EXPECT_EQ(cc_.rgbResult, 0u) << "and the structure as it was";
    Key(VK_RETURN);
  });
  EXPECT_TRUE(Choose());
  EXPECT_NE(std::find(run_.seen.begin(), run_.seen.end(), UINT{WM_INITDIALOG}), run_.seen.end());
  EXPECT_EQ(run_.init_param, reinterpret_cast<LPARAM>(&cc_));
  EXPECT_EQ(refusals, 2);
  EXPECT_EQ(cc_.rgbResult, RGB(10, 20, 30));
}

TEST_F(ChooseColorTest, AHookThatDestroysTheDialogEndsItWithoutAResult) {
  // The dialog is destroyed once while it is being set up and once at the first command that
  // reaches the hook.
  for (UINT when : {UINT{WM_INITDIALOG}, UINT{WM_COMMAND}}) {
    SCOPED_TRACE(when == WM_INITDIALOG ? "at WM_INITDIALOG" : "at a command");
    run_ = DialogRun{};
    cc_.Flags = CC_ENABLEHOOK | CC_RGBINIT | CC_FULLOPEN;
    cc_.rgbResult = RGB(1, 1, 1);
    // DestroyWindow bypasses EndDialog, so the call has to notice that its window is gone and
    // return FALSE.
    run_.answer = [when](HWND dialog, UINT message, WPARAM, LPARAM) -> UINT {
      if (message == when) DestroyWindow(dialog);
      return 0;
    };
    run_.steps.push_back([](HWND) { Alt('R'); });
    run_.steps.push_back([](HWND dialog) {
      Type("9");  // the edit's notification reaches the hook
      SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    testsupport::ModalDriver driver(run_.steps);  // the dialog may go before any step
    EXPECT_FALSE(ChooseColor(&cc_));
    EXPECT_EQ(cc_.rgbResult, RGB(1, 1, 1));
    EXPECT_TRUE(wt::TopLevelWindows().empty());
  }
}

TEST_F(ChooseColorTest, AHookThatTakesEveryMessageStillLeavesADialogThatPaintsAndEnds) {
  cc_.Flags |= CC_RGBINIT;
  cc_.rgbResult = RGB(5, 5, 5);
  // WM_INITDIALOG is answered with 0 so that the dialog's own setup goes on; 1 claims the other
  // messages, WM_COMMAND included.
  run_.answer = [](HWND, UINT message, WPARAM, LPARAM) -> UINT {
    return message == WM_INITDIALOG ? 0 : 1;
  };
  run_.steps.push_back([](HWND dialog) {
    ClickSwatch(dialog, COLOR_BOX1, 8);  // the swatches are the dialog's own windows
    Key(VK_ESCAPE);                      // the hook took the command
  });
  run_.steps.push_back([](HWND dialog) {
    EXPECT_TRUE(IsWindow(dialog));
    HWND grid = GetDlgItem(dialog, COLOR_BOX1);
    RECT client;
    GetClientRect(grid, &client);
    RECT swatch = cd::SwatchRect(client, 8, 6, 8);
    // The grid paints itself although the hook takes the dialog's messages.
    EXPECT_EQ(PixelOf(grid, swatch.left + 2, swatch.top + 2), RGB(255, 0, 0));
    EndDialog(dialog, IDOK);  // the hook's own end, not the dialog's OK
  });
  EXPECT_FALSE(Choose()) << "only the dialog's OK confirms";
  EXPECT_EQ(cc_.rgbResult, RGB(5, 5, 5));
}

TEST_F(ChooseColorTest, AProgramTemplateWithOnlySomePartsWorks) {
  // The basic swatches (COLOR_BOX1, 720), OK, Cancel and, off the
  // dialog, "Add to Custom Colors" (COLOR_ADD, 712).
  dialogtest::ScriptModule module(R"(
MyColours DIALOG 10, 10, 160, 120
STYLE WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME
CAPTION "Pick"
BEGIN
  CONTROL "", 720, "STATIC", SS_SIMPLE | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 4, 4, 144, 86
  CONTROL "OK", 1, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 4, 96, 40, 14
  CONTROL "Cancel", 2, "BUTTON", WS_TABSTOP | WS_CHILD | WS_VISIBLE, 50, 96, 40, 14
  CONTROL "", 712, "BUTTON", WS_CHILD | WS_VISIBLE, 400, 96, 40, 14
END
)");
  cc_.Flags |= CC_ENABLETEMPLATE;
  // The instance belongs to `module`, which has to live until Choose() returns.
  cc_.hInstance = module.instance();
  // Names match without regard to case, so this finds MyColours.
  cc_.lpTemplateName = "mycolours";
  run_.steps.push_back([](HWND dialog) {
    char caption[16];
    GetWindowText(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Pick");
    ClickSwatch(dialog, COLOR_BOX1, 47);
  });
  run_.steps.push_back([](HWND dialog) {
    SendMessage(dialog, WM_COMMAND, COLOR_ADD, 0);  // placed outside, still works
    Key(VK_RETURN);
  });
  EXPECT_TRUE(Choose());
  EXPECT_EQ(cc_.rgbResult, RGB(255, 255, 255));
  EXPECT_EQ(custom_[0], RGB(255, 255, 255));
}

TEST_F(ChooseColorTest, TheFullDialogWithCtl3dLooksRight) {
  RegisterCtl3d();
  ASSERT_TRUE(registered_);
  cc_.Flags |= CC_FULLOPEN | CC_RGBINIT | CC_SHOWHELP;
  cc_.rgbResult = RGB(0, 0, 255);
  // Index 3 of the array is the swatch at index 3 of the custom grid, checked below.
  custom_[3] = RGB(200, 100, 50);
  // A first dialog in the process makes USER's brushes of the system
  // colours once; what a painted dialog makes must go with it.
  run_.steps.push_back([](HWND) { Key(VK_ESCAPE); });
  EXPECT_FALSE(Choose());
  run_ = DialogRun{};
  // Counted after the first dialog and before the second, so that the difference is what the
  // second one leaves behind.
  const int gdi_objects = wt::LiveGdiObjects();
  run_.steps.push_back([](HWND) { Alt('B'); });
  run_.steps.push_back([](HWND dialog) {
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, COLOR_BOX1));
    // The grid sits on the grey face, the custom swatch shows its colour.
    HWND grid = GetDlgItem(dialog, COLOR_BOX1);
    // Pixel (1, 1) lies in the margin outside the swatches.
    EXPECT_EQ(PixelOf(grid, 1, 1), GetSysColor(COLOR_BTNFACE));
    HWND custom = GetDlgItem(dialog, COLOR_CUSTOM1);
    RECT client;
    GetClientRect(custom, &client);
    RECT swatch = cd::SwatchRect(client, 8, 2, 3);
    EXPECT_EQ(PixelOf(custom, swatch.left + 2, swatch.top + 2), RGB(200, 100, 50));
    // The spectrum's top left is red at full saturation, its bottom grey.
    HWND spectrum = GetDlgItem(dialog, COLOR_RAINBOW);
    GetClientRect(spectrum, &client);
    EXPECT_EQ(PixelOf(spectrum, 2, 2), RGB(255, 0, 0));
    // Saturation falls to 0 at the bottom; half luminosity is then 255 / 2, rounded to 128.
    EXPECT_EQ(PixelOf(spectrum, 2, client.bottom - 3), RGB(128, 128, 128));
    // The bar runs from white to black through the colour.
    HWND bar = GetDlgItem(dialog, COLOR_LUMSCROLL);
    GetClientRect(bar, &client);
    // Luminosity 240 is white and 0 black whatever the hue, so the blue start colour does not
    // matter at the ends.
    EXPECT_EQ(PixelOf(bar, 3, 2), RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(bar, 3, client.bottom - 3), RGB(0, 0, 0));
    Snapshot("choose_color_full_ctl3d");
    Key(VK_ESCAPE);
  });
  EXPECT_FALSE(Choose());
  EXPECT_EQ(wt::LiveGdiObjects(), gdi_objects) << "the dialog freed its bitmaps and brushes";
}

}  // namespace
