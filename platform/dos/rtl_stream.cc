// Input file streams of the run-time library.
//
// The file is read in blocks of kBufferSize bytes.  Text mode translates
// each block as it arrives (carriage returns removed, the block cut at the
// first byte 26, after which nothing more is read), so get and getline see
// only the bytes a DOS text stream would have delivered, and gcount()
// counts those.  Only regular files open: a directory, FIFO or device
// could block or never end.
#include <rtl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "host/io_faults.h"
#include "host/path_map.h"
#include "host/unique_fd.h"

namespace rtl {
namespace {

constexpr size_t kBufferSize = 64 * 1024;
constexpr char kEndOfText = 26;

// Removes every carriage return from bytes[0, size); returns the new size.
size_t DropCarriageReturns(char* bytes, size_t size) {
  char* end = bytes + size;
  char* out = static_cast<char*>(std::memchr(bytes, '\r', size));
  if (out == nullptr) return size;
  for (const char* in = out + 1; in < end;) {
    const size_t rest = static_cast<size_t>(end - in);
    const char* next = static_cast<const char*>(std::memchr(in, '\r', rest));
    const char* stop = next == nullptr ? end : next;
    std::memmove(out, in, static_cast<size_t>(stop - in));
    out += stop - in;
    in = stop + 1;
  }
  return static_cast<size_t>(out - bytes);
}

// Opens the regular file `host_path` for reading; the result is empty when
// it cannot be opened or is something else.
win16::host::UniqueFd OpenRegularFile(const char* host_path) {
  // Non-blocking so that a FIFO cannot hang the open; it is refused below.
  win16::host::UniqueFd fd(::open(host_path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) return fd;
  struct stat info;
  int status = fcntl(fd.Get(), F_GETFL);
  if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || status < 0 ||
      fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
    return win16::host::UniqueFd();
  }
  return fd;
}

}  // namespace

struct ifstream::State {
  // Makes at least one byte available at buffer[pos]; false at the end of
  // the file (eof set) or on a read error (bad set).
  bool Fill();

  win16::host::UniqueFd fd;
  OpenMode mode = OpenMode::kText;
  std::unique_ptr<char[]> buffer;
  size_t pos = 0;
  size_t end = 0;
  bool drained = false;  // nothing more will be read from fd
  bool eof = false;
  bool bad = false;
  long gcount = 0;
};

bool ifstream::State::Fill() {
  if (!fd) return false;
  while (pos == end) {
    if (drained) {
      if (!bad) eof = true;
      return false;
    }
    ssize_t got = win16::host::Read(fd.Get(), buffer.get(), kBufferSize);
    if (got < 0 && errno == EINTR) continue;
    pos = 0;
    end = 0;
    if (got <= 0) {
      drained = true;
      if (got < 0) bad = true;
      continue;
    }
    end = static_cast<size_t>(got);
    if (mode == OpenMode::kText) {
      if (const void* stop = std::memchr(buffer.get(), kEndOfText, end)) {
        end = static_cast<size_t>(static_cast<const char*>(stop) - buffer.get());
        drained = true;
      }
      end = DropCarriageReturns(buffer.get(), end);
    }
  }
  return true;
}

ifstream::ifstream() : state_(std::make_unique<State>()) {}

ifstream::ifstream(const char* path, OpenMode mode) : ifstream() { open(path, mode); }

ifstream::~ifstream() = default;

void ifstream::open(const char* path, OpenMode mode) {
  close();
  State& s = *state_;
  s.mode = mode;
  std::optional<std::string> host;
  try {
    if (path != nullptr) host = win16::host::MapPath(path);
  } catch (const std::bad_alloc&) {
    return;
  }
  if (!host) return;
  if (!s.buffer) {
    s.buffer.reset(new (std::nothrow) char[kBufferSize]);
    if (!s.buffer) return;
  }
  s.fd = OpenRegularFile(host->c_str());
}

bool ifstream::is_open() const { return static_cast<bool>(state_->fd); }

void ifstream::close() {
  State& s = *state_;
  s.fd.Reset();
  s.pos = 0;
  s.end = 0;
  s.drained = false;
  s.eof = false;
  s.bad = false;
  s.gcount = 0;
}

bool ifstream::good() const { return is_open() && !state_->eof && !state_->bad; }
bool ifstream::eof() const { return state_->eof; }
bool ifstream::fail() const { return !is_open() || state_->bad; }
bool ifstream::bad() const { return state_->bad; }
long ifstream::gcount() const { return state_->gcount; }

int ifstream::get() {
  State& s = *state_;
  s.gcount = 0;
  if (!s.Fill()) return -1;
  s.gcount = 1;
  return static_cast<unsigned char>(s.buffer[s.pos++]);
}

ifstream& ifstream::getline(char* buffer, int size) {
  State& s = *state_;
  s.gcount = 0;
  if (buffer == nullptr || size < 1) return *this;
  const size_t room = static_cast<size_t>(size) - 1;
  size_t stored = 0;
  while (s.Fill()) {
    const char* from = s.buffer.get() + s.pos;
    if (stored == room) {
      // Full: a line feed right here still belongs to this line.
      if (*from == '\n') {
        ++s.pos;
        ++s.gcount;
      }
      break;
    }
    size_t span = std::min(s.end - s.pos, room - stored);
    const char* feed = static_cast<const char*>(std::memchr(from, '\n', span));
    size_t take = feed == nullptr ? span : static_cast<size_t>(feed - from);
    std::memcpy(buffer + stored, from, take);
    stored += take;
    s.pos += take;
    s.gcount += static_cast<long>(take);
    if (feed != nullptr) {
      ++s.pos;
      ++s.gcount;
      break;
    }
  }
  buffer[stored] = '\0';
  return *this;
}

}  // namespace rtl
