// WritePrivateProfileEntries: many key changes, one replacement of the
// file, so that a section is never left half old and half new.
#include <windows.h>

#include "kernel/profile_file.h"

BOOL WritePrivateProfileEntries(LPCSTR section, const PROFILEENTRY* entries, UINT count,
                                LPCSTR file) {
  using win16::kernel::ProfileText;
  if (section == nullptr || (entries == nullptr && count != 0)) return FALSE;
  // All refused or none: a bad entry must not leave the others half done.
  for (UINT i = 0; i < count; ++i) {
    if (entries[i].lpszKey == nullptr ||
        !win16::kernel::SafeToWrite(section, entries[i].lpszKey, entries[i].lpszValue)) {
      return FALSE;
    }
  }
  try {
    return win16::kernel::ReplaceProfile(
        file, [&](std::string_view bytes) -> std::optional<std::string> {
          std::optional<std::string> changed;
          for (UINT i = 0; i < count; ++i) {
            ProfileText text(changed ? std::string_view(*changed) : bytes);
            std::optional<std::string> next =
                entries[i].lpszValue == nullptr
                    ? text.RemoveKey(section, entries[i].lpszKey)
                    : text.Set(section, entries[i].lpszKey, entries[i].lpszValue);
            if (next) changed = std::move(next);
          }
          return changed;
        });
  } catch (...) {
    return FALSE;
  }
}
