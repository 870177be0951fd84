// GetOpenFileName: the Windows 3.1 "Open" dialog over the host's files,
// reached through the drive table.  Names are listed and returned as the
// host spells them, so that what the program gets back opens.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
#include <dos.h>

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commdlg/common_dialog.h"
#include "controls/look.h"
#include "dos/pattern.h"
#include "host/path_map.h"

namespace win16::commdlg {
namespace {

constexpr char kStandardTemplate[] = "FILEOPEN";
constexpr size_t kLongestFilter = 32768;  // bytes of lpstrFilter read at most
// Counts the terminator: the edit field is limited to 511 characters and OnOk reads it into 512
// bytes.
constexpr size_t kLongestTyped = 512;
constexpr int kIconWidth = 16;
constexpr int kIconHeight = 12;
constexpr int kIndent = 8;  // pixels per level of the directory tree

// The directory list's item data: the level, and whether the folder is on
// the path to the open directory (drawn open) or below it (closed).
enum class Folder : DWORD { kOpen = 0, kClosed = 0x10000 };
// The level sits in the low 16 bits and the closed mark just above them: a closed folder at level
// 2 is 0x10002.
DWORD FolderData(int level, Folder folder) { return static_cast<DWORD>(level) | static_cast<DWORD>(folder); }
int LevelOf(DWORD data) { return static_cast<int>(data & 0xFFFF); }
bool IsOpen(DWORD data) { return (data & static_cast<DWORD>(Folder::kClosed)) == 0; }

// Icons as rows of colour letters: '.' lets the background show.
constexpr const char* kClosedFolder[kIconHeight] = {
    "................", ".#####..........", "#YYYYY#.........", "#YYYYYY########.",
    "#YYYYYYYYYYYYY#.", "#YYYYYYYYYYYYY#.", "#YYYYYYYYYYYYY#.", "#YYYYYYYYYYYYY#.",
    "#yyyyyyyyyyyyy#.", "#yyyyyyyyyyyyy#.", "###############.", "................"};
constexpr const char* kOpenFolder[kIconHeight] = {
    "................", ".#####..........", "#yyyyy#.........", "#yyyyyy#######..",
    "#yyy############", "#yy#YYYYYYYYYYY#", "#yy#YYYYYYYYYY#.", "#y#YYYYYYYYYYY#.",
    "#y#YYYYYYYYYY#..", "##YYYYYYYYYYY#..", "##############..", "................"};
constexpr const char* kDrive[kIconHeight] = {
    "................", "................", "................", "..############..",
    ".#WWWWWWWWWWWW#.", "################", "#GGGGGGGGGGGGGG#", "#GGGGGGGGGGGLLG#",
    "#GGGGGGGGGGGGGG#", "################", "................", "................"};

COLORREF IconColour(char letter) {
  switch (letter) {
    case 'Y': return RGB(255, 255, 0);
    case 'y': return RGB(192, 192, 0);
    case 'W': return RGB(255, 255, 255);
    case 'G': return RGB(192, 192, 192);
    case 'L': return RGB(0, 255, 0);
    // The outline letter '#' ends up here and is drawn black.
    default: return RGB(0, 0, 0);
  }
}

// Draws `icon` with its top-left corner at (x, y), one run of a colour
// at a time.
void DrawArt(HDC dc, int x, int y, const char* const (&icon)[kIconHeight]) {
  for (int row = 0; row < kIconHeight; ++row) {
    const char* line = icon[row];
    for (int col = 0; col < kIconWidth;) {
      char letter = line[col];
      int end = col + 1;
      while (end < kIconWidth && line[end] == letter) ++end;
      if (letter != '.') {
        // The right and bottom edges are exclusive, so a run in columns 1 to 5 becomes x + 1 to x
        // + 6, one pixel high.
        RECT run{static_cast<INT>(x + col), static_cast<INT>(y + row), static_cast<INT>(x + end),
                 static_cast<INT>(y + row + 1)};
        HBRUSH brush = CreateSolidBrush(IconColour(letter));
        FillRect(dc, &run, brush);
        DeleteObject(brush);
      }
      col = end;
    }
  }
}

struct Filter {
  std::string description;
  std::string patterns;  // "*.txt;*.doc"
};

// The pairs of lpstrFilter up to its empty string, read no further than
// kLongestFilter bytes.
std::vector<Filter> ParseFilters(LPCSTR filter) {
  // For "Text\0*.txt\0\0" the position goes from 0 to 5 to 11, where the empty string ends the
  // list with one pair. A description without patterns after it is dropped, because a pair is
  // stored only when both reads succeed.
  std::vector<Filter> filters;
  if (filter == nullptr) return filters;
  size_t at = 0;
  auto next = [&](std::string* out) {
    // The min keeps the unsigned subtraction from wrapping once the position has passed the limit.
    // A string that reaches the limit without a terminator ends the list.
    size_t length = strnlen(filter + at, kLongestFilter - std::min(at, kLongestFilter));
    if (length == 0 || at + length >= kLongestFilter) return false;
    out->assign(filter + at, length);
    at += length + 1;
    return true;
  };
  Filter pair;
  while (next(&pair.description) && next(&pair.patterns)) filters.push_back(pair);
  return filters;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }
bool HasDrive(const std::string& path) {
  // The cast matters because isalpha is undefined for negative char values.
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

// "c:\" for a root, else "c:\a\b" from the drive and components.
std::string DosPath(char drive, const std::vector<std::string>& parts) {
  // The drive is made lower case here; SelectDrive and OnDriveChosen rely on that when they
  // compare directory_[0] with the letters FillDrives wrote.
  std::string path{static_cast<char>(std::tolower(static_cast<unsigned char>(drive))), ':', '\\'};
  for (size_t i = 0; i < parts.size(); ++i) path += (i == 0 ? "" : "\\") + parts[i];
  return path;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  // A root already ends in a backslash, so none is added to it. The directory must not be empty.
  return directory.back() == '\\' ? directory + name : directory + "\\" + name;
}

// An absolute DOS path (drive, components) in the directory `base`'s
// frame: `text` may be relative, start at the root of base's drive ("\"),
// be a host path ("/home/alice") or name a drive.  "." and ".." are
// resolved (never above the root).  Nullopt when its drive is not mapped.
std::optional<std::string> Resolve(const std::string& base, const std::string& text) {
  // With base "c:\docs", the text "..\a.txt" becomes "\docs\..\a.txt"; docs is pushed, popped by
  // "..", and the result is "c:\a.txt". After a drive letter the rest counts from that drive's
  // root, so "d:a" gives "d:\a".
  char drive = base[0];
  std::string rest = text;
  std::vector<std::string> parts;
  if (!text.empty() && text[0] == '/') {
    std::optional<std::string> dos = host::ToDrivePath(text);
    if (!dos) return std::nullopt;
    rest = *dos;
  }
  if (HasDrive(rest)) {
    drive = rest[0];
    rest = rest.substr(2);
  } else if (rest.empty() || !IsSeparator(rest[0])) {
    rest = base.substr(2) + "\\" + rest;  // relative to base
  }
  if (!host::DriveRoot(drive)) return std::nullopt;
  size_t start = 0;
  // Empty parts are skipped, so doubled or trailing separators do no harm; at the end of the text
  // start becomes size + 1 and ends the loop.
  while (start <= rest.size()) {
    size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    std::string part = rest.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  return DosPath(drive, parts);
}

// `path` (absolute, resolved) with each existing component in the host's
// own spelling.
std::string RealSpelling(const std::string& path) {
  std::optional<std::string> root = host::DriveRoot(path[0]);
  std::optional<std::string> mapped = host::MapPath(path);
  // Without a mapping the path comes back unchanged.
  if (!root || !mapped) return path;
  // Cuts the drive's root and the slash after it from the host path: with root "/srv/x",
  // "/srv/x/Docs/A.txt" leaves "Docs/A.txt". The root "/" is its own slash, so one character goes.
  // The min covers a path that is the root itself, where root size + 1 would lie past the end and
  // substr would throw.
  std::string tail = *root == "/" ? mapped->substr(1) : mapped->substr(std::min(mapped->size(), root->size() + 1));
  std::replace(tail.begin(), tail.end(), '/', '\\');
  return path.substr(0, 3) + tail;
}

// False for a path that does not exist as well, as is IsFilePath, so one being false does not make
// the other true.
bool IsDirectoryPath(const std::string& path) {
  unsigned attributes = 0;
  return _dos_getfileattr(path.c_str(), &attributes) == 0 && (attributes & _A_SUBDIR) != 0;
}

bool IsFilePath(const std::string& path) {
  unsigned attributes = 0;
  return _dos_getfileattr(path.c_str(), &attributes) == 0 && (attributes & _A_SUBDIR) == 0;
}

// The host's current directory in DOS form, or nullopt when no drive holds it.
std::optional<std::string> CurrentDirectory() {
  // Given a null buffer, getcwd allocates one of the right size, which free has to release.
  std::unique_ptr<char, decltype(&free)> cwd(getcwd(nullptr, 0), &free);
  if (cwd == nullptr) return std::nullopt;
  std::optional<std::string> dos = host::ToDrivePath(cwd.get());
  if (!dos) return std::nullopt;
  return Resolve("c:\\", *dos);
}

bool LessNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }

// A name the DOS form can carry back: no separator inside it.
bool Listable(const char* name) { return std::strchr(name, '\\') == nullptr; }

enum class Listing { kRead, kUnreadable };

// The subdirectories and the files of `directory`, each sorted, in one
// pass (one stat per entry).
Listing ListDirectory(const std::string& directory, std::vector<std::string>* subdirectories,
                      std::vector<std::string>* files) {
  struct find_t found {};
  std::string pattern = JoinPath(directory, "*.*");
  unsigned rc = _dos_findfirst(pattern.c_str(), _A_SUBDIR | _A_RDONLY | _A_ARCH, &found);
  // Only a missing path counts as unreadable; another error code from the first search skips the
  // loop and gives empty lists.
  if (rc == DOS_ENOPATH) return Listing::kUnreadable;
  for (; rc == 0; rc = _dos_findnext(&found)) {
    if (!Listable(found.name)) continue;
    if (!(found.attrib & _A_SUBDIR)) {
      files->push_back(found.name);
    } else if (std::strcmp(found.name, ".") != 0 && std::strcmp(found.name, "..") != 0) {
      subdirectories->push_back(found.name);
    }
  }
  _dos_findclose(&found);
  std::sort(subdirectories->begin(), subdirectories->end(), LessNoCase);
  std::sort(files->begin(), files->end(), LessNoCase);
  return Listing::kRead;
}

// The names of `files` (sorted) that match any of `patterns` ("*.txt;*.doc").
std::vector<const std::string*> Matching(const std::vector<std::string>& files, const std::string& patterns) {
  // The patterns are split at ';' and trimmed first, so "*.txt; *.doc" works with its space. The
  // returned pointers refer into `files` and hold only while that vector is unchanged.
  std::vector<dos::Pattern> wanted;
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string one = patterns.substr(start, end - start);
    one.erase(0, one.find_first_not_of(' '));
    // When nothing is left, find_last_not_of gives npos, and npos + 1 is 0, so the erase is
    // harmless on an empty string.
    one.erase(one.find_last_not_of(' ') + 1);
    if (!one.empty()) wanted.emplace_back(one);
    start = end + 1;
  }
  std::vector<const std::string*> names;
  for (const std::string& file : files) {
    for (const dos::Pattern& pattern : wanted) {
      if (pattern.Matches(file)) {
        names.push_back(&file);
        // Stops at the first match so that a file fitting two patterns is listed once.
        break;
      }
    }
  }
  return names;
}

// The "Open" dialog's state and behaviour. directory_ and files_ change only in Open, and
// together, so files_ describes the open directory; pattern_ selects which of those files the list
// shows. Code that changes pattern_ must then refill the list, either through FillFiles or through
// Open, which calls it.
class FileOpenDialog : public CommonDialog {
 public:
  explicit FileOpenDialog(OPENFILENAME* ofn) : ofn_(ofn) {}

 protected:
  BOOL OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  HWND Item(int id) const { return GetDlgItem(window(), id); }
  void Initialise();
  void FillDrives();
  void SelectDrive();
  // Makes `directory` (absolute, resolved) the open one; false with a
  // message box when it cannot be read.
  bool Open(const std::string& directory);
  void FillFiles();
  void ShowDirectory();
  void OnOk();
  void OpenListedDirectory(int index);
  // The list index of the open directory (the last open folder).
  int OpenIndex() const;
  void OnDriveChosen();
  void OnFilterChosen();
  bool Accept(std::string path);
  void Warn(const std::string& text);
  void MeasureItem(MEASUREITEMSTRUCT* measure);
  void DrawItem(const DRAWITEMSTRUCT& draw);

  // The caller's structure, not owned: Initialise reads it and Accept writes the result into it,
  // so it must outlive the dialog.
  OPENFILENAME* ofn_;
  std::string directory_;
  // Kept unfiltered, so a new filter can be applied without reading the directory again.
  std::vector<std::string> files_;  // every file of the open directory
  std::string pattern_ = "*.*";
  std::vector<Filter> filters_;
};

void FileOpenDialog::Warn(const std::string& text) {
  char caption[128] = "";
  GetWindowText(window(), caption, sizeof caption);
  MessageBox(window(), text.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
}

void FileOpenDialog::Initialise() {
  if (ofn_->lpstrTitle != nullptr) SetWindowText(window(), ofn_->lpstrTitle);
  filters_ = ParseFilters(ofn_->lpstrFilter);
  HWND types = Item(cmb1);
  for (const Filter& filter : filters_) {
    // Index -1 appends without sorting, so that list positions match positions in filters_, which
    // OnFilterChosen relies on.
    SendMessage(types, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(filter.description.c_str()));
  }
  if (!filters_.empty()) {
    // nFilterIndex counts from 1: with three filters, 2 selects entry 1, while 0 or 4 falls back
    // to entry 0.
    DWORD index = ofn_->nFilterIndex >= 1 && ofn_->nFilterIndex <= filters_.size() ? ofn_->nFilterIndex - 1 : 0;
    SendMessage(types, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    pattern_ = filters_[index].patterns;
  }
  // A custom filter counts only when nFilterIndex is 0; its pattern then replaces the one just
  // taken from the list.
  if (ofn_->lpstrCustomFilter != nullptr && ofn_->nFilterIndex == 0 && ofn_->nMaxCustFilter > 0) {
    std::vector<Filter> custom = ParseFilters(ofn_->lpstrCustomFilter);
    if (!custom.empty()) pattern_ = custom[0].patterns;
  }

  // The length is bounded by nMaxFile in case the buffer holds no terminator.
  std::string initial_name(ofn_->lpstrFile, strnlen(ofn_->lpstrFile, ofn_->nMaxFile));
  // A name with wildcards is a starting pattern, not a file; it overrides the filters above and is
  // shown in the edit field.
  if (HasWildcard(initial_name)) {
    pattern_ = initial_name;
    initial_name.clear();
  }
  SetDlgItemText(window(), edt1, initial_name.empty() ? pattern_.c_str() : initial_name.c_str());
  SendDlgItemMessage(window(), edt1, EM_LIMITTEXT, kLongestTyped - 1, 0);

  if (ofn_->Flags & OFN_HIDEREADONLY) ShowWindow(Item(chx1), SW_HIDE);
  CheckDlgButton(window(), chx1, (ofn_->Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
  if (!(ofn_->Flags & OFN_SHOWHELP)) ShowWindow(Item(pshHelp), SW_HIDE);

  // The drives have to be listed before Open runs, since Open selects one of them.
  FillDrives();
  // The initial directory when it is one, else the current directory.
  std::optional<std::string> start;
  if (ofn_->lpstrInitialDir != nullptr) {
    std::string initial(ofn_->lpstrInitialDir, strnlen(ofn_->lpstrInitialDir, kLongestTyped));
    std::optional<std::string> cwd = CurrentDirectory();
    // A length of kLongestTyped means no terminator was found within the limit, and such a
    // directory is ignored. The current directory is needed as the base for a relative one.
    if (!initial.empty() && initial.size() < kLongestTyped && cwd) {
      start = Resolve(*cwd, initial);
      if (start && !IsDirectoryPath(*start)) start.reset();
    }
  }
  if (start && Open(RealSpelling(*start))) return;
  std::optional<std::string> cwd = CurrentDirectory();
  if (cwd && Open(RealSpelling(*cwd))) return;
  // Reached when neither directory could be opened; directory_ is still empty then, so the root of
  // c: is tried.
  Open(DosPath(directory_.empty() ? 'c' : directory_[0], {}));
}

void FileOpenDialog::FillDrives() {
  HWND drives = Item(cmb2);
  SendMessage(drives, CB_RESETCONTENT, 0, 0);
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    std::optional<std::string> root = host::DriveRoot(letter);
    if (!root) continue;
    // Where a DOS drive shows its volume label: the last name of its root.
    size_t slash = root->find_last_of('/', root->size() > 1 ? root->size() - 2 : 0);
    // The search for the slash starts before the last character, so a trailing slash does not
    // count: "/srv/docs/" gives "docs/", and the next line removes the slash. The root "/" is its
    // own label.
    std::string label = *root == "/" ? "/" : root->substr(slash == std::string::npos ? 0 : slash + 1);
    if (label.size() > 1 && label.back() == '/') label.pop_back();
    // The letter must come first: SelectDrive and OnDriveChosen recognise a drive by the first
    // character of the entry.
    std::string text = std::string{letter, ':', ' '} + label;
    SendMessage(drives, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  }
}

void FileOpenDialog::SelectDrive() {
  HWND drives = Item(cmb2);
  int count = static_cast<int>(SendMessage(drives, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[2] = "";
    char full[300] = "";
    // An entry that would not fit the buffer with its terminator is skipped instead of being read.
    if (SendMessage(drives, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) >= static_cast<LRESULT>(sizeof full)) continue;
    SendMessage(drives, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(full));
    text[0] = full[0];
    if (!directory_.empty() && text[0] == directory_[0]) {
      SendMessage(drives, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
}

bool FileOpenDialog::Open(const std::string& directory) {
  std::vector<std::string> subdirectories, files;
  // The listing goes into local vectors first, so that a failure leaves the open directory, its
  // files and both lists as they were.
  if (ListDirectory(directory, &subdirectories, &files) == Listing::kUnreadable) {
    Warn(directory + "\nThe directory cannot be read.");
    return false;
  }
  directory_ = directory;
  files_ = std::move(files);
  HWND tree = Item(lst2);
  SendMessage(tree, WM_SETREDRAW, FALSE, 0);
  SendMessage(tree, LB_RESETCONTENT, 0, 0);
  std::vector<std::string> path;
  // Drops "c:\" and splits the rest into components; for a root the rest is empty and the loop
  // does not run.
  std::string rest = directory_.substr(3);
  for (size_t start = 0; start < rest.size();) {
    size_t end = rest.find('\\', start);
    if (end == std::string::npos) end = rest.size();
    path.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  auto add = [&](const std::string& text, DWORD data) {
    LRESULT index = SendMessage(tree, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    // A negative index is an insertion error, and then there is no item to attach data to.
    if (index >= 0) SendMessage(tree, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
  };
  // For c:\a\b with subdirectories x and y the list is c:\, a and b as open folders at levels 0, 1
  // and 2, then x and y closed at level 3. An open folder's index thus equals its level, which
  // OpenListedDirectory depends on, and the open directory is at path.size(), here 2.
  add(directory_.substr(0, 3), FolderData(0, Folder::kOpen));
  for (size_t i = 0; i < path.size(); ++i) add(path[i], FolderData(static_cast<int>(i + 1), Folder::kOpen));
  for (const std::string& name : subdirectories) add(name, FolderData(static_cast<int>(path.size() + 1), Folder::kClosed));
  SendMessage(tree, LB_SETCURSEL, static_cast<WPARAM>(path.size()), 0);
  SendMessage(tree, WM_SETREDRAW, TRUE, 0);
  // Nothing was painted while redrawing was off, so the whole list is invalidated once it is on
  // again.
  InvalidateRect(tree, nullptr, TRUE);
  ShowDirectory();
  SelectDrive();
  // Uses files_ and pattern_ as they are now, which is why OnOk sets a new pattern before it calls
  // Open.
  FillFiles();
  return true;
}

void FileOpenDialog::FillFiles() {
  HWND files = Item(lst1);
  SendMessage(files, WM_SETREDRAW, FALSE, 0);
  SendMessage(files, LB_RESETCONTENT, 0, 0);
  for (const std::string* name : Matching(files_, pattern_)) {
    // A negative answer means the list takes no more; the names already added stay.
    if (SendMessage(files, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name->c_str())) < 0) break;
  }
  SendMessage(files, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(files, nullptr, TRUE);
}

// The open directory in stc1, shortened to "c:\...\last" when too wide.
void FileOpenDialog::ShowDirectory() {
  HWND label = Item(stc1);
  if (label == 0) return;
  RECT box;
  GetClientRect(label, &box);
  HDC dc = GetDC(label);
  // The label's own font is selected so that the measured widths are those it will be drawn with.
  HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(label, WM_GETFONT, 0, 0)));
  auto width = [&](const std::string& text) {
    return static_cast<int>(LOWORD(GetTextExtent(dc, text.c_str(), static_cast<INT>(text.size()))));
  };
  std::string shown = directory_;
  size_t cut = 3;
  // Drops one leading component per round: "c:\one\two\three" becomes "c:\...\two\three", then
  // "c:\...\three". When no backslash is left the last name stays, even if it is still too wide.
  while (width(shown) > box.right) {
    size_t next = directory_.find('\\', cut);
    if (next == std::string::npos) break;
    cut = next + 1;
    shown = directory_.substr(0, 3) + "...\\" + directory_.substr(cut);
  }
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  SetWindowText(label, shown.c_str());
}

void FileOpenDialog::OpenListedDirectory(int index) {
  HWND tree = Item(lst2);
  int count = static_cast<int>(SendMessage(tree, LB_GETCOUNT, 0, 0));
  if (index < 0 || index >= count) return;
  DWORD data = static_cast<DWORD>(SendMessage(tree, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  std::string target;
  if (IsOpen(data)) {
    // A folder on the open path: the path down to it.
    target = directory_.substr(0, 3);
    // Item 0 is the root, already in target; items 1 to index are the components below it, so
    // index 2 in c:\a\b joins a and b.
    for (int i = 1; i <= index; ++i) {
      // The message gives the length without the terminator, hence the extra byte.
      std::vector<char> text(static_cast<size_t>(SendMessage(tree, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1);
      SendMessage(tree, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
      target = JoinPath(target, text.data());
    }
  } else {
    std::vector<char> text(static_cast<size_t>(SendMessage(tree, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0)) + 1);
    SendMessage(tree, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    // Closed folders are direct children of the open directory, so one join is enough.
    target = JoinPath(directory_, text.data());
  }
  // On failure the list still shows the old directory, so the selection goes back to it.
  if (!Open(target)) SendMessage(tree, LB_SETCURSEL, static_cast<WPARAM>(OpenIndex()), 0);
}

// Open folders come first in the list, so the scan can stop at the first closed one. An empty list
// gives -1.
int FileOpenDialog::OpenIndex() const {
  HWND tree = Item(lst2);
  int count = static_cast<int>(SendMessage(tree, LB_GETCOUNT, 0, 0));
  int open_index = -1;
  for (int i = 0; i < count; ++i) {
    if (!IsOpen(static_cast<DWORD>(SendMessage(tree, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)))) break;
    open_index = i;
  }
  return open_index;
}

void FileOpenDialog::OnDriveChosen() {
  HWND drives = Item(cmb2);
  LRESULT index = SendMessage(drives, CB_GETCURSEL, 0, 0);
  if (index < 0) return;
  char text[300] = "";
  if (SendMessage(drives, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) >= static_cast<LRESULT>(sizeof text)) return;
  SendMessage(drives, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  // Choosing the drive that is already open changes nothing, so the user keeps the directory
  // reached on it.
  if (!directory_.empty() && text[0] == directory_[0]) return;
  std::optional<std::string> cwd = CurrentDirectory();
  // On the drive that holds the current directory that directory is opened, on another its root.
  std::string target = cwd && (*cwd)[0] == text[0] ? *cwd : DosPath(text[0], {});
  // After a failed Open the combo box would show a drive that is not open, so the old one is
  // selected again.
  if (!Open(RealSpelling(target))) SelectDrive();
}

void FileOpenDialog::OnFilterChosen() {
  LRESULT index = SendDlgItemMessage(window(), cmb1, CB_GETCURSEL, 0, 0);
  // With no selection, or an index beyond the filters, the pattern stays as it is.
  if (index < 0 || static_cast<size_t>(index) >= filters_.size()) return;
  pattern_ = filters_[static_cast<size_t>(index)].patterns;
  SetDlgItemText(window(), edt1, pattern_.c_str());
  FillFiles();
}

// Takes the input in a fixed order: a folder selected in the focused tree, then a typed pattern, a
// typed directory and last a file name, which goes to Accept. The later steps count on the earlier
// ones having returned.
void FileOpenDialog::OnOk() {
  // Enter in the directory list on a folder other than the open one opens it.
  HWND tree = Item(lst2);
  if (GetFocus() == tree) {
    LRESULT selected = SendMessage(tree, LB_GETCURSEL, 0, 0);
    // With the open folder selected, Enter goes on to the typed name as if the list had no focus.
    if (selected >= 0 && selected != OpenIndex()) {
      OpenListedDirectory(static_cast<int>(selected));
      return;
    }
  }
  char typed[kLongestTyped] = "";
  GetDlgItemText(window(), edt1, typed, sizeof typed);
  std::string text = typed;
  // For text of spaces only find_first_not_of gives npos, so everything is erased and the empty
  // check below returns.
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  if (text.empty()) return;

  size_t split = text.find_last_of("\\/");
  // In "c:*.txt" the colon is the split, so the leaf is "*.txt" and the directory part "c:", which
  // Resolve turns into the root.
  if (split == std::string::npos && HasDrive(text)) split = 1;
  std::string leaf = split == std::string::npos ? text : text.substr(split + 1);
  if (HasWildcard(leaf)) {
    // A pattern, maybe after a directory: go there (or read the open one
    // afresh) and filter by it.
    std::string target = directory_;
    if (split != std::string::npos) {
      // The separator is kept in the directory part: "\*.txt" must pass "\", the root, because an
      // empty text would mean the open directory.
      std::optional<std::string> where = Resolve(directory_, text.substr(0, split + 1));
      if (!where || !IsDirectoryPath(*where)) {
        Warn(text + "\nPath does not exist.\nPlease verify the correct path was given.");
        return;
      }
      target = RealSpelling(*where);
    }
    std::string old_pattern = pattern_;
    // Set before Open, which fills the file list with it, and put back if the directory cannot be
    // read.
    pattern_ = leaf;
    if (!Open(target)) {
      pattern_ = old_pattern;
      return;
    }
    SetDlgItemText(window(), edt1, pattern_.c_str());
    return;
  }
  std::optional<std::string> full = Resolve(directory_, text);
  if (!full) {
    Warn(text + "\nPath does not exist.\nPlease verify the correct path was given.");
    return;
  }
  if (IsDirectoryPath(*full)) {
    // The typed directory has done its work, so the field shows the pattern again.
    if (Open(RealSpelling(*full))) SetDlgItemText(window(), edt1, pattern_.c_str());
    return;
  }
  Accept(RealSpelling(*full));
}

// Checks and returns the file `path` (absolute, resolved, host spelling);
// false when the dialog stays open.
bool FileOpenDialog::Accept(std::string path) {
  // For "c:\a\b.txt" the name starts at 5 and the parent is "c:\a"; for "c:\b.txt" it starts at 3
  // and the parent keeps its backslash, as "c:\".
  size_t name_at = path.rfind('\\') + 1;
  std::string parent = name_at == 3 ? path.substr(0, 3) : path.substr(0, name_at - 1);
  bool must_exist = (ofn_->Flags & OFN_FILEMUSTEXIST) != 0;
  // A file that must exist needs an existing directory too, so either flag leads to this check.
  if ((must_exist || (ofn_->Flags & OFN_PATHMUSTEXIST)) && !IsDirectoryPath(parent)) {
    Warn(path + "\nPath does not exist.\nPlease verify the correct path was given.");
    return false;
  }
  std::string name = path.substr(name_at);
  // The default extension, cut to three characters, is added only to a name without a dot that is
  // not an existing file: "readme" with "txt" becomes "readme.txt", unless a file "readme" is
  // there.
  if (name.find('.') == std::string::npos && ofn_->lpstrDefExt != nullptr && ofn_->lpstrDefExt[0] != '\0' &&
      !IsFilePath(path)) {
    path = RealSpelling(path + "." + std::string(ofn_->lpstrDefExt, strnlen(ofn_->lpstrDefExt, 3)));
    name = path.substr(name_at);
  }
  if (must_exist && !IsFilePath(path)) {
    Warn(name + "\nFile not found.\nPlease verify the correct filename was given.");
    return false;
  }

  // Counts the terminator, which the copy below includes.
  size_t needed = path.size() + 1;
  if (needed > ofn_->nMaxFile) {
    // When the buffer is too small its first two bytes carry the size needed, low byte first and
    // capped at 0xFFFF: 300 is stored as 0x2C, 0x01. A buffer of one byte has no room for it and
    // is left alone.
    if (ofn_->nMaxFile >= 2) {
      WORD size = static_cast<WORD>(std::min<size_t>(needed, 0xFFFF));
      ofn_->lpstrFile[0] = static_cast<char>(size & 0xFF);
      ofn_->lpstrFile[1] = static_cast<char>(size >> 8);
    }
    SetExtendedError(FNERR_BUFFERTOOSMALL);
    // Any result other than IDOK makes GetOpenFileName return FALSE; the error set above tells the
    // caller why.
    End(IDABORT);
    return false;
  }
  std::memcpy(ofn_->lpstrFile, path.c_str(), needed);
  ofn_->nFileOffset = static_cast<UINT>(name_at);
  size_t dot = name.rfind('.');
  // For "c:\a\b.txt" the file offset is 5 and the extension offset 5 + 1 + 1 = 7. Without a dot it
  // points at the terminator, so the comparison below sees an empty extension.
  ofn_->nFileExtension = static_cast<UINT>(dot == std::string::npos ? path.size() : name_at + dot + 1);
  if (ofn_->lpstrFileTitle != nullptr && ofn_->nMaxFileTitle > 0) {
    // A name that is too long is cut so that the terminator still fits.
    size_t length = std::min<size_t>(name.size(), ofn_->nMaxFileTitle - 1);
    std::memcpy(ofn_->lpstrFileTitle, name.data(), length);
    ofn_->lpstrFileTitle[length] = '\0';
  }
  // OFN_READONLY was also an input, so both flags are cleared before they are set again from the
  // check box and the extension.
  ofn_->Flags &= ~static_cast<DWORD>(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
  if (!(ofn_->Flags & OFN_HIDEREADONLY) && IsDlgButtonChecked(window(), chx1)) ofn_->Flags |= OFN_READONLY;
  if (ofn_->lpstrDefExt != nullptr &&
      strcasecmp(path.c_str() + ofn_->nFileExtension, std::string(ofn_->lpstrDefExt, strnlen(ofn_->lpstrDefExt, 3)).c_str()) != 0) {
    ofn_->Flags |= OFN_EXTENSIONDIFFERENT;
  }
  // The hook sees the finished result and keeps the dialog open by answering non-zero. It may also
  // destroy the window, hence the check of Gone before going on.
  if (CallHook(RegisterWindowMessage(FILEOKSTRING), 0, reinterpret_cast<LPARAM>(ofn_)) != 0 || Gone()) return false;
  if (!(ofn_->Flags & OFN_NOCHANGEDIR)) {
    if (std::optional<std::string> host_dir = host::MapPath(parent)) {
      if (chdir(host_dir->c_str()) != 0) {
        // The result stands; only the current directory stays where it was.
      }
    }
  }
  End(IDOK);
  return true;
}

void FileOpenDialog::MeasureItem(MEASUREITEMSTRUCT* measure) {
  HDC dc = GetDC(window());
  HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(window(), WM_GETFONT, 0, 0)));
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(window(), dc);
  int height = metrics.tmHeight;
  // Rows with an icon are at least 13 pixels high: a font of height 10 gives 10 in the file list
  // and 13 in the others.
  if (measure->CtlID != lst1) height = std::max(height, kIconHeight + 1);
  measure->itemHeight = static_cast<UINT>(height);
}

void FileOpenDialog::DrawItem(const DRAWITEMSTRUCT& draw) {
  HDC dc = draw.hDC;
  RECT rect = draw.rcItem;
  const bool is_list = draw.CtlID == lst1 || draw.CtlID == lst2;
  HBRUSH background = static_cast<HBRUSH>(
      SendMessage(window(), WM_CTLCOLOR, dc, MAKELPARAM(draw.hwndItem, CTLCOLOR_LISTBOX)));
  if (background == 0) background = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  FillRect(dc, &rect, background);
  // A negative itemID stands for an empty list or no selection; there is no text to fetch, so only
  // the background and the focus frame are drawn.
  if (static_cast<INT>(draw.itemID) < 0 || (!is_list && draw.CtlID != cmb2)) {
    if (draw.itemState & ODS_FOCUS) controls::DrawFocusRect(dc, rect);
    return;
  }
  LRESULT length = SendMessage(draw.hwndItem, draw.CtlType == ODT_COMBOBOX ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, draw.itemID, 0);
  // An error arrives as a negative length; it is raised to 0, which leaves an empty string to
  // draw.
  std::vector<char> text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
  if (length > 0) {
    SendMessage(draw.hwndItem, draw.CtlType == ODT_COMBOBOX ? CB_GETLBTEXT : LB_GETTEXT, draw.itemID,
                reinterpret_cast<LPARAM>(text.data()));
  }
  int x = rect.left + 2;
  int icon_top = rect.top + (rect.bottom - rect.top - kIconHeight) / 2;
  if (draw.CtlID == lst2) {
    // At level 2 the icon starts at left + 2 + 16 = left + 18, and the text after it at left + 18
    // + 16 + 3 = left + 37.
    x += LevelOf(draw.itemData) * kIndent;
    DrawArt(dc, x, icon_top, IsOpen(draw.itemData) ? kOpenFolder : kClosedFolder);
    x += kIconWidth + 3;
  } else if (draw.CtlID == cmb2) {
    DrawArt(dc, x, icon_top, kDrive);
    x += kIconWidth + 3;
  }
  SIZE extent{};
  GetTextExtentPoint(dc, text.data(), static_cast<INT>(std::strlen(text.data())), &extent);
  // The highlight hugs the text with a pixel on either side and stops at the row's right edge; in
  // the file list the next line widens it to the whole row.
  RECT text_rect{static_cast<INT>(x - 1), rect.top, static_cast<INT>(std::min<int>(x + extent.cx + 1, rect.right)), rect.bottom};
  if (draw.CtlID == lst1) text_rect = RECT{rect.left, rect.top, rect.right, rect.bottom};
  SetBkMode(dc, TRANSPARENT);
  if (draw.itemState & ODS_SELECTED) {
    controls::FillSys(dc, text_rect, COLOR_HIGHLIGHT);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  }
  RECT clip = rect;
  clip.left = static_cast<INT>(x);
  // DT_NOPREFIX keeps an '&' in a file name from being taken as an underline mark.
  DrawText(dc, text.data(), -1, &clip, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (draw.itemState & ODS_FOCUS) controls::DrawFocusRect(dc, text_rect);
}

BOOL FileOpenDialog::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      Initialise();
      return TRUE;
    case WM_MEASUREITEM:
      MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_DRAWITEM:
      DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_COMMAND: {
      // In 16-bit Windows WM_COMMAND carries the control's id in wparam and the notification code
      // in the high word of lparam.
      WORD code = HIWORD(lparam);
      switch (wparam) {
        case IDOK:
          OnOk();
          return TRUE;
        case IDCANCEL:
          End(IDCANCEL);
          return TRUE;
        case pshHelp:
          // Help is the owner's task: it gets the registered message with the dialog's window and
          // the structure. Without an owner the button does nothing.
          if (ofn_->hwndOwner != 0) {
            SendMessage(ofn_->hwndOwner, RegisterWindowMessage(HELPMSGSTRING), window(), reinterpret_cast<LPARAM>(ofn_));
          }
          return TRUE;
        case lst2:
          // A single click only moves the selection; opening a folder takes a double click, or
          // Enter through OnOk.
          if (code == LBN_DBLCLK) OpenListedDirectory(static_cast<int>(SendDlgItemMessage(window(), lst2, LB_GETCURSEL, 0, 0)));
          return TRUE;
        case lst1:
          if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            LRESULT index = SendDlgItemMessage(window(), lst1, LB_GETCURSEL, 0, 0);
            if (index < 0) return TRUE;
            std::vector<char> text(static_cast<size_t>(SendDlgItemMessage(window(), lst1, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0)) + 1);
            SendDlgItemMessage(window(), lst1, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
            // The name has to be in the edit field before OnOk runs, because OnOk reads its input
            // there.
            SetDlgItemText(window(), edt1, text.data());
            CallHook(RegisterWindowMessage(LBSELCHSTRING), lst1, MAKELPARAM(index, CD_LBSELCHANGE));
            // The hook called just above may have destroyed the dialog, so Gone is checked before
            // the double click is taken as OK.
            if (code == LBN_DBLCLK && !Gone()) OnOk();
          }
          return TRUE;
        case cmb1:
          if (code == CBN_SELCHANGE) OnFilterChosen();
          return TRUE;
        case cmb2:
          // While the list is dropped down, moving through it opens nothing; the choice is taken
          // when it closes. With the list closed, a change by keyboard is taken at once.
          if (code == CBN_CLOSEUP || (code == CBN_SELCHANGE && !SendDlgItemMessage(window(), cmb2, CB_GETDROPPEDSTATE, 0, 0))) {
            OnDriveChosen();
          }
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

}  // namespace
}  // namespace win16::commdlg

BOOL GetOpenFileName(OPENFILENAME FAR* ofn) {
  using namespace win16::commdlg;
  // The size is read only from a non-null pointer; for null, BeginCall reports the error before it
  // looks at the size.
  if (!BeginCall(ofn, ofn != nullptr ? ofn->lStructSize : 0, sizeof(OPENFILENAME))) return FALSE;
  // The buffer is required, as Initialise reads the starting name from it and Accept writes the
  // result into it.
  if (ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) {
    SetExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  FileOpenDialog dialog(ofn);
  DialogSource source{ofn->Flags,         OFN_ENABLEHOOK,      OFN_ENABLETEMPLATE,
                      OFN_ENABLETEMPLATEHANDLE, ofn->hInstance, ofn->lpTemplateName,
                      ofn->lpfnHook,      kStandardTemplate};
  // Cancel ends with IDCANCEL and so gives FALSE, with the extended error normally still 0 from
  // BeginCall, which is how a caller tells it from a failure.
  return dialog.Run(source, ofn->hwndOwner, ofn) == IDOK;
}

BOOL GetSaveFileName(OPENFILENAME FAR* ofn) {
  using namespace win16::commdlg;
  if (!BeginCall(ofn, ofn != nullptr ? ofn->lStructSize : 0, sizeof(OPENFILENAME))) return FALSE;
  SetExtendedError(CDERR_DIALOGFAILURE);  // the Save As dialog is not built
  return FALSE;
}
