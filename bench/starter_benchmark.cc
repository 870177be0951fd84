// The starter's own run, from its start to its exit after a successful
// load, against the least a start costs: spawning /bin/true and waiting.
// The starter finds its "saver" (a copy of /bin/true) beside itself.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

const testsupport::TempDir& Directory() {
  static testsupport::TempDir* dir = [] {
    auto* made = new testsupport::TempDir;
    std::filesystem::copy_file(PELORIN_STARTER, *made / "pelorin");
    std::filesystem::copy_file("/bin/true", *made / "pelorin.scr");
    made->MakeDir("empty");
    return made;
  }();
  return *dir;
}

void RunToExit(benchmark::State& state, std::string program) {
  std::string empty = Directory() / "empty";
  std::vector<std::string> env = {"PATH=" + empty, "WIN16_PROGRAMS=" + empty,
                                  "WIN16_WINDIR=" + empty, "HOME=" + empty,
                                  "WIN16_DISPLAY=headless"};
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  char* argv[] = {program.data(), nullptr};
  for (auto _ : state) {
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp.data()) != 0) {
      state.SkipWithError("cannot start the program");
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program failed");
      return;
    }
  }
}

void BM_SpawnTrue(benchmark::State& state) { RunToExit(state, "/bin/true"); }
BENCHMARK(BM_SpawnTrue)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StarterRun(benchmark::State& state) { RunToExit(state, Directory() / "pelorin"); }
BENCHMARK(BM_StarterRun)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
