// LoadModule and WinExec: a program of the host started as a process of
// its own, without a shell.
//
// The caller forks a helper, the helper forks the program and ends at
// once, and the caller reaps the helper: the program is left to the
// system (or to a subreaper) and never waits as a zombie for a caller that
// does not know it.  The program reports a failed exec through a
// close-on-exec pipe, whose end of file means that the exec succeeded.
//
// A name without a directory never finds the running program, nor any
// program that led to it: each start passes on, in kStartChainVariable,
// the files (device and inode) of every program of the chain of starts so
// far and of the one it starts, so that no chain of starts, through links,
// copies or scripts, ever comes round to itself.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/own_executable.h"
#include "host/path_map.h"
#include "host/program_start.h"
#include "host/unique_fd.h"
#include "kernel/windows_directory.h"

extern char** environ;

namespace win16::kernel {
namespace {

constexpr char kProgramsVariable[] = "WIN16_PROGRAMS";
constexpr char kStartChainVariable[] = "WIN16_START_CHAIN";
#ifdef WIN16_PROGRAMS_DIR
constexpr char kConfiguredProgramsDirectory[] = WIN16_PROGRAMS_DIR;
#else
constexpr char kConfiguredProgramsDirectory[] = "";
#endif

constexpr UINT kBadParameters = 0;
constexpr UINT kFileNotFound = 2;
constexpr UINT kPathNotFound = 3;
constexpr UINT kAccessDenied = 5;
constexpr UINT kOutOfMemory = 8;
constexpr UINT kNotAProgram = 11;
constexpr UINT kFirstInstance = 32;

constexpr size_t kLongLineCount = 255;
constexpr UINT kShowWordCount = 2;
// Descriptors above this are not looked at when the kernel cannot mark
// them all close-on-exec at once.
constexpr int kHighestDescriptorToMark = 65535;

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool HasDirectory(std::string_view name) {
  return name.find_first_of("/\\") != std::string_view::npos ||
         (name.size() >= 2 && name[1] == ':');
}

// The installed programs' directory: WIN16_PROGRAMS, or the configured
// one when it is unset, empty or relative (which would name a directory
// of the current one).
std::optional<std::string> ProgramsDirectory() {
  const char* programs = std::getenv(kProgramsVariable);
  if (programs != nullptr && *programs == '/') return std::string(programs);
  if (programs != nullptr && *programs != '\0') {
    std::fprintf(stderr, "%s=%s is not an absolute directory; it is not searched\n",
                 kProgramsVariable, programs);
  }
  if (kConfiguredProgramsDirectory[0] != '\0') return std::string(kConfiguredProgramsDirectory);
  return std::nullopt;
}

// The directories searched for a name without a directory, in order.
std::vector<std::string> SearchDirectories() {
  std::vector<std::string> dirs;
  if (std::optional<std::string> own = host::OwnDirectory()) dirs.push_back(*own);
  if (std::optional<std::string> programs = ProgramsDirectory()) dirs.push_back(*programs);
  if (std::optional<std::string> windows = WindowsDirectoryHostPath()) dirs.push_back(*windows);
  // Empty and relative entries would name the current directory.
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "";
  while (!rest.empty()) {
    size_t end = rest.find(':');
    std::string_view entry = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!entry.empty() && entry[0] == '/') dirs.emplace_back(entry);
  }
  return dirs;
}

// A file as the system knows it, whatever path names it.
struct FileId {
  dev_t device;
  ino_t inode;
  bool operator==(const FileId&) const = default;
};

// The programs a search must not find: the running one, and those of the
// chain of starts that led to it.
std::vector<FileId> StartChain() {
  std::vector<FileId> chain;
  struct stat self;
  if (stat("/proc/self/exe", &self) == 0) chain.push_back({self.st_dev, self.st_ino});
  const char* passed = std::getenv(kStartChainVariable);
  std::string_view rest = passed != nullptr ? passed : "";
  while (!rest.empty()) {
    size_t end = rest.find(' ');
    std::string entry(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    unsigned long long device = 0, inode = 0;
    if (std::sscanf(entry.c_str(), "%llu:%llu", &device, &inode) == 2) {
      chain.push_back({static_cast<dev_t>(device), static_cast<ino_t>(inode)});
    }
  }
  return chain;
}

// The chain a program started now receives: this one's and `started`.
std::string ChainFor(const std::string& started) {
  std::string text;
  std::vector<FileId> chain = StartChain();
  struct stat info;
  if (stat(started.c_str(), &info) == 0) chain.push_back({info.st_dev, info.st_ino});
  for (size_t i = 0; i < chain.size(); ++i) {
    if (std::find(chain.begin(), chain.begin() + static_cast<ptrdiff_t>(i), chain[i]) !=
        chain.begin() + static_cast<ptrdiff_t>(i)) {
      continue;  // once is enough
    }
    if (!text.empty()) text += ' ';
    text += std::to_string(chain[i].device) + ":" + std::to_string(chain[i].inode);
  }
  return text;
}

struct Program {
  std::string path;
  UINT error = 0;
};

// The error for a host path that names nothing.
UINT MissingError(const std::string& host_path) {
  size_t slash = host_path.rfind('/');
  std::string parent = slash == std::string::npos ? "." : host_path.substr(0, slash ? slash : 1);
  return IsDirectory(parent) ? kFileNotFound : kPathNotFound;
}

Program FindProgram(std::string_view name) {
  if (name.empty()) return {{}, kFileNotFound};
  if (HasDirectory(name)) {
    std::optional<std::string> host = host::MapPath(name);
    if (!host) return {{}, kPathNotFound};
    struct stat info;
    if (stat(host->c_str(), &info) != 0) {
      if (errno == ENOTDIR || errno == ELOOP || errno == ENAMETOOLONG) return {{}, kPathNotFound};
      if (errno == EACCES) return {{}, kAccessDenied};
      return {{}, MissingError(*host)};
    }
    if (S_ISDIR(info.st_mode)) return {{}, kAccessDenied};
    return {*host, 0};
  }
  std::vector<FileId> chain = StartChain();
  for (const std::string& dir : SearchDirectories()) {
    std::optional<std::string> host = host::MapPath(dir + "/" + std::string(name));
    struct stat info;
    if (!host || stat(host->c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
    if (std::find(chain.begin(), chain.end(), FileId{info.st_dev, info.st_ino}) != chain.end()) {
      continue;
    }
    return {*host, 0};
  }
  return {{}, kFileNotFound};
}

UINT ErrorOfExec(int error, const std::string& path) {
  switch (error) {
    case EACCES:
    case EPERM:
    case ETXTBSY:
    case EISDIR:
      return kAccessDenied;
    case ENOEXEC:
    case ELIBBAD:
      return kNotAProgram;
    case ENOMEM:
    case EAGAIN:
    case E2BIG:
      return kOutOfMemory;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return kPathNotFound;
    case ENOENT: {
      // A script whose interpreter is missing: the file is there.
      struct stat info;
      return stat(path.c_str(), &info) == 0 ? kNotAProgram : MissingError(path);
    }
    default:
      return kNotAProgram;
  }
}

// What the helper and the program write to the caller: the program's
// process id, or the errno of a failed fork or exec.  Each fits one
// atomic pipe write.
struct Report {
  enum Kind : int32_t { kStarted = 1, kForkFailed, kExecFailed } kind;
  int32_t value;
};

void SendReport(int fd, Report::Kind kind, int32_t value) {
  Report report{kind, value};
  while (write(fd, &report, sizeof report) < 0 && errno == EINTR) {
  }
}

// Marks every descriptor above stderr close-on-exec, so the program gets
// only standard input, output and error.  Async-signal-safe.
void MarkDescriptorsCloseOnExec() {
#ifdef CLOSE_RANGE_CLOEXEC
  if (close_range(3, ~0u, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
  for (int fd = 3; fd <= kHighestDescriptorToMark; ++fd) {
    int flags = fcntl(fd, F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC)) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs `path` with `arguments` (argv[1] on) and `environment`; the
// instance value, or the error.  Between fork and exec only
// async-signal-safe calls are made.
UINT Spawn(const std::string& path, std::vector<std::string> arguments,
           std::vector<std::string> environment) {
  arguments.insert(arguments.begin(), path);
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return kOutOfMemory;
  host::UniqueFd reader(fds[0]);
  host::UniqueFd writer(fds[1]);
  pid_t helper = fork();
  if (helper < 0) return kOutOfMemory;
  if (helper == 0) {
    pid_t program = fork();
    if (program < 0) {
      SendReport(writer.Get(), Report::kForkFailed, errno);
      _exit(1);
    }
    if (program == 0) {
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      MarkDescriptorsCloseOnExec();
      execve(argv[0], argv.data(), envp.data());
      SendReport(writer.Get(), Report::kExecFailed, errno);
      _exit(127);
    }
    SendReport(writer.Get(), Report::kStarted, program);
    _exit(0);
  }
  writer.Reset();
  Report report{};
  size_t have = 0;
  pid_t program = 0;
  int failure = 0;
  Report::Kind failure_kind = Report::kStarted;
  for (;;) {
    ssize_t got = read(reader.Get(), reinterpret_cast<char*>(&report) + have, sizeof report - have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += static_cast<size_t>(got);
    if (have < sizeof report) continue;
    have = 0;
    if (report.kind == Report::kStarted) {
      program = report.value;
    } else {
      failure_kind = report.kind;
      failure = report.value;
    }
  }
  while (waitpid(helper, nullptr, 0) < 0 && errno == EINTR) {
  }
  if (failure_kind == Report::kForkFailed) return kOutOfMemory;
  if (failure_kind == Report::kExecFailed) return ErrorOfExec(failure, path);
  if (program <= 0) return kOutOfMemory;  // the helper died before it could say
  return kFirstInstance + static_cast<UINT>(program % (0x10000 - kFirstInstance));
}

bool IsStartVariable(std::string_view entry) {
  for (std::string_view name :
       {host::kCommandLineVariable, host::kShowCommandVariable, kStartChainVariable}) {
    if (entry.size() > name.size() && entry.substr(0, name.size()) == name &&
        entry[name.size()] == '=') {
      return true;
    }
  }
  return false;
}

// The environment of the new program: the caller's (segment 0) or the
// strings of a global memory block.  False for a handle that is no block.
bool BaseEnvironment(WORD segment, std::vector<std::string>* environment) {
  if (segment == 0) {
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
      environment->emplace_back(*entry);
    }
    return true;
  }
  const char* block = static_cast<const char*>(GlobalLock(segment));
  if (block == nullptr) return false;
  std::string_view bytes(block, GlobalSize(segment));
  while (!bytes.empty() && bytes[0] != '\0') {
    size_t end = bytes.find('\0');
    environment->emplace_back(bytes.substr(0, end));
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
  }
  GlobalUnlock(segment);
  return true;
}

UINT Start(LPCSTR module_name, const std::string& command_line, WORD environment_segment,
           UINT show) {
  std::vector<std::string> environment;
  if (!BaseEnvironment(environment_segment, &environment)) return kBadParameters;
  Program program = FindProgram(module_name != nullptr ? module_name : "");
  if (program.error != 0) return program.error;
  std::erase_if(environment, [](const std::string& entry) { return IsStartVariable(entry); });
  environment.push_back(std::string(kStartChainVariable) + "=" + ChainFor(program.path));
  environment.push_back(std::string(host::kCommandLineVariable) + "=" + command_line);
  environment.push_back(std::string(host::kShowCommandVariable) + "=" + std::to_string(show));
  return Spawn(program.path, host::SplitCommandLine(command_line), std::move(environment));
}

// The text of a count-byte command line (see LOADPARMS).
std::string CountedCommandLine(LPCSTR counted) {
  if (counted == nullptr) return {};
  size_t count = static_cast<unsigned char>(counted[0]);
  std::string_view text(counted + 1, count < kLongLineCount ? strnlen(counted + 1, count)
                                                            : std::strlen(counted + 1));
  if (count >= kLongLineCount && !text.empty() && text.back() == '\r') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace
}  // namespace win16::kernel

HINSTANCE LoadModule(LPCSTR module_name, LPVOID parameter_block) {
  const auto* parms = static_cast<const LOADPARMS*>(parameter_block);
  if (parms == nullptr) return win16::kernel::Start(module_name, {}, 0, SW_SHOWNORMAL);
  UINT show = SW_SHOWNORMAL;
  if (parms->lpShow != nullptr && parms->lpShow[0] == win16::kernel::kShowWordCount) {
    show = parms->lpShow[1];
  }
  return win16::kernel::Start(module_name, win16::kernel::CountedCommandLine(parms->lpszCmdLine),
                              parms->segEnv, show);
}

UINT WinExec(LPCSTR command_line, UINT show) {
  std::string_view rest = command_line != nullptr ? command_line : "";
  auto skip_blanks = [&rest] {
    while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.remove_prefix(1);
  };
  skip_blanks();
  std::string name;
  if (!rest.empty() && rest[0] == '"') {
    size_t close = rest.find('"', 1);
    name = rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    rest = close == std::string_view::npos ? std::string_view() : rest.substr(close + 1);
  } else {
    size_t end = rest.find_first_of(" \t");
    name = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  }
  skip_blanks();
  return win16::kernel::Start(name.c_str(), std::string(rest), 0, show);
}
