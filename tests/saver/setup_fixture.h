// The saver fixture with an application object (for ExecDialog) and
// verbs that drive dialogs with real input on the headless screen.
#ifndef TESTS_SAVER_SETUP_FIXTURE_H_
#define TESTS_SAVER_SETUP_FIXTURE_H_

#include <owl/applicat.h>

#include <cstdlib>
#include <string>

#include "modal_driver.h"
#include "saver_fixture.h"

namespace testsupport {

class SetupFixture : public SaverFixture {
 protected:
  SetupFixture() : application_("test", AppInstance, 0, const_cast<LPSTR>(""), SW_SHOWNORMAL) {}

  // A left click in the middle of control `id`.
  static void Click(HWND dialog, int id) {
    testsupport::Click(CentreOf(dialog, id));
    win16::testing::PumpUntilIdle();
  }
  static void Key(int virtualKey) { testsupport::Key(virtualKey); }
  static void Type(const std::string& text) {
    testsupport::Type(text);
    win16::testing::PumpUntilIdle();
  }
  // Closes whatever modal dialog is active a moment after it opens, as a
  // user's Cancel does; nothing happens when none opens.
  static void CancelTheNextDialog() {
    SetTimer(0, 0, 50, [](HWND, UINT, UINT id, DWORD) {
      KillTimer(0, id);
      PostMessage(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
    });
  }
  static std::string ItemText(HWND dialog, int id) {
    char text[512];
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
  }
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)); }
  // The texts of the message boxes shown since the last call.
  std::vector<std::string> NewBoxes() {
    std::vector<std::string> texts;
    auto boxes = win16::testing::MessageBoxesShown();
    for (size_t i = boxes_seen_; i < boxes.size(); ++i) texts.push_back(boxes[i].text);
    boxes_seen_ = boxes.size();
    return texts;
  }
  // Writes what the screen shows now when snapshots are asked for.
  static void Snapshot(const std::string& name) {
    if (const char* keep = std::getenv("WIN16_TEST_SNAPSHOTS")) {
      win16::testing::WriteScreenPng(std::string(keep) + "/" + name + ".png");
    }
  }

  TApplication application_;
  size_t boxes_seen_ = 0;
};

}  // namespace testsupport

#endif  // TESTS_SAVER_SETUP_FIXTURE_H_
