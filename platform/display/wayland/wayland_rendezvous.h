// How programs of the layer on one Wayland session find each other's
// windows: Wayland lets no client see another's.  Each program lists its
// shown top-levels in a file of its own in $XDG_RUNTIME_DIR/win16-windows/
// (named by its process id, rewritten whole on each change) and listens on
// a socket beside it, on which another copy asks it to bring a window
// forward (with an xdg-activation token of the asker's, where it has one).
#ifndef WIN16_DISPLAY_WAYLAND_WAYLAND_RENDEZVOUS_H_
#define WIN16_DISPLAY_WAYLAND_WAYLAND_RENDEZVOUS_H_

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace win16::display::wayland {

struct ListedWindow {
  uint32_t id = 0;
  std::string class_name, title;  // UTF-8
};

struct ActivationRequest {
  uint32_t window_id = 0;
  std::string token;  // empty: none
};

class Rendezvous {
 public:
  // Without $XDG_RUNTIME_DIR (or when its directory cannot be made) the
  // program lists nothing and finds nothing.
  Rendezvous();
  ~Rendezvous();
  Rendezvous(const Rendezvous&) = delete;
  Rendezvous& operator=(const Rendezvous&) = delete;

  // Replaces this program's list.
  void Publish(const std::vector<ListedWindow>& windows);
  // Lists nothing and stops listening, for a program that ends (its files
  // go; the destructor does the same).
  void Close();
  // A window of another live program whose class and title match exactly
  // (empty: any); its id is the program's pid in the high 32 bits.
  std::optional<uint64_t> Find(const std::string& class_name, const std::string& title) const;
  // Asks the program of `foreign_id` to bring its window forward.
  bool Activate(uint64_t foreign_id, const std::string& token) const;

  // The listening socket to poll (-1: none), and the next request on it.
  // A socket that fails for good is closed (fd() becomes -1).
  int fd() const { return listener_; }
  std::optional<ActivationRequest> Take();

 private:
  void StopListening();
  std::string ListPath(pid_t pid) const;
  std::string SocketPath(pid_t pid) const;

  std::string dir_;
  int listener_ = -1;
  bool published_ = false;
};

}  // namespace win16::display::wayland

#endif  // WIN16_DISPLAY_WAYLAND_WAYLAND_RENDEZVOUS_H_
