// Window classes.
#include <algorithm>
#include <cstring>
#include <utility>

#include "user/state.h"
#include "user/system_classes.h"
#include "user/window.h"

namespace win16::user {

// The largest cbClsExtra, and separately the largest cbWndExtra, that RegisterClass accepts, in
// bytes.
constexpr int kLargestExtra = 1024;

namespace {

// A token has this high word and an index into proc_tokens as its low word: the third procedure
// stored, index 2, gets 0xFFFF0002.
constexpr uint32_t kTokenBase = 0xFFFF0000u;

// The registered classes, and the procedures that GWL_WNDPROC tokens
// stand for (see GetWindowLong).
struct Classes {
  // Records are shared, so one taken off this list lives on while somebody still holds it.
  std::vector<std::shared_ptr<WindowClass>> list;
  // Entries are only ever appended: removing or moving one would make tokens already given out
  // stand for another procedure.
  std::vector<WNDPROC> proc_tokens;
};
Classes& C() {
  static auto* classes = new Classes;  // never destroyed, as the window records
  return *classes;
}
// Classes outlive a backend; only a test's reset drops them.
[[maybe_unused]] const bool kResets = ResetsWith([](Reset scope) {
  // The token table stays, so tokens handed out before the reset keep their meaning.
  if (scope == Reset::kForTesting) C().list.clear();
});

// `key` must already be in lower case, since only the stored name is folded here.
std::shared_ptr<WindowClass> FindRegisteredClass(const std::string& key) {
  for (const auto& window_class : C().list) {
    if (Lower(window_class->name) == key) return window_class;
  }
  return nullptr;
}

// Registers the standard class of `key` if it is one; true when it did.
bool RegisterSystemClass(const std::string& key) {
  for (size_t i = 0; i < kSystemClassCount; ++i) {
    const SystemClass& known = kSystemClasses[i];
    if (Lower(known.name) != key) continue;
    // Zeroed, so the fields not set below, such as the class extra bytes, the instance and the
    // background, register as 0.
    WNDCLASS window_class{};
    window_class.style = known.style | CS_GLOBALCLASS;
    window_class.lpfnWndProc = known.procedure;
    window_class.cbWndExtra = known.extra_bytes;
    window_class.hCursor = LoadCursor(0, IDC_ARROW);
    window_class.lpszClassName = known.name;
    return RegisterClass(&window_class) != 0;
  }
  return false;
}

}  // namespace

// A lookup may change the class list: naming a standard control for the first time registers it.
// Integer names never do so.
std::shared_ptr<WindowClass> FindClass(LPCSTR name) {
  if (name == nullptr) return nullptr;
  std::string key = NameKey(name);
  if (auto found = FindRegisteredClass(key)) return found;
  // The standard controls are registered the first time they are named.
  if (!IsIntResource(name) && RegisterSystemClass(key)) return FindRegisteredClass(key);
  return nullptr;
}

// The same procedure gets the same token each time. 0 means there is none, either for a null
// procedure or because the table is full.
LONG TokenForProc(WNDPROC proc) {
  if (proc == nullptr) return 0;
  auto& tokens = C().proc_tokens;
  auto it = std::find(tokens.begin(), tokens.end(), proc);
  size_t index = static_cast<size_t>(it - tokens.begin());
  if (it == tokens.end()) {
    // The last index given is 0xFFFD, so no token is ever 0xFFFFFFFF, which is -1 as a LONG.
    if (tokens.size() >= 0xFFFE) return 0;
    tokens.push_back(proc);
  }
  return static_cast<LONG>(kTokenBase | static_cast<uint32_t>(index));
}

// Null for a value without the token's high word or with an index not given out yet, so a caller
// can tell a token from other numbers.
WNDPROC ProcFromToken(LONG token) {
  uint32_t value = static_cast<uint32_t>(token);
  if ((value & 0xFFFF0000u) != kTokenBase) return nullptr;
  auto& tokens = C().proc_tokens;
  size_t index = value & 0xFFFFu;
  return index < tokens.size() ? tokens[index] : nullptr;
}

// Cuts the text to fit and ends it with a zero, which the result does not count: "Button" into a
// buffer of 4 stores "But" and returns 3. With no room even for the zero, nothing is written.
INT CopyOut(const std::string& text, LPSTR buffer, INT size) {
  if (buffer == nullptr || size <= 0) return 0;
  size_t count = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<INT>(count);
}

namespace {

// Reads / writes `Size` bytes of `bytes` at `offset`; false out of range.
template <class T>
bool ReadExtra(const std::vector<uint8_t>& bytes, INT offset, T* value) {
  // The sign is tested before the cast, which would turn a negative offset into a huge one. The
  // whole value must fit: in 4 extra bytes a WORD may start at 2 but not at 3.
  if (offset < 0 || static_cast<size_t>(offset) + sizeof(T) > bytes.size()) return false;
  // Copied bytewise because the offset need not be aligned for T.
  std::memcpy(value, bytes.data() + offset, sizeof(T));
  return true;
}

template <class T>
bool WriteExtra(std::vector<uint8_t>& bytes, INT offset, T value, T* old) {
  // The read does the range check and fetches the old value in one step; when it fails, neither
  // the bytes nor `old` change.
  if (!ReadExtra(bytes, offset, old)) return false;
  std::memcpy(bytes.data() + offset, &value, sizeof(T));
  return true;
}

WindowClass* ClassOf(HWND window) {
  Window* w = Raw(window);
  return w != nullptr ? w->window_class.get() : nullptr;
}

}  // namespace

}  // namespace win16::user

using namespace win16::user;
namespace display = win16::display;

ATOM RegisterClass(const WNDCLASS FAR* window_class) {
  if (window_class == nullptr || window_class->lpszClassName == nullptr ||
      window_class->lpfnWndProc == nullptr || window_class->cbClsExtra < 0 ||
      window_class->cbWndExtra < 0 || window_class->cbClsExtra > kLargestExtra ||
      window_class->cbWndExtra > kLargestExtra) {
    return 0;
  }
  // The integer test must come first: such a name is a number in a pointer's place and cannot be
  // read through.
  if (!IsIntResource(window_class->lpszClassName) && *window_class->lpszClassName == '\0') {
    return 0;
  }
  // Looks only at registered classes. FindClass would register a standard control of that name
  // first, so a program could not take the name for itself, and RegisterSystemClass, which ends up
  // here, would call itself again.
  if (FindRegisteredClass(NameKey(window_class->lpszClassName)) != nullptr) return 0;
  std::vector<std::shared_ptr<WindowClass>>& classes = C().list;
  auto record = std::make_shared<WindowClass>();
  record->name = IsIntResource(window_class->lpszClassName)
                     ? NameKey(window_class->lpszClassName)
                     : std::string(window_class->lpszClassName);
  record->style = window_class->style;
  record->proc = window_class->lpfnWndProc;
  record->class_extra = window_class->cbClsExtra;
  record->window_extra = window_class->cbWndExtra;
  record->instance = window_class->hInstance;
  record->icon = window_class->hIcon;
  record->cursor = window_class->hCursor;
  record->background = window_class->hbrBackground;
  record->extra.assign(static_cast<size_t>(window_class->cbClsExtra), 0);
  // String atoms of Windows start at 0xC000.
  ATOM atom = 0xC000;
  // Takes the lowest free atom: with 0xC000 and 0xC002 in use it is 0xC001. The search stops at
  // 0xFFFF, before the increment would wrap to 0, and the record is not in the list yet, so
  // failure leaves no trace.
  for (;;) {
    bool used = std::any_of(classes.begin(), classes.end(),
                            [atom](const auto& c) { return c->atom == atom; });
    if (!used) break;
    if (atom == 0xFFFF) return 0;
    ++atom;
  }
  record->atom = atom;
  classes.push_back(record);
  return atom;
}

BOOL UnregisterClass(LPCSTR class_name, HINSTANCE /*instance*/) {
  std::shared_ptr<WindowClass> window_class = FindClass(class_name);
  // A class with windows stays registered. A standard control that is removed comes back the next
  // time FindClass is asked for it.
  if (window_class == nullptr || window_class->windows > 0) return FALSE;
  auto& classes = C().list;
  classes.erase(std::remove(classes.begin(), classes.end(), window_class), classes.end());
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE /*instance*/, LPCSTR class_name, WNDCLASS FAR* info) {
  std::shared_ptr<WindowClass> window_class = FindClass(class_name);
  if (window_class == nullptr || info == nullptr) return FALSE;
  info->style = window_class->style;
  info->lpfnWndProc = window_class->proc;
  info->cbClsExtra = static_cast<INT>(window_class->class_extra);
  info->cbWndExtra = static_cast<INT>(window_class->window_extra);
  info->hInstance = window_class->instance;
  info->hIcon = window_class->icon;
  info->hCursor = window_class->cursor;
  info->hbrBackground = window_class->background;
  info->lpszMenuName = nullptr;
  // Gives back the caller's own pointer, so the result does not depend on how long the class
  // record lives.
  info->lpszClassName = class_name;
  return TRUE;
}

INT GetClassName(HWND window, LPSTR buffer, INT size) {
  Window* w = Raw(window);
  if (w == nullptr) return 0;
  if (w->foreign) return CopyOut(w->foreign_class, buffer, size);
  if (w->desktop) return CopyOut("#32769", buffer, size);
  if (w->window_class == nullptr) return 0;
  return CopyOut(w->window_class->name, buffer, size);
}

namespace {

// The word of the class that SetClassWord may change at `index`, or null.
WORD* WritableClassWord(WindowClass& c, INT index) {
  switch (index) {
    case GCW_HBRBACKGROUND: return &c.background;
    case GCW_HCURSOR: return &c.cursor;
    case GCW_HICON: return &c.icon;
    case GCW_STYLE: return &c.style;
    default: return nullptr;
  }
}

}  // namespace

WORD GetClassWord(HWND window, INT index) {
  WindowClass* c = ClassOf(window);
  if (c == nullptr) return 0;
  if (WORD* field = WritableClassWord(*c, index)) return *field;
  switch (index) {
    case GCW_HMODULE: return c->instance;
    case GCW_CBWNDEXTRA: return static_cast<WORD>(c->window_extra);
    case GCW_CBCLSEXTRA: return static_cast<WORD>(c->class_extra);
    default: {
      WORD value = 0;
      // A negative index that is no known field fails the range check, and `value` stays 0.
      ReadExtra(c->extra, index, &value);
      return value;
    }
  }
}

WORD SetClassWord(HWND window, INT index, WORD value) {
  WindowClass* c = ClassOf(window);
  if (c == nullptr) return 0;
  // The record is shared by the windows of the class, so the change reaches all of them, not just
  // `window`.
  if (WORD* field = WritableClassWord(*c, index)) return std::exchange(*field, value);
  WORD old = 0;
  WriteExtra(c->extra, index, value, &old);
  return old;
}

LONG GetClassLong(HWND window, INT index) {
  WindowClass* c = ClassOf(window);
  if (c == nullptr) return 0;
  // A procedure's address may be wider than a LONG, so a token stands in for it.
  if (index == GCL_WNDPROC) return TokenForProc(c->proc);
  LONG value = 0;
  ReadExtra(c->extra, index, &value);
  return value;
}

LONG SetClassLong(HWND window, INT index, LONG value) {
  WindowClass* c = ClassOf(window);
  if (c == nullptr) return 0;
  if (index == GCL_WNDPROC) {
    // Decoded before anything changes: a value that is no token leaves the procedure alone and
    // returns 0.
    WNDPROC proc = ProcFromToken(value);
    if (proc == nullptr) return 0;
    LONG old = TokenForProc(c->proc);
    c->proc = proc;
    return old;
  }
  LONG old = 0;
  WriteExtra(c->extra, index, value, &old);
  return old;
}

namespace win16::user {

// Window extra bytes share the helpers above.
bool ReadWindowExtraWord(Window& w, INT offset, WORD* value) { return ReadExtra(w.extra, offset, value); }
bool WriteWindowExtraWord(Window& w, INT offset, WORD value, WORD* old) {
  return WriteExtra(w.extra, offset, value, old);
}
bool ReadWindowExtraLong(Window& w, INT offset, LONG* value) { return ReadExtra(w.extra, offset, value); }
// LONG_PTR is as wide as a pointer, so on a 64-bit build this needs 8 bytes from `offset`, where
// the LONG form needs fewer.
bool ReadWindowExtraPointer(Window& w, INT offset, LONG_PTR* value) {
  return ReadExtra(w.extra, offset, value);
}
bool WriteWindowExtraPointer(Window& w, INT offset, LONG_PTR value, LONG_PTR* old) {
  return WriteExtra(w.extra, offset, value, old);
}
bool WriteWindowExtraLong(Window& w, INT offset, LONG value, LONG* old) {
  return WriteExtra(w.extra, offset, value, old);
}

}  // namespace win16::user
