// A headless Wayland desktop of a test's own: sway on two outputs without
// a GPU or input devices, a long-lived virtual pointer and keyboard (wayvnc
// on the first output, driven by a small VNC client of the test's), and
// grim for screenshots.  sway refuses to run as root: a test running as
// root runs sway and everything on its desktop as the unprivileged user
// (unprivileged.h), in an area of theirs that holds a copy of the program.
#ifndef TESTS_SUPPORT_SWAY_H_
#define TESTS_SUPPORT_SWAY_H_

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "png_reader.h"
#include "started_programs.h"
#include "temp_dir.h"
#include "unprivileged.h"
#include "xvfb.h"

namespace testsupport {

// A VNC (RFB 3.8, no authentication) client of one output: pointer and
// key events.  What the server sends is read and dropped on a thread of
// its own, since a server blocked on its writes reads no input.
class VncClient {
 public:
  static std::unique_ptr<VncClient> Connect(int port, std::string* why) {
    std::unique_ptr<VncClient> client(new VncClient);
    for (double end = MonotonicSeconds() + 10; MonotonicSeconds() < end; usleep(50000)) {
      int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<uint16_t>(port));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        client->fd_ = fd;
        break;
      }
      close(fd);
    }
    if (client->fd_ < 0) {
      *why = "wayvnc does not answer on port " + std::to_string(port);
      return nullptr;
    }
    int on = 1;
    setsockopt(client->fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (!client->Handshake(why)) return nullptr;
    client->reader_ = std::thread([fd = client->fd_] {
      char sink[65536];
      while (recv(fd, sink, sizeof sink, 0) > 0) {
      }
    });
    return client;
  }
  ~VncClient() {
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) close(fd_);
  }

  // The pointer to (x, y) of the output with `buttons` held (1 left, 2
  // middle, 4 right).
  void Pointer(int x, int y, int buttons = 0) {
    uint8_t message[6] = {5, static_cast<uint8_t>(buttons), static_cast<uint8_t>(x >> 8),
                          static_cast<uint8_t>(x), static_cast<uint8_t>(y >> 8),
                          static_cast<uint8_t>(y)};
    Send(message, sizeof message);
  }
  void Click(int x, int y) {
    Pointer(x, y, 1);
    usleep(30000);
    Pointer(x, y, 0);
  }
  // A press and release of the X keysym `keysym`.
  void Key(uint32_t keysym, bool down) {
    uint8_t message[8] = {4, static_cast<uint8_t>(down), 0, 0, static_cast<uint8_t>(keysym >> 24),
                          static_cast<uint8_t>(keysym >> 16), static_cast<uint8_t>(keysym >> 8),
                          static_cast<uint8_t>(keysym)};
    Send(message, sizeof message);
  }
  void Tap(uint32_t keysym) {
    Key(keysym, true);
    usleep(30000);
    Key(keysym, false);
  }

 private:
  VncClient() = default;
  bool Read(void* into, size_t size) {
    auto* bytes = static_cast<uint8_t*>(into);
    for (size_t done = 0; done < size;) {
      ssize_t got = recv(fd_, bytes + done, size - done, 0);
      if (got <= 0) return false;
      done += static_cast<size_t>(got);
    }
    return true;
  }
  void Send(const void* data, size_t size) {
    if (send(fd_, data, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) failed_ = true;
  }
  bool Handshake(std::string* why) {
    timeval patience{10, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    char version[12];
    if (!Read(version, sizeof version) || std::string(version, 4) != "RFB ") {
      *why = "wayvnc sent no RFB version";
      return false;
    }
    Send("RFB 003.008\n", 12);
    uint8_t count = 0;
    if (!Read(&count, 1) || count == 0) {
      *why = "wayvnc offers no security type";
      return false;
    }
    std::vector<uint8_t> types(count);
    Read(types.data(), count);
    bool none = false;
    for (uint8_t type : types) none = none || type == 1;
    if (!none) {
      *why = "wayvnc asks for authentication";
      return false;
    }
    uint8_t chosen = 1, shared = 1;
    Send(&chosen, 1);
    uint32_t result = 1;
    if (!Read(&result, 4) || result != 0) {
      *why = "wayvnc refused the connection";
      return false;
    }
    Send(&shared, 1);
    uint8_t init[24];
    if (!Read(init, sizeof init)) {
      *why = "wayvnc sent no ServerInit";
      return false;
    }
    uint32_t name_length = ntohl(*reinterpret_cast<uint32_t*>(init + 20));
    std::vector<char> name(name_length);
    Read(name.data(), name_length);
    uint8_t encodings[8] = {2, 0, 0, 1, 0, 0, 0, 0};  // Raw only
    Send(encodings, sizeof encodings);
    uint8_t request[10] = {3, 1, 0, 0, 0, 0, init[0], init[1], init[2], init[3]};
    Send(request, sizeof request);
    timeval forever{0, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &forever, sizeof forever);
    return !failed_;
  }

  int fd_ = -1;
  bool failed_ = false;
  std::thread reader_;
};

class Sway {
 public:
  static constexpr int kWidth = 1280, kHeight = 720;

  // Starts sway with two outputs of kWidth x kHeight side by side, the
  // desktop `desktop_rgb` (0xRRGGBB) on the first and `other_rgb` on the
  // second, with a copy of `program` for the desktop's user (program()).
  // Null with `why` when sway, grim or wayvnc is missing or no display
  // server may be started (`*missing` true:
  // a reason to skip), or when the desktop does not start (false: a
  // failure).
  static std::unique_ptr<Sway> Start(const std::string& program, uint32_t desktop_rgb,
                                     uint32_t other_rgb, std::string* why, bool* missing) {
    *missing = true;
    *why = WhyNoDisplayServer();
    if (!why->empty()) return nullptr;
    for (const char* needed : {"sway", "grim", "wayvnc", "swaymsg"}) {
      if (!FindProgram(needed)) {
        *why = std::string(needed) + " is not installed";
        return nullptr;
      }
    }
    *missing = false;
    std::unique_ptr<Sway> sway(new Sway);
    const UnprivilegedArea& dir = sway->dir_;
    sway->program_ = dir.CopyIn(program, "bin/" + std::filesystem::path(program).filename().string());
    sway->launcher_ = dir.LauncherEnvironment("cache");
    // sway makes its socket where SWAYSOCK says (Environment), and every
    // swaymsg finds it there.
    sway->runtime_ = dir.MakeDir("run");
    chmod(sway->runtime_.c_str(), 0700);
    dir.HandOver("run");
    dir.MakeDir("shots");
    dir.HandOver("shots");
    char colours[2][8];
    snprintf(colours[0], sizeof colours[0], "%06x", desktop_rgb & 0xFFFFFF);
    snprintf(colours[1], sizeof colours[1], "%06x", other_rgb & 0xFFFFFF);
    std::string config = dir.Write(
        "sway.conf", "output HEADLESS-1 mode 1280x720 position 0 0 bg #" + std::string(colours[0]) +
                         " solid_color\noutput HEADLESS-2 mode 1280x720 position 1280 0 bg #" +
                         colours[1] + " solid_color\ndefault_border none\n");
    sway->compositor_ = sway->Spawn({*FindProgram("sway"), "-c", config}, {}, dir / "sway.log");
    // sway names its socket wayland-1 or the next free name.
    for (double end = MonotonicSeconds() + 15; MonotonicSeconds() < end && sway->display_.empty();
         usleep(20000)) {
      for (int n = 0; n < 10; ++n) {
        std::string name = "wayland-" + std::to_string(n);
        if (access((sway->runtime_ + "/" + name + ".lock").c_str(), F_OK) == 0 &&
            access((sway->runtime_ + "/" + name).c_str(), F_OK) == 0)
          sway->display_ = name;
      }
      if (waitpid(sway->compositor_, nullptr, WNOHANG) == sway->compositor_) break;
    }
    if (sway->display_.empty()) {
      *why = "sway did not start: " + dir.Read("sway.log");
      return nullptr;
    }
    // Its outputs are there once swaymsg answers with both.
    for (double end = MonotonicSeconds() + 10; MonotonicSeconds() < end; usleep(50000)) {
      if (sway->Output({"swaymsg", "-t", "get_outputs", "-r"}).find("HEADLESS-2") !=
          std::string::npos)
        break;
    }
    if (!sway->UseKeyboard("us", "", why)) return nullptr;
    return sway;
  }

  // (Re)starts the virtual pointer and keyboard, the keyboard with the
  // xkb layout `layout` (wayvnc's "LAYOUT" or "LAYOUT-VARIANT", such as
  // "us-intl" with its dead keys) and the xkb `options` (such as
  // "compose:ralt"; "" none); false with `why` when they do not come.
  bool UseKeyboard(const std::string& layout, const std::string& options, std::string* why) {
    vnc_.reset();
    if (vnc_server_ > 0 && waitpid(vnc_server_, nullptr, WNOHANG) == 0) EndChild(vnc_server_);
    // The seat drops the old devices; the new ones must not be taken for them.
    for (double end = MonotonicSeconds() + 5; vnc_server_ > 0 && MonotonicSeconds() < end;
         usleep(50000)) {
      if (Output({"swaymsg", "-t", "get_seats", "-r"}).find("keyboard") == std::string::npos) break;
    }
    int port = FreePort();
    // wayvnc names only the layout; xkbcommon adds the options it is told.
    std::string xkb_options = "XKB_DEFAULT_OPTIONS" + (options.empty() ? "" : "=" + options);
    vnc_server_ = Spawn({*FindProgram("wayvnc"), "-k", layout, "-o", "HEADLESS-1", "127.0.0.1",
                         std::to_string(port)},
                        {xkb_options}, dir_ / "wayvnc.log");
    vnc_ = VncClient::Connect(port, why);
    if (vnc_ == nullptr) {
      *why += ": " + dir_.Read("wayvnc.log") + "\nsway: " + dir_.Read("sway.log") + "\noutputs: " +
              Output({"swaymsg", "-t", "get_outputs", "-r"});
      return false;
    }
    // The virtual pointer and keyboard are on the seat once it lists them.
    for (double end = MonotonicSeconds() + 5; MonotonicSeconds() < end; usleep(50000)) {
      std::string seats = Output({"swaymsg", "-t", "get_seats", "-r"});
      if (seats.find("pointer") != std::string::npos && seats.find("keyboard") != std::string::npos)
        break;
    }
    return true;
  }

  ~Sway() {
    vnc_.reset();
    for (auto it = started_.rbegin(); it != started_.rend(); ++it) {
      if (waitpid(*it, nullptr, WNOHANG) == 0) EndChild(*it);
    }
  }

  // The desktop user's area: what they write there must be handed over.
  const UnprivilegedArea& dir() const { return dir_; }
  // The copy of the program the desktop's user may run.
  const std::string& program() const { return program_; }
  const std::string& runtime_dir() const { return runtime_; }
  const std::string& display_name() const { return display_; }
  // Ends the compositor at once, as a crash would.
  void KillCompositor() {
    kill(compositor_, SIGKILL);
    waitpid(compositor_, nullptr, 0);
  }
  VncClient& vnc() { return *vnc_; }
  // The environment every program on the desktop gets: the session's
  // and the test launcher's fonts, locale and time zone.
  std::vector<std::string> Environment() const {
    std::vector<std::string> variables = {
        "XDG_RUNTIME_DIR=" + runtime_, "WAYLAND_DISPLAY=" + display_, "WLR_BACKENDS=headless",
        "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1", "WLR_HEADLESS_OUTPUTS=2",
        "HOME=" + dir_.path(), "PATH=/usr/bin:/bin", "SWAYSOCK=" + runtime_ + "/sway.socket"};
    variables.insert(variables.end(), launcher_.begin(), launcher_.end());
    return variables;
  }

  // Starts `words` on the desktop with `extra` variables (each replaces
  // the desktop's of its name; "NAME" alone removes it), standard output
  // and error into `log` (none: /dev/null); its pid, ended with the desktop.
  pid_t Spawn(std::vector<std::string> words, const std::vector<std::string>& extra,
              const std::string& log = "") {
    std::vector<std::string> variables;
    for (const std::string& variable : Environment()) {
      std::string name = variable.substr(0, variable.find('='));
      bool replaced = false;
      for (const std::string& given : extra) replaced |= given.substr(0, given.find('=')) == name;
      if (!replaced) variables.push_back(variable);
    }
    for (const std::string& given : extra) {
      if (given.find('=') != std::string::npos) variables.push_back(given);
    }
    pid_t pid = SpawnUnprivileged(std::move(words), std::move(variables), log);
    started_.push_back(pid);
    return pid;
  }

  // Runs `words` (a program on PATH first) and returns its standard output.
  std::string Output(std::vector<std::string> words) {
    if (auto found = FindProgram(words[0].c_str())) words[0] = *found;
    std::string log = dir_ / "output.txt";
    pid_t pid = Spawn(words, {}, log);
    waitpid(pid, nullptr, 0);
    return TempDir::ReadFile(log);
  }

  // A screenshot of `output` ("HEADLESS-1", "HEADLESS-2"); false when grim fails.
  bool Screenshot(const std::string& output, PngImage* image) {
    std::string path = dir_ / ("shots/" + output + ".png");
    unlink(path.c_str());
    pid_t pid = Spawn({*FindProgram("grim"), "-o", output, path}, {});
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && ReadPng(path, image);
  }
  // Keeps the last screenshot of `output` as NAME.png in
  // $WIN16_TEST_SNAPSHOTS, for a person to look at.
  void KeepScreenshot(const std::string& output, const std::string& name) const {
    const char* keep = getenv("WIN16_TEST_SNAPSHOTS");
    if (keep == nullptr || *keep == '\0') return;
    std::string from = dir_ / ("shots/" + output + ".png");
    std::string to = std::string(keep) + "/" + name + ".png";
    std::string bytes = TempDir::ReadFile(from);
    if (FILE* file = fopen(to.c_str(), "wb")) {
      fwrite(bytes.data(), 1, bytes.size(), file);
      fclose(file);
    }
  }

 private:
  Sway() = default;

  static int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
  }

  UnprivilegedArea dir_;
  std::string program_, runtime_, display_;
  std::vector<std::string> launcher_;
  pid_t compositor_ = -1, vnc_server_ = -1;
  std::unique_ptr<VncClient> vnc_;
  std::vector<pid_t> started_;
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_SWAY_H_
