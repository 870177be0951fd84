// The Wayland keyboard's text: dead keys and compose sequences through
// xkb's compose table, the user's own (XCOMPOSEFILE) or the locale's, and
// in the C locale or one xkb has no table for too.
#ifdef WIN16_HAVE_WAYLAND

#include "display/wayland/wayland_keyboard.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace win16::display::wayland {
namespace {

constexpr char kLocaleTable[] = "/usr/share/X11/locale/en_US.UTF-8/Compose";

// A compositor's keymap: us intl (dead keys) with compose on the right
// Alt, as the text a compositor sends, in a memory file.
int KeymapFile(uint32_t* size) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_rule_names names{"evdev", "pc105", "us", "intl", "compose:ralt"};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  char* text = keymap != nullptr ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1)
                                 : nullptr;
  int fd = -1;
  if (text != nullptr) {
    *size = static_cast<uint32_t>(std::strlen(text) + 1);
    fd = memfd_create("keymap", MFD_CLOEXEC);
    if (write(fd, text, *size) != static_cast<ssize_t>(*size)) {
      close(fd);
      fd = -1;
    }
  }
  free(text);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  return fd;
}

// What pressing (and releasing) `keys` types, in a keyboard made under
// the environment the caller set.
std::string Typed(const std::vector<uint32_t>& keys) {
  Keyboard keyboard;
  uint32_t size = 0;
  int fd = KeymapFile(&size);
  if (fd < 0) return "(no keymap)";
  keyboard.SetKeymap(fd, size);
  std::string typed;
  for (uint32_t key : keys) {
    if (auto press = keyboard.Press(key)) typed += press->text;
    keyboard.Release(key);
  }
  return typed;
}

TEST(WaylandKeyboardTest, DeadKeysAndComposeSequencesTypeInEveryLocale) {
  if (access(kLocaleTable, R_OK) != 0) GTEST_SKIP() << "no compose table " << kLocaleTable;
  testsupport::TempDir dir;
  std::string own = dir.Write("Compose", "<dead_acute> <e> : \"\xC3\xAB\" ediaeresis\n");
  struct Case {
    const char* name;
    const char* locale;
    const char* compose_file;  // null: none
    std::vector<uint32_t> keys;
    const char* typed;
  };
  const std::vector<uint32_t> acute_e = {KEY_APOSTROPHE, KEY_E};
  const Case cases[] = {
      {"C", "C", nullptr, acute_e, "\xC3\xA9"},
      {"POSIX", "POSIX", nullptr, acute_e, "\xC3\xA9"},
      {"a UTF-8 locale", "de_DE.UTF-8", nullptr, acute_e, "\xC3\xA9"},
      {"a locale xkb has no table for", "xx_YY", nullptr, acute_e, "\xC3\xA9"},
      {"a locale whose table is not UTF-8", "de_DE@euro", nullptr, acute_e, "\xC3\xA9"},
      {"the compose key", "C", nullptr, {KEY_RIGHTALT, KEY_O, KEY_E}, "\xC5\x93"},
      {"the user's own table", "C", own.c_str(), acute_e, "\xC3\xAB"},
      {"no sequence: nothing", "C", nullptr, {KEY_APOSTROPHE, KEY_Q}, ""},
      {"plain keys", "C", nullptr, {KEY_A, KEY_B}, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ScopedEnv all("LC_ALL", c.locale);
    testsupport::ScopedEnv file("XCOMPOSEFILE", c.compose_file);
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
    testsupport::ScopedEnv home("HOME", dir.path().c_str());
    EXPECT_EQ(Typed(c.keys), c.typed);
  }
}

}  // namespace
}  // namespace win16::display::wayland

#endif  // WIN16_HAVE_WAYLAND
