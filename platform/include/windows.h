// The Windows 3.1 programming interface as this layer provides it: the
// types with their 16-bit widths, the documented constant values and the
// subset of KERNEL, USER and GDI that programs built on the layer call.
//
// Handles are plain 16-bit values (the non-STRICT form), drawn from one
// value space for every kind of handle, so a handle of one kind is never
// taken for another.  LPARAM and LRESULT are pointer-sized so that they
// can carry pointers on a 64-bit host; LOWORD and HIWORD still mean bits
// 0-15 and 16-31.
#ifndef WIN16_WINDOWS_H_
#define WIN16_WINDOWS_H_

#include <stddef.h>
#include <stdint.h>

// Calling-convention and pointer-size keywords mean nothing on the host.
#define FAR
#define NEAR
#define PASCAL
#define CALLBACK
#define WINAPI
#define _export

#define VOID void
#define CONST const

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int16_t INT;
typedef uint16_t UINT;
typedef int16_t BOOL;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef char CHAR;
typedef uint8_t UCHAR;
typedef int16_t SHORT;
typedef uint16_t USHORT;

typedef uint16_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uint32_t COLORREF;

typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* PSTR;
typedef void* LPVOID;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef INT* LPINT;
typedef void* HPVOID;  // a "huge" pointer: addresses more than 64 KB
typedef char* HPSTR;

typedef WORD HANDLE;
typedef HANDLE HWND;
typedef HANDLE HINSTANCE;
typedef HANDLE HMODULE;
typedef HANDLE HTASK;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HANDLE HDC;
typedef HANDLE HGDIOBJ;
typedef HANDLE HBITMAP;
typedef HANDLE HBRUSH;
typedef HANDLE HPEN;
typedef HANDLE HFONT;
typedef HANDLE HPALETTE;
typedef HANDLE HRGN;
typedef HANDLE HICON;
typedef HANDLE HCURSOR;
typedef HANDLE HMENU;
typedef HANDLE HRSRC;
typedef INT HFILE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define LOBYTE(w) ((BYTE)((WORD)(w) & 0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define LOWORD(l) ((WORD)((DWORD)(uintptr_t)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(uintptr_t)(l) >> 16) & 0xFFFF))
#define MAKELONG(low, high) \
  ((LONG)(((DWORD)(WORD)(low)) | (((DWORD)(WORD)(high)) << 16)))
#define MAKELPARAM(low, high) ((LPARAM)MAKELONG(low, high))
#define MAKELRESULT(low, high) ((LRESULT)MAKELONG(low, high))

#define RGB(r, g, b)                                           \
  ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | \
              (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))

typedef struct tagPOINT {
  INT x;
  INT y;
} POINT, *LPPOINT;

typedef struct tagRECT {
  INT left;
  INT top;
  INT right;
  INT bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagSIZE {
  INT cx;
  INT cy;
} SIZE, *LPSIZE;

static_assert(sizeof(POINT) == 4, "POINT holds two 16-bit fields");
static_assert(sizeof(RECT) == 8, "RECT holds four 16-bit fields");

// ---------------------------------------------------------------------------
// KERNEL: private profile files

#define LF_FACESIZE 32

INT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT default_value,
                         LPCSTR file);
INT GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value,
                            LPSTR buffer, INT size, LPCSTR file);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value,
                               LPCSTR file);
INT GetProfileInt(LPCSTR section, LPCSTR key, INT default_value);
INT GetProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value,
                     LPSTR buffer, INT size);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

UINT GetWindowsDirectory(LPSTR buffer, UINT size);

// ---------------------------------------------------------------------------
// KERNEL: global memory

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_NOTIFY 0x4000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT flags, DWORD size);
HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD size, UINT flags);
HGLOBAL GlobalFree(HGLOBAL block);
void FAR* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
DWORD GlobalSize(HGLOBAL block);
UINT GlobalFlags(HGLOBAL block);

// ---------------------------------------------------------------------------
// KERNEL: file access

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000

#define OFS_MAXPATHNAME 128

typedef struct tagOFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  UINT nErrCode;
  BYTE reserved[4];
  char szPathName[OFS_MAXPATHNAME];
} OFSTRUCT, *LPOFSTRUCT;
static_assert(sizeof(OFSTRUCT) == 136, "OFSTRUCT is 136 bytes");

#define HFILE_ERROR ((HFILE)-1)

HFILE OpenFile(LPCSTR path, OFSTRUCT FAR* info, UINT style);
HFILE _lopen(LPCSTR path, INT mode);
HFILE _lcreat(LPCSTR path, INT attribute);
HFILE _lclose(HFILE file);
UINT _lread(HFILE file, void FAR* buffer, UINT count);
UINT _lwrite(HFILE file, const void FAR* buffer, UINT count);
LONG _hread(HFILE file, void FAR* buffer, LONG count);
LONG _hwrite(HFILE file, const void FAR* buffer, LONG count);
LONG _llseek(HFILE file, LONG offset, INT origin);

// ---------------------------------------------------------------------------
// USER: strings

LPSTR AnsiLower(LPSTR text);
LPSTR AnsiUpper(LPSTR text);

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

HGDIOBJ GetStockObject(INT object);
INT GetObject(HGDIOBJ object, INT size, void FAR* buffer);
BOOL DeleteObject(HGDIOBJ object);

#endif  // WIN16_WINDOWS_H_
