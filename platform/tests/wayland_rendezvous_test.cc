// The rendezvous through which programs of the layer on one Wayland session
// find each other's windows: another process's list is found by class and
// title, an activation request reaches it, and a dead program's list is
// passed over.
#ifdef WIN16_HAVE_WAYLAND

#include "display/wayland/wayland_rendezvous.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "temp_dir.h"

namespace win16::display::wayland {
namespace {

// A child that lists `windows`, says so on `ready`, answers one activation
// request with "ID TOKEN" on `ready` and then ends without cleaning up, as
// a program that dies would.
pid_t StartLister(const std::vector<ListedWindow>& windows, int ready) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  auto* rendezvous = new Rendezvous;  // never destroyed: its files stay
  rendezvous->Publish(windows);
  if (write(ready, "+", 1) != 1) _exit(1);
  for (int waited = 0; waited < 500; ++waited) {
    if (auto request = rendezvous->Take()) {
      std::string answer = std::to_string(request->window_id) + " " + request->token;
      if (write(ready, answer.data(), answer.size()) < 0) _exit(1);
      _exit(0);
    }
    usleep(10000);
  }
  _exit(2);
}

TEST(WaylandRendezvousTest, AnotherProgramsWindowIsFoundAndAskedForward) {
  testsupport::TempDir dir;
  testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().c_str());
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  pid_t lister = StartLister({{7, "PelorinSetup", "Pelorin\nSetup"}, {9, "Other", ""}},
                             pipe_ends[1]);
  char ready = 0;
  ASSERT_EQ(read(pipe_ends[0], &ready, 1), 1);

  Rendezvous own;
  struct Case {
    const char* class_name;
    const char* title;
    std::optional<uint32_t> window;
  };
  const Case cases[] = {
      {"PelorinSetup", "Pelorin\nSetup", 7},  // a line break in a title survives the list
      {"PelorinSetup", "", 7},                // an empty title matches any
      {"", "", 7},                            // the first window listed
      {"Other", "", 9},
      {"PelorinSetup", "Pelorin Setup", std::nullopt},
      {"pelorinsetup", "", std::nullopt},     // classes match exactly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.class_name) + "/" + c.title);
    std::optional<uint64_t> found = own.Find(c.class_name, c.title);
    ASSERT_EQ(found.has_value(), c.window.has_value());
    if (found) {
      EXPECT_EQ(*found >> 32, static_cast<uint64_t>(lister));
      EXPECT_EQ(*found & 0xFFFFFFFF, *c.window);
    }
  }

  ASSERT_TRUE(own.Activate(*own.Find("PelorinSetup", ""), "a-token"));
  char answer[64] = {};
  ssize_t got = read(pipe_ends[0], answer, sizeof answer - 1);
  EXPECT_EQ(std::string(answer, got > 0 ? static_cast<size_t>(got) : 0), "7 a-token");
  int status = 0;
  ASSERT_EQ(waitpid(lister, &status, 0), lister);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Its list is still there, but nobody lives behind it.
  EXPECT_FALSE(own.Find("PelorinSetup", ""));
  EXPECT_FALSE(own.Activate(static_cast<uint64_t>(lister) << 32 | 7, ""));
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

// A program's own windows are not another program's.
TEST(WaylandRendezvousTest, ItsOwnListIsNotFound) {
  testsupport::TempDir dir;
  testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().c_str());
  Rendezvous own;
  own.Publish({{1, "PelorinSetup", "Pelorin Setup"}});
  EXPECT_FALSE(own.Find("PelorinSetup", "Pelorin Setup"));
}

// A listener shut down under the program (it stays readable for ever)
// is given up, so that the program does not spin on it.
TEST(WaylandRendezvousTest, AListenerThatFailsForGoodIsGivenUp) {
  testsupport::TempDir dir;
  testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().c_str());
  Rendezvous own;
  ASSERT_GE(own.fd(), 0);
  ASSERT_EQ(shutdown(own.fd(), SHUT_RDWR), 0);
  pollfd ready{own.fd(), POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 0), 1);  // what made the program spin
  EXPECT_FALSE(own.Take());
  EXPECT_EQ(own.fd(), -1);
}

}  // namespace
}  // namespace win16::display::wayland

#endif  // WIN16_HAVE_WAYLAND
