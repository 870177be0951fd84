// Typed access to one section of one private profile file.
#ifndef PELORIN_SETTINGS_PROFILE_H_
#define PELORIN_SETTINGS_PROFILE_H_

#include <windows.h>

class TProfile {
 public:
  // Keeps own copies of both names; a null name leaves its member null.
  TProfile(LPCSTR fileName, LPCSTR section);
  TProfile(const TProfile&) = delete;
  TProfile& operator=(const TProfile&) = delete;
  virtual ~TProfile();

  virtual void Load() {}
  virtual void Save() {}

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

 protected:
  LPSTR FileName;
  LPSTR Section;
};

#endif  // PELORIN_SETTINGS_PROFILE_H_
