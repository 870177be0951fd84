// Random choice of a file from a directory, by extension, and the path
// helpers and random source that go with it.
//
// On this platform "/" separates path components as "\" does, so every
// test for a separator below accepts both.
#ifndef PELORIN_DISPLAY_FILE_LIST_H_
#define PELORIN_DISPLAY_FILE_LIST_H_

#include <windows.h>

#include <string>
#include <vector>

class TFileList {
 public:
  // `patternList` holds tokens such as "*.txt" separated by ";"; exactly
  // "*.*" wants every file.
  TFileList(LPCSTR directory, LPCSTR patternList);
  TFileList(const TFileList&) = delete;
  TFileList& operator=(const TFileList&) = delete;
  virtual ~TFileList();

  // Sets `result` (room for `size` bytes) to a random matching file name,
  // or to "" when there is none.
  void PickFile(LPSTR result, INT size);
  // Searches the directory anew; returns the number of names listed.
  INT Scan();
  // Lists `name` when its extension is wanted.
  void AddName(LPCSTR name);

 private:
  LPSTR SearchPath;
  std::vector<std::string>* WantedExtensions;  // null: every file is wanted
  std::vector<std::string> Names;
};

// Sizes of the helpers' buffers.  An extension may be as long as a host
// name; a search path holds a stored directory, a separator and "*.*".
constexpr INT kExtensionSize = 256;
constexpr INT kSearchPathSize = 80 + 4;
// The names list counts in 16 bits; names past this are not offered.
constexpr INT kMaxListedNames = 32767;
// Nor are names that, joined to the directory, make a path longer than
// the callers' path buffers hold.
constexpr INT kLongestPickedPath = 79;

BOOL IsPathSeparator(char c);
// destination = directory, then (when `fileName` is not empty) a separator
// unless one is there and the file name.  Returns FALSE and leaves
// `destination` empty when the result would not fit in `size` bytes.
BOOL JoinPath(LPSTR destination, INT size, LPCSTR directory, LPCSTR fileName);
// Appends "\" unless the path is empty, ends in a separator or is a root;
// `path` must have room for one more character.
void AppendBackslash(LPSTR path);
// True for a drive root ("C:\", "C:/") and for the host root "/".
BOOL IsDriveRoot(LPCSTR text);
// True when `path` can be opened for reading.
BOOL FileExists(LPCSTR path);
// `extension` (room for `size` bytes) = everything after the last dot of
// `fileName`, cut to fit, or "" when it has no dot.
void GetExtension(LPCSTR fileName, LPSTR extension, INT size);

// Seeds the shared random source from the time of day; returns the seed.
WORD SeedRandom();
// A random index from 0 to n - 1 (n >= 1).
INT RandomIndex(INT n);

#endif  // PELORIN_DISPLAY_FILE_LIST_H_
