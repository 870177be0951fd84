// Fonts and text: CreateFontIndirect, DrawText, text metrics.
// Included by <windows.h>; not meant to be included alone.
#ifndef WIN16_TEXT_H_
#define WIN16_TEXT_H_

#endif  // WIN16_TEXT_H_
