// The DOS directory search, file attributes and time of day over the host.
//
// A search streams its directory: one readdir and, for an entry that
// passes the name and mask checks, one statx.  Nothing is listed up front,
// so a directory of any size costs the same per entry.
//
// The read-only bit means that access(W_OK) fails.  On the local disk
// file systems the kernel decides that for the owner of a file by the
// owner's write bit alone, so for a file of the caller's own on a
// writable mount, not immutable, the bit is read from the statx result;
// every other entry costs a faccessat.  (A security module that denies
// the owner a write is not seen on that path.)
//
// Open searches live in a table keyed by the address of their find_t.  A
// findfirst on a find_t that still has a search open closes that search
// first, so a program that abandons searches on the same (for example
// stack) find_t holds at most one directory open per find_t.  A find_t
// that is freed while its search is open keeps that one directory stream
// open until the program exits; nothing else leaks.  A copy of a find_t
// does not continue the search (findnext on it reports DOS_ENMFILE).
//
// Host objects that are neither regular files nor directories (FIFOs,
// sockets, devices) do not exist for these calls: reading one could block
// or never end.
#include <dos.h>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dos/pattern.h"
#include "host/path_map.h"
#include "host/unique_fd.h"

namespace win16::dos {
namespace {

// Entries with one of these bits are returned only when the mask holds it.
constexpr unsigned kSelectiveBits = _A_HIDDEN | _A_SYSTEM | _A_SUBDIR;
// Longest name that fits find_t::name with its terminator.
constexpr size_t kMaxNameLength = DOS_MAXNAME - 1;
// DOS file sizes are 32-bit.
constexpr unsigned long kLargestSize = 0xFFFFFFFFul;

constexpr unsigned kEarliestDate = (0u << 9) | (1u << 5) | 1u;  // 1980-01-01
constexpr unsigned kLatestDate = (127u << 9) | (12u << 5) | 31u;  // 2107-12-31
constexpr unsigned kLatestTime = (23u << 11) | (59u << 5) | 29u;  // 23:59:58

bool IsDotEntry(std::string_view name) { return name == "." || name == ".."; }

bool IsHiddenName(std::string_view name) {
  return !name.empty() && name[0] == '.' && !IsDotEntry(name);
}

// Returns the DOS attributes of a host object, or nullopt when it is
// neither a regular file nor a directory.  The read-only bit is the
// caller's, as it costs a system call.
std::optional<unsigned> KindAttributes(mode_t mode, std::string_view name) {
  unsigned attributes = IsHiddenName(name) ? _A_HIDDEN : 0;
  if (S_ISDIR(mode)) return attributes | _A_SUBDIR;
  if (S_ISREG(mode)) return attributes | _A_ARCH;
  return std::nullopt;
}

void PackTime(time_t when, unsigned* date, unsigned* time_of_day) {
  struct tm local;
  if (localtime_r(&when, &local) == nullptr) local.tm_year = when < 0 ? 0 : 1000;
  if (local.tm_year < 80) {
    *date = kEarliestDate;
    *time_of_day = 0;
  } else if (local.tm_year > 80 + 127) {
    *date = kLatestDate;
    *time_of_day = kLatestTime;
  } else {
    int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second
    *date = static_cast<unsigned>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                                  local.tm_mday);
    *time_of_day =
        static_cast<unsigned>((local.tm_hour << 11) | (local.tm_min << 5) | (seconds / 2));
  }
}

// Where the owner's write bit alone decides whether the owner may write:
// a writable mount of a local disk file system.
struct OwnerWriteRule {
  bool applies = false;
  uint64_t mount_id = 0;
  uid_t owner = 0;  // the caller, by real and effective user id
};

OwnerWriteRule OwnerWriteRuleOf(int dir_fd) {
  OwnerWriteRule rule;
  struct statfs fs;
  struct statx dir_info;
  if (getuid() != geteuid() || fstatfs(dir_fd, &fs) != 0 || (fs.f_flags & ST_RDONLY) != 0 ||
      statx(dir_fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &dir_info) != 0 ||
      (dir_info.stx_mask & STATX_MNT_ID) == 0) {
    return rule;
  }
  switch (fs.f_type) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
      rule.applies = true;
      rule.mount_id = dir_info.stx_mnt_id;
      rule.owner = getuid();
      break;
    default:
      break;
  }
  return rule;
}

// True when `info` shows, under `rule`, that its owner (the caller) may write it.
bool OwnerMayWrite(const OwnerWriteRule& rule, const struct statx& info) {
  return rule.applies && (info.stx_mask & STATX_MNT_ID) != 0 && info.stx_mnt_id == rule.mount_id &&
         (info.stx_attributes_mask & STATX_ATTR_IMMUTABLE) != 0 &&
         (info.stx_attributes & STATX_ATTR_IMMUTABLE) == 0 && info.stx_uid == rule.owner &&
         (info.stx_mode & S_IWUSR) != 0;
}

constexpr unsigned kStatxFields =
    STATX_TYPE | STATX_MODE | STATX_UID | STATX_MTIME | STATX_SIZE | STATX_MNT_ID;

struct Search {
  Search(host::UniqueDir listing, std::string_view pattern, unsigned wanted)
      : dir(std::move(listing)), name(pattern), mask(wanted) {}

  host::UniqueDir dir;
  Pattern name;
  unsigned mask;
  bool in_host_root = false;  // its ".." is the root itself and is left out
  OwnerWriteRule write_rule;
};

using SearchTable = std::unordered_map<const find_t*, std::unique_ptr<Search>>;

SearchTable& OpenSearches() {
  static SearchTable table;
  return table;
}

// Reads entries until one matches and fills `result` with it; returns
// false at the end of the directory (a read error counts as the end).
bool NextMatch(Search& search, find_t* result) {
  // Only the volume label answers a mask of _A_VOLID alone, and there is none.
  if (search.mask == _A_VOLID) return false;
  DIR* dir = search.dir.get();
  const int dir_fd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    std::string_view name(entry->d_name);
    if (name.size() > kMaxNameLength) continue;  // cannot be reported whole
    // The cheap checks come first so that most rejected entries cost no stat.
    if (IsDotEntry(name)) {
      if ((search.mask & _A_SUBDIR) == 0) continue;
      if (search.in_host_root && name.size() == 2) continue;
    } else if (name[0] == '.' && (search.mask & _A_HIDDEN) == 0) {
      continue;
    }
    if (entry->d_type == DT_DIR && (search.mask & _A_SUBDIR) == 0) continue;
    if (!search.name.Matches(name)) continue;

    struct statx info;
    // Follows links: a dangling one fails here and is skipped.
    if (statx(dir_fd, entry->d_name, AT_STATX_SYNC_AS_STAT, kStatxFields, &info) != 0) continue;
    std::optional<unsigned> attributes = KindAttributes(info.stx_mode, name);
    if (!attributes || (*attributes & kSelectiveBits & ~search.mask) != 0) continue;
    if (!OwnerMayWrite(search.write_rule, info) && faccessat(dir_fd, entry->d_name, W_OK, 0) != 0) {
      *attributes |= _A_RDONLY;
    }

    result->attrib = *attributes;
    result->size =
        info.stx_size > kLargestSize ? kLargestSize : static_cast<unsigned long>(info.stx_size);
    PackTime(static_cast<time_t>(info.stx_mtime.tv_sec), &result->wr_date, &result->wr_time);
    std::memcpy(result->name, name.data(), name.size());
    result->name[name.size()] = '\0';
    return true;
  }
  return false;
}

bool IsHostRoot(int dir_fd) {
  struct stat dir_info;
  struct stat root_info;
  return fstat(dir_fd, &dir_info) == 0 && stat("/", &root_info) == 0 &&
         dir_info.st_dev == root_info.st_dev && dir_info.st_ino == root_info.st_ino;
}

// Returns the host directory holding the entries `pattern` searches (all
// of it but the last component), or nullopt when it names nothing;
// `last` receives the last component.
std::optional<std::string> SearchDirectory(std::string_view pattern, std::string_view* last) {
  size_t cut = pattern.find_last_of("\\/");
  std::string_view dir;
  if (cut != std::string_view::npos) {
    dir = pattern.substr(0, cut + 1);  // the separator keeps "\" meaning the root
    *last = pattern.substr(cut + 1);
  } else if (pattern.size() >= 2 && pattern[1] == ':') {
    dir = pattern.substr(0, 2);
    *last = pattern.substr(2);
  } else {
    *last = pattern;
    return std::string(".");
  }
  return host::MapPath(dir);
}

// The DOS code for a host path that could not be found with `error`: no
// such file when its directory exists, otherwise no such path.
unsigned MissingCode(const std::string& host_path, int error) {
  if (error != ENOENT) return DOS_ENOPATH;
  size_t cut = host_path.find_last_of('/');
  std::string parent = cut == std::string::npos ? "." : cut == 0 ? "/" : host_path.substr(0, cut);
  struct stat info;
  return stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? DOS_ENOFILE : DOS_ENOPATH;
}

unsigned FindFirst(const char* pattern, unsigned attributes, find_t* result) {
  if (result == nullptr) return DOS_ENOPATH;
  OpenSearches().erase(result);
  result->search_ = nullptr;
  if (pattern == nullptr) return DOS_ENOPATH;

  std::string_view last;
  std::optional<std::string> dir = SearchDirectory(pattern, &last);
  if (!dir) return DOS_ENOPATH;
  host::UniqueDir listing(opendir(dir->c_str()));
  if (!listing) return DOS_ENOPATH;
  const int dir_fd = dirfd(listing.get());
  auto search = std::make_unique<Search>(std::move(listing), last, attributes);
  search->in_host_root = IsHostRoot(dir_fd);
  search->write_rule = OwnerWriteRuleOf(dir_fd);
  if (!NextMatch(*search, result)) return DOS_ENOFILE;
  result->search_ = search.get();
  OpenSearches().emplace(result, std::move(search));
  return 0;
}

}  // namespace
}  // namespace win16::dos

unsigned _dos_findfirst(const char* pattern, unsigned attributes, struct find_t* result) {
  try {
    return win16::dos::FindFirst(pattern, attributes, result);
  } catch (const std::bad_alloc&) {
    if (result != nullptr) result->search_ = nullptr;
    return DOS_ENOPATH;
  }
}

unsigned _dos_findnext(struct find_t* result) {
  if (result == nullptr) return DOS_ENMFILE;
  win16::dos::SearchTable& table = win16::dos::OpenSearches();
  auto it = table.find(result);
  if (it == table.end()) return DOS_ENMFILE;
  if (win16::dos::NextMatch(*it->second, result)) return 0;
  table.erase(it);
  result->search_ = nullptr;
  return DOS_ENMFILE;
}

unsigned _dos_findclose(struct find_t* result) {
  if (result == nullptr) return 0;
  if (win16::dos::OpenSearches().erase(result) != 0) result->search_ = nullptr;
  return 0;
}

unsigned _dos_getfileattr(const char* path, unsigned* attributes) {
  if (path == nullptr || attributes == nullptr) return DOS_ENOPATH;
  try {
    std::optional<std::string> host = win16::host::MapPath(path);
    if (!host) return DOS_ENOPATH;
    struct stat info;
    if (stat(host->c_str(), &info) != 0) return win16::dos::MissingCode(*host, errno);
    size_t cut = host->find_last_of('/');
    std::string_view name = std::string_view(*host).substr(cut == std::string::npos ? 0 : cut + 1);
    std::optional<unsigned> found = win16::dos::KindAttributes(info.st_mode, name);
    if (!found) return DOS_ENOFILE;
    if (access(host->c_str(), W_OK) != 0) *found |= _A_RDONLY;
    *attributes = *found;
    return 0;
  } catch (const std::bad_alloc&) {
    return DOS_ENOPATH;
  }
}

void _dos_gettime(struct dostime_t* time) {
  if (time == nullptr) return;
  struct timespec now;
  struct tm local;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0 || localtime_r(&now.tv_sec, &local) == nullptr) {
    *time = {};
    return;
  }
  time->hour = static_cast<unsigned char>(local.tm_hour);
  time->minute = static_cast<unsigned char>(local.tm_min);
  time->second = static_cast<unsigned char>(local.tm_sec > 59 ? 59 : local.tm_sec);
  time->hsecond = static_cast<unsigned char>(now.tv_nsec / 10000000);
}
