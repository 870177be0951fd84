// Private profile files: read fresh on every call, replaced atomically on
// every change, never rewritten when a change would change nothing.
//
// File names: a bare name ("win.ini") is a file of the Windows directory,
// found there without regard to ASCII case; any other name goes through
// the path map.  A name that maps to nothing reads as missing and cannot
// be written.
//
// Integer values: the value (blanks trimmed) may start with "+" or "-",
// then decimal digits; reading stops at the first other character, so
// "50ms" reads as 50 and text with no digits reads as 0.  An empty value,
// a missing key or an unreadable file gives the default.  The number
// saturates rather than overflowing, is clamped to -32768..65535 (what
// fits INT or UINT) and comes back as its 16-bit pattern: "65535" and
// "-1" both give INT -1.
//
// Files larger than 64 MB read as unreadable, and no write makes one.
//
// String values are cut at a NUL byte and lose one pair of surrounding
// quotes, single or double; values are written as given.  The default is
// copied as given.
// With a null key, the key names of the section are listed, each followed
// by a NUL, with one more NUL at the end; a missing file or section gives
// an empty list (the default is not used).  A list too long for the
// buffer is cut to size-2 bytes (the last name may be cut short) and
// ended with two NULs, and the call returns size-2, as Windows does.
#include "kernel/profile_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <utility>

#include "host/ascii_case.h"
#include "host/io_faults.h"
#include "host/path_map.h"
#include "host/unique_fd.h"
#include "kernel/windows_directory.h"

namespace win16::kernel {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kDefaultProfile[] = "win.ini";

// Files beyond this are refused rather than read into memory whole; no
// profile comes near it, a stray disk image does.
constexpr size_t kLargestProfile = size_t{64} << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  size_t end = text.size();
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool SameName(std::string_view a, std::string_view b) { return host::EqualsIgnoringAsciiCase(a, b); }

// What a program sees of a stored value: up to the first NUL byte,
// without one pair of single or double quotes around it, as Windows reads
// it (so QuoteDirectory="c:\quotes" names the directory, not "c:\quotes").
std::string_view Visible(std::string_view value) {
  value = Trim(value.substr(0, value.find('\0')));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

enum class LineKind { kBlank, kSection, kComment, kKey, kOther };

struct Line {
  size_t begin = 0;  // first byte of the line
  size_t end = 0;    // first byte of its line end (or the end of the file)
  size_t next = 0;   // first byte of the next line
  LineKind kind = LineKind::kBlank;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed
  size_t value_begin = 0;  // after the "=" and the blanks that follow it

  bool lf = false;          // ends with an LF (else the file ends on it)

  bool HasLineEnd() const { return lf; }
  // What ends the line when more is written after it: an LF after a
  // final CR, else the file's own line end.
  std::string_view EndToAdd(std::string_view line_end) const {
    return next != end ? std::string_view("\n") : line_end;
  }
};

// Walks the lines of profile bytes in order, one pass.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes)
      : bytes_(bytes), position_(bytes.substr(0, 3) == kByteOrderMark ? 3 : 0) {}

  // Reads the next line into `line`; false when no bytes are left.
  bool Next(Line& line) {
    if (position_ >= bytes_.size()) return false;
    line.begin = position_;
    const void* found = std::memchr(bytes_.data() + position_, '\n', bytes_.size() - position_);
    if (found != nullptr) {
      size_t newline = static_cast<size_t>(static_cast<const char*>(found) - bytes_.data());
      line.next = newline + 1;
      line.end = (newline > position_ && bytes_[newline - 1] == '\r') ? newline - 1 : newline;
      line.lf = true;
    } else {
      line.lf = false;
      // A CR that was meant to end the last line still does, as it will
      // once a write gives that line its LF.
      line.next = bytes_.size();
      line.end = (line.next > position_ && bytes_[line.next - 1] == '\r') ? line.next - 1 : line.next;
    }
    position_ = line.next;
    Classify(line);
    return true;
  }

 private:
  void Classify(Line& line) const {
    std::string_view text = bytes_.substr(line.begin, line.end - line.begin);
    line.name = {};
    line.value = {};
    line.value_begin = line.end;
    size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    if (first == text.size()) {
      line.kind = LineKind::kBlank;
    } else if (text[first] == '[') {
      std::string_view rest = text.substr(first + 1);
      line.kind = LineKind::kSection;
      line.name = Trim(rest.substr(0, rest.find(']')));
    } else if (text[first] == ';') {
      line.kind = LineKind::kComment;
    } else if (size_t equals = text.find('=', first); equals == std::string_view::npos) {
      line.kind = LineKind::kOther;
    } else {
      line.kind = LineKind::kKey;
      line.name = Trim(text.substr(first, equals - first));
      size_t value_begin = equals + 1;
      while (value_begin < text.size() && IsBlank(text[value_begin])) ++value_begin;
      line.value_begin = line.begin + value_begin;
      line.value = Trim(text.substr(value_begin));
    }
  }

  std::string_view bytes_;
  size_t position_;
};

using Cuts = std::vector<std::pair<size_t, size_t>>;

// Returns `bytes` without the ranges [first, second) of `cuts` (in order,
// not overlapping), or nullopt when there are none.
std::optional<std::string> Without(std::string_view bytes, const Cuts& cuts) {
  if (cuts.empty()) return std::nullopt;
  std::string result;
  result.reserve(bytes.size());
  size_t kept = 0;
  for (const auto& [begin, end] : cuts) {
    result.append(bytes.substr(kept, begin - kept));
    kept = end;
  }
  result.append(bytes.substr(kept));
  return result;
}

// Calls `visit` with each line of the first section of `bytes` named
// `section` (trimmed), up to the next section, while `visit` returns
// true.  Returns whether there is such a section.
template <class Visit>
bool ForEachLineOfSection(std::string_view bytes, std::string_view section, Visit visit) {
  LineReader reader(bytes);
  Line line;
  bool inside = false;
  while (reader.Next(line)) {
    if (line.kind == LineKind::kSection) {
      if (inside) return true;
      inside = SameName(line.name, section);
    } else if (inside && !visit(line)) {
      return true;
    }
  }
  return inside;
}

}  // namespace

std::optional<std::string_view> ProfileText::Find(std::string_view section,
                                                   std::string_view key) const {
  key = Trim(key);
  if (key.empty()) return std::nullopt;
  std::optional<std::string_view> value;
  ForEachLineOfSection(bytes_, Trim(section), [&](const Line& line) {
    if (line.kind != LineKind::kKey || !SameName(line.name, key)) return true;
    value = line.value;
    return false;
  });
  return value;
}

std::optional<std::vector<std::string_view>> ProfileText::Keys(std::string_view section) const {
  std::vector<std::string_view> keys;
  std::unordered_set<std::string> seen;
  bool found = ForEachLineOfSection(bytes_, Trim(section), [&](const Line& line) {
    if (line.kind != LineKind::kKey) return true;
    std::string_view name = Visible(line.name);
    if (name.empty()) return true;
    if (seen.insert(host::AsciiLowered(name)).second) keys.push_back(name);
    return true;
  });
  if (!found) return std::nullopt;
  return keys;
}

std::optional<std::string> ProfileText::Set(std::string_view section, std::string_view key,
                                            std::string_view value) const {
  section = Trim(section);
  key = Trim(key);
  value = Trim(value);
  if (key.empty()) return std::nullopt;
  LineReader reader(bytes_);
  Line line;
  Line last;
  bool any_line = false;
  bool inside = false;
  bool found = false;
  size_t insert_at = 0;
  std::string_view insert_end;  // what the line before the insertion lacks
  const std::string_view line_end = LineEnd();
  while (reader.Next(line)) {
    any_line = true;
    last = line;
    if (line.kind == LineKind::kSection) {
      if (inside) break;
      if (SameName(line.name, section)) {
        inside = found = true;
        insert_at = line.next;
        insert_end = line.HasLineEnd() ? std::string_view() : line.EndToAdd(line_end);
      }
      continue;
    }
    if (!inside) continue;
    if (line.kind == LineKind::kKey && SameName(line.name, key)) {
      if (line.value == value) return std::nullopt;
      std::string result;
      result.reserve(bytes_.size() + value.size());
      result.append(bytes_.substr(0, line.value_begin));
      result.append(value);
      result.append(bytes_.substr(line.end));
      return result;
    }
    if (line.kind != LineKind::kBlank) {
      insert_at = line.next;
      insert_end = line.HasLineEnd() ? std::string_view() : line.EndToAdd(line_end);
    }
  }

  std::string entry;
  entry.append(key).append("=").append(value).append(line_end);
  std::string result;
  if (found) {
    result.reserve(bytes_.size() + entry.size() + line_end.size());
    result.append(bytes_.substr(0, insert_at));
    result.append(insert_end);
    result.append(entry);
    result.append(bytes_.substr(insert_at));
    return result;
  }
  result.reserve(bytes_.size() + section.size() + entry.size() + 3 * line_end.size() + 2);
  result.append(bytes_);
  if (any_line) {
    if (!last.HasLineEnd()) result.append(last.EndToAdd(line_end));
    if (last.kind != LineKind::kBlank) result.append(line_end);
  }
  result.append("[").append(section).append("]").append(line_end).append(entry);
  return result;
}

std::optional<std::string> ProfileText::RemoveKey(std::string_view section,
                                                  std::string_view key) const {
  key = Trim(key);
  if (key.empty()) return std::nullopt;
  Cuts cuts;
  ForEachLineOfSection(bytes_, Trim(section), [&](const Line& line) {
    if (line.kind == LineKind::kKey && SameName(line.name, key)) {
      cuts.emplace_back(line.begin, line.next);
    }
    return true;
  });
  return Without(bytes_, cuts);
}

std::optional<std::string> ProfileText::RemoveSection(std::string_view section) const {
  section = Trim(section);
  LineReader reader(bytes_);
  Line line;
  Cuts cuts;
  std::optional<size_t> cut_begin;
  while (reader.Next(line)) {
    if (line.kind != LineKind::kSection) continue;
    if (cut_begin) cuts.emplace_back(*std::exchange(cut_begin, std::nullopt), line.begin);
    if (SameName(line.name, section)) cut_begin = line.begin;
  }
  if (cut_begin) cuts.emplace_back(*cut_begin, bytes_.size());
  return Without(bytes_, cuts);
}

std::string_view ProfileText::LineEnd() const {
  size_t newline = bytes_.find('\n');
  if (newline == std::string_view::npos) return "\r\n";
  return (newline > 0 && bytes_[newline - 1] == '\r') ? "\r\n" : "\n";
}

namespace {

// ---------------------------------------------------------------------------
// The host side: finding, reading and replacing profile files.

std::string Join(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path.append(name);
  return path;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Returns the host path of the profile `file` names, or nullopt when it
// names nothing (null, empty, "." or "..", an unknown drive, no Windows
// directory).
std::optional<std::string> ProfilePath(LPCSTR file) {
  if (file == nullptr) return std::nullopt;
  std::string_view name(file);
  if (!host::IsBareName(name)) return host::MapPath(name);
  if (name == "." || name == "..") return std::nullopt;
  std::optional<std::string> directory = WindowsDirectoryHostPath();
  if (!directory) return std::nullopt;
  return host::EntryOf(*directory, name);
}

enum class ReadStatus { kRead, kMissing, kFailed };

// Reads the regular file at `path` whole into `bytes`, its status into
// `info`.  kMissing when nothing is there; kFailed when it cannot be
// opened or read, is no regular file (a FIFO must not block the caller)
// or is larger than kLargestProfile.
ReadStatus ReadWholeFile(const std::string& path, std::string& bytes, struct stat& info) {
  host::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) return errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kFailed;
  if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<unsigned long long>(info.st_size) > kLargestProfile) {
    return ReadStatus::kFailed;
  }
  bytes.clear();
  bytes.reserve(static_cast<size_t>(info.st_size));
  constexpr size_t kChunk = 64 * 1024;
  auto chunk = std::make_unique<char[]>(kChunk);
  for (;;) {
    ssize_t got = read(fd.Get(), chunk.get(), kChunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return ReadStatus::kFailed;
    }
    if (got == 0) return ReadStatus::kRead;
    if (bytes.size() + static_cast<size_t>(got) > kLargestProfile) return ReadStatus::kFailed;
    bytes.append(chunk.get(), static_cast<size_t>(got));
  }
}

// Returns the bytes of the profile `file` names, or nullopt when it is
// missing or unreadable.
std::optional<std::string> ReadProfile(LPCSTR file) {
  std::optional<std::string> path = ProfilePath(file);
  if (!path) return std::nullopt;
  std::string bytes;
  struct stat info;
  if (ReadWholeFile(*path, bytes, info) != ReadStatus::kRead) return std::nullopt;
  return bytes;
}

// Returns the file a write to `path` replaces: `path` itself, or for a
// symbolic link the file it finally points to (so the link survives).
// nullopt when `path` cannot be examined or is a dangling link.
std::optional<std::string> WriteTarget(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return path;
    return std::nullopt;
  }
  if (!S_ISLNK(info.st_mode)) return path;
  std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

// The process's file-creation mask.  /proc shows it without changing it;
// umask() can only read it by setting it, which races with other threads,
// so that is the fallback.
mode_t CurrentUmask() {
  host::UniqueFd status(open("/proc/self/status", O_RDONLY | O_CLOEXEC));
  if (status) {
    char text[4096];
    ssize_t got = read(status.Get(), text, sizeof text - 1);
    if (got > 0) {
      text[got] = '\0';
      if (const char* line = std::strstr(text, "\nUmask:")) {
        char* end = nullptr;
        unsigned long mask = std::strtoul(line + 7, &end, 8);
        if (end != line + 7) return static_cast<mode_t>(mask & 0777);
      }
    }
  }
  mode_t mask = umask(022);
  umask(mask);
  return mask;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    if (host::TakeIoFault(host::IoStep::kWrite) != host::IoFault::kNone) return false;
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The replacement files of profiles are named kReplacementPrefix and
// kReplacementLetters letters or digits, and locked (flock) by their
// writer for as long as it lives.
constexpr std::string_view kReplacementPrefix = ".profile-";
constexpr size_t kReplacementLetters = 6;

bool IsReplacementName(std::string_view name) {
  if (name.size() != kReplacementPrefix.size() + kReplacementLetters ||
      name.substr(0, kReplacementPrefix.size()) != kReplacementPrefix) {
    return false;
  }
  return std::all_of(name.begin() + kReplacementPrefix.size(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// A name for a replacement file, at random.
std::string RandomReplacementName() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[kReplacementLetters];
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // No random source: the clock and the process, which a clash (EEXIST)
    // makes the caller draw again.
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t mixed = (static_cast<uint64_t>(now.tv_nsec) ^ static_cast<uint64_t>(getpid()) << 32) *
                     0x9E3779B97F4A7C15u;
    for (unsigned char& byte : random) byte = static_cast<unsigned char>(mixed >>= 8);
  }
  std::string name(kReplacementPrefix);
  for (unsigned char byte : random) name += kLetters[byte % (sizeof kLetters - 1)];
  return name;
}

// Removes the replacement files in `directory` that writers killed before
// their rename left behind: those no live writer holds locked.  A file
// renamed meanwhile is not the name's any more and is left alone.
void RemoveStaleReplacements(int directory) {
  host::UniqueFd listed(openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listed) return;
  host::UniqueDir listing(fdopendir(listed.Get()));
  if (!listing) return;
  listed.Release();  // the listing owns it now
  while (dirent* entry = readdir(listing.get())) {
    if (!IsReplacementName(entry->d_name)) continue;
    host::UniqueFd file(openat(directory, entry->d_name,
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat held, named;
    if (!file || fstat(file.Get(), &held) != 0 || !S_ISREG(held.st_mode) ||
        flock(file.Get(), LOCK_EX | LOCK_NB) != 0 ||
        fstatat(directory, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != held.st_dev || named.st_ino != held.st_ino) {
      continue;
    }
    unlinkat(directory, entry->d_name, 0);
  }
}

// A new file next to a profile that replaces the profile on Commit and is
// removed if it does not get that far.  Where the file system can, it has
// no name until Commit (O_TMPFILE), so that a writer killed meanwhile
// leaves nothing; elsewhere it is named from the start.
class ReplacementFile {
 public:
  // Creates the file in `directory` (whose descriptor `directory_fd`
  // stays open meanwhile); check Created() before use.
  ReplacementFile(const std::string& directory, int directory_fd)
      : directory_(directory), directory_fd_(directory_fd) {
    if (host::TakeIoFault(host::IoStep::kCreate) != host::IoFault::kNone) return;
    fd_.Reset(open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (!fd_) {
      path_ = Join(directory, std::string(kReplacementPrefix) + "XXXXXX");
      fd_.Reset(mkostemp(path_.data(), O_CLOEXEC));
      if (!fd_) path_.clear();
    }
    // Nobody else knows the file yet: the lock is had at once.
    if (fd_) flock(fd_.Get(), LOCK_EX | LOCK_NB);
  }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile() {
    if (!path_.empty()) unlink(path_.c_str());
  }

  bool Created() const { return static_cast<bool>(fd_); }

  // Gives the file the owner of the file it replaces, where the host
  // allows it (only a privileged process may); a refusal is no failure,
  // the file then belongs to the writer as any new file would.
  void TakeOwnerOf(const struct stat& original) {
    struct stat mine;
    if (fstat(fd_.Get(), &mine) == 0 &&
        (mine.st_uid != original.st_uid || mine.st_gid != original.st_gid)) {
      (void)!fchown(fd_.Get(), original.st_uid, original.st_gid);
    }
  }

  // Writes `bytes`, sets permission bits `mode` and forces both to disk;
  // false when any step fails.
  bool Fill(std::string_view bytes, mode_t mode) {
    return WriteAll(fd_.Get(), bytes) && fchmod(fd_.Get(), mode) == 0 &&
           host::TakeIoFault(host::IoStep::kFlush) == host::IoFault::kNone &&
           fsync(fd_.Get()) == 0;
  }

  // Renames the file over `target` (which must be in the same directory),
  // naming it first if it has no name yet, and syncs the directory so the
  // rename lasts.  False when the file cannot be named or renamed; then
  // `target` is untouched.  Once the rename is done the change is made:
  // a directory that then cannot be synced is a line on standard error.
  bool Commit(const std::string& target) {
    if (path_.empty() && !GiveName()) return false;
    if (host::TakeIoFault(host::IoStep::kRename) != host::IoFault::kNone ||
        rename(path_.c_str(), target.c_str()) != 0) {
      return false;
    }
    path_.clear();
    fd_.Reset();
    if (directory_fd_ < 0) {
      std::fprintf(stderr, "%s was replaced, but its directory could not be opened to sync it\n",
                   target.c_str());
    } else if (host::TakeIoFault(host::IoStep::kSyncDirectory) != host::IoFault::kNone ||
               // A directory that cannot be synced at all (EINVAL) needs none.
               (fsync(directory_fd_) != 0 && errno != EINVAL)) {
      std::fprintf(stderr, "%s was replaced, but its directory could not be synced: %s\n",
                   target.c_str(), std::strerror(errno));
    }
    return true;
  }

 private:
  // Links the nameless file into the directory under a free name.
  bool GiveName() {
    std::string self = "/proc/self/fd/" + std::to_string(fd_.Get());
    constexpr int kTries = 100;
    for (int attempt = 0; attempt < kTries; ++attempt) {
      std::string name = RandomReplacementName();
      if (linkat(AT_FDCWD, self.c_str(), directory_fd_ >= 0 ? directory_fd_ : AT_FDCWD,
                 (directory_fd_ >= 0 ? name : Join(directory_, name)).c_str(),
                 AT_SYMLINK_FOLLOW) == 0) {
        path_ = Join(directory_, name);
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  std::string directory_;
  int directory_fd_;  // not owned; -1 when the directory could not be opened
  std::string path_;  // empty while the file has no name
  host::UniqueFd fd_;
};

// An exclusive lock on the directory of a profile, held from the read of
// the file to its replacement, so that two programs changing it at once
// take turns: each reads what the other wrote, and no change is lost.  The
// directory, not the file, is locked because the replacement gives the
// file a new inode.  Where the directory cannot be opened the change goes
// ahead unlocked, as before.  A change of several keys at once holds one
// lock over its one read and one replacement.
class DirectoryLock {
 public:
  explicit DirectoryLock(const std::string& directory)
      : fd_(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_) {
      while (flock(fd_.Get(), LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }

  // The directory's descriptor, or -1 when it could not be opened.
  int Directory() const { return fd_ ? fd_.Get() : -1; }

 private:
  host::UniqueFd fd_;  // closing it releases the lock
};

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

bool SafeToWrite(LPCSTR section, LPCSTR key, LPCSTR value) {
  std::string_view name = Trim(section);
  if (name.empty() || name.find(']') != std::string_view::npos || HasLineBreak(name)) return false;
  if (key != nullptr) {
    std::string_view entry = Trim(key);
    if (entry.empty() || entry.find('=') != std::string_view::npos || HasLineBreak(entry) ||
        entry.front() == '[' || entry.front() == ';') {
      return false;
    }
  }
  return value == nullptr || !HasLineBreak(value);
}

BOOL ReplaceProfile(LPCSTR file, const ProfileEdit& edit) {
  std::optional<std::string> path = ProfilePath(file);
  if (!path) return FALSE;
  std::optional<std::string> target = WriteTarget(*path);
  if (!target) return FALSE;

  DirectoryLock lock(DirectoryOf(*target));
  std::string bytes;
  struct stat info;
  ReadStatus status = ReadWholeFile(*target, bytes, info);
  if (status == ReadStatus::kFailed) return FALSE;
  // Replacing needs only the directory's permission; a file the writer
  // may not write must stay as it is all the same.
  if (status == ReadStatus::kRead && faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) {
    return FALSE;
  }

  std::optional<std::string> edited = edit(bytes);
  if (!edited) return TRUE;
  // A file this layer could no longer read back would lose everything in it.
  if (edited->size() > kLargestProfile) return FALSE;

  if (lock.Directory() >= 0) RemoveStaleReplacements(lock.Directory());
  ReplacementFile replacement(DirectoryOf(*target), lock.Directory());
  if (!replacement.Created()) return FALSE;
  mode_t mode = 0666 & ~CurrentUmask();
  if (status == ReadStatus::kRead) {
    replacement.TakeOwnerOf(info);
    mode = info.st_mode & 07777;
  }
  return replacement.Fill(*edited, mode) && replacement.Commit(*target) ? TRUE : FALSE;
}

namespace {

// Sets, deletes a key (null `value`) or deletes a section (null `key`) in
// the profile `file`; see WritePrivateProfileString.
BOOL WriteProfile(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (section == nullptr || !SafeToWrite(section, key, value)) return FALSE;
  return ReplaceProfile(file, [&](std::string_view bytes) {
    ProfileText text(bytes);
    return key == nullptr     ? text.RemoveSection(section)
           : value == nullptr ? text.RemoveKey(section, key)
                              : text.Set(section, key, value);
  });
}

// Copies `text` cut to `size`-1 bytes and a NUL to `buffer`; returns the
// bytes copied.  Requires a buffer of `size` > 0 bytes.
INT CopyString(std::string_view text, LPSTR buffer, INT size) {
  size_t count = std::min(text.size(), static_cast<size_t>(size) - 1);
  std::memmove(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<INT>(count);
}

// Copies `names` as a NUL-separated list with a final extra NUL; see the
// top of the file for a list that does not fit.  Requires a buffer of
// `size` > 0 bytes.
INT CopyList(const std::vector<std::string_view>& names, LPSTR buffer, INT size) {
  size_t capacity = static_cast<size_t>(size);
  size_t used = 0;
  for (std::string_view name : names) {
    if (used + name.size() + 2 > capacity) {
      if (capacity < 2) {
        buffer[0] = '\0';
        return 0;
      }
      size_t room = capacity - 2 - std::min(used, capacity - 2);
      std::memcpy(buffer + used, name.data(), std::min(name.size(), room));
      buffer[capacity - 2] = '\0';
      buffer[capacity - 1] = '\0';
      return static_cast<INT>(capacity - 2);
    }
    std::memcpy(buffer + used, name.data(), name.size());
    used += name.size();
    buffer[used++] = '\0';
  }
  buffer[used] = '\0';
  if (used == 0 && capacity >= 2) buffer[1] = '\0';
  return static_cast<INT>(used);
}

INT ParseProfileInt(std::string_view text) {
  constexpr int32_t kSaturated = 100000;  // beyond the clamp, far from overflow
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int32_t number = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    number = std::min(number * 10 + (text[at] - '0'), kSaturated);
  }
  number = std::clamp(negative ? -number : number, int32_t{-32768}, int32_t{65535});
  return static_cast<INT>(static_cast<uint16_t>(number));
}

}  // namespace
}  // namespace win16::kernel

using win16::kernel::ProfileText;

INT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT default_value, LPCSTR file) {
  try {
    if (section == nullptr || key == nullptr) return default_value;
    std::optional<std::string> bytes = win16::kernel::ReadProfile(file);
    if (!bytes) return default_value;
    std::optional<std::string_view> value = ProfileText(*bytes).Find(section, key);
    if (!value) return default_value;
    std::string_view shown = win16::kernel::Visible(*value);
    return shown.empty() ? default_value : win16::kernel::ParseProfileInt(shown);
  } catch (...) {
    return default_value;
  }
}

INT GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer,
                            INT size, LPCSTR file) {
  if (buffer == nullptr || size <= 0) return 0;
  try {
    std::optional<std::string> bytes;
    if (section != nullptr) bytes = win16::kernel::ReadProfile(file);
    if (key == nullptr) {
      std::optional<std::vector<std::string_view>> keys;
      if (bytes) keys = ProfileText(*bytes).Keys(section);
      return win16::kernel::CopyList(keys ? *keys : std::vector<std::string_view>(), buffer, size);
    }
    std::optional<std::string_view> value;
    if (bytes) value = ProfileText(*bytes).Find(section, key);
    if (value) return win16::kernel::CopyString(win16::kernel::Visible(*value), buffer, size);
    return win16::kernel::CopyString(default_value != nullptr ? default_value : "", buffer, size);
  } catch (...) {
    buffer[0] = '\0';
    return 0;
  }
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  // All three null asks to flush a cache; there is none.
  if (section == nullptr && key == nullptr && value == nullptr) return TRUE;
  try {
    return win16::kernel::WriteProfile(section, key, value, file);
  } catch (...) {
    return FALSE;
  }
}

INT GetProfileInt(LPCSTR section, LPCSTR key, INT default_value) {
  return GetPrivateProfileInt(section, key, default_value, win16::kernel::kDefaultProfile);
}

INT GetProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, INT size) {
  return GetPrivateProfileString(section, key, default_value, buffer, size,
                                 win16::kernel::kDefaultProfile);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileString(section, key, value, win16::kernel::kDefaultProfile);
}
