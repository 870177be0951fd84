// The files of the headless screen: the desktop bitmap it starts with and
// the PNG snapshots it writes.
#ifndef WIN16_DISPLAY_HEADLESS_SCREEN_FILES_H_
#define WIN16_DISPLAY_HEADLESS_SCREEN_FILES_H_

#include <string>

#include "pixels/surface.h"

namespace win16::display {

// Draws the bitmap file at `path` at the top-left corner of `desktop`
// (what does not fit is cut).  A file that cannot be read or decoded is
// reported on standard error and leaves `desktop` as it was.
void DrawDesktopFile(const std::string& path, pixels::Surface& desktop);

// Writes `screen` as a PNG file; false on failure.
bool WriteScreenPng(const pixels::Surface& screen, const std::string& path);

}  // namespace win16::display

#endif  // WIN16_DISPLAY_HEADLESS_SCREEN_FILES_H_
