/*
 * Runs the modal text dialog on a TTextSettings object and checks three things: the state of its
 * controls, the pixels of its sample, and what is left in the settings afterwards. Run() hands a
 * list of steps to ModalDriver together with TextDialogWindow, which finds the dialog while the
 * modal call is still blocking. Steps act on the open dialog and save what they see in local
 * variables, and the last one presses Enter or Escape to end it. The dialog edits text_ through a
 * pointer, so its outcome can be read once Run() returns.
 */
#include "saver/setup/text_dialog.h"

#include <colordlg.h>
#include <ctl3d.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "modal_driver.h"
#include "saver/app/window_helpers.h"
#include "saver_fixture.h"

namespace {

namespace wt = win16::testing;
using testsupport::Key;
using testsupport::Step;

constexpr INT kColorButton = 101, kRandomBox = 102, kWrapBox = 103, kStrikeOut = 1040;
constexpr INT kNameBox = 1136, kSizeBox = 1138, kSample = 3000;

// Returns the first visible top-level window with exactly this caption, or 0 when there is none.
HWND VisibleTopLevel(const char* title) {
  for (const wt::TopLevelInfo& top : wt::TopLevelWindows()) {
    if (top.visible && top.title == title) return top.window;
  }
  return 0;
}

// Looks the dialog up by caption because TTextDialog::Run() gives out no window handle before it
// has finished.
HWND TextDialogWindow() { return VisibleTopLevel("Pelorin Text Setup"); }

class TextDialogTest : public testsupport::SaverFixture {
 protected:
  TextDialogTest() {
    owner_ = CreateWindow("STATIC", "Setup", WS_POPUP | WS_VISIBLE, 100, 60, 440, 360, 0, 0,
                          AppInstance, nullptr);
    LOGFONT font{};
    std::strcpy(font.lfFaceName, "Arial");
    // A negative height is the character height in pixels. At 96 dots per inch, 24 pixels are 24 *
    // 72 / 96 = 18 points, the size the dialog is expected to show.
    font.lfHeight = -24;
    font.lfWeight = FW_NORMAL;
    *text_.Font = font;
  }
  ~TextDialogTest() override { DestroyWindow(owner_); }

  // Returns the dialog's own result: 0 after Escape, nonzero after OK.
  int Run(std::vector<Step> steps) {
    return testsupport::ModalDriver(std::move(steps), TextDialogWindow).Run([this] { return TTextDialog(owner_, &text_).Run(); });
  }

  // The sample control's pixels as the screen shows them.
  static std::vector<COLORREF> SamplePixels(HWND dialog) {
    // Pending paint messages have to run first, or the screen would still show the sample from
    // before the last change.
    wt::PumpUntilIdle();
    RECT rect;
    GetWindowRect(GetDlgItem(dialog, kSample), &rect);
    std::vector<COLORREF> pixels;
    for (int y = rect.top; y < rect.bottom; ++y) {
      for (int x = rect.left; x < rect.right; ++x) pixels.push_back(wt::ScreenPixel(x, y));
    }
    return pixels;
  }
  // Counts exact matches only, so the blended pixels at the edges of letters belong to neither the
  // text nor the background colour.
  static int Count(const std::vector<COLORREF>& pixels, COLORREF colour) {
    int n = 0;
    for (COLORREF p : pixels) n += p == colour;
    return n;
  }
  static void Snapshot(const std::string& name) {
    if (const char* keep = std::getenv("WIN16_TEST_SNAPSHOTS")) {
      wt::WriteScreenPng(std::string(keep) + "/" + name + ".png");
    }
  }

  HWND owner_;
  // Starts with the defaults of TTextSettings apart from the font set in the constructor.
  TTextSettings text_;
};

TEST_F(TextDialogTest, OpensOnTheDefaultsWithTheStandardExtrasOutOfSight) {
  // Registered only around this dialog and released after Run() has returned, when no window of
  // the dialog is left.
  Ctl3dRegister(AppInstance);
  Ctl3dAutoSubclass(AppInstance);
  // These flags start at the opposite of what is expected, so a step that never ran would make the
  // test fail.
  bool wrap = false, random = true, colour_enabled = false, centred = false;
  int white = 0, black = 0, other = 0;
  std::vector<int> seen_extras;
  std::string face, size;
  EXPECT_EQ(Run({[&](HWND dialog) {
              wrap = IsDlgButtonChecked(dialog, kWrapBox) != 0;
              random = IsDlgButtonChecked(dialog, kRandomBox) != 0;
              colour_enabled = IsWindowEnabled(GetDlgItem(dialog, kColorButton)) != 0;
              char text[64];
              GetDlgItemText(dialog, kNameBox, text, sizeof text);
              face = text;
              GetDlgItemText(dialog, kSizeBox, text, sizeof text);
              size = text;
              const std::vector<COLORREF> pixels = SamplePixels(dialog);
              white = Count(pixels, RGB(255, 255, 255));
              black = Count(pixels, RGB(0, 0, 0));
              other = static_cast<int>(pixels.size()) - white - black;
              RECT d, o;
              GetWindowRect(dialog, &d);
              GetWindowRect(owner_, &o);
              // The sum of the left and right edges is twice the centre, so a difference of 2
              // allows the centres to be one pixel apart.
              centred = std::abs((d.left + d.right) - (o.left + o.right)) <= 2;
              // Colour list, its label, Apply, Help, the standard sample and
              // its description: none reaches into the visible client area.
              RECT client;
              GetClientRect(dialog, &client);
              for (int id : {1139, 1091, 1026, 1038, 1092, 1093}) {
                RECT r, shown;
                GetDlgItemRect(dialog, GetDlgItem(dialog, static_cast<INT>(id)), &r);
                // A control counts as seen only if it is visible and overlaps the client area;
                // either hiding it or moving it outside is enough.
                if (IntersectRect(&shown, &r, &client) && IsWindowVisible(GetDlgItem(dialog, static_cast<INT>(id)))) {
                  seen_extras.push_back(id);
                }
              }
              Snapshot("text_dialog");
              // Ends the modal loop. Without a closing key Run() would not return.
              Key(VK_ESCAPE);
            }}),
            0);
  Ctl3dUnregister(AppInstance);
  EXPECT_TRUE(wrap);
  EXPECT_FALSE(random);
  EXPECT_TRUE(colour_enabled);
  EXPECT_EQ(face, "Arial");
  EXPECT_EQ(size, "18");
  EXPECT_GT(white, 100) << "white text";
  EXPECT_GT(black, white) << "on black";
  EXPECT_GT(other, 0) << "antialiased edges";
  EXPECT_TRUE(centred) << "centred over its owner";
  EXPECT_TRUE(seen_extras.empty()) << "first seen: " << (seen_extras.empty() ? 0 : seen_extras[0]);
}

TEST_F(TextDialogTest, RandomDisablesColorAndOkStoresTheFlagsAndFont) {
  // A colour that differs from the default white, so its pixels show which colour the sample is
  // using.
  text_.TextColor = RGB(255, 255, 0);
  std::vector<bool> colour_enabled;
  int yellow_with_random = 0;
  EXPECT_NE(Run({
                [](HWND dialog) { testsupport::ClickCentre(GetDlgItem(dialog, kRandomBox)); },
                [&](HWND dialog) {
                  // Read one step after the click, once the dialog has handled it. The box is
                  // clicked three times, so it goes on, off and on again: the button is recorded
                  // as disabled, then enabled, and the flag ends at 1.
                  colour_enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, kColorButton)) != 0);
                  yellow_with_random = Count(SamplePixels(dialog), RGB(255, 255, 0));
                  testsupport::ClickCentre(GetDlgItem(dialog, kRandomBox));
                },
                [&](HWND dialog) {
                  colour_enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, kColorButton)) != 0);
                  testsupport::ClickCentre(GetDlgItem(dialog, kRandomBox));
                },
                [](HWND dialog) { testsupport::ClickCentre(GetDlgItem(dialog, kWrapBox)); },
                [](HWND dialog) { testsupport::ClickComboItem(GetDlgItem(dialog, kNameBox), "Courier New"); },
                [](HWND) { Key(VK_RETURN); },
            }),
            0);
  EXPECT_EQ(colour_enabled, (std::vector<bool>{false, true}));
  EXPECT_GT(yellow_with_random, 50) << "the sample keeps the stored colour";
  EXPECT_EQ(text_.RandomTextColor, 1);
  EXPECT_EQ(text_.WrapLines, 0);
  EXPECT_STREQ(text_.Font->lfFaceName, "Courier New");
  // Choosing another face leaves the size alone.
  EXPECT_EQ(text_.Font->lfHeight, -24);
  EXPECT_EQ(text_.TextColor, RGB(255, 255, 0));
}

TEST_F(TextDialogTest, CancelKeepsEverything) {
  // Taken before the dialog opens, as the reference for each field compared at the end.
  const TTextSettings before(text_);
  EXPECT_EQ(Run({
                [](HWND dialog) { testsupport::ClickCentre(GetDlgItem(dialog, kColorButton)); },
                // A basic colour picked and confirmed in the colour chooser.
                [](HWND) {
                  // The step ignores its argument because the colour chooser is a second top-level
                  // window with its own caption.
                  HWND chooser = VisibleTopLevel("Color");
                  // ASSERT_NE leaves only this lambda, not the test, so the remaining steps can
                  // still close the dialog.
                  ASSERT_NE(chooser, 0) << "Co&lor... opened no colour chooser";
                  testsupport::ClickCentre(GetDlgItem(chooser, COLOR_BOX1));
                },
                [](HWND) { Key(VK_RETURN); },
                [](HWND dialog) { testsupport::ClickCentre(GetDlgItem(dialog, kRandomBox)); },
                [](HWND dialog) { testsupport::ClickCentre(GetDlgItem(dialog, kStrikeOut)); },
                [](HWND dialog) { testsupport::ClickComboItem(GetDlgItem(dialog, kNameBox), "Courier New"); },
                [](HWND) { Key(VK_ESCAPE); },
            }),
            0);
  // Font is a pointer, so the LOGFONT contents are compared, not the addresses.
  EXPECT_EQ(std::memcmp(before.Font, text_.Font, sizeof(LOGFONT)), 0);
  EXPECT_EQ(text_.TextColor, before.TextColor);
  EXPECT_EQ(text_.RandomTextColor, before.RandomTextColor);
  EXPECT_EQ(text_.WrapLines, before.WrapLines);
}

TEST_F(TextDialogTest, TheSampleFollowsSelectionsButNotTypingWithoutOne) {
  // One action on the dialog, and whether the sample's pixels must differ after it.
  struct Change {
    const char* name;
    Step act;
    bool redraws;
  };
  // The changes add up in a single dialog: the typed 36 is drawn in Times New Roman with
  // strikeout, and the 37 must leave that picture as it is.
  const Change changes[] = {
      {"another face", [](HWND dialog) { testsupport::ClickComboItem(GetDlgItem(dialog, kNameBox), "Times New Roman"); }, true},
      {"strikeout", [](HWND dialog) { testsupport::ClickCentre(GetDlgItem(dialog, kStrikeOut)); }, true},
      {"a size that is listed, typed",
       [](HWND dialog) {
         SetFocus(GetDlgItem(dialog, kSizeBox));
         // Start 0 and end 0xFFFF select the whole edit text, so typing replaces the 18 instead of
         // adding digits to it.
         SendDlgItemMessage(dialog, kSizeBox, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
         testsupport::Type("36");
       },
       true},
      {"a size that is not listed, typed",
       [](HWND dialog) {
         SetFocus(GetDlgItem(dialog, kSizeBox));
         SendDlgItemMessage(dialog, kSizeBox, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
         testsupport::Type("37");
       },
       false},
  };
  std::vector<Step> steps;
  std::vector<std::vector<COLORREF>> shots;
  for (const Change& change : changes) {
    // Takes the picture before acting, so shots[i] shows the sample before change i and shots[i +
    // 1] shows it afterwards. The action is copied into the step, while shots is shared by
    // reference and outlives Run().
    steps.push_back([&shots, act = change.act](HWND dialog) {
      shots.push_back(SamplePixels(dialog));
      act(dialog);
    });
  }
  // The extra picture shows the result of the last change, which no later step would record: four
  // changes give five shots.
  steps.push_back([&shots](HWND dialog) {
    shots.push_back(SamplePixels(dialog));
    Key(VK_ESCAPE);
  });
  EXPECT_EQ(Run(steps), 0);
  // Guards the loop below, which reads shots[i + 1] and would run past the end if a step had been
  // missed.
  ASSERT_EQ(shots.size(), std::size(changes) + 1);
  for (size_t i = 0; i < std::size(changes); ++i) {
    EXPECT_EQ(shots[i] != shots[i + 1], changes[i].redraws) << changes[i].name;
  }
}

}  // namespace
