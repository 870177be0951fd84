// The display window of a top-level: USER asks the display for one in a
// single place, for a new window and for one whose kind changed, so that
// both carry the same title, class, icon and decorations.
#ifndef WIN16_USER_TOP_LEVEL_H_
#define WIN16_USER_TOP_LEVEL_H_

#include <string>

#include "user/window.h"

namespace win16::user {

// Gives the top-level `window` a display window as its record says now
// (kind, place, class, owner, style), titled `title`; false when the
// display could not make one.
bool MakeDisplayWindow(Window& window, const std::string& title);
// A hidden top-level whose place changed its kind (a popup made empty,
// then moved over the whole screen, as screen savers do) gets a display
// window of the new kind, with the pixels it had: the display decides
// grabs and hosting by kind when it makes one.  Returns whether it was
// replaced (false also when the new one could not be made).
bool MatchTopLevelKind(Window& window);
// Whether MatchTopLevelKind would replace the window's display window now.
bool TopLevelKindChanges(const Window& window);

}  // namespace win16::user

#endif  // WIN16_USER_TOP_LEVEL_H_
