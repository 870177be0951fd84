/*
 * Reads the program's path from the kernel's link in /proc, then cuts the directory off it as
 * plain text.
 */
#include "host/own_executable.h"

#include <limits.h>
#include <unistd.h>

namespace win16::host {

std::optional<std::string> OwnExecutable() {
  char path[PATH_MAX];
  // readlink adds no terminating NUL, so the string is built from the returned length.
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::nullopt;
  return std::string(path, static_cast<size_t>(length));
}

std::optional<std::string> OwnDirectory() {
  std::optional<std::string> exe = OwnExecutable();
  if (!exe) return std::nullopt;
  size_t slash = exe->rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  return slash == 0 ? std::string("/") : exe->substr(0, slash);
}

}  // namespace win16::host
