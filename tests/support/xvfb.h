// An Xvfb server of a test's own, on a display number it picks itself.
#ifndef TESTS_SUPPORT_XVFB_H_
#define TESTS_SUPPORT_XVFB_H_

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

namespace testsupport {

inline std::optional<std::string> FindProgram(const char* name) {
  const char* path = getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

// Ends the child `pid`: SIGTERM, and SIGKILL when it has not ended a
// second later (an X server can take a SIGTERM that comes as it goes back
// to sleep only when its next wait times out, minutes later).
inline void EndChild(pid_t pid) {
  kill(pid, SIGTERM);
  for (int waited_ms = 0; waited_ms < 1000; waited_ms += 10) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Why a test may start no display server (X or Wayland), for a skipped
// test's reason; "" when it may.  A build that must run without one (a
// package's build) sets PELORIN_TESTS_WITHOUT_DISPLAY, so those tests skip
// there even where Xvfb or sway happens to be installed.
inline std::string WhyNoDisplayServer() {
  const char* without = getenv("PELORIN_TESTS_WITHOUT_DISPLAY");
  if (without != nullptr && *without != '\0') {
    return "PELORIN_TESTS_WITHOUT_DISPLAY is set: this build runs no display server";
  }
  return "";
}

// Why no X server is to be had, for a skipped test's reason; "" when
// Xvfb may be started.
inline std::string WhyNoXvfb() {
  if (std::string why = WhyNoDisplayServer(); !why.empty()) return why;
  if (!FindProgram("Xvfb")) return "Xvfb is not installed";
  return "";
}

class Xvfb {
 public:
  // Starts Xvfb with one screen of `geometry` (WxHxDEPTH); null when
  // WhyNoXvfb() names a reason.  Fails the test when it does not start.
  static std::unique_ptr<Xvfb> Start(const std::string& geometry) {
    if (!WhyNoXvfb().empty()) return nullptr;
    std::optional<std::string> program = FindProgram("Xvfb");
    int fds[2];
    if (pipe(fds) != 0) {
      ADD_FAILURE() << "pipe failed";
      return nullptr;
    }
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) dup2(quiet, 2);
      std::string fd = std::to_string(fds[1]);
      execl(program->c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", geometry.c_str(),
            "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    auto server = std::unique_ptr<Xvfb>(new Xvfb(pid));
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    while (poll(&ready, 1, 20000) == 1) {
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      ADD_FAILURE() << "Xvfb did not start";
      return nullptr;
    }
    server->display_ = ":" + number;
    return server;
  }

  ~Xvfb() { Stop(); }

  const std::string& display() const { return display_; }

  void Stop() {
    if (pid_ <= 0) return;
    EndChild(pid_);
    pid_ = -1;
  }

 private:
  explicit Xvfb(pid_t pid) : pid_(pid) {}
  pid_t pid_;
  std::string display_;
};

// A suite whose tests share one Xvfb of 800x600x24; a test is skipped when
// there is none to be had.  Derived fixtures call SetUp first and return
// when IsSkipped().
class XvfbSuiteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = Xvfb::Start("800x600x24").release(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (server_ == nullptr) GTEST_SKIP() << WhyNoXvfb();
  }

  static inline Xvfb* server_ = nullptr;
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_XVFB_H_
