#include "saver/setup/colour_chooser.h"

#include <colordlg.h>
#include <ctl3d.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "saver_fixture.h"

namespace {

namespace wt = win16::testing;

// What the test does while the colour dialog is open, one step per tick
// of a timer that runs inside the dialog's modal loop.
std::vector<std::function<void(HWND)>>& Steps() {
  static std::vector<std::function<void(HWND)>> steps;
  return steps;
}
size_t& NextStep() {
  static size_t next = 0;
  return next;
}
bool& LeftOpen() {
  static bool left_open = false;
  return left_open;
}

HWND ColourDialog() {
  for (const wt::TopLevelInfo& window : wt::TopLevelWindows()) {
    if (window.title == "Color") return window.window;
  }
  return 0;
}

void CALLBACK OnTick(HWND, UINT, UINT id, DWORD) {
  HWND dialog = ColourDialog();
  if (dialog == 0) return;
  if (NextStep() < Steps().size()) {
    Steps()[NextStep()++](dialog);
    return;
  }
  KillTimer(0, id);
  LeftOpen() = true;
  SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
}

class ColourChooserTest : public testsupport::SaverFixture {
 protected:
  ColourChooserTest() {
    owner_ = CreateWindow("STATIC", "Owner", WS_POPUP | WS_VISIBLE, 10, 20, 620, 440, 0, 0,
                          AppInstance, nullptr);
    Steps().clear();
    NextStep() = 0;
    LeftOpen() = false;
  }
  ~ColourChooserTest() override {
    Steps().clear();
    if (ctl3d_) Ctl3dUnregister(AppInstance);
  }

  // As the saver does at start-up.
  void RegisterCtl3d() {
    ctl3d_ = Ctl3dRegister(AppInstance) != FALSE;
    Ctl3dAutoSubclass(AppInstance);
  }

  BOOL Pick(COLORREF* colour) {
    NextStep() = 0;
    UINT timer = SetTimer(0, 0, 10, OnTick);
    BOOL result = PickColor(AppInstance, owner_, colour);
    KillTimer(0, timer);
    EXPECT_FALSE(LeftOpen()) << "the dialog was still open after the last step";
    return result;
  }

  static void Key(int vk) {
    wt::InjectKey(vk, wt::Press::kDown);
    wt::InjectKey(vk, wt::Press::kUp);
  }
  static int Number(HWND dialog, int id) {
    BOOL ok = FALSE;
    int value = static_cast<int>(GetDlgItemInt(dialog, id, &ok, FALSE));
    return ok ? value : -1;
  }
  // The colour at the middle of custom swatch `index`, as the screen shows it.
  static COLORREF CustomSwatch(HWND dialog, int index) {
    HWND grid = GetDlgItem(dialog, COLOR_CUSTOM1);
    RECT r;
    GetClientRect(grid, &r);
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
  Steps().push_back([&](HWND dialog) {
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
  });
  EXPECT_TRUE(Pick(&colour));
  EXPECT_EQ(colour, RGB(10, 200, 30));
}

TEST_F(ColourChooserTest, ReplacesTheColourOnlyWhenConfirmed) {
  for (int confirm : {VK_ESCAPE, VK_RETURN}) {
    SCOPED_TRACE(confirm == VK_RETURN ? "Enter" : "Escape");
    COLORREF colour = RGB(1, 2, 3);
    Steps().clear();
    Steps().push_back([](HWND dialog) {
      SendMessage(dialog, WM_NEXTDLGCTL, GetDlgItem(dialog, COLOR_RED), TRUE);
    });
    Steps().push_back([](HWND) {
      Key('9');
      Key('9');
    });
    Steps().push_back([confirm](HWND) { Key(confirm); });
    BOOL confirmed = Pick(&colour);
    EXPECT_EQ(confirmed != FALSE, confirm == VK_RETURN);
    EXPECT_EQ(colour, confirm == VK_RETURN ? RGB(99, 2, 3) : RGB(1, 2, 3));
  }
  EXPECT_FALSE(PickColor(AppInstance, owner_, nullptr)) << "no colour to work on";
}

TEST_F(ColourChooserTest, CustomColoursDefinedInOneCallAreGoneInTheNext) {
  RegisterCtl3d();
  COLORREF colour = RGB(200, 40, 40);
  Steps().push_back([](HWND dialog) {
    SendMessage(dialog, WM_COMMAND, COLOR_ADD, 0);
    SendMessage(dialog, WM_COMMAND, COLOR_ADD, 0);
  });
  Steps().push_back([](HWND dialog) {
    EXPECT_EQ(CustomSwatch(dialog, 0), RGB(200, 40, 40));
    EXPECT_EQ(CustomSwatch(dialog, 1), RGB(200, 40, 40));
    if (const char* dir = std::getenv("WIN16_TEST_SNAPSHOTS")) {  // to look at it
      wt::WriteScreenPng(std::string(dir) + "/pick_color.png");
    }
    Key(VK_RETURN);
  });
  ASSERT_TRUE(Pick(&colour));
  Steps().clear();
  Steps().push_back([](HWND dialog) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(CustomSwatch(dialog, i), RGB(255, 255, 255)) << i;
    Key(VK_ESCAPE);
  });
  EXPECT_FALSE(Pick(&colour));
}

}  // namespace
