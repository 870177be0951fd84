// Tokens of resource scripts and the headers they include.
#ifndef WIN16_RC_LEXER_H_
#define WIN16_RC_LEXER_H_

#include <cstdint>
#include <string>

#include "rc/diagnostics.h"

namespace win16::rc {

struct Token {
  enum class Kind { kEnd, kEndOfLine, kIdentifier, kNumber, kString, kPunct };
  Kind kind = Kind::kEnd;
  std::string text;      // identifier, punctuator, or the string's bytes with escapes resolved
  int32_t value = 0;     // kNumber: the value as 32 bits
  Location where;
  bool line_start = false;  // first token of its line

  bool Is(Kind k, const char* spelling) const { return kind == k && text == spelling; }
  bool IsPunct(const char* spelling) const { return Is(Kind::kPunct, spelling); }
  // Identifiers that are keywords compare without regard to case.
  bool IsKeyword(const char* keyword) const;
};

enum class LexMode {
  kScript,     // newlines are blanks
  kDirective,  // a newline ends the directive: kEndOfLine
};

// Splits one file into tokens.  Every error throws CompileError with the
// file and line.  A byte 26 (the DOS end-of-file mark) ends the text.
class Lexer {
 public:
  Lexer(std::string path, std::string text);

  Token Next(LexMode mode);

  // Skips lines up to the next one whose first token is '#', consuming
  // the '#'; false at the end of the file.  Used for text the compiler
  // ignores (inactive #if groups, the C part of headers).
  bool SkipToDirective();

  // Skips the rest of the current line.
  void SkipLine();

  // Reads a "file" or <file> name without escape processing; sets
  // `angled` for the <file> form.
  std::string ReadIncludeName(bool* angled);

  // True when the next character is exactly `c` (no blank before it).
  bool NextCharIs(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

  const std::string& path() const { return path_; }
  Location Here() const { return {path_, line_}; }

 private:
  // Skips blanks and comments; in directive mode stops before a newline.
  void SkipBlanks(LexMode mode);
  Token LexNumber(Token token);
  Token LexString(Token token);
  [[noreturn]] void Fail(const std::string& message) const;

  std::string path_;
  std::string text_;
  size_t pos_ = 0;
  int line_ = 1;
  bool line_start_ = true;
};

}  // namespace win16::rc

#endif  // WIN16_RC_LEXER_H_
