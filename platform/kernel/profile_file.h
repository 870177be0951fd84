// The text of a profile file and the edits the profile calls make to it.
//
// A profile is a sequence of lines, each ended by "\n" (a "\r" before it
// belongs to the line end), the last one perhaps by the end of the file.
// A UTF-8 byte-order mark at the very start is not part of the first line.
// After leading blanks (space, tab) a line is
//   - blank:             nothing else;
//   - a section header:  "[" name, up to the first "]" or the line end;
//                        anything after the "]" is ignored;
//   - a comment:         ";" anything;
//   - a key line:        name "=" value (the first "=" splits them);
//   - anything else:     ignored, but kept when the file is edited.
// Names and values are compared and returned without the blanks around
// them; names compare without regard to ASCII case.  Lines before the
// first header belong to no section.  Of duplicate sections, and of
// duplicate keys in a section, the first is the one read and written;
// a deletion removes every copy, so that a read afterwards finds nothing.
// The text is bytes: NUL bytes and invalid UTF-8 are ordinary characters.
#ifndef WIN16_KERNEL_PROFILE_FILE_H_
#define WIN16_KERNEL_PROFILE_FILE_H_

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16::kernel {

// A read-only view of profile bytes; every query and edit is one linear
// pass.  The bytes are not owned and must outlive the object.  Section
// and key arguments are trimmed before use; an empty key matches nothing.
class ProfileText {
 public:
  explicit ProfileText(std::string_view bytes) : bytes_(bytes) {}

  // Returns the value of `key` in the first section named `section`, or
  // nullopt when there is no such section or key.  The view points into
  // the bytes.
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;

  // Returns the key names of the first section named `section`, in file
  // order, each once (the first spelling of duplicates), each cut at its
  // first NUL byte, empty names left out; nullopt when there is no such
  // section.  The views point into the bytes.
  std::optional<std::vector<std::string_view>> Keys(std::string_view section) const;

  // Returns the bytes with `key` set to `value` (trimmed), or nullopt when
  // the key already has exactly that value.  Only the value part of the
  // key's line changes; a missing key goes after the section's last
  // non-blank line, a missing section to the end of the file after a
  // blank line.  The caller has refused names and values that would make
  // extra lines.  Requires a non-empty key.
  std::optional<std::string> Set(std::string_view section, std::string_view key,
                                 std::string_view value) const;

  // Returns the bytes without any line of `key` in the first section
  // named `section`, or nullopt when there is none.
  std::optional<std::string> RemoveKey(std::string_view section, std::string_view key) const;

  // Returns the bytes without every section named `section` (its header
  // and all lines up to the next header), or nullopt when there is none.
  std::optional<std::string> RemoveSection(std::string_view section) const;

  // The line end that new lines get: the file's first one, or "\r\n"
  // when it has none.
  std::string_view LineEnd() const;

 private:
  std::string_view bytes_;
};

// Returns the bytes a profile file is to hold instead of `bytes` (its
// present contents, empty for a missing file), or nullopt to leave it as
// it is.
using ProfileEdit = std::function<std::optional<std::string>(std::string_view bytes)>;

// Reads the profile `file` names (a bare name is a file of the Windows
// directory), hands its bytes to `edit` and replaces the file with the
// result in one atomic step: a reader, or a program killed at any moment,
// sees the whole old file or the whole new one.  A symbolic link stays
// and its target is replaced.  TRUE when replaced or when `edit` changed
// nothing; FALSE, with the file unchanged, when it cannot be read, may
// not be written, or the replacement cannot be made (a full disk, a
// read-only directory, an I/O error).
BOOL ReplaceProfile(LPCSTR file, const ProfileEdit& edit);

// True when writing these names and value can neither add lines to a
// profile nor make a line read as something else.  `section` is not
// null; a null key or value is a deletion and safe.
bool SafeToWrite(LPCSTR section, LPCSTR key, LPCSTR value);

}  // namespace win16::kernel

#endif  // WIN16_KERNEL_PROFILE_FILE_H_
