/*
 * Turns DOS-form paths into host paths and back. MapPath picks a starting directory from the drive
 * or leading separator, then walks the components left to right; EntryOf looks each one up in the
 * directory resolved so far, so a corrected case carries into the next lookup. ToDrivePath goes
 * the other way by trying DriveRoot for each letter. Nothing is cached: the environment and the
 * directories are read again as needed.
 */
#include "host/path_map.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "host/ansi_code_page.h"
#include "host/ascii_case.h"
#include "host/unique_fd.h"

namespace win16::host {
namespace {

constexpr char kDrivesVariable[] = "WIN16_DRIVES";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// "/srv/" becomes "/srv", but a lone "/" stays, since an empty string would no longer name the
// root.
std::string TrimTrailingSlashes(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::optional<std::string> DriveFromVariable(char letter) {
  const char* table = std::getenv(kDrivesVariable);
  if (table == nullptr) return std::nullopt;
  std::string_view rest(table);
  while (!rest.empty()) {
    size_t end = rest.find(';');
    std::string_view entry = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // The shortest entry that counts is "C=/"; one without an absolute directory is skipped, and
    // the first match wins. Only the entry's letter is folded, so `letter` must already be upper
    // case.
    if (entry.size() >= 3 && entry[1] == '=' && AsciiUpper(entry[0]) == letter &&
        entry[2] == '/') {
      return TrimTrailingSlashes(std::string(entry.substr(2)));
    }
  }
  return std::nullopt;
}

bool Exists(const std::string& path) {
  struct stat info;
  // lstat does not follow links, so a dangling link still counts as existing under its exact name.
  return lstat(path.c_str(), &info) == 0;
}

// Returns the entry of `dir` that equals `name` under case folding, the
// first in byte order when several do.
std::optional<std::string> FindIgnoringCase(const std::string& dir, std::string_view name) {
  UniqueDir listing(opendir(dir.c_str()));
  if (!listing) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* entry = readdir(listing.get())) {
    std::string_view candidate(entry->d_name);
    if (EqualsFoldingCase(candidate, name) && (!best || candidate < *best)) {
      best = std::string(candidate);
    }
  }
  return best;
}

std::string Join(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path.append(name);
  return path;
}

}  // namespace

std::string EntryOf(const std::string& directory, std::string_view name) {
  std::string exact = Join(directory, name);
  if (Exists(exact)) return exact;
  std::optional<std::string> found = FindIgnoringCase(directory, name);
  return found ? Join(directory, *found) : exact;
}

std::optional<std::string> DriveRoot(char letter) {
  letter = AsciiUpper(letter);
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  // Once the variable is set, the C: and Z: defaults no longer apply, even to letters its table
  // lacks.
  if (const char* table = std::getenv(kDrivesVariable); table != nullptr) {
    return DriveFromVariable(letter);
  }
  if (letter == 'C') {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return TrimTrailingSlashes(home);
    return std::nullopt;
  }
  if (letter == 'Z') return std::string("/");
  return std::nullopt;
}

bool IsBareName(std::string_view path) {
  return !path.empty() && !HasDrive(path) &&
         std::none_of(path.begin(), path.end(), IsSeparator);
}

std::optional<std::string> MapPath(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;

  std::string result;
  if (HasDrive(path)) {
    std::optional<std::string> root = DriveRoot(path[0]);
    if (!root) return std::nullopt;
    result = *root;
    // "C:quotes" and "C:\quotes" both start at the drive's root; the separator only yields an
    // empty component, which the loop skips.
    path.remove_prefix(2);
  } else if (IsSeparator(path[0])) {
    result = "/";
  } else {
    result = ".";
  }

  while (!path.empty()) {
    size_t end = 0;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string_view component = path.substr(0, end);
    path.remove_prefix(end < path.size() ? end + 1 : end);
    if (component.empty() || component == ".") continue;

    // ".." is appended without a lookup: dropping the previous component as text would go wrong
    // after a symbolic link.
    result = component == ".." ? Join(result, component) : EntryOf(result, component);
  }
  if (result.size() > 2 && result.compare(0, 2, "./") == 0) result.erase(0, 2);
  return result;
}

std::optional<std::string> ToDrivePath(std::string_view host_path) {
  std::optional<std::string> best;
  size_t best_length = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::optional<std::string> root = DriveRoot(letter);
    if (!root) continue;
    // For the root "/" an empty prefix leaves "/etc" its leading slash, as the check below needs,
    // and its length 0 loses to any longer root.
    std::string_view prefix = *root == "/" ? std::string_view() : std::string_view(*root);
    if (host_path.size() < prefix.size() || host_path.substr(0, prefix.size()) != prefix) continue;
    std::string_view rest = host_path.substr(prefix.size());
    // The prefix must end at a component boundary: /home/al does not hold /home/alice.
    if (!rest.empty() && rest[0] != '/') continue;
    // Between roots of equal length the earlier letter stays.
    if (best && prefix.size() <= best_length) continue;
    std::string dos{letter, ':', '\\'};
    if (!rest.empty()) rest.remove_prefix(1);
    for (char c : rest) dos += (c == '/') ? '\\' : c;
    // The size test keeps the backslash of a bare "C:\".
    if (dos.size() > 3 && dos.back() == '\\') dos.pop_back();
    best = std::move(dos);
    best_length = prefix.size();
  }
  return best;
}

}  // namespace win16::host
