// Windows bitmap files in memory (DIB blocks), their palettes and their
// conversion to screen bitmaps.
//
// A DIB block is one moveable global-memory block: the 40-byte info
// header, the colour table (for BI_BITFIELDS pictures followed by the
// three colour masks) and the pixel data.
#ifndef PELORIN_DIB_DIB_H_
#define PELORIN_DIB_DIB_H_

#include <windows.h>

// Reads the bitmap file `name`; returns a new DIB block, or 0.
HGLOBAL LoadDibFile(LPCSTR name);
// Reads a bitmap from an open file positioned at its start; returns a new
// DIB block, or 0.  The file stays open.
HGLOBAL ReadDibData(HFILE file);

WORD DibColorCount(LPCSTR dib);
WORD DibColorTableSize(LPCSTR dib);
LPSTR DibPixelData(LPSTR dib);
LONG DibPixelWidth(LPCSTR dib);
LONG DibPixelHeight(LPCSTR dib);

// A logical palette of the block's colour table, or 0 (also for 0 and for
// a picture without colour table).
HPALETTE MakeDibPalette(HGLOBAL dib);
// A bitmap compatible with the screen holding the picture, or 0.
HBITMAP DibToDeviceBitmap(HGLOBAL dib, HPALETTE palette);
// Frees the block; returns 0.
HGLOBAL ReleaseDib(HGLOBAL dib);

#endif  // PELORIN_DIB_DIB_H_
