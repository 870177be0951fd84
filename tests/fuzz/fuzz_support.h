// What the fuzz targets share: a directory of their own for the files an
// input becomes, and the headless screen the layer draws on.
#ifndef TESTS_FUZZ_FUZZ_SUPPORT_H_
#define TESTS_FUZZ_FUZZ_SUPPORT_H_

#include <stdlib.h>
#include <unistd.h>
#include <win16/testing.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzzsupport {

// A directory made once per process, removed by the fuzz script's caller
// (it lies under $TMPDIR, or /tmp).
inline const std::string& Directory() {
  static const std::string path = [] {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                          "/pelorin-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) abort();
    return pattern;
  }();
  return path;
}

// Writes `data` to the file `name` of Directory(); returns its path.
inline std::string WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  std::string path = Directory() + "/" + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) abort();
  std::fclose(file);
  return path;
}

// A small headless screen with the virtual clock, made once.
inline void EnsureScreen() {
  static const bool made = [] {
    win16::testing::HeadlessScreenOptions options;
    options.width = 64;
    options.height = 48;
    win16::testing::ResetHeadlessScreen(options);
    return true;
  }();
  (void)made;
}

// Stops the run with a finding when a property does not hold.
#define FUZZ_CHECK(condition)                                                     \
  do {                                                                            \
    if (!(condition)) {                                                           \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      abort();                                                                    \
    }                                                                             \
  } while (0)

}  // namespace fuzzsupport

#endif  // TESTS_FUZZ_FUZZ_SUPPORT_H_
