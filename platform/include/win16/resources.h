// Resources of a module: strings, icons, cursors, templates; the module's own instance.
// Included by <windows.h>; not meant to be included alone.
//
// A program's resources come from its resource script, compiled into the
// program at build time (tools/rc); its instance handle is the one WinMain
// receives.  Names are found without regard to case; MAKEINTRESOURCE(n)
// and the string "#n" name resource number n.
#ifndef WIN16_RESOURCES_H_
#define WIN16_RESOURCES_H_

// ---------------------------------------------------------------------------
// The program's entry point, called by the layer's main (library
// win16_entry): the program's instance, no previous instance (every
// process is its own first instance), the command-line arguments joined
// by single blanks, SW_SHOWNORMAL.  Its result is the exit status.

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous_instance, LPSTR command_line,
                   int show_command);

// ---------------------------------------------------------------------------
// Resource names and types

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(id) ((LPCSTR)(uintptr_t)(WORD)(id))
#endif
#define IS_INTRESOURCE(p) ((((uintptr_t)(p)) >> 16) == 0)

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

// ---------------------------------------------------------------------------
// Strings

// Copies string `id` of `instance` into `buffer`, cut to size - 1 bytes
// and NUL-terminated; returns the bytes copied (without the NUL).  0 for a
// missing string, an unknown instance, a null buffer or a size below 1
// (then the buffer, if it has room, holds an empty string).
INT LoadString(HINSTANCE instance, UINT id, LPSTR buffer, INT size);

// ---------------------------------------------------------------------------
// Icons

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

// The icon `name` of `instance`, or with a null instance one of the
// system icons IDI_*; 0 when there is none.  Loading the same icon again
// gives the same handle: icons are shared and live as long as the module.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);

// Draws `icon` with its upper-left corner at (x, y) of the DC, clipped as
// the DC clips; TRUE on success, FALSE for a bad DC or icon.
BOOL DrawIcon(HDC dc, INT x, INT y, HICON icon);

// TRUE for a live icon; loaded and system icons are shared, so they stay.
BOOL DestroyIcon(HICON icon);

// ---------------------------------------------------------------------------
// Resources as bytes (dialog templates)

// Finds resource `name` of `type` (an RT_ ordinal); 0 when there is none.
// Finding it again gives the same handle.
HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
// A global-memory copy of the resource, shared by every load until the
// last FreeResource; 0 on failure.
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
void FAR* LockResource(HGLOBAL resource);
#define UnlockResource(resource) GlobalUnlock(resource)
// Returns FALSE (zero) when it freed, or gave up one load of, the resource;
// nonzero for a handle that LoadResource did not give.
BOOL FreeResource(HGLOBAL resource);
DWORD SizeofResource(HINSTANCE instance, HRSRC resource);

#endif  // WIN16_RESOURCES_H_
