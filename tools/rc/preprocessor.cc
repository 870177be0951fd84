/*
 * Turns a script and the files it includes into one stream of tokens, carrying out directives and
 * replacing constant macros on the way. Next hands out queued expansion tokens first, then reads
 * the innermost open file, passing each directive to HandleDirective and other active tokens
 * through Expand. The stack of files, the stack of conditionals and the macro table are shared by
 * all of this, so a definition made in an included file stays in force after that file closes.
 * Open must come before Next, which otherwise reports the end at once. Errors leave as
 * CompileError.
 */
#include "rc/preprocessor.h"

#include <sys/stat.h>

#include "rc/expression.h"

namespace win16::rc {
namespace {

// Limits that only runaway input reaches.
constexpr size_t kLargestSourceFile = 16u * 1024 * 1024;
// Counts open files with the main script among them, so the script plus 31 nested includes is the
// deepest chain accepted.
constexpr size_t kDeepestInclude = 32;
constexpr size_t kLargestExpansion = 100000;
constexpr int kDeepestExpansion = 64;

// Follows symbolic links, so a link to a regular file counts. A directory that happens to bear the
// wanted name does not, and Resolve goes on to the next candidate.
bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A bare "a.rc" gives ".", and "/a.rc" gives "", to which Resolve adds the slash again.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Only `text` is lowered, so `suffix` must be given in lower case: "RESOURCE.H" ends with ".h",
// but nothing ends with ".H".
bool EndsWith(const std::string& text, const char* suffix) {
  std::string s(suffix);
  if (text.size() < s.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = text[text.size() - s.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != s[i]) return false;
  }
  return true;
}

// The tokens of one directive line, as an expression source.
class VectorSource : public TokenSource {
 public:
  // `end` is the place reported for errors past the last token, which has no position of its own
  // to offer.
  VectorSource(std::vector<Token> tokens, const Location& end) : tokens_(std::move(tokens)) {
    end_.kind = Token::Kind::kEndOfLine;
    end_.where = end;
  }
  // Past the last token this and Take keep returning the end token, so a parser may look ahead
  // without checking AtEnd.
  const Token& Peek() override { return index_ < tokens_.size() ? tokens_[index_] : end_; }
  Token Take() override { return index_ < tokens_.size() ? tokens_[index_++] : end_; }
  bool AtEnd() const { return index_ >= tokens_.size(); }

 private:
  std::vector<Token> tokens_;
  size_t index_ = 0;
  Token end_;
};

}  // namespace

Preprocessor::Preprocessor(std::vector<std::string> include_dirs)
    : include_dirs_(std::move(include_dirs)) {
  // Headers shared with C code hide that code from resource compilers
  // behind this name.
  Token one;
  // The token needs no location, because Expand gives each body token that of the macro's use.
  one.kind = Token::Kind::kNumber;
  // Built, then moved in: GCC 12's -Wrestrict misreads the copy of a
  // literal into a string under the sanitizers.
  one.text = std::string(1, '1');
  one.value = 1;
  macros_["RC_INVOKED"].body.push_back(one);
}

// Tries the including file's own directory, then the include directories in their given order; the
// first regular file wins. An absolute name is tried only as it stands. An empty result means not
// found.
std::string Preprocessor::Resolve(const std::string& raw_name, const std::string& from_file) const {
  std::string name = raw_name;
  for (char& c : name) {
    if (c == '\\') c = '/';  // DOS-style separators in scripts
  }
  if (!name.empty() && name[0] == '/') return IsRegularFile(name) ? name : std::string();
  std::string candidate = DirectoryOf(from_file) + "/" + name;
  if (IsRegularFile(candidate)) return candidate;
  for (const std::string& dir : include_dirs_) {
    candidate = dir + "/" + name;
    if (IsRegularFile(candidate)) return candidate;
  }
  return std::string();
}

void Preprocessor::Open(const std::string& path) {
  OpenFile(path, Content::kScript, Location{path, 0});
}

void Preprocessor::OpenFile(const std::string& path, Content content, const Location& from) {
  if (files_.size() >= kDeepestInclude) {
    throw CompileError(from, "#include nested more than 32 deep (an include cycle?)");
  }
  std::string text = ReadWholeFile(path, kLargestSourceFile, from);
  files_read_.push_back(path);
  // The number of conditionals open at this moment is kept with the file. It is the floor below
  // which the file's own #elif, #else and #endif may not reach, and the level CloseFile expects to
  // find again.
  files_.push_back(
      {std::make_unique<Lexer>(path, std::move(text)), content, conditionals_.size()});
}

void Preprocessor::CloseFile() {
  File& file = files_.back();
  if (conditionals_.size() > file.conditional_depth) {
    throw CompileError(conditionals_.back().where, "#if without #endif");
  }
  files_.pop_back();
}

Token Preprocessor::Next() {
  for (;;) {
    // An expansion is drained before more text is read, which keeps tokens in order. A macro with
    // an empty body queues nothing, and the loop simply reads on.
    if (!pending_.empty()) {
      Token token = std::move(pending_.front());
      pending_.pop_front();
      return token;
    }
    if (files_.empty()) {
      Token end;
      return end;
    }
    File& file = files_.back();
    Lexer& lexer = *file.lexer;
    if (!Active() || file.content == Content::kDirectivesOnly) {
      if (lexer.SkipToDirective()) {
        HandleDirective(lexer);
      } else {
        // A directives-only file normally ends here. If the text is inactive instead, this file
        // has an #if still open, since #include is obeyed only in active text, and CloseFile
        // throws.
        CloseFile();
      }
      continue;
    }
    Token token = lexer.Next(LexMode::kScript);
    if (token.kind == Token::Kind::kEnd) {
      CloseFile();
      continue;
    }
    if (token.IsPunct("#") && token.line_start) {
      HandleDirective(lexer);
      continue;
    }
    std::vector<Token> expansion;
    std::set<std::string> active;
    Expand(token, active, expansion, 0);
    for (Token& t : expansion) pending_.push_back(std::move(t));
  }
}

// Appends the full expansion of `token` to `out`, depth first. `active` holds the macros being
// expanded, so a name met inside its own expansion is passed on unchanged: with A defined as A +
// 1, A yields A + 1 rather than recursing for ever.
void Preprocessor::Expand(const Token& token, std::set<std::string>& active,
                          std::vector<Token>& out, int depth) {
  auto it = token.kind == Token::Kind::kIdentifier ? macros_.find(token.text) : macros_.end();
  if (it == macros_.end() || active.count(token.text) != 0) {
    out.push_back(token);
    return;
  }
  if (it->second.function_like) {
    throw CompileError(token.where, "macro '" + token.text + "' takes arguments; only constants are supported");
  }
  if (depth > kDeepestExpansion) throw CompileError(token.where, "macros nested too deeply");
  active.insert(token.text);
  for (const Token& body_token : it->second.body) {
    Token placed = body_token;
    placed.where = token.where;  // errors point at the use
    placed.line_start = false;
    Expand(placed, active, out, depth + 1);
    // Checked after each body token, because nesting alone does not bound the size: 20 macros that
    // each name the previous one twice stay within the depth limit yet would yield about a million
    // tokens.
    if (out.size() > kLargestExpansion) {
      throw CompileError(token.where, "macro '" + token.text + "' expands to too many tokens");
    }
  }
  // Removed again so that a second, neighbouring use of the same macro is still expanded.
  active.erase(token.text);
}

std::vector<Token> Preprocessor::RestOfLine(Lexer& lexer) {
  std::vector<Token> tokens;
  for (;;) {
    Token token = lexer.Next(LexMode::kDirective);
    if (token.kind == Token::Kind::kEndOfLine || token.kind == Token::Kind::kEnd) return tokens;
    tokens.push_back(std::move(token));
  }
}

bool Preprocessor::EvaluateCondition(std::vector<Token> tokens, const Location& where) {
  // defined(NAME) and defined NAME are replaced before macros expand.
  std::vector<Token> resolved;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == Token::Kind::kIdentifier && tokens[i].text == "defined") {
      bool parenthesised = i + 1 < tokens.size() && tokens[i + 1].IsPunct("(");
      // For "defined ( X )" with `defined` at 0, the name is at 2 and `i` is left on the ")" at 3,
      // so the loop goes on at 4. Without parentheses the name is at 1 and `i` stops there.
      size_t name_index = i + (parenthesised ? 2 : 1);
      if (name_index >= tokens.size() || tokens[name_index].kind != Token::Kind::kIdentifier ||
          (parenthesised &&
           (name_index + 1 >= tokens.size() || !tokens[name_index + 1].IsPunct(")")))) {
        throw CompileError(tokens[i].where, "defined needs a name");
      }
      Token value;
      value.kind = Token::Kind::kNumber;
      value.where = tokens[i].where;
      value.value = macros_.count(tokens[name_index].text) ? 1 : 0;
      value.text.assign(1, value.value ? '1' : '0');
      resolved.push_back(value);
      i = name_index + (parenthesised ? 1 : 0);
      continue;
    }
    std::set<std::string> active;
    Expand(tokens[i], active, resolved, 0);
  }
  // Also reached when the line has tokens but they are all macros with empty bodies.
  if (resolved.empty()) throw CompileError(where, "#if needs an expression");
  VectorSource source(std::move(resolved), where);
  // In #if, names that are no macro count as 0, as in C.
  int32_t value = EvaluateExpression(source, [](const std::string&) -> std::optional<int32_t> {
    return 0;
  });
  // The evaluator stops after one complete expression, so leftovers as in "#if 1 2" have to be
  // caught here.
  if (!source.AtEnd()) throw CompileError(source.Peek().where, "unexpected '" + source.Peek().text + "' in #if");
  return value != 0;
}

void Preprocessor::HandleDirective(Lexer& lexer) {
  Location where = lexer.Here();
  Token name = lexer.Next(LexMode::kDirective);
  if (name.kind == Token::Kind::kEndOfLine || name.kind == Token::Kind::kEnd) return;  // "#" alone
  if (name.kind != Token::Kind::kIdentifier) {
    if (!Active()) return lexer.SkipLine();
    throw CompileError(where, "a directive name expected after '#'");
  }
  const std::string& directive = name.text;

  if (directive == "if" || directive == "ifdef" || directive == "ifndef") {
    bool parent = Active();
    bool value = false;
    if (!parent) {
      // The condition of a nested #if in skipped text is never evaluated, so errors in it do not
      // matter. The group is still pushed below, so that its #endif does not close the outer one.
      lexer.SkipLine();
    } else if (directive == "if") {
      value = EvaluateCondition(RestOfLine(lexer), where);
    } else {
      std::vector<Token> rest = RestOfLine(lexer);
      if (rest.size() != 1 || rest[0].kind != Token::Kind::kIdentifier) {
        throw CompileError(where, "#" + directive + " needs one name");
      }
      // For #ifndef with an unknown name both sides are false, so the comparison gives true.
      value = (macros_.count(rest[0].text) != 0) == (directive == "ifdef");
    }
    conditionals_.push_back({parent, value, parent && value, false, where});
    return;
  }
  if (directive == "elif" || directive == "else" || directive == "endif") {
    // Keeps an included file from continuing or closing a group that its includer opened.
    if (conditionals_.size() <= files_.back().conditional_depth) {
      throw CompileError(where, "#" + directive + " without #if");
    }
    Conditional& group = conditionals_.back();
    if (directive == "endif") {
      lexer.SkipLine();
      conditionals_.pop_back();
      return;
    }
    if (group.seen_else) throw CompileError(where, "#" + directive + " after #else");
    if (directive == "else") {
      lexer.SkipLine();
      group.seen_else = true;
      // `taken` remembers that some branch was already chosen. In "#if 0, #elif 1, #else" the
      // #elif sets it, so the #else stays inactive.
      group.active = group.parent_active && !group.taken;
    } else if (!group.parent_active || group.taken) {
      lexer.SkipLine();
      group.active = false;
    } else {
      // Evaluated only while no earlier branch was chosen; after that, #elif conditions are
      // skipped unread.
      group.active = EvaluateCondition(RestOfLine(lexer), where);
    }
    group.taken = group.taken || group.active;
    return;
  }
  if (!Active()) return lexer.SkipLine();

  if (directive == "include") {
    bool angled = false;
    std::string file = lexer.ReadIncludeName(&angled);
    // Reads the including line to its end before the new file goes on the stack, so the includer
    // later resumes on the following line.
    if (!RestOfLine(lexer).empty()) throw CompileError(where, "unexpected text after #include");
    // <...> names a header of the Windows SDK; the compiler knows the
    // constants scripts take from it.
    if (angled) return;
    std::string path = Resolve(file, lexer.path());
    if (path.empty()) throw CompileError(where, "cannot find include file \"" + file + "\"");
    // Headers and C files contribute only their directives, since their declarations are not
    // resource statements. Each file is judged by its own name, whatever the kind of its includer.
    bool header = EndsWith(path, ".h") || EndsWith(path, ".c") || EndsWith(path, ".hpp") ||
                  EndsWith(path, ".hh");
    OpenFile(path, header ? Content::kDirectivesOnly : Content::kScript, where);
    return;
  }
  if (directive == "define") {
    Token macro = lexer.Next(LexMode::kDirective);
    if (macro.kind != Token::Kind::kIdentifier) throw CompileError(where, "#define needs a name");
    Macro definition;
    // Only a "(" touching the name makes a macro function-like: "#define A (1)" is a constant with
    // the body ( 1 ). A function-like macro is recorded without its body, so #ifdef sees it and an
    // error arises only where it is used.
    if (lexer.NextCharIs('(')) {
      definition.function_like = true;
      lexer.SkipLine();
    } else {
      definition.body = RestOfLine(lexer);
    }
    // The body is stored unexpanded and a later definition silently replaces an earlier one, so a
    // use sees the definitions in force at that point.
    macros_[macro.text] = std::move(definition);
    return;
  }
  if (directive == "undef") {
    std::vector<Token> rest = RestOfLine(lexer);
    if (rest.size() != 1 || rest[0].kind != Token::Kind::kIdentifier) {
      throw CompileError(where, "#undef needs one name");
    }
    macros_.erase(rest[0].text);
    return;
  }
  if (directive == "pragma") return lexer.SkipLine();
  if (directive == "error") {
    std::string text;
    for (const Token& token : RestOfLine(lexer)) text += (text.empty() ? "" : " ") + token.text;
    throw CompileError(where, "#error " + text);
  }
  throw CompileError(where, "unknown directive #" + directive);
}

}  // namespace win16::rc
