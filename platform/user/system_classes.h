// The standard classes of the window system (BUTTON, STATIC, EDIT, ...),
// which USER registers the first time a program names one.  The controls
// define the list; USER walks it and knows nothing else of them, so that
// the controls sit above USER.
#ifndef WIN16_USER_SYSTEM_CLASSES_H_
#define WIN16_USER_SYSTEM_CLASSES_H_

#include <windows.h>

#include <cstddef>

namespace win16::user {

struct SystemClass {
  const char* name;
  WNDPROC procedure;
  UINT style;
  INT extra_bytes;  // window bytes each control keeps for itself
};

// Defined by the controls.
extern const SystemClass kSystemClasses[];
extern const size_t kSystemClassCount;

}  // namespace win16::user

#endif  // WIN16_USER_SYSTEM_CLASSES_H_
