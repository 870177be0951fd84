// Cursors of modules: the resources of a module are not USER's, so the
// code that holds them lends LoadCursor a loader.
#ifndef WIN16_USER_CURSORS_H_
#define WIN16_USER_CURSORS_H_

#include <windows.h>

namespace win16::user {

// Returns the cursor resource `name` of the module `instance`, or 0.
using ModuleCursorLoader = HCURSOR (*)(HINSTANCE instance, LPCSTR name);

// LoadCursor with a nonzero instance calls `loader` (null: such calls
// give 0).  A cursor handle that is not one of the system cursors shows
// as the arrow.
void SetModuleCursorLoader(ModuleCursorLoader loader);

}  // namespace win16::user

#endif  // WIN16_USER_CURSORS_H_
