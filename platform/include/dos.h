// The DOS services of the run-time library: directory search with an
// attribute mask, file attributes and the time of day.
//
// Host rules: a name that begins with a dot is hidden (but "." and ".."
// of a subdirectory are reported as DOS reports them, as directories), no
// file is a system file, a file the user cannot write is read-only, a
// directory is a directory, and a symbolic link counts as what it points
// to (a dangling one is skipped).  There are no volume labels.  Host
// objects that are neither regular files nor directories (FIFOs, sockets,
// devices) do not exist for these calls.  Names are the host's own long
// names; a name longer than DOS_MAXNAME - 1 bytes is skipped, as it could
// not be reported whole.
#ifndef WIN16_DOS_H_
#define WIN16_DOS_H_

#define _A_NORMAL 0x00
#define _A_RDONLY 0x01
#define _A_HIDDEN 0x02
#define _A_SYSTEM 0x04
#define _A_VOLID 0x08
#define _A_SUBDIR 0x10
#define _A_ARCH 0x20

// DOS error codes returned by the calls below.
#define DOS_ENOFILE 2   // file not found
#define DOS_ENOPATH 3   // path not found
#define DOS_EACCESS 5   // access denied
#define DOS_ENMFILE 18  // no more files

#define DOS_MAXNAME 256

struct find_t {
  unsigned attrib;
  unsigned wr_time;  // DOS packed time: hours << 11 | minutes << 5 | seconds / 2
  unsigned wr_date;  // DOS packed date: (year - 1980) << 9 | month << 5 | day
  unsigned long size;
  char name[DOS_MAXNAME];
  void* search_;  // the layer's; null when no search is open
};

struct dostime_t {
  unsigned char hour;
  unsigned char minute;
  unsigned char second;
  unsigned char hsecond;
};

// Starts a search for `pattern` (a DOS-form path whose last component may
// hold "*", any run of bytes, and "?", exactly one; ASCII case does not
// matter; a pattern ending in ".*" also matches the names its stem matches,
// so "*.*" matches every name) and fills `result` with the first match, in
// the host's directory order.  Ordinary files are always returned; hidden
// files, system files and directories only when `attributes` holds their
// bit; _A_VOLID alone asks for the volume label only, so it finds nothing.
// Returns 0, or a DOS error code (DOS_ENOFILE when nothing matches,
// DOS_ENOPATH when the directory cannot be read).  The search stays open
// until findnext reports the end or _dos_findclose is called; it belongs
// to the address of `result`, so a findfirst on the same find_t closes the
// search left open on it, a copy of a find_t does not continue it, and a
// find_t freed with its search open keeps that one directory open.
unsigned _dos_findfirst(const char* pattern, unsigned attributes, struct find_t* result);
// Fills `result` with the next match; returns 0, or DOS_ENMFILE at the end
// (the search is then closed).
unsigned _dos_findnext(struct find_t* result);
// Ends a search early; harmless on a closed one.
unsigned _dos_findclose(struct find_t* result);

// Stores the attributes of `path` (file or directory); returns 0, or a DOS
// error code when it does not exist (DOS_ENOFILE when its directory does,
// DOS_ENOPATH otherwise), leaving `*attributes` alone.
unsigned _dos_getfileattr(const char* path, unsigned* attributes);

// Stores the local time of day.
void _dos_gettime(struct dostime_t* time);

#endif  // WIN16_DOS_H_
