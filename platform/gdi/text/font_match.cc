#include "gdi/text/font_match.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "host/ansi_code_page.h"
#include "host/ascii_case.h"

namespace win16::gdi::text {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using UniquePattern = std::unique_ptr<FcPattern, PatternDeleter>;

struct CharSetDeleter {
  void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};

struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

FcConfig* Config() { return HostFontConfig(); }

// The layer's own host faces for Windows faces and generic families, as
// Windows itself substitutes Helvetica with Arial: the first of them that
// is installed wins over whatever the machine's fontconfig would alias,
// so a face draws the same on every machine with these fonts.  Metric
// twins come first, so that text measures as on Windows; the generic
// families keep the faces Debian's fontconfig gives them.
struct Substitute {
  const char* face;
  const char* hosts[2];
};
constexpr Substitute kSubstitutes[] = {
    {"Arial", {"Liberation Sans", "Arimo"}},
    {"Helvetica", {"Liberation Sans", "Arimo"}},
    {"Times New Roman", {"Liberation Serif", "Tinos"}},
    {"Times", {"Liberation Serif", "Tinos"}},
    {"Courier New", {"Liberation Mono", "Cousine"}},
    {"sans-serif", {"DejaVu Sans", "Liberation Sans"}},
    {"serif", {"DejaVu Serif", "Liberation Serif"}},
    {"monospace", {"DejaVu Sans Mono", "Liberation Mono"}},
};

// Family names compare as fontconfig compares them: blanks and ASCII case
// do not count.
bool SameName(const std::string& a, const char* b) {
  const char* p = a.c_str();
  while (true) {
    while (*p == ' ') ++p;
    while (*b == ' ') ++b;
    if (host::AsciiLower(*p) != host::AsciiLower(*b)) return false;
    if (*p == '\0') return true;
    ++p;
    ++b;
  }
}

// lfFaceName up to its NUL (at most LF_FACESIZE bytes) as UTF-8.
std::string FaceNameUtf8(const LOGFONT& log_font) {
  return host::Utf8FromAnsi(
      std::string_view(log_font.lfFaceName, strnlen(log_font.lfFaceName, LF_FACESIZE)));
}

// fontconfig's best font for `family` (null: no family) in the given
// style; null when there is none.
UniquePattern Match(const char* family, int weight, int slant) {
  FcConfig* config = Config();
  if (config == nullptr) return nullptr;
  UniquePattern pattern(FcPatternCreate());
  if (!pattern) return nullptr;
  if (family != nullptr) {
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  }
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight);
  FcPatternAddInteger(pattern.get(), FC_SLANT, slant);
  if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) return nullptr;
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  return UniquePattern(FcFontMatch(config, pattern.get(), &result));
}

bool HasFamily(const FcPattern* font, const std::string& family) {
  FcChar8* value = nullptr;
  for (int id = 0; FcPatternGetString(font, FC_FAMILY, id, &value) == FcResultMatch; ++id) {
    if (SameName(family, reinterpret_cast<const char*>(value))) return true;
  }
  return false;
}

std::string FileOf(const FcPattern* font) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return {};
  return reinterpret_cast<const char*>(file);
}

int IndexOf(const FcPattern* font) {
  int index = 0;
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) return 0;
  return index;
}

bool SameFont(const FcPattern* a, const FcPattern* b) {
  return FileOf(a) == FileOf(b) && IndexOf(a) == IndexOf(b);
}

// The style a font file lacks is made up as fontconfig's usual
// configuration does, so that it does not depend on that configuration.
void AddSyntheticStyle(const FcPattern* font, int weight, int slant, HostFontChoice* choice) {
  int font_weight = FC_WEIGHT_REGULAR;
  if (FcPatternGetInteger(font, FC_WEIGHT, 0, &font_weight) == FcResultMatch &&
      weight >= FC_WEIGHT_BOLD && font_weight <= FC_WEIGHT_MEDIUM) {
    choice->embolden = true;
  }
  int font_slant = FC_SLANT_ROMAN;
  if (FcPatternGetInteger(font, FC_SLANT, 0, &font_slant) == FcResultMatch &&
      slant != FC_SLANT_ROMAN && font_slant == FC_SLANT_ROMAN && !choice->slant) {
    choice->slant = true;
    choice->xy = 0.2;
  }
}

HostFontChoice Describe(const FcPattern* font) {
  HostFontChoice choice;
  choice.file = FileOf(font);
  choice.index = std::max(0, IndexOf(font));
  FcChar8* family = nullptr;
  if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch) {
    choice.family = reinterpret_cast<const char*>(family);
  }
  FcBool embolden = FcFalse;
  if (FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) {
    choice.embolden = embolden != FcFalse;
  }
  FcMatrix* matrix = nullptr;
  if (FcPatternGetMatrix(font, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix != nullptr) {
    choice.slant = matrix->xx != 1 || matrix->xy != 0 || matrix->yx != 0 || matrix->yy != 1;
    choice.xx = matrix->xx;
    choice.xy = matrix->xy;
    choice.yx = matrix->yx;
    choice.yy = matrix->yy;
  }
  return choice;
}

// The first installed host face the layer substitutes for `name`, in
// the given style; null when `name` has none or none is installed.
UniquePattern MatchSubstitute(const std::string& name, int weight, int slant) {
  for (const Substitute& substitute : kSubstitutes) {
    if (!SameName(name, substitute.face)) continue;
    for (const char* host : substitute.hosts) {
      UniquePattern font = Match(host, weight, slant);
      if (font && HasFamily(font.get(), host)) return font;
    }
  }
  return nullptr;
}

HostFontChoice Chosen(const FcPattern* font, int weight, int slant) {
  HostFontChoice choice = Describe(font);
  AddSyntheticStyle(font, weight, slant, &choice);
  return choice;
}

}  // namespace

// Loaded once and destroyed at exit (fontconfig links its data by
// offsets, so a leak checker would take a kept configuration for a
// leak).  Nothing realised refers to it.
FcConfig* HostFontConfig() {
  static std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
  return config.get();
}

const RasterFace kRasterFaces[] = {
    {"System", "sans-serif"},  {"Helv", "sans-serif"},     {"MS Sans Serif", "sans-serif"},
    {"Small Fonts", "sans-serif"}, {"Tms Rmn", "serif"},   {"MS Serif", "serif"},
    {"Courier", "monospace"},  {"Fixedsys", "monospace"}, {"Terminal", "monospace"},
};
const size_t kRasterFaceCount = sizeof kRasterFaces / sizeof kRasterFaces[0];

const char* GenericFamilyFor(BYTE pitch_and_family) {
  if ((pitch_and_family & 0x03) == FIXED_PITCH) return "monospace";
  switch (pitch_and_family & 0xF0) {
    case FF_MODERN:
      return "monospace";
    case FF_ROMAN:
      return "serif";
    default:
      return "sans-serif";
  }
}

std::optional<HostFontChoice> ChooseFallbackFont(const LOGFONT& log_font,
                                                 const std::string& family, char32_t code,
                                                 FallbackColor color_wanted) {
  FcConfig* config = Config();
  if (config == nullptr) return std::nullopt;
  UniquePattern pattern(FcPatternCreate());
  std::unique_ptr<FcCharSet, CharSetDeleter> wanted(FcCharSetCreate());
  if (!pattern || !wanted || !FcCharSetAddChar(wanted.get(), code)) return std::nullopt;
  if (!family.empty()) {
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  }
  FcPatternAddString(pattern.get(), FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(GenericFamilyFor(log_font.lfPitchAndFamily)));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                      FcWeightFromOpenType(std::clamp<int>(log_font.lfWeight, 1, 1000)));
  FcPatternAddInteger(pattern.get(), FC_SLANT, log_font.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
  if (color_wanted == FallbackColor::kColor) FcPatternAddBool(pattern.get(), FC_COLOR, FcTrue);
  if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) return std::nullopt;
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  UniquePattern font(FcFontMatch(config, pattern.get(), &result));
  if (!font) return std::nullopt;
  FcCharSet* has = nullptr;
  if (FcPatternGetCharSet(font.get(), FC_CHARSET, 0, &has) != FcResultMatch ||
      !FcCharSetHasChar(has, code)) {
    return std::nullopt;
  }
  FcBool color = FcFalse;
  FcPatternGetBool(font.get(), FC_COLOR, 0, &color);
  if ((color_wanted == FallbackColor::kMonochrome && color) ||
      (color_wanted == FallbackColor::kColor && !color)) {
    return std::nullopt;
  }
  return Describe(font.get());
}

HostFontChoice ChooseHostFont(const LOGFONT& log_font) {
  int weight = FcWeightFromOpenType(std::clamp<int>(log_font.lfWeight, 1, 1000));
  int slant = log_font.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
  std::string name = FaceNameUtf8(log_font);
  const char* generic = GenericFamilyFor(log_font.lfPitchAndFamily);
  bool try_name = !name.empty();
  for (size_t i = 0; i < kRasterFaceCount; ++i) {
    const RasterFace& raster = kRasterFaces[i];
    if (try_name && SameName(name, raster.name)) {
      generic = raster.generic;
      try_name = false;
    }
  }

  if (try_name) {
    UniquePattern font = MatchSubstitute(name, weight, slant);
    if (!font) {
      font = Match(name.c_str(), weight, slant);
      if (font && !HasFamily(font.get(), name)) {
        UniquePattern fallback = Match(nullptr, weight, slant);
        if (fallback && SameFont(font.get(), fallback.get())) font.reset();
      }
    }
    if (font) {
      HostFontChoice choice = Chosen(font.get(), weight, slant);
      choice.face_found = true;
      return choice;
    }
  }
  UniquePattern font = MatchSubstitute(generic, weight, slant);
  if (!font) font = Match(generic, weight, slant);
  HostFontChoice choice = font ? Chosen(font.get(), weight, slant) : HostFontChoice{};
  choice.generic = generic;
  return choice;
}

}  // namespace win16::gdi::text
