// Typed access to one section of one private profile file.
#ifndef PELORIN_SETTINGS_PROFILE_H_
#define PELORIN_SETTINGS_PROFILE_H_

#include <windows.h>

#include <string>
#include <vector>

class TProfile {
 public:
  // Keeps own copies of both names; a null name leaves its member null.
  TProfile(LPCSTR fileName, LPCSTR section);
  TProfile(const TProfile&) = delete;
  TProfile& operator=(const TProfile&) = delete;
  virtual ~TProfile();

  virtual void Load() {}
  // TRUE when everything was stored.
  virtual BOOL Save() { return TRUE; }

  INT ReadInt(LPCSTR key, INT defaultValue);
  INT ReadString(LPCSTR key, LPCSTR defaultValue, LPSTR buffer, INT size);
  INT ReadYesNo(LPCSTR key, INT defaultValue);
  COLORREF ReadColor(LPCSTR key, COLORREF defaultValue);
  // Fills `font` from the entry "face,13 integers"; returns 1 when the
  // entry was complete.  Otherwise the font is the system font when
  // `useSystemFont` is set, else all zero, and the result is 0.
  INT ReadFont(LPCSTR key, LOGFONT* font, INT useSystemFont);

  BOOL WriteInt(LPCSTR key, INT value);
  BOOL WriteString(LPCSTR key, LPCSTR value, INT removeIfEmpty);
  BOOL WriteYesNo(LPCSTR key, INT value);
  BOOL WriteColor(LPCSTR key, COLORREF color);
  BOOL WriteFont(LPCSTR key, const LOGFONT* font);
  BOOL DeleteKey(LPCSTR key);

  // From BeginWrites to EndWrites the writes above are only collected
  // (each answers TRUE); EndWrites stores them all in one replacement of
  // the file, so that it holds all of them or none.  TRUE when stored.
  void BeginWrites();
  BOOL EndWrites();

 protected:
  LPSTR FileName;
  LPSTR Section;

 private:
  struct TPendingWrite {
    std::string Key;
    std::string Value;
    bool Remove;
  };

  // Writes `value` to `key` (null: removes the key), or collects it.
  BOOL Put(LPCSTR key, LPCSTR value);

  bool Collecting = false;
  std::vector<TPendingWrite> Pending;
};

#endif  // PELORIN_SETTINGS_PROFILE_H_
