// The file list scans the directory once per pick and keeps only the
// names whose extension is wanted.
#include "saver/display/file_list.h"

#include <dos.h>
#include <rtl.h>

#include <cstring>
#include <new>

#include "saver/app/text.h"

namespace {

// Picks a random file name from a directory and supplies the path and random helpers used for
// that. The constructor turns the directory into a search path and the pattern list into bare
// extensions. PickFile has Scan walk the directory, Scan hands the names found to AddName, which
// filters them, and RandomIndex chooses among those kept. An empty search path marks a list that
// finds nothing.
constexpr char kAllFiles[] = "*.*";
constexpr size_t kInitialNames = 31;

}  // namespace

TFileList::TFileList(LPCSTR directory, LPCSTR patternList)
    : SearchPath(new (std::nothrow) char[kSearchPathSize]), WantedExtensions(nullptr) {
  // Out of memory, the list searches nothing (an empty search path).
  if (SearchPath == nullptr) return;
  JoinPath(SearchPath, kSearchPathSize, directory, kAllFiles);
  if (std::strcmp(patternList, kAllFiles) != 0) {
    WantedExtensions = new (std::nothrow) std::vector<std::string>;
    if (WantedExtensions == nullptr) {
      SearchPath[0] = '\0';
      return;
    }
    // strtok writes into the text it splits, hence the copy. Skipping two characters turns "*.txt"
    // into "txt"; a token shorter than that stands for an empty extension.
    std::string tokens(patternList);
    for (char* token = strtok(tokens.data(), ";"); token != nullptr; token = strtok(nullptr, ";")) {
      WantedExtensions->emplace_back(std::strlen(token) >= 2 ? token + 2 : "");
    }
  }
  Names.reserve(kInitialNames);
}

TFileList::~TFileList() {
  delete[] SearchPath;
  delete WantedExtensions;
}

void TFileList::PickFile(LPSTR result, INT size) {
  result[0] = '\0';
  INT count = Scan();
  if (count >= 1) {
    const std::string& name = Names[static_cast<size_t>(RandomIndex(count))];
    if (name.size() < static_cast<size_t>(size)) std::memcpy(result, name.c_str(), name.size() + 1);
  }
  // Scan only appends, so names left here would be counted again at the next pick.
  Names.clear();
}

INT TFileList::Scan() {
  // The directory was too long to search, or memory ran out.
  if (SearchPath == nullptr || SearchPath[0] == '\0') return 0;
  find_t found;
  // The attribute mask leaves out subdirectories, hidden files and system files.
  unsigned status = _dos_findfirst(SearchPath, _A_RDONLY | _A_ARCH, &found);
  while (status == 0) {
    if (Names.size() >= static_cast<size_t>(kMaxListedNames)) {
      _dos_findclose(&found);
      break;
    }
    AddName(found.name);
    status = _dos_findnext(&found);
  }
  return static_cast<INT>(Names.size());
}

void TFileList::AddName(LPCSTR name) {
  // The callers join the directory and the name into one path buffer: a
  // name that makes the path too long for it would be picked and then
  // found missing.  The search path is that directory, joined, and "*.*".
  size_t directoryPart = std::strlen(SearchPath) - (sizeof kAllFiles - 1);
  if (directoryPart + std::strlen(name) > static_cast<size_t>(kLongestPickedPath)) return;
  if (WantedExtensions != nullptr) {
    char extension[kExtensionSize];
    GetExtension(name, extension, sizeof extension);
    bool wanted = false;
    for (const std::string& candidate : *WantedExtensions) {
      if (EqualsIgnoringAsciiCase(extension, candidate.c_str())) {
        wanted = true;
        break;
      }
    }
    if (!wanted) return;
  }
  Names.emplace_back(name);
}

BOOL IsPathSeparator(char c) { return c == '\\' || c == '/'; }

BOOL JoinPath(LPSTR destination, INT size, LPCSTR directory, LPCSTR fileName) {
  if (size <= 0) return FALSE;
  size_t directoryLength = std::strlen(directory);
  size_t nameLength = std::strlen(fileName);
  // The count starts with the terminator: C:\PICS and A.BMP need 7 + 1 + 5 + 1 = 14 bytes.
  size_t needed = directoryLength + 1;
  if (nameLength > 0) {
    bool separated = directoryLength == 0 || IsPathSeparator(directory[directoryLength - 1]) ||
                     IsDriveRoot(directory);
    needed += nameLength + (separated ? 0 : 1);
  }
  if (needed > static_cast<size_t>(size)) {
    destination[0] = '\0';
    return FALSE;
  }
  // memmove allows the directory to be in the destination buffer already.
  std::memmove(destination, directory, directoryLength + 1);
  if (nameLength > 0) {
    AppendBackslash(destination);
    std::strcat(destination, fileName);
  }
  return TRUE;
}

void AppendBackslash(LPSTR path) {
  size_t length = std::strlen(path);
  if (length == 0 || IsPathSeparator(path[length - 1]) || IsDriveRoot(path)) return;
  path[length] = '\\';
  path[length + 1] = '\0';
}

BOOL IsDriveRoot(LPCSTR text) {
  // An empty text fails the first comparison, so the second character is read only after a slash.
  if (text[0] == '/' && text[1] == '\0') return TRUE;
  return std::strlen(text) == 3 && text[1] == ':' && IsPathSeparator(text[2]);
}

BOOL FileExists(LPCSTR path) {
  // A file that exists but cannot be opened counts as absent.
  rtl::ifstream file(path, rtl::OpenMode::kText);
  return file.is_open() ? TRUE : FALSE;
}

void GetExtension(LPCSTR fileName, LPSTR extension, INT size) {
  extension[0] = '\0';
  const char* dot = std::strrchr(fileName, '.');
  if (dot == nullptr || size <= 0) return;
  size_t length = strnlen(dot + 1, static_cast<size_t>(size) - 1);
  std::memcpy(extension, dot + 1, length);
  extension[length] = '\0';
}

WORD SeedRandom() {
  dostime_t now;
  _dos_gettime(&now);
  WORD seed = static_cast<WORD>(now.hsecond * now.second);
  rtl::srand(seed);
  return seed;
}

INT RandomIndex(INT n) {
  // Scales a random value below 32768 down to the range: with n = 10, 32767 gives 327670 / 32768 =
  // 9, so n itself is not reached.
  LONG product = static_cast<LONG>(rtl::rand()) * n;
  return static_cast<INT>(product / 32768);
}
