/*
 * Builds the list of faces on first request and keeps it for the process until it is dropped.
 * Fontconfig's fonts go first into a map keyed by lower-case name, where files of one family merge
 * into one entry. The Windows and raster names follow as altered copies of entries already there,
 * so the host fonts must be in place before them. The finished map is then emptied into a sorted
 * vector, which callers receive by reference.
 */
#include "commdlg/font_list.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "host/ansi_code_page.h"
#include "host/ascii_case.h"
#include "gdi/text/font_match.h"

namespace win16::commdlg {
namespace {

using gdi::text::ChooseHostFont;
using gdi::text::HostFontChoice;

struct WindowsFace {
  const char* name;
  BYTE pitch_and_family;
  BYTE char_set;
};
// Windows' own TrueType faces and those of its font packs; fontconfig's
// metric aliases map most of them to a free font of the same widths.
constexpr WindowsFace kWindowsTrueTypeFaces[] = {
    {"Arial", VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET},
    {"Arial Narrow", VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET},
    {"Book Antiqua", VARIABLE_PITCH | FF_ROMAN, ANSI_CHARSET},
    {"Bookman Old Style", VARIABLE_PITCH | FF_ROMAN, ANSI_CHARSET},
    {"Century Gothic", VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET},
    {"Century Schoolbook", VARIABLE_PITCH | FF_ROMAN, ANSI_CHARSET},
    {"Courier New", FIXED_PITCH | FF_MODERN, ANSI_CHARSET},
    {"Monotype Corsiva", VARIABLE_PITCH | FF_SCRIPT, ANSI_CHARSET},
    {"Symbol", VARIABLE_PITCH | FF_ROMAN, SYMBOL_CHARSET},
    {"Times New Roman", VARIABLE_PITCH | FF_ROMAN, ANSI_CHARSET},
    {"Wingdings", VARIABLE_PITCH | FF_DONTCARE, SYMBOL_CHARSET},
};

// Makes the key of the face map, so storing and looking up must both go through it. Letters beyond
// ASCII are not folded.
std::string Lower(const std::string& text) { return host::AsciiLowered(text); }

// A host family name (UTF-8) in the ANSI character set; false when a
// character has no byte there.
bool ToAnsi(const std::string& utf8, std::string* out) {
  // On failure `out` may hold the part converted so far, so callers must drop it when the result
  // is false.
  out->clear();
  if (!host::IsValidUtf8(utf8)) return false;
  if (host::AnsiIsUtf8()) {
    *out = utf8;
    return true;
  }
  for (size_t i = 0; i < utf8.size();) {
    char32_t code = 0;
    const size_t length = host::DecodeUtf8(utf8.data() + i, utf8.size() - i, &code);
    const int byte = host::ToWindows1252(code);
    // A zero length has to end the loop, because `i` would no longer advance.
    if (length == 0 || byte < 0) return false;
    *out += static_cast<char>(byte);
    i += length;
  }
  return true;
}

// The family a font's name does not tell better: fixed pitch is modern;
// otherwise the words of the name.
BYTE FamilyFromName(const std::string& name, bool fixed) {
  if (fixed) return FF_MODERN;
  const std::string lower = Lower(name);
  auto has = [&lower](const char* word) { return lower.find(word) != std::string::npos; };
  // Sans is tested before serif because a name can hold both words: "MS Sans Serif" must come out
  // as FF_SWISS.
  if (has("sans") || has("arial") || has("helvet") || has("gothic")) return FF_SWISS;
  if (has("serif") || has("roman") || has("times") || has("antiqua") || has("bookman")) {
    return FF_ROMAN;
  }
  if (has("script") || has("chancery") || has("corsiva")) return FF_SCRIPT;
  return FF_DONTCARE;
}

// Gives 0 to 3, which AddHostFont uses as a bit number. Any slant but roman counts as italic, so a
// bold oblique font gives 2 | 1 = 3.
int StyleOf(int weight, int slant) {
  const bool bold = weight >= FC_WEIGHT_DEMIBOLD;
  const bool italic = slant != FC_SLANT_ROMAN;
  return (bold ? kBold : kRegular) | (italic ? kItalic : 0);
}

// The face name Windows would show for a font: its last English family
// name, which is the one that names its width or weight variant
// ("DejaVu Sans Condensed" rather than "DejaVu Sans").
std::string FaceNameOf(const FcPattern* font) {
  std::string chosen;
  bool chosen_english = false;
  FcChar8* family = nullptr;
  for (int id = 0; FcPatternGetString(font, FC_FAMILY, id, &family) == FcResultMatch; ++id) {
    FcChar8* lang = nullptr;
    const bool english = FcPatternGetString(font, FC_FAMILYLANG, id, &lang) == FcResultMatch &&
                         std::strcmp(reinterpret_cast<const char*>(lang), "en") == 0;
    // Until an English name turns up each name replaces the last; afterwards only English ones do.
    // A name without a language counts as not English, and a font without names gives an empty
    // string, which AddHostFont rejects.
    if (english || !chosen_english) {
      chosen = reinterpret_cast<const char*>(family);
      chosen_english = chosen_english || english;
    }
  }
  return chosen;
}

struct FontSetDeleter {
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

class FaceTable {
 public:
  void AddHostFonts() {
    FcConfig* config = gdi::text::HostFontConfig();
    if (config == nullptr) return;
    FcPattern* pattern = FcPatternCreate();
    // An empty pattern matches every font. The fonts returned carry only the properties named
    // here, so one that AddHostFont reads must be in this set.
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_WEIGHT, FC_SLANT, FC_SPACING, FC_SCALABLE,
                         FC_OUTLINE, FC_PIXEL_SIZE, FC_CHARSET, nullptr);
    // The set owns its patterns and their strings; AddHostFont copies what a face keeps before the
    // set is destroyed.
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(
        pattern != nullptr && objects != nullptr ? FcFontList(config, pattern, objects) : nullptr);
    if (objects != nullptr) FcObjectSetDestroy(objects);
    if (pattern != nullptr) FcPatternDestroy(pattern);
    if (!fonts) return;
    for (int i = 0; i < fonts->nfont; ++i) AddHostFont(fonts->fonts[i]);
  }

  // A Windows name that fontconfig maps to a listed face, as that face.
  void AddMapped(const char* name, BYTE pitch_and_family, BYTE char_set, bool truetype) {
    // A host font that really has this name wins over the mapping.
    if (faces_.count(Lower(name)) != 0) return;
    LOGFONT log_font{};
    std::strncpy(log_font.lfFaceName, name, LF_FACESIZE - 1);
    log_font.lfPitchAndFamily = pitch_and_family;
    log_font.lfWeight = FW_NORMAL;
    const HostFontChoice choice = ChooseHostFont(log_font);
    // A TrueType name is listed only if the matcher found the face itself; a raster name accepts
    // whatever host font was chosen for it.
    if (truetype && !choice.face_found) return;
    std::string host;
    if (!ToAnsi(choice.family, &host)) return;
    auto found = faces_.find(Lower(host));
    if (found == faces_.end()) return;
    // A copy, so the host face stays listed under its own name too. The styles carry over from it,
    // while pitch, family and character set come from the Windows name.
    FontFace face = found->second;
    face.name = name;
    face.truetype = truetype && found->second.truetype;
    face.scalable = found->second.scalable || !truetype;
    if (!truetype) face.pixel_sizes.clear();  // the layer draws it at any size
    face.pitch_and_family = pitch_and_family;
    face.char_set = char_set;
    faces_[Lower(name)] = std::move(face);
  }

  // Moves the faces out of the map, so the table is spent afterwards; hence the call on an rvalue
  // only.
  std::vector<FontFace> Sorted() && {
    std::vector<FontFace> list;
    list.reserve(faces_.size());
    for (auto& [key, face] : faces_) list.push_back(std::move(face));
    std::sort(list.begin(), list.end(), [](const FontFace& a, const FontFace& b) {
      return CompareFaceNames(a.name, b.name) < 0;
    });
    return list;
  }

 private:
  void AddHostFont(const FcPattern* font) {
    std::string name;
    // The limit counts converted bytes and leaves room for the terminating null: with an
    // LF_FACESIZE of 32, 31 bytes fit.
    if (!ToAnsi(FaceNameOf(font), &name) || name.empty() || name.size() >= LF_FACESIZE) {
      return;
    }
    // These values stand when the font lacks the property, as a failed get leaves its variable
    // alone.
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
    FcBool scalable = FcTrue, outline = FcTrue;
    FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
    FcPatternGetBool(font, FC_OUTLINE, 0, &outline);
    const bool fixed = spacing == FC_MONO || spacing == FC_CHARCELL;

    auto [it, added] = faces_.try_emplace(Lower(name));
    FontFace& face = it->second;
    // The first file of a face settles its name, pitch, family, character set and TrueType flag;
    // later files add only styles, sizes or scalability.
    if (added) {
      face.name = name;
      face.scalable = scalable != FcFalse;
      face.truetype = outline != FcFalse;
      face.pitch_and_family =
          static_cast<BYTE>((fixed ? FIXED_PITCH : VARIABLE_PITCH) | FamilyFromName(name, fixed));
      FcCharSet* chars = nullptr;
      // A font lacking 'A' or 'z' is taken for a symbol font. One that reports no character set
      // keeps the default ANSI_CHARSET.
      if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch &&
          !(FcCharSetHasChar(chars, 'A') && FcCharSetHasChar(chars, 'z'))) {
        face.char_set = SYMBOL_CHARSET;
      }
    }
    // One scalable file makes the whole face scalable.
    if (scalable != FcFalse) {
      face.scalable = true;
      face.pixel_sizes.clear();
    } else if (!face.scalable) {
      double pixels = 0;
      if (FcPatternGetDouble(font, FC_PIXEL_SIZE, 0, &pixels) == FcResultMatch && pixels >= 1) {
        const int size = static_cast<int>(pixels + 0.5);
        // Keeps the sizes ascending and free of duplicates: 12.5 rounds to 13, and {10, 16}
        // becomes {10, 13, 16}; a second 13 changes nothing.
        auto at = std::lower_bound(face.pixel_sizes.begin(), face.pixel_sizes.end(), size);
        if (at == face.pixel_sizes.end() || *at != size) face.pixel_sizes.insert(at, size);
      }
    }
    face.styles |= 1u << StyleOf(weight, slant);
  }

  std::map<std::string, FontFace> faces_;  // by lower-case name
};

// The holder is allocated once and never freed, so no destructor runs on it at exit.
std::unique_ptr<std::vector<FontFace>>& Kept() {
  static auto* kept = new std::unique_ptr<std::vector<FontFace>>();
  return *kept;
}

}  // namespace

const char* StyleName(int style) {
  static const char* const kNames[kStyleCount] = {"Regular", "Italic", "Bold", "Bold Italic"};
  return style >= 0 && style < kStyleCount ? kNames[style] : "";
}

// Bytes compare as unsigned, so accented Windows-1252 letters sort after ASCII ones. When one name
// begins the other, the shorter comes first: "Arial" before "Arial Narrow".
int CompareFaceNames(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int x = static_cast<unsigned char>(host::AsciiLower(a[i]));
    const int y = static_cast<unsigned char>(host::AsciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

const std::vector<FontFace>& AllFontFaces() {
  std::unique_ptr<std::vector<FontFace>>& kept = Kept();
  // Tests the pointer, not the size: an empty list, as when fontconfig gives no fonts, is kept as
  // well.
  if (!kept) {
    FaceTable table;
    table.AddHostFonts();
    for (const WindowsFace& face : kWindowsTrueTypeFaces) {
      table.AddMapped(face.name, face.pitch_and_family, face.char_set, true);
    }
    for (size_t i = 0; i < gdi::text::kRasterFaceCount; ++i) {
      const gdi::text::RasterFace& raster = gdi::text::kRasterFaces[i];
      const std::string generic = raster.generic;
      // Any generic family other than monospace and serif counts as swiss.
      const BYTE pitch = generic == "monospace" ? FIXED_PITCH | FF_MODERN
                         : generic == "serif"   ? VARIABLE_PITCH | FF_ROMAN
                                                : VARIABLE_PITCH | FF_SWISS;
      table.AddMapped(raster.name, pitch, ANSI_CHARSET, false);
    }
    kept = std::make_unique<std::vector<FontFace>>(std::move(table).Sorted());
  }
  return *kept;
}

// References from earlier AllFontFaces calls dangle after this.
void ForgetFontFaces() { Kept().reset(); }

}  // namespace win16::commdlg
