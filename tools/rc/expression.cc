/*
 * Evaluates script expressions while parsing them, by recursive descent and without building a
 * tree. Each precedence level is a method that gets its operands from the next tighter level and
 * folds them left to right. The operator levels peek before they take, so the first token after an
 * expression stays in the source for the caller. A depth passed down through the levels grows at
 * parentheses and unary operators and bounds the recursion. EvaluateStyle runs the same parser one
 * '|' term at a time, so that NOT can clear bits.
 */
#include "rc/expression.h"

#include <unordered_map>

namespace win16::rc {
namespace {

// Deeper nesting is no real script; it would only exhaust the stack.
constexpr int kDeepestNesting = 200;

// Keeps the low 32 bits, passing through unsigned types to drop the rest: 0x7FFFFFFF + 1, computed
// in 64 bits as 2147483648, becomes -2147483648.
int32_t Wrap(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Holds only references to the source and the resolver, so both must outlive it.
class Evaluator {
 public:
  Evaluator(TokenSource& source, const NameResolver& names) : source_(source), names_(names) {}

  int32_t Expression(int depth) { return LogicalOr(depth); }

  // One operand of a style: NOT is handled by the caller.
  int32_t StyleTerm(int depth) { return BitAnd(depth); }

 private:
  using Next = int32_t (Evaluator::*)(int);

  // Consumes the next token only on a match, so callers can try one operator after another.
  bool TakeIf(const char* punct) {
    if (!source_.Peek().IsPunct(punct)) return false;
    source_.Take();
    return true;
  }

  int32_t LogicalOr(int depth) {
    int32_t value = LogicalAnd(depth);
    while (TakeIf("||")) {
      // There is no short circuit: the right operand's tokens have to be consumed in any case, and
      // evaluating them is how that happens. So "1 || 1 / 0" is still a division by zero.
      int32_t right = LogicalAnd(depth);
      value = (value != 0 || right != 0) ? 1 : 0;
    }
    return value;
  }
  int32_t LogicalAnd(int depth) {
    int32_t value = BitOr(depth);
    while (TakeIf("&&")) {
      int32_t right = BitOr(depth);
      value = (value != 0 && right != 0) ? 1 : 0;
    }
    return value;
  }
  int32_t BitOr(int depth) {
    int32_t value = BitAnd(depth);
    while (TakeIf("|")) value |= BitAnd(depth);
    return value;
  }
  int32_t BitAnd(int depth) {
    int32_t value = Equality(depth);
    while (TakeIf("&")) value &= Equality(depth);
    return value;
  }
  int32_t Equality(int depth) {
    int32_t value = Relational(depth);
    // Comparisons chain from the left on results of 0 or 1: "3 == 3 == 1" is 1 == 1, which gives
    // 1.
    for (;;) {
      if (TakeIf("==")) value = value == Relational(depth);
      else if (TakeIf("!=")) value = value != Relational(depth);
      else return value;
    }
  }
  int32_t Relational(int depth) {
    int32_t value = Shift(depth);
    // "<" is tried before "<=", which works only while IsPunct compares the whole token and not a
    // prefix.
    for (;;) {
      if (TakeIf("<")) value = value < Shift(depth);
      else if (TakeIf(">")) value = value > Shift(depth);
      else if (TakeIf("<=")) value = value <= Shift(depth);
      else if (TakeIf(">=")) value = value >= Shift(depth);
      else return value;
    }
  }
  int32_t Shift(int depth) {
    int32_t value = Additive(depth);
    for (;;) {
      if (TakeIf("<<")) {
        // The count is taken modulo 32, as a larger one would be undefined in C++: 1 << 33 gives
        // 2. Shifting as unsigned lets a bit move into the sign, so 1 << 31 gives -2147483648.
        value = Wrap(static_cast<int64_t>(static_cast<uint32_t>(value) << (Additive(depth) & 31)));
      } else if (TakeIf(">>")) {
        // The value is signed here, so its sign is kept: -8 >> 1 gives -4.
        value = value >> (Additive(depth) & 31);
      } else {
        return value;
      }
    }
  }
  int32_t Additive(int depth) {
    int32_t value = Multiplicative(depth);
    for (;;) {
      if (TakeIf("+")) value = Wrap(int64_t{value} + Multiplicative(depth));
      else if (TakeIf("-")) value = Wrap(int64_t{value} - Multiplicative(depth));
      else return value;
    }
  }
  int32_t Multiplicative(int depth) {
    int32_t value = Unary(depth);
    for (;;) {
      bool divide = false;
      // Copied before the operator is taken, so that a division by zero is reported at the
      // operator and not after its operand.
      Location where = source_.Peek().where;
      if (TakeIf("*")) {
        value = Wrap(int64_t{value} * Unary(depth));
        continue;
      }
      if (TakeIf("/")) divide = true;
      else if (!TakeIf("%")) return value;
      int32_t right = Unary(depth);
      if (right == 0) throw CompileError(where, "division by zero");
      // In 64 bits -2147483648 / -1 is 2147483648, which wraps back to -2147483648; in 32 bits
      // both the quotient and the remainder would be undefined.
      value = divide ? Wrap(int64_t{value} / right) : Wrap(int64_t{value} % right);
    }
  }
  // The depth test sits here because both kinds of nesting pass through: runs of unary operators
  // call this method directly, and every parenthesis comes back to it by way of Expression.
  int32_t Unary(int depth) {
    if (depth > kDeepestNesting) {
      throw CompileError(source_.Peek().where, "expression nested too deeply");
    }
    if (TakeIf("-")) return Wrap(-int64_t{Unary(depth + 1)});
    if (TakeIf("+")) return Unary(depth + 1);
    if (TakeIf("~")) return ~Unary(depth + 1);
    if (TakeIf("!")) return Unary(depth + 1) == 0 ? 1 : 0;
    return Primary(depth);
  }
  int32_t Primary(int depth) {
    Token token = source_.Take();
    switch (token.kind) {
      case Token::Kind::kNumber:
        return token.value;
      case Token::Kind::kIdentifier: {
        if (token.IsKeyword("NOT")) {
          throw CompileError(token.where, "NOT is allowed only in a style");
        }
        std::optional<int32_t> value = names_(token.text);
        if (!value) throw CompileError(token.where, "unknown name '" + token.text + "'");
        return *value;
      }
      case Token::Kind::kPunct:
        if (token.text == "(") {
          // Parentheses restart at the loosest level, so a '|' inside them belongs to the
          // expression even within a single style term.
          int32_t value = Expression(depth + 1);
          if (!TakeIf(")")) throw CompileError(source_.Peek().where, "')' expected");
          return value;
        }
        break;
      default:
        break;
    }
    // Reached by strings, line and file ends and punctuation other than "(", all of which cannot
    // begin an operand.
    throw CompileError(token.where, "a number or a name expected" + Describe(token));
  }

  static std::string Describe(const Token& token) {
    switch (token.kind) {
      case Token::Kind::kEnd: return " before the end of the file";
      case Token::Kind::kEndOfLine: return " before the end of the line";
      case Token::Kind::kString: return ", not a string";
      default: return ", not '" + token.text + "'";
    }
  }

  TokenSource& source_;
  const NameResolver& names_;
};

}  // namespace

int32_t EvaluateExpression(TokenSource& source, const NameResolver& names) {
  Evaluator evaluator(source, names);
  return evaluator.Expression(0);
}

// Terms take effect in order, so a later one can set again what NOT cleared. With base 0x50000000,
// "NOT WS_VISIBLE | WS_BORDER" first clears 0x10000000, leaving 0x40000000, and then sets
// 0x00800000, giving 0x40800000.
uint32_t EvaluateStyle(TokenSource& source, const NameResolver& names, uint32_t base) {
  Evaluator evaluator(source, names);
  uint32_t style = base;
  // StyleTerm stops before a '|', which the loop condition then takes. A trailing '|' therefore
  // leads to one more term and the error of a missing operand.
  do {
    if (source.Peek().IsKeyword("NOT")) {
      source.Take();
      // NOT covers the whole term: "NOT (A | B)" clears the bits of both names.
      style &= ~static_cast<uint32_t>(evaluator.StyleTerm(0));
    } else {
      style |= static_cast<uint32_t>(evaluator.StyleTerm(0));
    }
  } while (source.Peek().IsPunct("|") && (source.Take(), true));
  return style;
}

// Looks the name up exactly, so case matters. The table holds unsigned values because WS_POPUP,
// 0x80000000, does not fit a signed 32-bit integer.
std::optional<int32_t> BuiltinConstant(const std::string& name) {
  // Values as the Windows 3.1 headers document them.
  static const std::unordered_map<std::string, uint32_t> kConstants = {
      {"WS_OVERLAPPED", 0x00000000}, {"WS_POPUP", 0x80000000}, {"WS_CHILD", 0x40000000},
      {"WS_MINIMIZE", 0x20000000}, {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000},
      {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000},
      {"WS_MAXIMIZE", 0x01000000}, {"WS_CAPTION", 0x00C00000}, {"WS_BORDER", 0x00800000},
      {"WS_DLGFRAME", 0x00400000}, {"WS_VSCROLL", 0x00200000}, {"WS_HSCROLL", 0x00100000},
      {"WS_SYSMENU", 0x00080000}, {"WS_THICKFRAME", 0x00040000}, {"WS_GROUP", 0x00020000},
      {"WS_TABSTOP", 0x00010000}, {"WS_MINIMIZEBOX", 0x00020000},
      {"WS_MAXIMIZEBOX", 0x00010000}, {"WS_TILED", 0x00000000}, {"WS_ICONIC", 0x20000000},
      {"WS_SIZEBOX", 0x00040000}, {"WS_OVERLAPPEDWINDOW", 0x00CF0000},
      {"WS_TILEDWINDOW", 0x00CF0000}, {"WS_POPUPWINDOW", 0x80880000},
      {"WS_CHILDWINDOW", 0x40000000},
      {"WS_EX_DLGMODALFRAME", 0x0001}, {"WS_EX_NOPARENTNOTIFY", 0x0004},
      {"WS_EX_TOPMOST", 0x0008}, {"WS_EX_ACCEPTFILES", 0x0010}, {"WS_EX_TRANSPARENT", 0x0020},
      {"DS_ABSALIGN", 0x01}, {"DS_SYSMODAL", 0x02}, {"DS_LOCALEDIT", 0x20},
      {"DS_SETFONT", 0x40}, {"DS_MODALFRAME", 0x80}, {"DS_NOIDLEMSG", 0x100},
      {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2},
      {"BS_AUTOCHECKBOX", 0x3}, {"BS_RADIOBUTTON", 0x4}, {"BS_3STATE", 0x5},
      {"BS_AUTO3STATE", 0x6}, {"BS_GROUPBOX", 0x7}, {"BS_USERBUTTON", 0x8},
      {"BS_AUTORADIOBUTTON", 0x9}, {"BS_OWNERDRAW", 0xB}, {"BS_LEFTTEXT", 0x20},
      {"ES_LEFT", 0x0}, {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_MULTILINE", 0x4},
      {"ES_UPPERCASE", 0x8}, {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20},
      {"ES_AUTOVSCROLL", 0x40}, {"ES_AUTOHSCROLL", 0x80}, {"ES_NOHIDESEL", 0x100},
      {"ES_OEMCONVERT", 0x400}, {"ES_READONLY", 0x800}, {"ES_WANTRETURN", 0x1000},
      {"SS_LEFT", 0x0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_ICON", 0x3},
      {"SS_BLACKRECT", 0x4}, {"SS_GRAYRECT", 0x5}, {"SS_WHITERECT", 0x6},
      {"SS_BLACKFRAME", 0x7}, {"SS_GRAYFRAME", 0x8}, {"SS_WHITEFRAME", 0x9},
      {"SS_SIMPLE", 0xB}, {"SS_LEFTNOWORDWRAP", 0xC}, {"SS_NOPREFIX", 0x80},
      {"LBS_NOTIFY", 0x1}, {"LBS_SORT", 0x2}, {"LBS_NOREDRAW", 0x4},
      {"LBS_MULTIPLESEL", 0x8}, {"LBS_OWNERDRAWFIXED", 0x10},
      {"LBS_OWNERDRAWVARIABLE", 0x20}, {"LBS_HASSTRINGS", 0x40}, {"LBS_USETABSTOPS", 0x80},
      {"LBS_NOINTEGRALHEIGHT", 0x100}, {"LBS_MULTICOLUMN", 0x200},
      {"LBS_WANTKEYBOARDINPUT", 0x400}, {"LBS_EXTENDEDSEL", 0x800},
      {"LBS_DISABLENOSCROLL", 0x1000}, {"LBS_STANDARD", 0x00A00003},
      {"CBS_SIMPLE", 0x1}, {"CBS_DROPDOWN", 0x2}, {"CBS_DROPDOWNLIST", 0x3},
      {"CBS_OWNERDRAWFIXED", 0x10}, {"CBS_OWNERDRAWVARIABLE", 0x20},
      {"CBS_AUTOHSCROLL", 0x40}, {"CBS_OEMCONVERT", 0x80}, {"CBS_SORT", 0x100},
      {"CBS_HASSTRINGS", 0x200}, {"CBS_NOINTEGRALHEIGHT", 0x400},
      {"CBS_DISABLENOSCROLL", 0x800},
      {"SBS_HORZ", 0x0}, {"SBS_VERT", 0x1}, {"SBS_TOPALIGN", 0x2}, {"SBS_LEFTALIGN", 0x2},
      {"SBS_BOTTOMALIGN", 0x4}, {"SBS_RIGHTALIGN", 0x4},
      {"SBS_SIZEBOXTOPLEFTALIGN", 0x2}, {"SBS_SIZEBOXBOTTOMRIGHTALIGN", 0x4},
      {"SBS_SIZEBOX", 0x8},
      {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5},
      {"IDYES", 6}, {"IDNO", 7},
  };
  auto it = kConstants.find(name);
  if (it == kConstants.end()) return std::nullopt;
  // The bits stay the same: WS_POPUP comes out as -2147483648, and EvaluateStyle casts it back to
  // 0x80000000.
  return static_cast<int32_t>(it->second);
}

}  // namespace win16::rc
