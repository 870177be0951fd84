// What the list box and the combo box share: the height of a text item,
// the largest item height, and the codes a combo box's list tells it.
#ifndef WIN16_CONTROLS_LISTS_H_
#define WIN16_CONTROLS_LISTS_H_

#include <windows.h>

namespace win16::controls {

// An item is at most this many pixels high (LB_SETITEMHEIGHT and
// CB_SETITEMHEIGHT refuse more, WM_MEASUREITEM answers are cut to it), as
// Windows keeps item heights in a byte.
inline constexpr int kLargestItemHeight = 255;

// The dropped-down list's notifications to its combo box, beside the
// LBN_ codes, in WM_COMMAND: the user picked an item, or clicked outside
// the list.
inline constexpr WORD kComboPicked = 0x7F01;
inline constexpr WORD kComboCancelled = 0x7F02;

// The height of a text item in `font` (0: the system font) measured on
// `window`'s DC: the font's character height, at least 1.
int TextItemHeight(HWND window, HFONT font);

}  // namespace win16::controls

#endif  // WIN16_CONTROLS_LISTS_H_
