// The faces the Font dialog offers: fontconfig's families, the Windows
// TrueType names fontconfig maps to one of them, and the Windows 3.1
// raster faces the layer draws with a generic family.  Built once per
// process; the dialog filters it by its flags.
#ifndef WIN16_COMMDLG_FONT_LIST_H_
#define WIN16_COMMDLG_FONT_LIST_H_

#include <windows.h>

#include <string>
#include <vector>

namespace win16::commdlg {

// The four styles a Windows face has, as bits of FontFace::styles.
enum FontStyle : int { kRegular = 0, kItalic = 1, kBold = 2, kBoldItalic = 3 };
inline constexpr int kStyleCount = 4;
const char* StyleName(int style);  // "Regular", "Italic", "Bold", "Bold Italic"

struct FontFace {
  std::string name;        // Windows-1252, at most LF_FACESIZE - 1 bytes
  bool truetype = false;   // an outline host font of its own (the list shows an icon)
  bool scalable = true;    // any size; else only `pixel_sizes`
  BYTE pitch_and_family = DEFAULT_PITCH | FF_DONTCARE;
  BYTE char_set = ANSI_CHARSET;
  unsigned styles = 0;     // bit (1 << style) for each style the host has without simulation
  std::vector<int> pixel_sizes;  // for a face of fixed sizes only: its heights, ascending
};

// Every face, sorted by name without regard to case, each name once.  The
// first call asks fontconfig (the slow part); later calls return the same
// list.  Host names that Windows-1252 cannot spell, or longer than a
// LOGFONT holds, are left out: a program could not name them.
const std::vector<FontFace>& AllFontFaces();

// Drops the kept list, so that the next call lists again (benchmarks).
void ForgetFontFaces();

// Compares as the font dialog's lists do: ASCII case does not count.
int CompareFaceNames(const std::string& a, const std::string& b);

}  // namespace win16::commdlg

#endif  // WIN16_COMMDLG_FONT_LIST_H_
