/*
 * Holds what a program module knows of itself and gives windows a checked start: MakeWindow passes
 * an object through ValidWindow, then creates it. Both take ownership on failure, reporting the
 * error, deleting the object and returning null.
 */
#include <owl/module.h>
#include <owl/windobj.h>

#include <cstdio>

namespace {

// The size of ObjectWindows' safety pool: below this much free memory a
// window is not worth starting.
constexpr DWORD kSafetyPoolBytes = 8192;

}  // namespace

TModule::TModule(LPCSTR name, HINSTANCE instance, LPSTR command_line)
    : hInstance(instance), lpCmdLine(command_line), name_(name != nullptr ? name : "") {
  Name = name_.data();
}

void TModule::Error(int error_code) {
  char text[48];
  std::snprintf(text, sizeof text, "Error code = %d. Continue?", error_code);
  // Answering No only posts WM_QUIT; the call still returns and the caller must finish its own
  // cleanup.
  if (MessageBox(0, text, Name, MB_YESNO | MB_ICONSTOP) == IDNO) {
    PostQuitMessage(static_cast<INT>(error_code));
  }
}

BOOL TModule::LowMemory() {
  HGLOBAL probe = GlobalAlloc(GMEM_MOVEABLE, kSafetyPoolBytes);
  if (probe == 0) return TRUE;
  GlobalFree(probe);
  return FALSE;
}

PTWindowsObject TModule::ValidWindow(PTWindowsObject object) {
  if (object == nullptr) return nullptr;
  // Low memory takes precedence over an error the object's constructor left in Status.
  int error = LowMemory() ? EM_LOWMEMORY : object->Status;
  if (error == 0) return object;
  Error(error);
  delete object;
  return nullptr;
}

PTWindowsObject TModule::MakeWindow(PTWindowsObject object) {
  object = ValidWindow(object);
  if (object == nullptr) return nullptr;
  if (!object->Create()) {
    Error(object->Status != 0 ? object->Status : EM_INVALIDWINDOW);
    delete object;
    return nullptr;
  }
  return object;
}
