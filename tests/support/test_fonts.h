// A font configuration of known fonts for tests that list or match fonts:
// only the Liberation and DejaVu families of the set-up (scripts/deps.sh),
// with fontconfig's own rules for the Windows metric aliases, the generic
// families and synthetic styles.  It takes effect when it is made before
// anything asks fontconfig, and yields to a FONTCONFIG_FILE already set.
#ifndef TESTS_SUPPORT_TEST_FONTS_H_
#define TESTS_SUPPORT_TEST_FONTS_H_

#include <stdlib.h>

#include <string>

#include "temp_dir.h"

namespace testsupport {

inline constexpr const char* kTestFontDirs[] = {"/usr/share/fonts/truetype/liberation2",
                                                "/usr/share/fonts/truetype/dejavu"};

class TestFonts {
 public:
  TestFonts() {
    std::string conf =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
    for (const char* dir : kTestFontDirs) conf += std::string("  <dir>") + dir + "</dir>\n";
    conf += "  <cachedir>" + dir_.MakeDir("cache") + "</cachedir>\n";
    for (const char* rule : {"30-metric-aliases", "45-generic", "45-latin", "49-sansserif",
                             "60-generic", "60-latin", "90-synthetic"}) {
      conf += std::string("  <include ignore_missing=\"yes\">/usr/share/fontconfig/conf.avail/") +
              rule + ".conf</include>\n";
    }
    conf += "</fontconfig>\n";
    setenv("FONTCONFIG_FILE", dir_.Write("fonts.conf", conf).c_str(), 0);
  }

 private:
  TempDir dir_;
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_TEST_FONTS_H_
