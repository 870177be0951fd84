// The directory scan of the file list against the least a listing with
// attributes costs: readdir and one stat per entry.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "saver/display/file_list.h"
#include "temp_dir.h"

namespace {

// Both benchmarks run over one directory, filled on first use and kept for the whole run. One
// lists it with readdir and stat; the other asks a single TFileList for a file again and again.
// Both report kFiles items an iteration, so their rates compare directly.
constexpr int kFiles = 10000;

const testsupport::TempDir& Directory() {
  static testsupport::TempDir* dir = [] {
    auto* made = new testsupport::TempDir;
    for (int i = 0; i < kFiles; ++i) {
      // Odd numbers get .txt, so 5,000 of the 10,000 names match the pattern used below.
      made->Write("message" + std::to_string(i) + (i % 2 ? ".txt" : ".dat"), "x");
    }
    return made;
  }();
  return *dir;
}

void BM_ReaddirAndStat(benchmark::State& state) {
  const std::string& path = Directory().path();
  for (auto _ : state) {
    DIR* dir = opendir(path.c_str());
    int regular = 0;
    while (dirent* entry = readdir(dir)) {
      std::string full = path + "/" + entry->d_name;
      struct stat info;
      // The . and .. entries are directories and drop out here.
      if (stat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ++regular;
    }
    closedir(dir);
    benchmark::DoNotOptimize(regular);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ReaddirAndStat)->Unit(benchmark::kMillisecond);

void BM_FileListPick(benchmark::State& state) {
  TFileList list(Directory().path().c_str(), "*.txt");
  char name[80];
  for (auto _ : state) {
    list.PickFile(name, sizeof name);
    benchmark::DoNotOptimize(name);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_FileListPick)->Unit(benchmark::kMillisecond);

}  // namespace


