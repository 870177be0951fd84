/*
 * Lets separate processes list their windows to one another through files and ask each other to
 * bring one forward through sockets. Publish writes the caller's list, and Find scans the other
 * processes' lists and returns an id that packs the owner's pid with its window id. Activate
 * unpacks that id, connects to the owner's socket and writes one line, which the owner picks up
 * with Take once fd() polls readable. An empty dir_ turns listing, finding and asking off, while a
 * failed socket only stops incoming requests.
 */
#include "display/wayland/wayland_rendezvous.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace win16::display::wayland {
namespace {

constexpr char kDirName[] = "/win16-windows";
// Checked before each read of up to 128 bytes, so the text can end somewhat longer than this.
constexpr size_t kLongestRequest = 512;

// Fields are tab-separated, one window a line: tabs, newlines and
// backslashes in names are escaped.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

// Undoes Escape. A backslash before any character but t or n yields that character, which covers
// the doubled backslash; a lone one at the end is kept.
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char next = text[++i];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
  }
  return out;
}

bool FillAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  // A path that just fills sun_path is refused too, so that the zeroed array always keeps a
  // closing NUL.
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size());
  return true;
}

}  // namespace

Rendezvous::Rendezvous() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime != '/') return;
  std::string dir = std::string(runtime) + kDirName;
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return;
  // Set before the socket is tried: if listening fails, the program can still list its windows and
  // find others.
  dir_ = dir;
  sockaddr_un address;
  std::string path = SocketPath(getpid());
  if (!FillAddress(path, &address)) return;
  // A socket file left by an earlier process with the same pid would make bind fail.
  unlink(path.c_str());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return;
  }
  listener_ = fd;
}

Rendezvous::~Rendezvous() { Close(); }

void Rendezvous::StopListening() {
  // Makes repeated calls harmless, as Close can run both by hand and from the destructor.
  if (listener_ < 0) return;
  close(listener_);
  listener_ = -1;
  unlink(SocketPath(getpid()).c_str());
}

void Rendezvous::Close() {
  if (dir_.empty()) return;
  StopListening();
  if (published_) unlink(ListPath(getpid()).c_str());
  published_ = false;
}

std::string Rendezvous::ListPath(pid_t pid) const { return dir_ + "/" + std::to_string(pid); }
std::string Rendezvous::SocketPath(pid_t pid) const {
  return dir_ + "/" + std::to_string(pid) + ".socket";
}

void Rendezvous::Publish(const std::vector<ListedWindow>& windows) {
  if (dir_.empty()) return;
  std::string path = ListPath(getpid());
  if (windows.empty()) {
    if (published_) unlink(path.c_str());
    published_ = false;
    return;
  }
  std::string text;
  for (const ListedWindow& w : windows) {
    // Window 7 of class "Edit" titled "Notes" becomes 7, tab, Edit, tab, Notes. Escaping keeps a
    // tab or newline in a title from splitting the record.
    text += std::to_string(w.id) + "\t" + Escape(w.class_name) + "\t" + Escape(w.title) + "\n";
  }
  // Whole or not at all: a reader never sees half a list.
  std::string part = path + ".part";
  // Find skips the temporary file, since its name is not all digits.
  int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // A short write counts as a failure: the partial file is removed and the previous list stays in
  // place.
  bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  if (written && rename(part.c_str(), path.c_str()) == 0) {
    published_ = true;
  } else {
    unlink(part.c_str());
  }
}

std::optional<uint64_t> Rendezvous::Find(const std::string& class_name,
                                         const std::string& title) const {
  if (dir_.empty()) return std::nullopt;
  DIR* dir = opendir(dir_.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<uint64_t> found;
  while (dirent* entry = readdir(dir)) {
    char* end = nullptr;
    long pid = std::strtol(entry->d_name, &end, 10);
    // Passes over "." and "..", the ".socket" and ".part" files, and this program's own list.
    if (end == entry->d_name || *end != '\0' || pid <= 0 || pid == getpid()) continue;
    // A list left by a program that died lists nothing.
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) continue;
    std::ifstream file(dir_ + "/" + entry->d_name);
    std::string line;
    while (!found && std::getline(file, line)) {
      // With no tab at all, tab1 + 1 wraps round to 0 and the second search finds nothing either;
      // the next line then drops the record.
      size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
      if (tab1 == std::string::npos || tab2 == std::string::npos) continue;
      std::string found_class = Unescape(line.substr(tab1 + 1, tab2 - tab1 - 1));
      std::string found_title = Unescape(line.substr(tab2 + 1));
      // The first match wins, in whatever order readdir gives the files.
      if ((!class_name.empty() && found_class != class_name) ||
          (!title.empty() && found_title != title))
        continue;
      uint64_t id = std::strtoul(line.substr(0, tab1).c_str(), nullptr, 10);
      // Pid 2 and window 5 give 2 * 4294967296 + 5 = 8589934597; Activate takes the two halves
      // apart again.
      found = static_cast<uint64_t>(pid) << 32 | (id & 0xFFFFFFFF);
    }
    if (found) break;
  }
  closedir(dir);
  return found;
}

// True means only that the request was handed to the socket, not that the window came forward.
bool Rendezvous::Activate(uint64_t foreign_id, const std::string& token) const {
  if (dir_.empty()) return false;
  sockaddr_un address;
  if (!FillAddress(SocketPath(static_cast<pid_t>(foreign_id >> 32)), &address)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // An empty token leaves a trailing space, which Take reads as no token.
  std::string request = "activate " + std::to_string(foreign_id & 0xFFFFFFFF) + " " + token + "\n";
  bool sent = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                  static_cast<ssize_t>(request.size());
  close(fd);
  return sent;
}

// Takes at most one request a call. Nothing comes back both when no one is waiting and when the
// request is malformed.
std::optional<ActivationRequest> Rendezvous::Take() {
  if (listener_ < 0) return std::nullopt;
  int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) {
    // A listener shut down or failed for good wakes every poll and never
    // accepts: stop listening rather than spin on it.
    pollfd state{listener_, POLLIN, 0};
    if (poll(&state, 1, 0) == 1 && (state.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      StopListening();
    }
    return std::nullopt;
  }
  // The asker writes one short line and closes; wait for it a moment only.
  timeval patience{0, 200000};
  // The limit of 0.2 seconds holds for each recv. It works because on Linux an accepted socket
  // does not inherit the listener's non-blocking mode.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  std::string text;
  char chunk[128];
  ssize_t got;
  while (text.size() < kLongestRequest && (got = recv(fd, chunk, sizeof chunk, 0)) > 0) {
    text.append(chunk, static_cast<size_t>(got));
    if (text.find('\n') != std::string::npos) break;
  }
  close(fd);
  std::istringstream words(text);
  std::string verb;
  ActivationRequest request;
  // An id that is not a number, or is too large for 32 bits, fails the extraction and drops the
  // request.
  if (!(words >> verb >> request.window_id) || verb != "activate") return std::nullopt;
  words >> request.token;
  return request;
}

}  // namespace win16::display::wayland
