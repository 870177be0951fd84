/*
 * Turns a resource script into string tables, icons and dialogs. CompileScript opens the
 * preprocessor on the script and runs a recursive descent parser over its tokens, with one token
 * of lookahead shared between the statement methods and the expression evaluator. Each statement
 * is checked as it is read and appended to the caller's result. The first error throws
 * CompileError, which unwinds the whole parse and becomes the diagnostic. After a successful parse
 * the files read by the preprocessor and the icon files are joined into one list.
 */
#include "rc/script.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "rc/expression.h"
#include "rc/icon_file.h"
#include "rc/preprocessor.h"

namespace win16::rc {
namespace {

constexpr size_t kLargestIconFile = 1024 * 1024;
constexpr size_t kLongestTableString = 255;  // the length byte of the 16-bit string table
constexpr size_t kMostControls = 255;        // the count byte of the 16-bit template

// WS_CAPTION contains the WS_BORDER bit, so a dialog with a caption has a border too.
constexpr uint32_t kWsPopup = 0x80000000, kWsChild = 0x40000000, kWsVisible = 0x10000000;
constexpr uint32_t kWsCaption = 0x00C00000, kWsBorder = 0x00800000, kWsSysMenu = 0x00080000;
constexpr uint32_t kWsGroup = 0x00020000, kWsTabStop = 0x00010000;
constexpr uint32_t kDsSetFont = 0x40;

// Words a token for the "expected ..., not ..." half of an error message. A string is named by its
// kind only, without its contents.
std::string Describe(const Token& token) {
  switch (token.kind) {
    case Token::Kind::kEnd: return "the end of the file";
    case Token::Kind::kEndOfLine: return "the end of the line";
    case Token::Kind::kString: return "a string";
    default: return "'" + token.text + "'";
  }
}

bool IsOneOf(const Token& token, std::initializer_list<const char*> keywords) {
  for (const char* keyword : keywords) {
    if (token.IsKeyword(keyword)) return true;
  }
  return false;
}

// How a control statement reads and what it makes.
struct ControlKind {
  const char* keyword;
  // The form decides what stands before the id: quoted text, nothing, an icon name or number, or
  // for kGeneric a text or ordinal. kGeneric also reads a class and a style after the id.
  enum class Form { kText, kNoText, kIcon, kGeneric } form;
  // For CONTROL this is only a placeholder; the class named in the statement replaces it.
  ControlClass control_class;
  uint32_t style;  // besides WS_CHILD | WS_VISIBLE
};

// Default styles as the 16-bit resource compilers document them.
constexpr ControlKind kControlKinds[] = {
    {"LTEXT", ControlKind::Form::kText, ControlClass::kStatic, 0x0 | kWsGroup},
    {"RTEXT", ControlKind::Form::kText, ControlClass::kStatic, 0x2 | kWsGroup},
    {"CTEXT", ControlKind::Form::kText, ControlClass::kStatic, 0x1 | kWsGroup},
    {"PUSHBUTTON", ControlKind::Form::kText, ControlClass::kButton, 0x0 | kWsTabStop},
    {"DEFPUSHBUTTON", ControlKind::Form::kText, ControlClass::kButton, 0x1 | kWsTabStop},
    {"GROUPBOX", ControlKind::Form::kText, ControlClass::kButton, 0x7},
    {"CHECKBOX", ControlKind::Form::kText, ControlClass::kButton, 0x2 | kWsTabStop},
    {"AUTOCHECKBOX", ControlKind::Form::kText, ControlClass::kButton, 0x3 | kWsTabStop},
    {"RADIOBUTTON", ControlKind::Form::kText, ControlClass::kButton, 0x4 | kWsTabStop},
    {"AUTORADIOBUTTON", ControlKind::Form::kText, ControlClass::kButton, 0x9 | kWsTabStop},
    {"STATE3", ControlKind::Form::kText, ControlClass::kButton, 0x5 | kWsTabStop},
    {"AUTO3STATE", ControlKind::Form::kText, ControlClass::kButton, 0x6 | kWsTabStop},
    {"EDITTEXT", ControlKind::Form::kNoText, ControlClass::kEdit, 0x0 | kWsBorder | kWsTabStop},
    {"LISTBOX", ControlKind::Form::kNoText, ControlClass::kListBox, 0x1 | kWsBorder},
    {"COMBOBOX", ControlKind::Form::kNoText, ControlClass::kComboBox, 0x1 | kWsTabStop},
    {"SCROLLBAR", ControlKind::Form::kNoText, ControlClass::kScrollBar, 0x0},
    {"ICON", ControlKind::Form::kIcon, ControlClass::kStatic, 0x3},
    {"CONTROL", ControlKind::Form::kGeneric, ControlClass::kStatic, 0x0},
};

// Matches without regard to case: "Button" becomes "BUTTON" and gives kButton. A name outside the
// table gives nullopt, and the caller then stores it as a kNamed class.
std::optional<ControlClass> PredefinedClass(const std::string& name) {
  static const std::pair<const char*, ControlClass> kClasses[] = {
      {"BUTTON", ControlClass::kButton},       {"EDIT", ControlClass::kEdit},
      {"STATIC", ControlClass::kStatic},       {"LISTBOX", ControlClass::kListBox},
      {"SCROLLBAR", ControlClass::kScrollBar}, {"COMBOBOX", ControlClass::kComboBox},
  };
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& [class_name, code] : kClasses) {
    if (upper == class_name) return code;
  }
  return std::nullopt;
}

// As a TokenSource the parser hands itself to EvaluateExpression and EvaluateStyle, so they read
// through the same lookahead and no token is lost between them and the statement methods.
class Parser : public TokenSource {
 public:
  Parser(Preprocessor& preprocessor, ScriptResult& result)
      : preprocessor_(preprocessor), result_(result) {}

  // The reference is to next_, which Take moves from and a later Peek overwrites. Copy the token
  // if it is needed after anything else is consumed.
  const Token& Peek() override {
    if (!peeked_) {
      next_ = preprocessor_.Next();
      peeked_ = true;
    }
    return next_;
  }
  Token Take() override {
    Peek();
    // Clearing the flag first is what makes the moved-from next_ harmless: the next Peek refills
    // it before it is read.
    peeked_ = false;
    return std::move(next_);
  }

  // Reads statements up to the end of the script. Apart from STRINGTABLE, a statement starts with
  // its name and then its type, so the name has to be taken before the kind of resource is known.
  void Run() {
    for (;;) {
      Token first = Take();
      if (first.kind == Token::Kind::kEnd) break;
      if (first.IsKeyword("STRINGTABLE")) {
        StringTable(first);
        continue;
      }
      if (IsOneOf(first, {"LANGUAGE", "VERSION", "CHARACTERISTICS"})) {
        Fail(first, "'" + first.text + "' statements are not supported");
      }
      ResourceName name = NameOf(first);
      Token type = Take();
      if (type.IsKeyword("ICON")) {
        Icon(name, first);
      } else if (type.IsKeyword("DIALOG")) {
        Dialog(name, first);
      } else if (IsOneOf(type, {"BITMAP", "CURSOR", "MENU", "MENUEX", "ACCELERATORS", "RCDATA",
                                "VERSIONINFO", "FONT", "MESSAGETABLE", "DIALOGEX"})) {
        Fail(type, type.text + " resources are not supported");
      } else {
        Fail(type, "a resource type (ICON, DIALOG) expected after the name " + name.Describe() +
                       ", not " + Describe(type));
      }
    }
    // Strings may come from several tables in any order, while the result promises ascending ids.
    // Ids are unique by now, so an unstable sort still gives one definite order.
    std::sort(result_.strings.begin(), result_.strings.end(),
              [](const StringResource& a, const StringResource& b) { return a.id < b.id; });
  }

 private:
  // Being noreturn lets callers such as NameOf end a branch here without returning a value.
  [[noreturn]] static void Fail(const Token& at, const std::string& message) {
    throw CompileError(at.where, message);
  }

  // Macros are already expanded when tokens arrive here, so a name still left in an expression can
  // only be a built-in constant.
  static std::optional<int32_t> Names(const std::string& name) { return BuiltinConstant(name); }

  int32_t Expression() { return EvaluateExpression(*this, &Parser::Names); }

  // Evaluates an expression and checks it against inclusive bounds, which makes the narrowing
  // casts in the callers lossless or, for negative control ids, a plain wrap to 16 bits.
  int32_t Ranged(const char* what, int32_t low, int32_t high) {
    // A copy, because evaluating the expression replaces the lookahead token; the error should
    // point at where the expression starts.
    Token at = Peek();
    int32_t value = Expression();
    if (value < low || value > high) {
      Fail(at, std::string(what) + " " + std::to_string(value) + " is not within " +
                   std::to_string(low) + " to " + std::to_string(high));
    }
    return value;
  }
  int16_t Coordinate(const char* what) {
    return static_cast<int16_t>(Ranged(what, -32768, 32767));
  }
  // Control ids are 16 bits; -1 (often IDC_STATIC) is 0xFFFF.
  uint16_t ControlId() { return static_cast<uint16_t>(Ranged("control id", -32768, 65535)); }

  void Comma(const char* after) {
    Token token = Take();
    if (!token.IsPunct(",")) Fail(token, std::string("',' expected after ") + after + ", not " + Describe(token));
  }

  std::string String(const char* what) {
    Token token = Take();
    if (token.kind != Token::Kind::kString) Fail(token, std::string(what) + " in quotes expected, not " + Describe(token));
    return token.text;
  }
  // Like String, but refuses a NUL byte, since strings in a dialog template end at the first NUL.
  // String table entries carry a length instead and go through String directly.
  std::string TemplateString(const char* what) {
    Token at = Peek();
    std::string text = String(what);
    if (text.find('\0') != std::string::npos) Fail(at, std::string(what) + " holds a NUL byte");
    return text;
  }

  // Turns an already taken token into a name. Identifiers and quoted strings both give text names,
  // so ABOUT and "ABOUT" name the same resource; numbers give ordinals from 1 to 65535.
  ResourceName NameOf(const Token& token) {
    switch (token.kind) {
      case Token::Kind::kIdentifier:
      case Token::Kind::kString:
        if (token.text.empty()) Fail(token, "an empty resource name");
        if (token.text.find('\0') != std::string::npos) Fail(token, "a resource name holds a NUL byte");
        return ResourceName::Text(token.text);
      case Token::Kind::kNumber:
        if (token.value <= 0 || token.value > 65535) {
          Fail(token, "resource number " + token.text + " is not within 1 to 65535");
        }
        return ResourceName::Ordinal(static_cast<uint16_t>(token.value));
      default:
        Fail(token, "a resource name expected, not " + Describe(token));
    }
  }

  // Accepts any number of these options in any order and drops them; nothing of them reaches the
  // result.
  void SkipMemoryOptions() {
    while (IsOneOf(Peek(), {"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE", "PURE",
                            "IMPURE", "SHARED", "NONSHARED"})) {
      Take();
    }
  }

  void Open(const Token& statement) {
    Token token = Take();
    if (!token.IsKeyword("BEGIN") && !token.IsPunct("{")) {
      Fail(token, "BEGIN or '{' expected after " + statement.text + ", not " + Describe(token));
    }
  }
  // True (and consumed) at END or '}'; an error at the end of the file.
  bool Close(const Token& statement) {
    const Token& token = Peek();
    // The error points at the opening statement, not at the end of the file, so the reader finds
    // the block that was left open.
    if (token.kind == Token::Kind::kEnd) Fail(statement, statement.text + " is not closed with END");
    if (token.IsKeyword("END") || token.IsPunct("}")) {
      Take();
      return true;
    }
    return false;
  }

  // Reads pairs of id and string until the block closes. The comma between them is optional, and
  // an empty table is accepted.
  void StringTable(const Token& statement) {
    SkipMemoryOptions();
    Open(statement);
    while (!Close(statement)) {
      // Kept so that the length and duplicate errors, found only after the string is read, still
      // point at the id.
      Token at = Peek();
      auto id = static_cast<uint16_t>(Ranged("string id", 0, 65535));
      if (Peek().IsPunct(",")) Take();
      std::string text = String("the string");
      if (text.size() > kLongestTableString) {
        Fail(at, "string " + std::to_string(id) + " is " + std::to_string(text.size()) +
                     " bytes long; a string table holds at most 255");
      }
      // emplace leaves an existing entry alone, so on a duplicate the iterator gives the place of
      // the first definition for the message.
      auto [it, fresh] = string_lines_.emplace(id, at.where);
      if (!fresh) {
        Fail(at, "string id " + std::to_string(id) + " is defined twice (first at " +
                     it->second.file + ":" + std::to_string(it->second.line) + ")");
      }
      result_.strings.push_back({id, std::move(text), at.where});
    }
  }

  // Works for any resource with name and where fields. Each kind is checked against its own list,
  // so an icon and a dialog may share a name.
  template <class Resource>
  void CheckUnique(const std::vector<Resource>& existing, const ResourceName& name,
                   const Token& at, const char* kind) {
    for (const Resource& other : existing) {
      if (other.name.SameAs(name)) {
        Fail(at, std::string(kind) + " " + name.Describe() + " is defined twice (first at " +
                     other.where.file + ":" + std::to_string(other.where.line) + ")");
      }
    }
  }

  void Icon(const ResourceName& name, const Token& statement) {
    CheckUnique(result_.icons, name, statement, "icon");
    SkipMemoryOptions();
    Token file = Take();
    if (file.kind != Token::Kind::kString) Fail(file, "ICON needs its file name in quotes");
    // The search starts from the file in which the name was written, so an included script can
    // name icons relative to its own directory.
    std::string path = preprocessor_.Resolve(file.text, file.where.file);
    if (path.empty()) Fail(file, "cannot find icon file \"" + file.text + "\"");
    std::string bytes = ReadWholeFile(path, kLargestIconFile, file.where);
    // Recorded here because the preprocessor reports only the files it opened itself; the build
    // has to depend on icons as well.
    result_.files_read.push_back(path);
    IconResource icon;
    std::string why;
    if (!DecodeIconFile(bytes, &icon.image, &why)) Fail(file, file.text + ": " + why);
    icon.name = name;
    icon.file = path;
    icon.where = statement.where;
    result_.icons.push_back(std::move(icon));
  }

  // Reads the position and size, then optional statements in any order up to BEGIN, then the
  // controls. A repeated optional statement replaces the earlier one. The dialog joins the result
  // only once its block is closed.
  void Dialog(const ResourceName& name, const Token& statement) {
    CheckUnique(result_.dialogs, name, statement, "dialog");
    DialogResource dialog;
    dialog.name = name;
    dialog.where = statement.where;
    SkipMemoryOptions();
    dialog.x = Coordinate("x");
    Comma("x");
    dialog.y = Coordinate("y");
    Comma("y");
    dialog.cx = Coordinate("width");
    Comma("width");
    dialog.cy = Coordinate("height");

    // Optional, so that an explicit STYLE 0 differs from no STYLE at all. Without one the style is
    // 0x80880000, or 0x80C80000 when there is a CAPTION.
    std::optional<uint32_t> style;
    bool has_caption = false;
    // Keeps the location of the dialog's name but reads "DIALOG", so errors from Open and Close
    // name the statement instead of the resource.
    Token dialog_token = statement;
    dialog_token.text = "DIALOG";
    for (;;) {
      // The opening token is only peeked at, because Open below consumes it.
      const Token& option = Peek();
      if (option.IsKeyword("BEGIN") || option.IsPunct("{")) break;
      Token keyword = Take();
      if (keyword.IsKeyword("STYLE")) {
        style = EvaluateStyle(*this, &Parser::Names, 0);
      } else if (keyword.IsKeyword("CAPTION")) {
        dialog.caption = TemplateString("the caption");
        has_caption = true;
      } else if (keyword.IsKeyword("CLASS")) {
        dialog.class_name = TemplateString("the class name");
      } else if (keyword.IsKeyword("FONT")) {
        dialog.point_size = static_cast<uint16_t>(Ranged("point size", 1, 65535));
        Comma("the point size");
        dialog.face_name = TemplateString("the face name");
        dialog.has_font = true;
      } else if (keyword.IsKeyword("MENU")) {
        dialog.menu = NameOf(Take());
      } else if (IsOneOf(keyword, {"EXSTYLE", "LANGUAGE", "CHARACTERISTICS", "VERSION"})) {
        Fail(keyword, keyword.text + " is not supported in a 16-bit dialog");
      } else {
        Fail(keyword, "a dialog statement (STYLE, CAPTION, CLASS, FONT, MENU) or BEGIN expected, not " +
                          Describe(keyword));
      }
    }
    // A STYLE statement states the whole style; without one a dialog is a
    // bordered popup with a system menu, and a CAPTION adds the caption.
    dialog.style = style ? *style : kWsPopup | kWsBorder | kWsSysMenu | (has_caption ? kWsCaption : 0);
    // Applied after the style is settled, so FONT sets the bit even when a STYLE statement omits
    // it or comes later.
    if (dialog.has_font) dialog.style |= kDsSetFont;

    Open(dialog_token);
    while (!Close(dialog_token)) {
      // Tested after Close has found no end, so a dialog with exactly 255 controls passes and the
      // 256th fails.
      if (dialog.controls.size() == kMostControls) Fail(Peek(), "a dialog holds at most 255 controls");
      dialog.controls.push_back(Control());
    }
    result_.dialogs.push_back(std::move(dialog));
  }

  // Reads one control. Most forms are text, id, x, y, width, height and an optional style; CONTROL
  // puts its class and style between the id and x. Commas are required between the fields.
  DialogControl Control() {
    Token keyword = Take();
    const ControlKind* kind = nullptr;
    for (const ControlKind& candidate : kControlKinds) {
      if (keyword.IsKeyword(candidate.keyword)) kind = &candidate;
    }
    if (kind == nullptr) Fail(keyword, "a control statement expected, not " + Describe(keyword));
    DialogControl control;
    control.where = keyword.where;
    control.control_class = kind->control_class;
    // For example, DEFPUSHBUTTON gives 0x40000000 | 0x10000000 | 0x1 | 0x00010000 = 0x50010001.
    uint32_t base = kWsChild | kWsVisible | kind->style;
    bool style_allowed = true;

    switch (kind->form) {
      case ControlKind::Form::kText:
        control.text = ResourceName::Text(TemplateString("the control text"));
        Comma("the text");
        break;
      case ControlKind::Form::kIcon: {
        Token icon = Take();
        // Other tokens are turned away before NameOf so that the message speaks of an icon name.
        if (icon.kind == Token::Kind::kNumber || icon.kind == Token::Kind::kIdentifier ||
            icon.kind == Token::Kind::kString) {
          control.text = NameOf(icon);
        } else {
          Fail(icon, "an icon name expected, not " + Describe(icon));
        }
        Comma("the icon name");
        break;
      }
      case ControlKind::Form::kGeneric: {
        // Only looked at here: the branch taken reads it again, as a string or as the start of an
        // expression.
        Token text = Peek();
        if (text.kind == Token::Kind::kString) {
          control.text = ResourceName::Text(TemplateString("the control text"));
        } else {
          control.text = ResourceName::Ordinal(static_cast<uint16_t>(Ranged("text ordinal", 0, 65535)));
        }
        Comma("the text");
        break;
      }
      case ControlKind::Form::kNoText:
        break;
    }
    control.id = ControlId();
    Comma("the id");
    if (kind->form == ControlKind::Form::kGeneric) {
      Token class_token = Take();
      if (class_token.kind != Token::Kind::kString && class_token.kind != Token::Kind::kIdentifier) {
        Fail(class_token, "a class name expected, not " + Describe(class_token));
      }
      if (class_token.text.empty() || class_token.text.find('\0') != std::string::npos) {
        Fail(class_token, "a class name must not be empty or hold a NUL byte");
      }
      // A predefined class is stored as its code alone, with class_name left empty; any other name
      // is kept as written, in its own case.
      if (auto code = PredefinedClass(class_token.text)) {
        control.control_class = *code;
      } else {
        control.control_class = ControlClass::kNamed;
        control.class_name = class_token.text;
      }
      Comma("the class");
      // CONTROL has no default style of its own beyond child and visible. Its style has now been
      // read, so a further value after the height would be an extended style and is refused below.
      base = EvaluateStyle(*this, &Parser::Names, kWsChild | kWsVisible);
      style_allowed = false;
      Comma("the style");
    }
    control.x = Coordinate("x");
    Comma("x");
    control.y = Coordinate("y");
    // An ICON may end after y, which leaves width and height 0. The missing comma is the only sign
    // of this, so it must be checked before Comma demands one.
    if (kind->form == ControlKind::Form::kIcon && !Peek().IsPunct(",")) {
      control.style = base;
      return control;
    }
    Comma("y");
    control.cx = Coordinate("width");
    Comma("width");
    control.cy = Coordinate("height");
    control.style = base;
    if (Peek().IsPunct(",")) {
      Token comma = Take();
      if (!style_allowed) Fail(comma, "extended styles are not supported in a 16-bit dialog");
      // The defaults are passed in as the base, so a style written here builds on those of the
      // keyword.
      control.style = EvaluateStyle(*this, &Parser::Names, base);
      if (Peek().IsPunct(",")) Fail(Peek(), "extended styles are not supported in a 16-bit dialog");
    }
    return control;
  }

  Preprocessor& preprocessor_;
  ScriptResult& result_;
  Token next_;
  bool peeked_ = false;
  // Where each string id was first defined. It lives as long as the parser, so duplicates are
  // found across separate STRINGTABLE statements too.
  std::map<uint16_t, Location> string_lines_;
};

}  // namespace

// Returns true with a filled result, or false with the first error in *error. The result is
// cleared on entry, and after a failure it may hold the resources parsed before the error, so use
// it only on success.
bool CompileScript(const std::string& path, const ScriptOptions& options, ScriptResult* result,
                   Diagnostic* error) {
  *result = ScriptResult();
  Preprocessor preprocessor(options.include_dirs);
  try {
    preprocessor.Open(path);
    Parser parser(preprocessor, *result);
    parser.Run();
  } catch (const CompileError& failure) {
    *error = failure.diagnostic();
    return false;
  }
  // The script and its includes come first, then the icon files in the order of their statements.
  std::vector<std::string> files = preprocessor.files_read();
  files.insert(files.end(), result->files_read.begin(), result->files_read.end());
  result->files_read = std::move(files);
  return true;
}

}  // namespace win16::rc
