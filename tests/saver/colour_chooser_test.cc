/*
 * Runs the common colour dialog through PickColor and checks what it shows, what it returns and
 * what it forgets. PickColor blocks while its dialog is open, so each test hands over a list of
 * steps that a driver carries out meanwhile, and the last of them must close the dialog. The
 * colour is passed by pointer and serves as both the starting value and the result.
 */
#include "saver/setup/colour_chooser.h"

#include <colordlg.h>
#include <ctl3d.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "modal_driver.h"
#include "saver_fixture.h"

namespace {

namespace wt = win16::testing;
using testsupport::Alt;
using testsupport::Key;
using testsupport::Type;

class ColourChooserTest : public testsupport::SaverFixture {
 protected:
  ColourChooserTest() {
    owner_ = CreateWindow("STATIC", "Owner", WS_POPUP | WS_VISIBLE, 10, 20, 620, 440, 0, 0,
                          AppInstance, nullptr);
  }
  ~ColourChooserTest() override {
    // Only a successful registration is undone, since most tests here never register.
    if (ctl3d_) Ctl3dUnregister(AppInstance);
  }

  // As the saver does at start-up.
  void RegisterCtl3d() {
    ctl3d_ = Ctl3dRegister(AppInstance) != FALSE;
    Ctl3dAutoSubclass(AppInstance);
  }

  // Runs PickColor through `steps`, done while its dialog is open.
  BOOL Pick(COLORREF* colour, std::vector<testsupport::Step> steps) {
    return testsupport::ModalDriver(std::move(steps)).Run([&] { return PickColor(AppInstance, owner_, colour); });
  }

  static int Number(HWND dialog, int id) {
    BOOL ok = FALSE;
    int value = static_cast<int>(GetDlgItemInt(dialog, id, &ok, FALSE));
    // A field that holds no number gives -1, which no colour component can equal.
    return ok ? value : -1;
  }
  // The colour at the middle of custom swatch `index`, as the screen shows it.
  static COLORREF CustomSwatch(HWND dialog, int index) {
    HWND grid = GetDlgItem(dialog, COLOR_CUSTOM1);
    RECT r;
    GetClientRect(grid, &r);
    // The swatches are one control with eight columns and two rows, so their centres lie at odd
    // sixteenths of the width and odd quarters of the height. Index 9 is column 1 of row 1: 3/16
    // across and 3/4 down.
    POINT p{static_cast<INT>((2 * (index % 8) + 1) * r.right / 16),
            static_cast<INT>((2 * (index / 8) + 1) * r.bottom / 4)};
    ClientToScreen(grid, &p);
    return wt::ScreenPixel(p.x, p.y);
  }

  HWND owner_ = 0;
  bool ctl3d_ = false;
};

TEST_F(ColourChooserTest, OpensFullyOnTheColourCentredOverTheOwnerAndReturnsIt) {
  COLORREF colour = RGB(10, 200, 30);
  BOOL confirmed = Pick(&colour, {[&](HWND dialog) {
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, COLOR_RAINBOW))) << "fully open";
    EXPECT_EQ(Number(dialog, COLOR_RED), 10);
    EXPECT_EQ(Number(dialog, COLOR_GREEN), 200);
    EXPECT_EQ(Number(dialog, COLOR_BLUE), 30);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(CustomSwatch(dialog, i), RGB(255, 255, 255)) << i;
    RECT d, o;
    GetWindowRect(dialog, &d);
    GetWindowRect(owner_, &o);
    EXPECT_NEAR((d.left + d.right) / 2, (o.left + o.right) / 2, 1);
    EXPECT_NEAR((d.top + d.bottom) / 2, (o.top + o.bottom) / 2, 1);
    Key(VK_RETURN);
  }});
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(colour, RGB(10, 200, 30));
}

TEST_F(ColourChooserTest, ReplacesTheColourOnlyWhenConfirmed) {
  for (int confirm : {VK_ESCAPE, VK_RETURN}) {
    SCOPED_TRACE(confirm == VK_RETURN ? "Enter" : "Escape");
    COLORREF colour = RGB(1, 2, 3);
    // Alt+R moves to the red field and the typing replaces its 1 with 99. Green and blue stay as
    // they were, so Enter gives (99, 2, 3) and Escape leaves (1, 2, 3).
    BOOL confirmed = Pick(&colour, {[](HWND) { Alt('R'); },
                                    [](HWND) { Type("99"); },
                                    [confirm](HWND) { Key(confirm); }});
    EXPECT_EQ(confirmed != FALSE, confirm == VK_RETURN);
    EXPECT_EQ(colour, confirm == VK_RETURN ? RGB(99, 2, 3) : RGB(1, 2, 3));
  }
  // This call goes without the driver: it must return before opening a dialog, as nothing here
  // would close one.
  EXPECT_FALSE(PickColor(AppInstance, owner_, nullptr)) << "no colour to work on";
}

TEST_F(ColourChooserTest, CustomColoursDefinedInOneCallAreGoneInTheNext) {
  RegisterCtl3d();
  COLORREF colour = RGB(200, 40, 40);
  // Each COLOR_ADD command puts the current colour in the next free swatch, so two of them fill
  // swatches 0 and 1.
  auto add_twice = [](HWND dialog) {
    SendMessage(dialog, WM_COMMAND, COLOR_ADD, 0);
    SendMessage(dialog, WM_COMMAND, COLOR_ADD, 0);
  };
  auto look = [](HWND dialog) {
    EXPECT_EQ(CustomSwatch(dialog, 0), RGB(200, 40, 40));
    EXPECT_EQ(CustomSwatch(dialog, 1), RGB(200, 40, 40));
    if (const char* dir = std::getenv("WIN16_TEST_SNAPSHOTS")) {  // to look at it
      wt::WriteScreenPng(std::string(dir) + "/pick_color.png");
    }
    Key(VK_RETURN);
  };
  ASSERT_TRUE(Pick(&colour, {add_twice, look}));
  // The swatches must be white again even though the call before was confirmed. Escape ends this
  // one, hence the expected false.
  EXPECT_FALSE(Pick(&colour, {[](HWND dialog) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(CustomSwatch(dialog, i), RGB(255, 255, 255)) << i;
    Key(VK_ESCAPE);
  }}));
}

}  // namespace
