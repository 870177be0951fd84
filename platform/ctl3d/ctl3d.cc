/*
 * Keeps the shared record of which instances use CTL3D and which dialogs were subclassed; nothing
 * is drawn here. An instance must register before it can ask for automatic subclassing, and a
 * dialog is given flags only while some instance is registered. The dialog code reads this state
 * through the query functions and drops a dialog's entry when its window goes.
 */
#include <ctl3d.h>

#include <map>

#include "ctl3d/ctl3d_state.h"

namespace win16::ctl3d {
namespace {

struct Registration {
  int count = 0;
  bool auto_subclass = false;
};

struct State {
  std::map<HINSTANCE, Registration> instances;
  std::map<HWND, DWORD> dialogs;
  unsigned color_generation = 0;
};

State& TheState() {
  // Allocated once and never deleted, so it stays usable while other statics are destroyed at
  // exit.
  static auto* state = new State;
  return *state;
}

}  // namespace

bool IsAutoSubclassed() {
  for (const auto& [instance, registration] : TheState().instances) {
    if (registration.auto_subclass) return true;
  }
  return false;
}

bool IsRegistered() { return !TheState().instances.empty(); }

std::optional<DWORD> SubclassFlags(HWND dialog) {
  auto it = TheState().dialogs.find(dialog);
  if (it == TheState().dialogs.end()) return std::nullopt;
  return it->second;
}

void ForgetDialog(HWND dialog) { TheState().dialogs.erase(dialog); }

unsigned ColorGeneration() { return TheState().color_generation; }

}  // namespace win16::ctl3d

using win16::ctl3d::TheState;

BOOL WINAPI Ctl3dRegister(HINSTANCE instance) {
  if (instance == 0) return FALSE;
  ++TheState().instances[instance].count;
  return TRUE;
}

BOOL WINAPI Ctl3dUnregister(HINSTANCE instance) {
  auto& instances = TheState().instances;
  auto it = instances.find(instance);
  if (it == instances.end()) return FALSE;
  // Registrations nest: the entry, with its auto_subclass flag, goes only at the last matching
  // call.
  if (--it->second.count == 0) instances.erase(it);
  if (instances.empty()) TheState().dialogs.clear();
  return TRUE;
}

BOOL WINAPI Ctl3dAutoSubclass(HINSTANCE instance) {
  auto it = TheState().instances.find(instance);
  if (it == TheState().instances.end()) return FALSE;
  it->second.auto_subclass = true;
  return TRUE;
}

BOOL WINAPI Ctl3dSubclassDlgEx(HWND dialog, DWORD flags) {
  if (dialog == 0 || !win16::ctl3d::IsRegistered()) return FALSE;
  TheState().dialogs[dialog] = flags;
  return TRUE;
}

BOOL WINAPI Ctl3dColorChange(void) {
  ++TheState().color_generation;
  return TRUE;
}

BOOL WINAPI Ctl3dEnabled(void) { return win16::ctl3d::IsRegistered() ? TRUE : FALSE; }
