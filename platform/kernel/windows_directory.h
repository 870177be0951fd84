// The host directory behind the Windows directory, for the calls that
// keep files there (the profile calls resolve bare names like "win.ini"
// against it).
#ifndef WIN16_KERNEL_WINDOWS_DIRECTORY_H_
#define WIN16_KERNEL_WINDOWS_DIRECTORY_H_

#include <optional>
#include <string>

namespace win16::kernel {

// Returns the host directory that serves as the Windows directory:
// WIN16_WINDIR when it is set and not empty (taken as is, relative paths
// included), otherwise "$XDG_CONFIG_HOME/win16", or "$HOME/.config/win16"
// when XDG_CONFIG_HOME is unset or not absolute.  The environment is read
// on every call.  The directory and any missing parents are created (mode
// 0700, less the umask) before returning.  The result has no trailing
// "/" (except for "/" itself).  Returns nullopt when no directory can be
// named (no usable HOME) or the path cannot be created or is not a
// directory.  A directory without control.ini is first seeded from the
// program's default Windows directory (below).
std::optional<std::string> WindowsDirectoryHostPath();

// The default Windows directory that a program ships beside itself:
// "<dir>/../share/<name>/windows" for the executable "<dir>/<name>[.ext]",
// so "/usr/bin/prog.scr" has "/usr/share/prog/windows".  nullopt when the
// executable's path is unknown.
std::optional<std::string> SeedDirectory();

// What Windows' own set-up did when it installed the system: when
// `windows` holds no control.ini, copies each regular file of `seed` that
// `windows` lacks.  Each copy is written under a temporary name and then
// linked to its own name, so that a reader never sees part of a file and,
// when several programs seed at once, one complete copy wins and the
// others leave it as it is; a file already there is never touched.
// A file that cannot be copied is left out.
void SeedWindowsDirectory(const std::string& windows, const std::string& seed);

}  // namespace win16::kernel

#endif  // WIN16_KERNEL_WINDOWS_DIRECTORY_H_
