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
// directory.
std::optional<std::string> WindowsDirectoryHostPath();

}  // namespace win16::kernel

#endif  // WIN16_KERNEL_WINDOWS_DIRECTORY_H_
