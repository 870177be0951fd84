/*
 * Checks the about box through its live window: the texts it shows, its place over the owner, how
 * it closes and which version it names. Each test gets a new owner window from the fixture class.
 * The first test creates the box without a modal loop, reads its items back and sends it OK; the
 * second runs it through a TApplication with a key queued beforehand. The last opens no box and
 * compares the version string resource with the build's version.
 */
#include "saver/setup/about_dialog.h"

#include <owl/applicat.h>
#include <owl/window.h>

#include <cstdlib>
#include <string>

#include "saver/resources/ids.h"
#include "saver_fixture.h"

namespace {

namespace wt = win16::testing;

// An owner window standing in for the setup dialog, and the about box
// made over it.
class AboutDialogTest : public testsupport::SaverFixture {
 protected:
  AboutDialogTest() : owner_(MakeOwner(100, 80, 400, 300)) {}
  // This body runs before the base class destructor, so the owner goes while the fixture is still
  // set up.
  ~AboutDialogTest() override { delete owner_; }

  // Text beyond 255 characters would come back cut; the 169 expected of item 104 fit.
  static std::string ItemText(HWND dialog, int id) {
    char text[256];
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
  }

  TWindow* owner_;
};

TEST_F(AboutDialogTest, ShowsNameVersionRightsAndNoticeCentredOverItsParent) {
  auto* about = new TAboutDialog(owner_);
  ASSERT_TRUE(about->Create());
  HWND dialog = about->HWindow;
  wt::PumpUntilIdle();
  EXPECT_EQ(ItemText(dialog, 101), "Pelorin 2.0") << "string 510, one blank, string 520";
  EXPECT_EQ(ItemText(dialog, 102), "Copyright \xA9 2026,") << "the years line ends with a comma";
  EXPECT_EQ(ItemText(dialog, 103), "The Pelorin developers.");
  EXPECT_EQ(ItemText(dialog, 104).size(), 169u) << "the notice";
  char caption[64];
  GetWindowText(dialog, caption, sizeof caption);
  EXPECT_STREQ(caption, "About Pelorin");

  RECT d, o;
  GetWindowRect(dialog, &d);
  GetWindowRect(owner_->HWindow, &o);
  // Halving in integers drops a half, and an odd size difference cannot be split evenly, so the
  // centres may differ by one: edges 100 and 401 give 250, not 250.5.
  EXPECT_NEAR((d.left + d.right) / 2, (o.left + o.right) / 2, 1);
  EXPECT_NEAR((d.top + d.bottom) / 2, (o.top + o.bottom) / 2, 1);
  if (const char* keep = std::getenv("WIN16_TEST_SNAPSHOTS")) {  // to look at it
    wt::WriteScreenPng(std::string(keep) + "/about.png");
  }
  SendMessage(dialog, WM_COMMAND, IDOK, 0);
  wt::PumpUntilIdle();
  EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(AboutDialogTest, RunsModallyOverTheOwnerAndClosesWithEscapeOrOk) {
  TApplication application("test", AppInstance, 0, const_cast<LPSTR>(""), SW_SHOWNORMAL);
  for (int key : {VK_ESCAPE, VK_RETURN}) {
    // The key must be queued first, because ExecDialog returns only once the dialog has closed.
    wt::InjectKey(key, wt::Press::kDown);
    wt::InjectKey(key, wt::Press::kUp);
    int result = application.ExecDialog(new TAboutDialog(owner_));
    EXPECT_EQ(result, key == VK_ESCAPE ? IDCANCEL : IDOK);
    EXPECT_TRUE(IsWindowEnabled(owner_->HWindow)) << "the owner is usable again";
  }
}

// The build's version (2.0.N, which the package and the manual pages
// carry) begins with the version the about box shows.
TEST_F(AboutDialogTest, TheBuildVersionContinuesTheShownOne) {
  char shown[50];
  ASSERT_GT(LoadString(AppInstance, IDS_VERSION, shown, sizeof shown), 0);
  EXPECT_STREQ(shown, "2.0");
  // rfind from position 0 is a prefix test. The added dot lets "2.0.7" pass but not "2.01".
  EXPECT_EQ(std::string(PELORIN_VERSION).rfind(std::string(shown) + ".", 0), 0u)
      << "the build's version " << PELORIN_VERSION;
}

}  // namespace
