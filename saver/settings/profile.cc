// Reads and writes typed entries of one profile section: integers,
// Yes/No flags, "r,g,b" colours and fonts as a face name and 13 numbers.
#include "saver/settings/profile.h"

#include <cstdio>
#include <cstring>

#include "saver/app/text.h"
#include "saver/app/window_helpers.h"

namespace {

// The longest colour, "255,255,255", takes 11 characters and the terminator.
constexpr INT kShortValue = 20;
// Room for the longest entry WriteFont can build: a face of 32 characters, 13 commas, five
// integers of up to 11 characters and eight bytes of up to 3 make 124, plus the terminator.
constexpr INT kFontEntry = 200;

}  // namespace

TProfile::TProfile(LPCSTR fileName, LPCSTR section)
    : FileName(CopyText(fileName)), Section(CopyText(section)) {}

TProfile::~TProfile() {
  // A name that stayed null needs no test, since delete[] on null does nothing.
  delete[] FileName;
  delete[] Section;
}

INT TProfile::ReadInt(LPCSTR key, INT defaultValue) {
  return GetPrivateProfileInt(Section, key, defaultValue, FileName);
}

INT TProfile::ReadString(LPCSTR key, LPCSTR defaultValue, LPSTR buffer, INT size) {
  // The result is the number of characters copied without the terminator; a value too long for
  // `buffer` is cut and still terminated.
  return GetPrivateProfileString(Section, key, defaultValue, buffer, size, FileName);
}

INT TProfile::ReadYesNo(LPCSTR key, INT defaultValue) {
  char value[kShortValue];
  // The empty default makes a missing key look like an unknown word, so both end at
  // `defaultValue`.
  ReadString(key, "", value, sizeof value);
  if (EqualsIgnoringAsciiCase(value, "Yes")) return 1;
  if (EqualsIgnoringAsciiCase(value, "No")) return 0;
  return defaultValue;
}

COLORREF TProfile::ReadColor(LPCSTR key, COLORREF defaultValue) {
  char value[kShortValue];
  ReadString(key, "", value, sizeof value);
  int red, green, blue;
  // An empty or incomplete value, such as "255,0", converts fewer than three numbers and gives the
  // default as a whole; channels are never mixed with it.
  if (std::sscanf(value, "%d,%d,%d", &red, &green, &blue) != 3) return defaultValue;
  // Only the low byte of each number is kept, so 300 becomes 44 and 256 becomes 0.
  return RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
}

INT TProfile::ReadFont(LPCSTR key, LOGFONT* font, INT useSystemFont) {
  char value[kFontEntry];
  ReadString(key, "", value, sizeof value);

  // The face name may hold at most 31 characters; a longer one makes the
  // entry incomplete rather than being cut to some other face.
  char face[LF_FACESIZE + 1];
  int numbers[13];
  // The scan takes one character more than a face may have, so that excess length shows. A
  // 32-character face fails the strlen test below; a longer one stops the scan at the missing
  // comma with one field. An empty face or an empty entry yields no field, and then `face` is not
  // read, because the field count is tested first.
  int fields = std::sscanf(value, "%32[^,],%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", face,
                           &numbers[0], &numbers[1], &numbers[2], &numbers[3], &numbers[4],
                           &numbers[5], &numbers[6], &numbers[7], &numbers[8], &numbers[9],
                           &numbers[10], &numbers[11], &numbers[12]);
  bool complete = fields == 14 && std::strlen(face) < LF_FACESIZE;

  // Cleared before anything is filled in, so an incomplete entry leaves none of its numbers behind
  // and the unused part of the face name is zero.
  std::memset(font, 0, sizeof(LOGFONT));
  if (complete) {
    std::memcpy(font->lfFaceName, face, std::strlen(face) + 1);
    font->lfHeight = static_cast<INT>(numbers[0]);
    font->lfWidth = static_cast<INT>(numbers[1]);
    font->lfEscapement = static_cast<INT>(numbers[2]);
    font->lfOrientation = static_cast<INT>(numbers[3]);
    font->lfWeight = static_cast<INT>(numbers[4]);
    font->lfItalic = static_cast<BYTE>(numbers[5]);
    font->lfUnderline = static_cast<BYTE>(numbers[6]);
    font->lfStrikeOut = static_cast<BYTE>(numbers[7]);
    font->lfCharSet = static_cast<BYTE>(numbers[8]);
    font->lfOutPrecision = static_cast<BYTE>(numbers[9]);
    font->lfClipPrecision = static_cast<BYTE>(numbers[10]);
    font->lfQuality = static_cast<BYTE>(numbers[11]);
    font->lfPitchAndFamily = static_cast<BYTE>(numbers[12]);
    return 1;
  }
  // The result stays 0 even though the font is now usable; it tells whether the entry was
  // complete, not whether the font is filled.
  if (useSystemFont) GetSystemLogFont(font);
  return 0;
}

BOOL TProfile::WriteInt(LPCSTR key, INT value) {
  char text[10];
  std::snprintf(text, sizeof text, "%d", value);
  return WriteString(key, text, 0);
}

BOOL TProfile::WriteString(LPCSTR key, LPCSTR value, INT removeIfEmpty) {
  // With `removeIfEmpty` set, `value` is read here and must not be null. An empty value then
  // deletes the key instead of storing it with nothing after it.
  if (removeIfEmpty && value[0] == '\0') return DeleteKey(key);
  return Put(key, value);
}

BOOL TProfile::WriteYesNo(LPCSTR key, INT value) {
  return WriteString(key, value ? "Yes" : "No", 0);
}

BOOL TProfile::WriteColor(LPCSTR key, COLORREF color) {
  char text[kShortValue];
  std::snprintf(text, sizeof text, "%d,%d,%d", GetRValue(color), GetGValue(color),
                GetBValue(color));
  return WriteString(key, text, 0);
}

BOOL TProfile::WriteFont(LPCSTR key, const LOGFONT* font) {
  // The face name is taken up to its terminator or the end of its field,
  // so a stored font without a terminator cannot run past the LOGFONT.
  char text[kFontEntry];
  // The order of the 13 numbers must match the one in ReadFont, which assigns them by position.
  std::snprintf(text, sizeof text, "%.*s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", LF_FACESIZE,
                font->lfFaceName, font->lfHeight, font->lfWidth, font->lfEscapement,
                font->lfOrientation, font->lfWeight, font->lfItalic, font->lfUnderline,
                font->lfStrikeOut, font->lfCharSet, font->lfOutPrecision, font->lfClipPrecision,
                font->lfQuality, font->lfPitchAndFamily);
  return WriteString(key, text, 0);
}

// Goes through Put as well, so a deletion between BeginWrites and EndWrites is collected in order
// with the writes.
BOOL TProfile::DeleteKey(LPCSTR key) { return Put(key, nullptr); }

BOOL TProfile::Put(LPCSTR key, LPCSTR value) {
  if (!Collecting) return WritePrivateProfileString(Section, key, value, FileName);
  // Key and value are copied into strings, because callers such as WriteInt pass a local buffer
  // that is gone before EndWrites. A string cannot be null, so a removal is kept as the separate
  // flag.
  Pending.push_back({key, value != nullptr ? value : "", value == nullptr});
  return TRUE;
}

void TProfile::BeginWrites() {
  // Drops whatever an earlier BeginWrites without an EndWrites had collected.
  Pending.clear();
  Collecting = true;
}

BOOL TProfile::EndWrites() {
  Collecting = false;
  std::vector<PROFILEENTRY> entries;
  entries.reserve(Pending.size());
  for (const TPendingWrite& write : Pending) {
    // The entries only point into the strings held by Pending, so Pending must stay unchanged
    // until the write below has returned. A null value stands for removal, as in Put.
    entries.push_back({write.Key.c_str(), write.Remove ? nullptr : write.Value.c_str()});
  }
  BOOL stored = WritePrivateProfileEntries(Section, entries.data(),
                                           static_cast<UINT>(entries.size()), FileName);
  // The collected writes are dropped after a failure too; another attempt has to start again at
  // BeginWrites and repeat them.
  Pending.clear();
  return stored;
}
