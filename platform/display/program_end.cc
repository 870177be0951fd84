/*
 * Holds the process-wide request to end or restart in atomics, since signal handlers write it
 * while the program reads it. A first signal records the status, wakes the backend and arms a
 * timer; a second signal or the timer's expiry leaves through _exit.
 */
#include "display/program_end.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "display/backend.h"
#include "host/memory.h"

namespace win16::display {
namespace {

// -1: no request; otherwise the status asked for.
std::atomic<int> requested_status{-1};
// Apart from the status because TakeEndRequest consumes it, while the status must last until
// EndStatus.
std::atomic<bool> request_pending{false};
timer_t grace_timer;
std::atomic<bool> grace_timer_made{false};
std::atomic<Backend*> wake_target{nullptr};
std::atomic<bool> restart{false};

// Uses _exit because exit would run destructors and flush streams, which a signal handler must not
// do.
void OnGraceOver(int) { _exit(requested_status.load() < 0 ? 0 : requested_status.load()); }

void ArmGrace() {
  if (!grace_timer_made.load()) return;
  itimerspec once{};
  // 90 ms becomes 90,000,000 ns; tv_nsec must stay below 1,000,000,000, so a grace of a second or
  // more would need tv_sec too.
  once.it_value.tv_nsec = static_cast<long>(kEndGraceMs) * 1'000'000;
  timer_settime(grace_timer, 0, &once, nullptr);
}

void OnEndSignal(int) {
  // A second signal: the user insists.
  if (requested_status.load() >= 0) _exit(requested_status.load());
  RequestEnd(0);
  ArmGrace();
}

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t EndSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndSignals) sigaddset(&set, signal);
  return set;
}

void InstallHandlers() {
  struct sigaction grace{};
  grace.sa_handler = OnGraceOver;
  sigemptyset(&grace.sa_mask);
  sigaction(SIGALRM, &grace, nullptr);
  sigevent expiry{};
  expiry.sigev_notify = SIGEV_SIGNAL;
  expiry.sigev_signo = SIGALRM;
  // The flag is set only once the timer exists, so ArmGrace never arms an unmade one.
  if (timer_create(CLOCK_MONOTONIC, &expiry, &grace_timer) == 0) grace_timer_made.store(true);

  struct sigaction end{};
  end.sa_handler = OnEndSignal;
  sigemptyset(&end.sa_mask);
  // Interrupted waits go on; the wake pipe ends them.
  end.sa_flags = SA_RESTART;
  for (int signal : kEndSignals) sigaction(signal, &end, nullptr);
}

}  // namespace

void InstallEndSignals() {
  static std::atomic<bool> installed{false};
  if (!installed.exchange(true)) InstallHandlers();
  // Started with them blocked (or held for a start anew), the program
  // would never see them; one already sent comes now.
  sigset_t held = EndSignals();
  sigprocmask(SIG_UNBLOCK, &held, nullptr);
}

void HoldEndSignals() {
  sigset_t held = EndSignals();
  sigprocmask(SIG_BLOCK, &held, nullptr);
}

void RequestEnd(int status) {
  int none = -1;
  // Succeeds only while the status is -1: after RequestEnd(3), a RequestEnd(0) leaves 3.
  requested_status.compare_exchange_strong(none, status);
  host::StopLargeWork();
  // Set before the wake, so that the woken thread finds the request.
  request_pending.store(true);
  if (Backend* backend = wake_target.load()) backend->Wake();
}

void RequestRestart() {
  int none = -1;
  // The restart flag is set only if this request won; otherwise the earlier end stands.
  if (requested_status.compare_exchange_strong(none, 0)) restart.store(true);
  request_pending.store(true);
  if (Backend* backend = wake_target.load()) backend->Wake();
}

bool RestartRequested() { return restart.load(); }

bool TakeEndRequest() {
  // A cheap read first, so that frequent calls without a request write nothing.
  if (!request_pending.load(std::memory_order_relaxed)) return false;
  return request_pending.exchange(false);
}

void SetEndWakeTarget(Backend* backend) { wake_target.store(backend); }

int EndStatus(int program_status) {
  int requested = requested_status.load();
  return requested < 0 ? program_status : requested;
}

}  // namespace win16::display
