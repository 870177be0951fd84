// The Windows directory: a per-user host directory, created on first use.
#include "kernel/windows_directory.h"

#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/path_map.h"

namespace win16::kernel {
namespace {

constexpr char kWindowsDirectoryVariable[] = "WIN16_WINDIR";
constexpr mode_t kCreatedDirectoryMode = 0700;

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes `path` and every missing parent a directory (mkdir -p).  Returns
// false when some component exists as something other than a directory
// or cannot be created.
bool MakeDirectories(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string prefix = path.substr(0, slash);
    if (!IsDirectory(prefix) && mkdir(prefix.c_str(), kCreatedDirectoryMode) != 0 &&
        !(errno == EEXIST && IsDirectory(prefix))) {
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

std::string TrimTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::optional<std::string> ConfiguredPath() {
  const char* windir = std::getenv(kWindowsDirectoryVariable);
  if (windir != nullptr && windir[0] != '\0') return std::string(windir);
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::string(config) + "/win16";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/win16";
  return std::nullopt;
}

// Copies `text` and its terminator to `buffer` of `size` bytes; the
// caller has checked that it fits.
UINT CopyOut(const std::string& text, LPSTR buffer) {
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return static_cast<UINT>(text.size());
}

}  // namespace

std::optional<std::string> WindowsDirectoryHostPath() {
  std::optional<std::string> path = ConfiguredPath();
  if (!path) return std::nullopt;
  std::string directory = TrimTrailingSlashes(std::move(*path));
  if (!MakeDirectories(directory)) return std::nullopt;
  return directory;
}

}  // namespace win16::kernel

// Returns the host path when it fits, else its drive form when that fits,
// else the size the host path needs (terminator included) without
// touching the buffer; 0 when there is no Windows directory or its path
// is too long to express in a UINT.
UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
  try {
    std::optional<std::string> directory = win16::kernel::WindowsDirectoryHostPath();
    if (!directory || directory->size() >= 0xFFFF) return 0;
    if (buffer == nullptr) size = 0;
    if (directory->size() < size) return win16::kernel::CopyOut(*directory, buffer);
    if (std::optional<std::string> drive = win16::host::ToDrivePath(*directory);
        drive && drive->size() < size) {
      return win16::kernel::CopyOut(*drive, buffer);
    }
    return static_cast<UINT>(directory->size() + 1);
  } catch (...) {
    return 0;
  }
}
