// Font objects: a LOGFONT behind a handle.  Realising it waits until text
// is drawn or measured with it.
#include <windows.h>

#include <cstring>
#include <memory>
#include <new>

#include "gdi/objects.h"

// Turns a program's font description into a font object and hands back its handle. CreateFont
// packs its separate arguments into a LOGFONT and calls CreateFontIndirect, so both share one path
// of allocation and insertion in the object table. A null description or a failed allocation gives
// handle 0.
HFONT CreateFontIndirect(const LOGFONT FAR* log_font) {
  if (log_font == nullptr) return 0;
  std::unique_ptr<win16::gdi::FontObject> font(new (std::nothrow) win16::gdi::FontObject(
      win16::gdi::Ownership::kProgram, *log_font));
  if (!font) return 0;
  return win16::gdi::Objects().Insert(std::move(font));
}

HFONT CreateFont(INT height, INT width, INT escapement, INT orientation, INT weight, BYTE italic,
                 BYTE underline, BYTE strike_out, BYTE char_set, BYTE output_precision,
                 BYTE clip_precision, BYTE quality, BYTE pitch_and_family, LPCSTR face_name) {
  LOGFONT log_font{};
  log_font.lfHeight = height;
  log_font.lfWidth = width;
  log_font.lfEscapement = escapement;
  log_font.lfOrientation = orientation;
  log_font.lfWeight = weight;
  log_font.lfItalic = italic;
  log_font.lfUnderline = underline;
  log_font.lfStrikeOut = strike_out;
  log_font.lfCharSet = char_set;
  log_font.lfOutPrecision = output_precision;
  log_font.lfClipPrecision = clip_precision;
  log_font.lfQuality = quality;
  log_font.lfPitchAndFamily = pitch_and_family;
  // The structure starts zeroed and at most LF_FACESIZE - 1 characters are written, so a longer
  // name is cut and still ends in a NUL.
  if (face_name != nullptr) std::strncpy(log_font.lfFaceName, face_name, LF_FACESIZE - 1);
  return CreateFontIndirect(&log_font);
}
