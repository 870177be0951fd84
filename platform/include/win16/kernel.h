// KERNEL: profile files, the Windows directory, global memory, file access,
// starting programs.
// Included by <windows.h>; not meant to be included alone.
#ifndef WIN16_KERNEL_H_
#define WIN16_KERNEL_H_

// ---------------------------------------------------------------------------
// KERNEL: private profile files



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

// An extension of this layer, not a Windows 3.1 call: several changes to
// one section of a private profile as one replacement of the file.  Each
// entry is what WritePrivateProfileString(section, lpszKey, lpszValue,
// file) would do (a null value removes the key; a null key is refused),
// applied in order; other sections and lines keep their bytes.  TRUE when
// every change is in the file (or none was needed); FALSE, with the file
// exactly as it was, when any entry is refused (see
// WritePrivateProfileString) or the file cannot be replaced.
typedef struct tagPROFILEENTRY {
  LPCSTR lpszKey;
  LPCSTR lpszValue;
} PROFILEENTRY;
BOOL WritePrivateProfileEntries(LPCSTR section, const PROFILEENTRY* entries, UINT count,
                                LPCSTR file);

UINT GetWindowsDirectory(LPSTR buffer, UINT size);

// The ANSI code page: CP_UTF8 by default, 1252 when WIN16_CODEPAGE=1252
// (read once, when first needed).
#define CP_UTF8 65001
UINT GetACP(void);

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
// KERNEL: starting programs
//
// A program starts as a process of its own, without a shell.  A name
// without a directory is looked for, in this order, in the directory of
// the calling program, the installed programs' directory (WIN16_PROGRAMS,
// or the directory the layer was configured to install programs in), the
// Windows directory and the absolute directories of PATH; the current
// directory is never searched.  The first entry of that name that is not
// a directory is taken.  A name with a directory is a DOS-form path
// (host/path_map.h).  The result is 32 or more only once the program has
// really begun to run; otherwise 2 file not found, 3 path not found,
// 5 access denied, 8 out of memory, 11 not a program, and 0 for an
// environment handle that is no memory block.  The new process is
// nobody's child for long: it does not wait to be reaped by the caller.

typedef struct tagLOADPARMS {
  // 0: a copy of the caller's environment; otherwise a global memory
  // handle whose block holds "NAME=value" strings, each ended by a NUL,
  // and one more NUL at the end.
  WORD segEnv;
  // The command line as a count byte and the text (a CR after the counted
  // text is not part of it).  A count of 255 means that the text goes on
  // to the first NUL, which is how a line longer than 255 bytes is
  // passed.  Null: no command line.
  LPSTR lpszCmdLine;
  // Two words: 2, and the show command the program's WinMain receives.
  // Null, or a first word other than 2: SW_SHOWNORMAL.
  UINT FAR* lpShow;
  UINT FAR* lpReserved;  // null
} LOADPARMS;

// Starts the program `module_name` with the parameter block (a LOADPARMS;
// null: no command line, the caller's environment, SW_SHOWNORMAL).
HINSTANCE LoadModule(LPCSTR module_name, LPVOID parameter_block);
// Starts the program named by the first word of `command_line` (a name
// in double quotes may hold blanks) with the text after the blanks that
// follow it as its command line, the caller's environment and `show`.
UINT WinExec(LPCSTR command_line, UINT show);
// KERNEL: procedure instances

// A procedure of any type (the compilers' generic function pointer, so
// that casting a hook to it and back draws no warning).
typedef void(CALLBACK* FARPROC)(void);

// On this host a procedure needs no instance thunk to find its data, so
// the procedure instance of `procedure` is `procedure` itself; freeing it
// does nothing.  Kept so that programs call them as Windows wants.
FARPROC MakeProcInstance(FARPROC procedure, HINSTANCE instance);
void FreeProcInstance(FARPROC procedure);

#endif  // WIN16_KERNEL_H_
