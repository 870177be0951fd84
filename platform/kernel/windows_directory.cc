// The Windows directory: a per-user host directory, created on first use.
#include "kernel/windows_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include "host/own_executable.h"
#include "host/path_map.h"
#include "host/unique_fd.h"

namespace win16::kernel {
namespace {

constexpr char kWindowsDirectoryVariable[] = "WIN16_WINDIR";
constexpr mode_t kCreatedDirectoryMode = 0700;
// The file whose absence says that the directory was never set up.
constexpr char kSetUpMarker[] = "control.ini";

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

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// Reads the whole regular file `path`; false when it is none or unreadable.
bool ReadRegularFile(const std::string& path, std::string* bytes) {
  host::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat info;
  if (!fd || fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  bytes->clear();
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes->append(buffer, static_cast<size_t>(got));
  }
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

// Puts `bytes` in `directory`/`name` unless a file of that name appears
// first: written whole under a temporary name, then linked (which never
// replaces), then the temporary name removed.
void PlaceNewFile(const std::string& directory, const std::string& name,
                  const std::string& bytes) {
  std::string temporary = directory + "/." + name + ".seed-XXXXXX";
  host::UniqueFd fd(mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd) return;
  bool written = WriteAll(fd.Get(), bytes) && fsync(fd.Get()) == 0 && fd.Reset();
  std::string target = directory + "/" + name;
  // EEXIST: another first run placed it first, which is as good.
  if (written && link(temporary.c_str(), target.c_str()) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "%s: not seeded: %s\n", target.c_str(), std::strerror(errno));
  }
  unlink(temporary.c_str());
}

// Seeds `directory` once per process and directory: the check costs a
// stat, and the profile calls ask for the directory on every call.
void SeedOnce(const std::string& directory) {
  static std::mutex mutex;
  static std::string seeded;
  std::lock_guard<std::mutex> lock(mutex);
  if (seeded == directory) return;
  seeded = directory;
  if (std::optional<std::string> seed = SeedDirectory()) SeedWindowsDirectory(directory, *seed);
}

}  // namespace

std::optional<std::string> SeedDirectory() {
  std::optional<std::string> exe = host::OwnExecutable();
  if (!exe) return std::nullopt;
  size_t slash = exe->rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  std::string name = exe->substr(slash + 1);
  name = name.substr(0, name.find('.'));
  if (name.empty()) return std::nullopt;
  return exe->substr(0, slash) + "/../share/" + name + "/windows";
}

void SeedWindowsDirectory(const std::string& windows, const std::string& seed) {
  if (Exists(windows + "/" + kSetUpMarker)) return;
  host::UniqueDir listing(opendir(seed.c_str()));
  if (!listing) return;
  std::string bytes;
  while (const dirent* entry = readdir(listing.get())) {
    std::string name = entry->d_name;
    if (name.empty() || name[0] == '.' || Exists(windows + "/" + name)) continue;
    if (ReadRegularFile(seed + "/" + name, &bytes)) PlaceNewFile(windows, name, bytes);
  }
}

std::optional<std::string> WindowsDirectoryHostPath() {
  std::optional<std::string> path = ConfiguredPath();
  if (!path) return std::nullopt;
  std::string directory = TrimTrailingSlashes(std::move(*path));
  if (!MakeDirectories(directory)) return std::nullopt;
  SeedOnce(directory);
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
