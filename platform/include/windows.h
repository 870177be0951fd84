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

#define LF_FACESIZE 32

#include <win16/kernel.h>
#include <win16/gdi.h>
#include <win16/text.h>
#include <win16/messages.h>
#include <win16/user.h>
#include <win16/dialog.h>
#include <win16/controls.h>
#include <win16/lists.h>
#include <win16/resources.h>

#endif  // WIN16_WINDOWS_H_
