// File access of KERNEL: OpenFile and the _l/_h calls over host files.
//
// An HFILE is a number of this layer's own file table, from 5 up (0-4
// were DOS's standard devices), the lowest free one first as DOS gave
// them out.  Each owns one host descriptor, so an HFILE is never taken
// for a host descriptor or the other way round.  The positive value that
// OF_EXIST and OF_DELETE return is 1, which never names an open file.
//
// Only regular files open.  A directory, FIFO, socket or device is refused
// with access denied: reading one could block or never end.
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "host/io_faults.h"
#include "host/path_map.h"
#include "host/unique_fd.h"

namespace win16::kernel {
namespace {

constexpr HFILE kFirstHandle = 5;
constexpr size_t kMaxHandles = INT16_MAX - kFirstHandle + 1;
constexpr HFILE kClosedSuccess = 1;
constexpr int kAccessBits = 0x0003;

// DOS error codes OpenFile stores in nErrCode.
constexpr UINT kFileNotFound = 2;
constexpr UINT kPathNotFound = 3;
constexpr UINT kTooManyOpenFiles = 4;
constexpr UINT kAccessDenied = 5;
constexpr UINT kNotEnoughMemory = 8;
constexpr UINT kInvalidAccess = 12;

class FileTable {
 public:
  // Takes ownership of `fd`; returns its handle, or HFILE_ERROR (closing
  // `fd`) when every handle is in use.
  HFILE Insert(host::UniqueFd fd) {
    auto free_slot = std::find_if(slots_.begin(), slots_.end(),
                                  [](const host::UniqueFd& slot) { return !slot; });
    if (free_slot == slots_.end()) {
      if (slots_.size() >= kMaxHandles) return HFILE_ERROR;
      slots_.emplace_back();
      free_slot = slots_.end() - 1;
    }
    *free_slot = std::move(fd);
    return static_cast<HFILE>(kFirstHandle + (free_slot - slots_.begin()));
  }

  // Returns the host descriptor of `file`, or -1 when it is not open.
  int Find(HFILE file) const {
    if (file < kFirstHandle) return -1;
    size_t index = static_cast<size_t>(file - kFirstHandle);
    return index < slots_.size() ? slots_[index].Get() : -1;
  }

  // Closes `file`; false when it was not open or the host close failed
  // (the handle is free either way).
  bool Close(HFILE file) {
    if (Find(file) < 0) return false;
    return slots_[static_cast<size_t>(file - kFirstHandle)].Reset();
  }

 private:
  std::vector<host::UniqueFd> slots_;
};

FileTable& Files() {
  static FileTable table;
  return table;
}

// The DOS code for a host call on `host_path` that failed with `error`.
UINT ErrorCode(int error, const std::string& host_path) {
  switch (error) {
    case ENOENT: {
      size_t cut = host_path.find_last_of('/');
      std::string parent =
          cut == std::string::npos ? "." : cut == 0 ? "/" : host_path.substr(0, cut);
      struct stat info;
      return stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? kFileNotFound
                                                                       : kPathNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOMEM:
      return kNotEnoughMemory;
    default:
      return kAccessDenied;
  }
}

// Opens the regular file `path` names with the host open `flags`; returns
// the descriptor, or an empty one with the DOS error code in `*error`.
host::UniqueFd OpenRegular(const char* path, int flags, mode_t mode, UINT* error) {
  std::optional<std::string> host = path == nullptr ? std::nullopt : host::MapPath(path);
  if (!host) {
    *error = kPathNotFound;
    return host::UniqueFd();
  }
  // Non-blocking so that a FIFO cannot hang the open; it is refused below.
  host::UniqueFd fd(open(host->c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode));
  if (!fd) {
    *error = ErrorCode(errno, *host);
    return fd;
  }
  struct stat info;
  int status = fcntl(fd.Get(), F_GETFL);
  if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || status < 0 ||
      fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
    *error = kAccessDenied;
    return host::UniqueFd();
  }
  *error = 0;
  return fd;
}

// The host open flags for the access bits of an OF_ style or _lopen mode,
// or nullopt for the undefined value 3.
std::optional<int> AccessFlags(int style) {
  switch (style & kAccessBits) {
    case OF_READ: return O_RDONLY;
    case OF_WRITE: return O_WRONLY;
    case OF_READWRITE: return O_RDWR;
    default: return std::nullopt;
  }
}

HFILE OpenHandle(const char* path, int flags, mode_t mode, UINT* error) {
  host::UniqueFd fd = OpenRegular(path, flags, mode, error);
  if (!fd) return HFILE_ERROR;
  HFILE file = Files().Insert(std::move(fd));
  if (file == HFILE_ERROR) *error = kTooManyOpenFiles;
  return file;
}

// Reads until `count` bytes or the end of the file, retrying interrupted
// and short reads; returns the bytes read, or -1 when an error came before
// any byte (a later error ends the read early and shows on the next call).
long ReadFully(HFILE file, void* buffer, size_t count) {
  int fd = Files().Find(file);
  if (fd < 0 || (buffer == nullptr && count > 0)) return -1;
  size_t done = 0;
  while (done < count) {
    ssize_t got = host::Read(fd, static_cast<char*>(buffer) + done, count - done);
    if (got > 0) {
      done += static_cast<size_t>(got);
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      return done > 0 ? static_cast<long>(done) : -1;
    }
  }
  return static_cast<long>(done);
}

// Writes all `count` bytes, as ReadFully reads.  A count of 0 sets the
// end of the file at the current position, as the DOS write call does.
long WriteFully(HFILE file, const void* buffer, size_t count) {
  int fd = Files().Find(file);
  if (fd < 0 || (buffer == nullptr && count > 0)) return -1;
  if (count == 0) {
    off_t here = lseek(fd, 0, SEEK_CUR);
    return here >= 0 && ftruncate(fd, here) == 0 ? 0 : -1;
  }
  size_t done = 0;
  while (done < count) {
    ssize_t put = write(fd, static_cast<const char*>(buffer) + done, count - done);
    if (put > 0) {
      done += static_cast<size_t>(put);
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else {
      return done > 0 ? static_cast<long>(done) : -1;
    }
  }
  return static_cast<long>(done);
}

HFILE OpenFileStyle(const char* path, OFSTRUCT* info, UINT style) {
  // Copied first: with OF_REOPEN the name lives in `info`, which is rewritten.
  std::string name;
  if (style & OF_REOPEN) {
    name.assign(info->szPathName, strnlen(info->szPathName, sizeof info->szPathName));
  } else if (path != nullptr) {
    name = path;
  }
  std::memset(info, 0, sizeof *info);
  info->cBytes = sizeof *info;
  info->fFixedDisk = 1;
  size_t kept = std::min(name.size(), sizeof info->szPathName - 1);
  std::memcpy(info->szPathName, name.data(), kept);
  if (style & OF_PARSE) return 0;

  const char* target = (style & OF_REOPEN) || path != nullptr ? name.c_str() : nullptr;
  if (style & OF_DELETE) {
    std::optional<std::string> host = target == nullptr ? std::nullopt : host::MapPath(target);
    if (!host) {
      info->nErrCode = kPathNotFound;
      return HFILE_ERROR;
    }
    if (unlink(host->c_str()) != 0) {
      info->nErrCode = static_cast<UINT>(ErrorCode(errno, *host));
      return HFILE_ERROR;
    }
    return kClosedSuccess;
  }

  std::optional<int> flags = AccessFlags(style);
  if (!flags) {
    info->nErrCode = kInvalidAccess;
    return HFILE_ERROR;
  }
  if (style & OF_CREATE) {
    // DOS creates files for reading and writing; OF_WRITE asks for less.
    flags = ((style & kAccessBits) == OF_WRITE ? O_WRONLY : O_RDWR) | O_CREAT | O_TRUNC;
  }
  UINT error = 0;
  if (style & OF_EXIST) {
    host::UniqueFd probe = OpenRegular(target, *flags, 0666, &error);
    info->nErrCode = error;
    return probe ? kClosedSuccess : HFILE_ERROR;
  }
  HFILE file = OpenHandle(target, *flags, 0666, &error);
  info->nErrCode = error;
  return file;
}

}  // namespace
}  // namespace win16::kernel

HFILE OpenFile(LPCSTR path, OFSTRUCT FAR* info, UINT style) {
  OFSTRUCT scratch{};
  if (info == nullptr) {
    info = &scratch;
    style &= static_cast<UINT>(~OF_REOPEN);  // no name to reopen
  }
  try {
    return win16::kernel::OpenFileStyle(path, info, style);
  } catch (const std::bad_alloc&) {
    info->nErrCode = win16::kernel::kNotEnoughMemory;
    return HFILE_ERROR;
  }
}

HFILE _lopen(LPCSTR path, INT mode) {
  std::optional<int> flags = win16::kernel::AccessFlags(mode);
  if (!flags) return HFILE_ERROR;
  UINT error = 0;
  try {
    return win16::kernel::OpenHandle(path, *flags, 0, &error);
  } catch (const std::bad_alloc&) {
    return HFILE_ERROR;
  }
}

HFILE _lcreat(LPCSTR path, INT attribute) {
  // Of the DOS attributes only read-only has a host form; it binds later
  // opens, not this handle.
  mode_t mode = (attribute & 0x01) ? 0444 : 0666;
  UINT error = 0;
  try {
    return win16::kernel::OpenHandle(path, O_RDWR | O_CREAT | O_TRUNC, mode, &error);
  } catch (const std::bad_alloc&) {
    return HFILE_ERROR;
  }
}

HFILE _lclose(HFILE file) { return win16::kernel::Files().Close(file) ? 0 : HFILE_ERROR; }

UINT _lread(HFILE file, void FAR* buffer, UINT count) {
  long got = win16::kernel::ReadFully(file, buffer, count);
  return got < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(got);
}

UINT _lwrite(HFILE file, const void FAR* buffer, UINT count) {
  long put = win16::kernel::WriteFully(file, buffer, count);
  return put < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(put);
}

LONG _hread(HFILE file, void FAR* buffer, LONG count) {
  if (count < 0) return HFILE_ERROR;
  long got = win16::kernel::ReadFully(file, buffer, static_cast<size_t>(count));
  return got < 0 ? HFILE_ERROR : static_cast<LONG>(got);
}

LONG _hwrite(HFILE file, const void FAR* buffer, LONG count) {
  if (count < 0) return HFILE_ERROR;
  long put = win16::kernel::WriteFully(file, buffer, static_cast<size_t>(count));
  return put < 0 ? HFILE_ERROR : static_cast<LONG>(put);
}

LONG _llseek(HFILE file, LONG offset, INT origin) {
  int fd = win16::kernel::Files().Find(file);
  if (fd < 0) return HFILE_ERROR;
  int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (whence < 0) return HFILE_ERROR;
  off_t before = lseek(fd, 0, SEEK_CUR);
  if (before < 0) return HFILE_ERROR;
  off_t after = lseek(fd, offset, whence);
  if (after < 0) return HFILE_ERROR;
  if (after > INT32_MAX) {  // not expressible as a LONG: stay where we were
    lseek(fd, before, SEEK_SET);
    return HFILE_ERROR;
  }
  return static_cast<LONG>(after);
}
