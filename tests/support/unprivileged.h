// For tests that must run a program as an ordinary user: xscreensaver
// runs no screen saver as root, and a compositor may refuse root too.  A
// test run as root gives that user (nobody) readable copies of the
// program and its files in a directory of their own, since the build
// tree may lie where nobody can reach (under /root, say), and drops to
// that user in the child it starts.  Run by an ordinary user, the same
// test runs everything as that user.
#ifndef TESTS_SUPPORT_UNPRIVILEGED_H_
#define TESTS_SUPPORT_UNPRIVILEGED_H_

#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace testsupport {

// The user the programs run as when the test runs as root.
inline constexpr uid_t kUnprivilegedId = 65534;  // nobody, nogroup

// True when the programs a test starts must drop to kUnprivilegedId.
inline bool MustDropPrivileges() { return geteuid() == 0; }

// In a child after fork, before exec: becomes kUnprivilegedId when the
// test runs as root.  False when that fails (the child should then _exit).
inline bool DropPrivileges() {
  if (!MustDropPrivileges()) return true;
  return setgroups(0, nullptr) == 0 && setgid(kUnprivilegedId) == 0 &&
         setuid(kUnprivilegedId) == 0;
}

// Starts `words` (the first a program's path) with exactly `variables`,
// its standard output and error into `log` (made afresh; none: /dev/null),
// as kUnprivilegedId when the test runs as root; its pid.  The child ends
// with 126 when it cannot drop to that user, 127 when exec fails.
inline pid_t SpawnUnprivileged(std::vector<std::string> words,
                               std::vector<std::string> variables, const std::string& log = "") {
  pid_t pid = fork();
  if (pid != 0) return pid;
  // Opened before the drop, so that the log may lie where the user may
  // not write.
  int out = log.empty() ? open("/dev/null", O_WRONLY)
                        : open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out >= 0) dup2(out, 1), dup2(out, 2);
  if (!DropPrivileges()) _exit(126);
  std::vector<char*> argv, envp;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

// A fresh directory (mode 0755, in a temporary directory every user can
// reach) whose contents every user can read; removed with everything in
// it.
class UnprivilegedArea {
 public:
  UnprivilegedArea() {
    std::filesystem::path temporary = std::filesystem::temp_directory_path();
    if (!Reachable(temporary)) temporary = "/tmp";
    std::string pattern = (temporary / "win16-shared-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    chmod(path_.c_str(), 0755);
  }
  UnprivilegedArea(const UnprivilegedArea&) = delete;
  UnprivilegedArea& operator=(const UnprivilegedArea&) = delete;
  ~UnprivilegedArea() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

  // Makes the directory `relative` and its missing parents, mode 0755.
  std::string MakeDir(const std::string& relative) const {
    std::filesystem::path full = std::filesystem::path(path_);
    for (const auto& part : std::filesystem::path(relative).relative_path()) {
      full /= part;
      std::filesystem::create_directory(full);
      chmod(full.c_str(), 0755);
    }
    return full.string();
  }

  // Copies `file` to `relative`, readable by everyone (and executable by
  // everyone when `file` is executable); returns the copy's path.
  std::string CopyIn(const std::string& file, const std::string& relative) const {
    std::filesystem::path full = std::filesystem::path(path_) / relative;
    MakeDir(full.parent_path().string().substr(path_.size()));
    std::filesystem::copy_file(file, full, std::filesystem::copy_options::overwrite_existing);
    chmod(full.c_str(), access(file.c_str(), X_OK) == 0 ? 0755 : 0644);
    return full.string();
  }

  // The contents of `relative` ("" when it cannot be read).
  std::string Read(const std::string& relative) const {
    return TempDir::ReadFile(path_ + "/" + relative);
  }

  // The test launcher's fonts, locale and time zone for the programs of
  // the area: a readable copy of its font configuration, and the font
  // cache in `cache` (relative), which the programs own.
  std::vector<std::string> LauncherEnvironment(const std::string& cache) const {
    std::vector<std::string> variables;
    for (const std::string& variable : testsupport::LauncherEnvironment()) {
      if (variable.rfind("FONTCONFIG_FILE=", 0) == 0) {
        variables.push_back("FONTCONFIG_FILE=" + CopyIn(variable.substr(16), "fonts.conf"));
      } else if (variable.rfind("XDG_CACHE_HOME=", 0) != 0) {
        variables.push_back(variable);
      }
    }
    MakeDir(cache);
    HandOver(cache);
    variables.push_back("XDG_CACHE_HOME=" + *this / cache);
    return variables;
  }

  // Writes `bytes` to `relative`, readable by everyone.
  std::string Write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path full = std::filesystem::path(path_) / relative;
    MakeDir(full.parent_path().string().substr(path_.size()));
    FILE* out = std::fopen(full.c_str(), "wb");
    if (out == nullptr) throw std::runtime_error("cannot write " + full.string());
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    chmod(full.c_str(), 0644);
    return full.string();
  }

  // Makes `relative` (or a path inside the area) and everything in it
  // the programs' own, so that they may write there (a home directory,
  // say).
  void HandOver(const std::string& relative) const {
    if (!MustDropPrivileges()) return;
    std::filesystem::path full = std::filesystem::path(path_) / relative;
    if (lchown(full.c_str(), kUnprivilegedId, kUnprivilegedId) != 0) return;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(full, ignored)) {
      if (lchown(entry.path().c_str(), kUnprivilegedId, kUnprivilegedId) != 0) return;
    }
  }

 private:
  // True when every user may pass through each directory of `path`.
  static bool Reachable(const std::filesystem::path& path) {
    std::filesystem::path prefix;
    for (const auto& part : std::filesystem::absolute(path)) {
      prefix /= part;
      struct stat info {};
      if (stat(prefix.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return false;
    }
    return true;
  }

  std::string path_;
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_UNPRIVILEGED_H_
