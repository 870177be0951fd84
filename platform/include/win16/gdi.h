// GDI: device contexts, drawing objects, bitmaps, palettes, fonts and text.
// Included by <windows.h>; not meant to be included alone.
#ifndef WIN16_GDI_H_
#define WIN16_GDI_H_

// ---------------------------------------------------------------------------
// GDI: fonts and stock objects

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7

#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2

#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2

#define DEFAULT_PITCH 0x00
#define FIXED_PITCH 0x01
#define VARIABLE_PITCH 0x02

#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255

typedef struct tagLOGFONT {
  INT lfHeight;
  INT lfWidth;
  INT lfEscapement;
  INT lfOrientation;
  INT lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
} LOGFONT, *LPLOGFONT;
static_assert(sizeof(LOGFONT) == 50, "LOGFONT is exactly 50 bytes");

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16

// Returns the stock object, made on first use (never deleted), or 0 for
// an unknown index.
HGDIOBJ GetStockObject(INT object);
// Copies the object's description: LOGFONT, LOGBRUSH, LOGPEN, BITMAP, or
// for a palette its WORD entry count.  Regions have none (0).
INT GetObject(HGDIOBJ object, INT size, void FAR* buffer);
// Deletes a program's object.  Stock objects are left alone (TRUE).  An
// object that is selected into a DC is refused (FALSE) and stays alive:
// select it out first.
BOOL DeleteObject(HGDIOBJ object);

// ---------------------------------------------------------------------------
// GDI: colours

#define CLR_INVALID 0xFFFFFFFFu
// A COLORREF whose high byte is 1 names an entry of the DC's palette; 2
// asks for the nearest palette colour, which on a true-colour screen is
// the colour itself.
#define PALETTEINDEX(i) ((COLORREF)(0x01000000u | (DWORD)(WORD)(i)))
#define PALETTERGB(r, g, b) ((COLORREF)(0x02000000u | RGB(r, g, b)))

// ---------------------------------------------------------------------------
// GDI: device contexts

#define TRANSPARENT 1
#define OPAQUE 2

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR

// A memory DC starts with a 1x1 stock bitmap selected; `dc` 0 means
// compatible with the screen.  Returns 0 for a `dc` that is not a DC.
HDC CreateCompatibleDC(HDC dc);
// Deletes a memory DC; the objects selected into it become free to
// delete.  DCs from GetDC or BeginPaint are refused (release them).
BOOL DeleteDC(HDC dc);
// Selects a bitmap (memory DCs only; a bitmap can be selected into one
// DC at a time), brush, pen, font or palette and returns the object it
// replaces, or 0 on failure.  A region sets the clip as SelectClipRgn
// does and returns the region type.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

INT SetBkMode(HDC dc, INT mode);
INT GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
// Every mode samples the nearest source pixel on this true-colour layer
// (the COLORONCOLOR result, also for the default BLACKONWHITE).
INT SetStretchBltMode(HDC dc, INT mode);
INT GetStretchBltMode(HDC dc);

// CLR_INVALID outside the DC's clipped area.
COLORREF GetPixel(HDC dc, INT x, INT y);
// Returns the colour set, or CLR_INVALID outside the DC's clipped area.
COLORREF SetPixel(HDC dc, INT x, INT y, COLORREF color);

#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108

#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2

#define CP_NONE 0
#define CP_RECTANGLE 1

#define RC_BITBLT 0x0001
#define RC_BANDING 0x0002
#define RC_SCALING 0x0004
#define RC_BITMAP64 0x0008
#define RC_GDI20_OUTPUT 0x0010
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_BIGFONT 0x0400
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000

// The screen's: a 32-bit true-colour display of 96 pixels per inch
// without a palette; HORZRES and VERTRES give the screen size for every
// DC.  Unknown indexes give 0.
INT GetDeviceCaps(HDC dc, INT index);
// On this true-colour screen every colour is exact: returns `color`
// without its high byte (a PALETTEINDEX gives that entry's colour).
COLORREF GetNearestColor(HDC dc, COLORREF color);

// ---------------------------------------------------------------------------
// GDI: brushes and pens

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

#define PS_SOLID 0
#define PS_NULL 5

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  INT lbHatch;
} LOGBRUSH, *LPLOGBRUSH;

typedef struct tagLOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN, *LPLOGPEN;

HBRUSH CreateSolidBrush(COLORREF color);
// Fills `rect` (right and bottom exclusive) with `brush`; a NULL_BRUSH
// paints nothing.  Returns nonzero on success.
INT FillRect(HDC dc, const RECT FAR* rect, HBRUSH brush);

// ---------------------------------------------------------------------------
// GDI: regions (rectangles only)

#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

// An empty rectangle (right <= left or bottom <= top) gives an empty
// region.
HRGN CreateRectRgn(INT left, INT top, INT right, INT bottom);
HRGN CreateRectRgnIndirect(const RECT FAR* rect);
// The DC keeps its own copy of `region` (in DC coordinates), so the
// region may be deleted afterwards; 0 removes the clip.  Returns the
// type of the new clip region, or ERROR.
INT SelectClipRgn(HDC dc, HRGN region);

// ---------------------------------------------------------------------------
// GDI: bitmaps and raster operations

#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define SRCERASE 0x00440328u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define MERGECOPY 0x00C000CAu
#define MERGEPAINT 0x00BB0226u
#define PATCOPY 0x00F00021u
#define PATPAINT 0x00FB0A09u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

typedef struct tagBITMAP {
  INT bmType;
  INT bmWidth;
  INT bmHeight;
  INT bmWidthBytes;
  BYTE bmPlanes;
  BYTE bmBitsPixel;
  void FAR* bmBits;
} BITMAP, *LPBITMAP;
static_assert(offsetof(BITMAP, bmPlanes) == 8 && offsetof(BITMAP, bmBitsPixel) == 9,
              "BITMAP keeps the order and widths of its 16-bit fields");

// Every bitmap of this layer has 32-bit pixels, whatever the DC.  Sides
// must be positive; a bitmap of more than 2^28 pixels, or one whose
// memory cannot be had, gives 0.  The new bitmap is black.
HBITMAP CreateCompatibleBitmap(HDC dc, INT width, INT height);
// Takes 1 bit per pixel (rows padded to 16 bits; 1 is white) or 32 bits
// (0x00RRGGBB little-endian words) in one plane; `bits` null gives a
// black bitmap.  Other formats give 0.
HBITMAP CreateBitmap(INT width, INT height, UINT planes, UINT bits_per_pixel,
                     const void FAR* bits);

// BitBlt and StretchBlt do SRCCOPY, PATCOPY (the DC's brush),
// BLACKNESS, WHITENESS and DSTINVERT; other operations give FALSE.  The
// destination's clip is applied before any pixel is touched.  Where the
// source rectangle lies outside the source's pixels the destination is
// left unchanged.  Copies within one surface may overlap.
BOOL BitBlt(HDC dest, INT x, INT y, INT width, INT height, HDC source, INT source_x,
            INT source_y, DWORD rop);
// Nearest-pixel sampling in every stretch mode.  A negative width or
// height on one side (not both) mirrors the picture along that axis.
BOOL StretchBlt(HDC dest, INT x, INT y, INT width, INT height, HDC source, INT source_x,
                INT source_y, INT source_width, INT source_height, DWORD rop);

// ---------------------------------------------------------------------------
// GDI: device-independent bitmaps

#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L

#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

#define CBM_INIT 0x04L

// The layouts of the bitmap file format, byte for byte.
#pragma pack(push, 2)
typedef struct tagBITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
} BITMAPFILEHEADER, *LPBITMAPFILEHEADER;
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER is 14 bytes");

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");

typedef struct tagBITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
} BITMAPCOREHEADER, *LPBITMAPCOREHEADER;
static_assert(sizeof(BITMAPCOREHEADER) == 12, "BITMAPCOREHEADER is 12 bytes");

typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD is 4 bytes");

typedef struct tagRGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
} RGBTRIPLE, *LPRGBTRIPLE;
static_assert(sizeof(RGBTRIPLE) == 3, "RGBTRIPLE is 3 bytes");

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;
static_assert(sizeof(BITMAPINFO) == 44, "BITMAPINFO is the header and one colour");

typedef struct tagBITMAPCOREINFO {
  BITMAPCOREHEADER bmciHeader;
  RGBTRIPLE bmciColors[1];
} BITMAPCOREINFO, *LPBITMAPCOREINFO;
static_assert(offsetof(BITMAPCOREINFO, bmciColors) == 12, "core colours follow the header");

// Makes a 32-bit bitmap of `header`'s size (a BITMAPINFOHEADER, or a
// BITMAPCOREHEADER when its first DWORD is 12).  With CBM_INIT its pixels
// are converted from `bits` as `info` describes them: 1, 4, 8, 16, 24 or
// 32 bits, BI_RGB, BI_RLE8, BI_RLE4 (these need biSizeImage) or
// BI_BITFIELDS, bottom-up or top-down (negative height; not for RLE).
// `info` must describe the same size as `header`.  DIB_PAL_COLORS takes
// the colour table as WORD indexes into the DC's palette.  Indexes
// beyond the colour table give black, and so do pixels an RLE stream
// skips.  Returns 0 for anything else, and when the bitmap is larger
// than 2^28 pixels or its memory cannot be had.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER FAR* header, DWORD init,
                       const void FAR* bits, const BITMAPINFO FAR* info, UINT usage);

// ---------------------------------------------------------------------------
// GDI: palettes (a true-colour screen needs none; they are kept for the
// programs that make them)

#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY, *LPPALETTEENTRY;
static_assert(sizeof(PALETTEENTRY) == 4, "PALETTEENTRY is 4 bytes");

typedef struct tagLOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *LPLOGPALETTE;
static_assert(sizeof(LOGPALETTE) == 8, "LOGPALETTE is two WORDs and one entry");

// `palette` must have palVersion 0x300 and 1 to 1024 entries, else 0.
HPALETTE CreatePalette(const LOGPALETTE FAR* palette);
// Returns the DC's previous palette, or 0.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL force_background);
// Nothing needs mapping on a true-colour screen: returns 0 entries.
UINT RealizePalette(HDC dc);
// Copies up to `count` entries from `start`; returns how many.  With
// `entries` null, returns the number of entries of the palette.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY FAR* entries);

#endif  // WIN16_GDI_H_
