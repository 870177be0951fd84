// Dialog tests: a module whose dialog templates come from a resource
// script compiled in the test, on a fresh headless screen.
#ifndef PLATFORM_TESTS_DIALOG_TEST_FIXTURE_H_
#define PLATFORM_TESTS_DIALOG_TEST_FIXTURE_H_

#include <windows.h>
#include <win16/testing.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modal_driver.h"
#include "rc/script.h"
#include "resources/registry.h"
#include "resources/resource_table.h"
#include "temp_dir.h"

namespace dialogtest {

// The templates of one script as a module of their own.
class ScriptModule {
 public:
  // Compiles `script` (failing the test on an error) and registers it.
  explicit ScriptModule(const std::string& script) {
    testsupport::TempDir dir;
    std::string path = dir.Write("dialogs.rc", script);
    win16::rc::ScriptResult result;
    win16::rc::Diagnostic error;
    win16::rc::ScriptOptions options;
    compiled_ = win16::rc::CompileScript(path, options, &result, &error);
    EXPECT_TRUE(compiled_) << error.ToString();
    names_.reserve(result.dialogs.size());
    bytes_.reserve(result.dialogs.size());
    for (const win16::rc::DialogResource& dialog : result.dialogs) {
      names_.push_back(dialog.name.text);
      bytes_.push_back(win16::rc::EncodeDialogTemplate(dialog));
    }
    for (size_t i = 0; i < bytes_.size(); ++i) {
      const win16::rc::DialogResource& dialog = result.dialogs[i];
      entries_.push_back({win16::resources::kDialogType,
                          {dialog.name.ordinal, dialog.name.is_ordinal ? nullptr : names_[i].c_str()},
                          static_cast<uint32_t>(bytes_[i].size()), bytes_[i].data()});
    }
    table_ = {win16::resources::kModuleTableVersion, "DIALOGS", "", nullptr, 0, nullptr, 0,
              entries_.data(), static_cast<uint32_t>(entries_.size())};
    instance_ = win16::resources::CreateModuleForTesting(table_);
  }
  ~ScriptModule() { win16::resources::DestroyModuleForTesting(instance_); }
  ScriptModule(const ScriptModule&) = delete;
  ScriptModule& operator=(const ScriptModule&) = delete;

  HINSTANCE instance() const { return instance_; }

 private:
  bool compiled_ = false;
  std::vector<std::string> names_;
  std::vector<std::vector<uint8_t>> bytes_;
  std::vector<win16::resources::TemplateEntry> entries_;
  win16::resources::ModuleTable table_{};
  HINSTANCE instance_ = 0;
};

// What a test's dialog procedure sees and does.
struct Script {
  std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> on_message;
  std::vector<std::pair<UINT, WPARAM>> seen;  // (message, wParam) of the interesting ones
};

inline Script*& Current() {
  static Script* current = nullptr;
  return current;
}

inline BOOL CALLBACK ScriptedProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  Script* script = Current();
  if (script == nullptr) return FALSE;
  if (message == WM_INITDIALOG || message == WM_COMMAND) script->seen.emplace_back(message, wparam);
  return script->on_message ? script->on_message(dialog, message, wparam, lparam) : FALSE;
}

// What a one-shot timer (SetTimer(0, 0, ms, OnTimer)) does to the
// active window once a modal dialog's loop runs.
inline std::function<void(HWND)>& WhileOpen() {
  static std::function<void(HWND)> while_open;
  return while_open;
}

inline void CALLBACK OnTimer(HWND, UINT, UINT id, DWORD) {
  KillTimer(0, id);
  if (WhileOpen()) WhileOpen()(GetActiveWindow());
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win16::testing::ResetHeadlessScreen();
    Current() = &script_;
  }
  void TearDown() override {
    Current() = nullptr;
    win16::testing::ResetHeadlessScreen();
  }

  static void Key(int vk) { testsupport::Key(vk); }
  static void Chord(int modifier, int vk) { testsupport::Chord(modifier, vk); }

  // Runs a modeless dialog's loop over the input injected so far.
  static void Pump(HWND dialog) {
    MSG message;
    while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) break;
      if (!IsDialogMessage(dialog, &message)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
      }
    }
  }

  static int FocusId() { return GetFocus() == 0 ? -100 : GetDlgCtrlID(GetFocus()); }

  Script script_;
};

}  // namespace dialogtest

#endif  // PLATFORM_TESTS_DIALOG_TEST_FIXTURE_H_
