// Mapping of the paths a Windows program sees to the host's file system.
//
// A program names files in DOS form: an optional drive letter, "\" between
// components.  On this platform "/" separates components too, so an
// absolute host path such as /home/alice/Quotes works as typed.  Drive
// letters map through the drive table; a relative path is relative to the
// host's current directory.
//
// The drive table comes from WIN16_DRIVES, a list of LETTER=HOSTDIR entries
// separated by ";" (for example "C=/home/alice;D=/srv/pictures").  Without
// it, C: is the user's home directory ($HOME) and Z: is the host root "/".
// A drive that is not in the table names nothing.
//
// Each component that does not exist with its exact case is matched
// against the entries of its parent directory without regard to case:
// simple Unicode case folding for UTF-8 names, ASCII case for any other
// (the first match in byte order wins, so the result is stable), so
// that c:\quotes still finds C:\Quotes and a lower-cased stored directory
// still finds its mixed-case host directory.  Components that do not exist
// in any case are kept as written, so a file can be created under its name.
#ifndef WIN16_HOST_PATH_MAP_H_
#define WIN16_HOST_PATH_MAP_H_

#include <optional>
#include <string>
#include <string_view>

namespace win16::host {

// Returns the host path that `path` names, or nullopt when it names
// nothing: an empty path, a drive that is not in the table, or a path
// containing a NUL byte.  The result has "/" separators and no "." or
// empty components; ".." is kept for the host to resolve.
std::optional<std::string> MapPath(std::string_view path);

// Returns the host directory of drive `letter` (either case), or nullopt
// when the drive is not in the table.
std::optional<std::string> DriveRoot(char letter);

// Returns `host_path` written through the drive whose root is the longest
// prefix of it ("C:\quotes" for /home/alice/quotes when C: is
// /home/alice), or nullopt when no drive holds it.
std::optional<std::string> ToDrivePath(std::string_view host_path);

// Returns the host path of `name` in the host directory `directory`, as
// MapPath finds a component: the exact name when something has it, else
// the entry that matches it as described above, else the exact name.
std::string EntryOf(const std::string& directory, std::string_view name);

// True when `path` has no drive and no separator, so it names a file of
// the Windows directory in the profile calls.
bool IsBareName(std::string_view path);

}  // namespace win16::host

#endif  // WIN16_HOST_PATH_MAP_H_
