// Fonts and text: CreateFontIndirect, DrawText, text metrics.
// Included by <windows.h>; not meant to be included alone.
//
// Fonts are host outline fonts found through fontconfig and drawn with
// FreeType, anti-aliased.  The bytes of a text are taken in the font's
// character set: Windows-1252 for ANSI_CHARSET (and every character set
// but the two below), code page 437 for OEM_CHARSET, the font's own symbol
// map for SYMBOL_CHARSET (Windows-1252 when the font has none).  A byte
// the font has no glyph for is drawn as the font's missing-character glyph.
#ifndef WIN16_TEXT_H_
#define WIN16_TEXT_H_

typedef struct tagTEXTMETRIC {
  INT tmHeight;
  INT tmAscent;
  INT tmDescent;
  INT tmInternalLeading;
  INT tmExternalLeading;
  INT tmAveCharWidth;
  INT tmMaxCharWidth;
  INT tmWeight;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  INT tmOverhang;
  INT tmDigitizedAspectX;
  INT tmDigitizedAspectY;
} TEXTMETRIC, *LPTEXTMETRIC;

// tmPitchAndFamily bits.  TMPF_FIXED_PITCH set means a variable-pitch
// font, as Windows has it.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_TABSTOP 0x0080
#define DT_NOCLIP 0x0100
#define DT_EXTERNALLEADING 0x0200
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800
#define DT_INTERNAL 0x1000

// Makes a font object from `log_font` (copied); returns its handle, or 0
// for a null pointer.  Realising it to a host font waits until it is used.
//
// lfFaceName is looked up first in the layer's own substitutes, the same
// on every machine: "Arial" and "Helvetica" give Liberation Sans, "Times
// New Roman" and "Times" Liberation Serif, "Courier New" Liberation Mono;
// then through fontconfig (its aliases count as found).  The Windows 3.1
// raster faces ("System", "Helv", "MS Sans Serif", "Tms Rmn", "MS Serif",
// "Courier", "Fixedsys", "Terminal") and faces nothing knows are given
// the generic family of lfPitchAndFamily: FIXED_PITCH or FF_MODERN a
// monospace (DejaVu Sans Mono), FF_ROMAN a serif (DejaVu Serif), anything
// else a sans-serif (DejaVu Sans).  A bold or italic that the host face
// has no file for is synthesised.
//
// lfHeight < 0 is the character (em) height in pixels, > 0 the cell height
// (ascent + descent), 0 the system font's height; its magnitude is at most
// 512 (larger values are taken as 512).  lfWidth 0 is the font's natural
// width; otherwise the font is scaled horizontally so that its average
// character width (tmAveCharWidth) is |lfWidth|, at most 512.
// lfEscapement, lfOrientation, lfOutPrecision, lfClipPrecision and
// lfQuality are kept for GetObject and do not change what is drawn.
HFONT CreateFontIndirect(const LOGFONT FAR* log_font);
HFONT CreateFont(INT height, INT width, INT escapement, INT orientation, INT weight,
                 BYTE italic, BYTE underline, BYTE strike_out, BYTE char_set,
                 BYTE output_precision, BYTE clip_precision, BYTE quality,
                 BYTE pitch_and_family, LPCSTR face_name);

// Draws `count` bytes of `text` (a negative count: up to the NUL, at most
// 65535 bytes) in `rect` with the DC's font, text colour and background
// mode; returns the height of the text in pixels (0 on failure).
//
// Lines end at "\n" (a "\r" right before it is dropped; a final "\n" opens
// no empty line) unless DT_SINGLELINE, which draws CR and LF as glyphs.
// DT_WORDBREAK (ignored with DT_SINGLELINE) breaks lines at blanks so that
// they fit the width of `rect`; the blanks at a break are not drawn; a
// word wider than `rect` is never split and stands alone on its line,
// sticking out on the right (or both sides when centred).  DT_CALCRECT
// draws nothing and sets rect->bottom to top + height, and, without
// DT_WORDBREAK, rect->right to left + the widest line's width.  DT_VCENTER
// and DT_BOTTOM apply with DT_SINGLELINE only.  Without DT_NOPREFIX, "&"
// underlines the next character and "&&" is one "&"; a last "&" is
// dropped.  Tabs expand to every 8 average character widths with
// DT_EXPANDTABS (DT_TABSTOP: the high byte of `format` is the count, and
// DT_CALCRECT, DT_EXTERNALLEADING, DT_INTERNAL, DT_NOCLIP and DT_NOPREFIX
// are then off); without it a tab is drawn as the font's glyph for byte 9,
// usually its missing-character box.  DT_EXTERNALLEADING adds
// tmExternalLeading to each line's height; DT_INTERNAL uses the system
// font.  An empty text has no lines and height 0.
INT DrawText(HDC dc, LPCSTR text, INT count, RECT FAR* rect, UINT format);

// Draws `count` bytes of `text` with the top left of the first character
// cell at (x, y), every byte as its glyph (no line breaks, prefixes or
// tabs); FALSE for a bad DC, a null text or a negative count.
BOOL TextOut(HDC dc, INT x, INT y, LPCSTR text, INT count);

// The width (low word) and height (high word) of `count` bytes of `text`
// as TextOut draws them; each at most 32767; 0 for a bad DC, a null text
// or a negative count.
DWORD GetTextExtent(HDC dc, LPCSTR text, INT count);
BOOL GetTextExtentPoint(HDC dc, LPCSTR text, INT count, SIZE FAR* size);

// The metrics of the DC's font.  tmAveCharWidth is the average advance of
// "a".."z" and "A".."Z", rounded (the base of dialog units).  tmFirstChar
// is 0x20, tmLastChar 0xFF, tmDefaultChar 0x1F, tmBreakChar 0x20,
// tmOverhang 0, tmDigitizedAspectX/Y 96.
BOOL GetTextMetrics(HDC dc, TEXTMETRIC FAR* metrics);

#endif  // WIN16_TEXT_H_
