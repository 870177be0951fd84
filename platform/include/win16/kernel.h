// KERNEL: profile files, the Windows directory, global memory, file access.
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

#endif  // WIN16_KERNEL_H_
