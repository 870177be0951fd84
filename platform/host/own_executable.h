// Where the running program's own file is, for what it ships beside
// itself.
#ifndef WIN16_HOST_OWN_EXECUTABLE_H_
#define WIN16_HOST_OWN_EXECUTABLE_H_

#include <optional>
#include <string>

namespace win16::host {

// The absolute path of the running executable (/proc/self/exe), or
// nullopt when the host cannot say.
std::optional<std::string> OwnExecutable();

// The directory of OwnExecutable() ("/" for a file at the root).
std::optional<std::string> OwnDirectory();

}  // namespace win16::host

#endif  // WIN16_HOST_OWN_EXECUTABLE_H_
