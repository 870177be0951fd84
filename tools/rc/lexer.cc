/*
 * Turns one file's text into tokens by moving a single read position forward, with a line counter
 * and a line-start flag kept in step with it. Next skips blanks, then hands numbers and strings to
 * their own routines. In directive mode a newline is left unread, so asking again gives the same
 * end-of-line token until a script-mode read or SkipToDirective passes it. SkipLine,
 * SkipToDirective and ReadIncludeName work on the raw characters from the same position, which
 * lets a caller switch between them and Next in the middle of a line.
 */
#include "rc/lexer.h"

#include <cctype>
#include <cstring>

namespace win16::rc {
namespace {

constexpr char kDosEof = 26;
// Longer strings are surely a missing quote; no resource holds them.
constexpr size_t kLongestString = 4096;

// The cast matters: the ctype functions are undefined for negative values, which a plain char
// above 127 can be.
bool IsIdentifierStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsIdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
// Gives -1 for anything else; LexNumber relies on that to reject a bad digit, LexString to end a
// \x escape.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Only the token's text is upper-cased, so the keyword must be passed in capitals. The length test
// comes first and keeps keyword[i] within its string.
bool Token::IsKeyword(const char* keyword) const {
  if (kind != Kind::kIdentifier || text.size() != std::strlen(keyword)) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != keyword[i]) return false;
  }
  return true;
}

Lexer::Lexer(std::string path, std::string text) : path_(std::move(path)), text_(std::move(text)) {
  // The text is cut before any lexing, so the mark ends the file even inside a string or a
  // comment.
  size_t eof = text_.find(kDosEof);
  if (eof != std::string::npos) text_.resize(eof);
}

void Lexer::Fail(const std::string& message) const { throw CompileError(Here(), message); }

void Lexer::SkipBlanks(LexMode mode) {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (c == '\n') {
      if (mode == LexMode::kDirective) return;
      ++line_;
      ++pos_;
      line_start_ = true;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++pos_;
    } else if (c == '\\' && mode == LexMode::kDirective &&
               (text_.compare(pos_, 2, "\\\n") == 0 || text_.compare(pos_, 3, "\\\r\n") == 0)) {
      // Searching for the newline also steps over the \r of a CRLF ending.
      pos_ = text_.find('\n', pos_) + 1;  // a continued directive line
      ++line_;
    } else if (text_.compare(pos_, 2, "//") == 0) {
      size_t end = text_.find('\n', pos_);
      // Stops before the newline, so a comment after a directive does not swallow the directive's
      // end.
      pos_ = end == std::string::npos ? text_.size() : end;
    } else if (text_.compare(pos_, 2, "/*") == 0) {
      int start_line = line_;
      size_t end = text_.find("*/", pos_ + 2);
      if (end == std::string::npos) {
        throw CompileError({path_, start_line}, "comment is not closed");
      }
      // Newlines inside the comment are counted but neither set line_start_ nor end a directive,
      // so a directive goes on after a comment that spans lines.
      for (size_t i = pos_; i < end; ++i) line_ += text_[i] == '\n';
      pos_ = end + 2;
    } else {
      return;
    }
  }
}

Token Lexer::Next(LexMode mode) {
  SkipBlanks(mode);
  Token token;
  // Taken after the blanks, so it names the token's own line.
  token.where = Here();
  token.line_start = line_start_;
  if (pos_ >= text_.size()) return token;  // kEnd
  char c = text_[pos_];
  if (c == '\n') {  // directive mode only
    token.kind = Token::Kind::kEndOfLine;
    return token;
  }
  line_start_ = false;
  if (IsIdentifierStart(c)) {
    size_t start = pos_;
    while (pos_ < text_.size() && IsIdentifierChar(text_[pos_])) ++pos_;
    token.kind = Token::Kind::kIdentifier;
    token.text = text_.substr(start, pos_ - start);
    // L"..." is a wide string of the 32-bit compilers.
    if (token.text == "L" && NextCharIs('"')) Fail("wide strings (L\"...\") are not supported");
    return token;
  }
  if (std::isdigit(static_cast<unsigned char>(c))) return LexNumber(std::move(token));
  if (c == '"') return LexString(std::move(token));
  // Pairs are tried before single characters; otherwise "<=" would come out as "<" and "=".
  static const char* const kTwoChar[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>"};
  for (const char* two : kTwoChar) {
    if (text_.compare(pos_, 2, two) == 0) {
      pos_ += 2;
      token.kind = Token::Kind::kPunct;
      token.text = two;
      return token;
    }
  }
  // strchr also finds the NUL that ends its list, so a NUL byte needs the extra test to reach its
  // own message below.
  if (std::strchr(",{}()|&+-*/%~!<>#=", c) != nullptr && c != '\0') {
    ++pos_;
    token.kind = Token::Kind::kPunct;
    token.text = std::string(1, c);
    return token;
  }
  if (c == '\0') Fail("a NUL byte in the text");
  if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
    Fail("unexpected byte " + std::to_string(static_cast<unsigned char>(c)));
  }
  Fail(std::string("unexpected character '") + c + "'");
}

// Takes the whole run of letters, digits and underscores first, so "12ab" is one malformed number
// and not a number and a name. "017" gives 15, "0x1F" gives 31, and "09" fails because 9 is no
// octal digit.
Token Lexer::LexNumber(Token token) {
  size_t start = pos_;
  while (pos_ < text_.size() && IsIdentifierChar(text_[pos_])) ++pos_;
  std::string spelling = text_.substr(start, pos_ - start);
  token.kind = Token::Kind::kNumber;
  token.text = spelling;
  // Suffixes say "long" or "unsigned"; every value is 32 bits anyway.
  while (!spelling.empty() && std::strchr("lLuU", spelling.back()) != nullptr) spelling.pop_back();
  int base = 10;
  size_t digits = 0;
  // A bare "0x" is too short for this case and falls to the octal one, where the x is rejected. A
  // lone "0" stays decimal.
  if (spelling.size() > 2 && spelling[0] == '0' && (spelling[1] == 'x' || spelling[1] == 'X')) {
    base = 16;
    digits = 2;
  } else if (spelling.size() > 1 && spelling[0] == '0') {
    base = 8;
    digits = 1;
  }
  uint64_t value = 0;
  for (size_t i = digits; i < spelling.size(); ++i) {
    int digit = HexDigit(spelling[i]);
    if (digit < 0 || digit >= base) Fail("malformed number '" + token.text + "'");
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    // Tested after each digit: the value is below 2^32 before every multiplication, so the 64-bit
    // sum cannot overflow however long the number is.
    if (value > 0xFFFFFFFFu) Fail("number '" + token.text + "' does not fit in 32 bits");
  }
  if (spelling.empty()) Fail("malformed number '" + token.text + "'");
  // Values above 0x7FFFFFFF turn negative: 0xFFFFFFFF gives -1.
  token.value = static_cast<int32_t>(static_cast<uint32_t>(value));
  return token;
}

Token Lexer::LexString(Token token) {
  token.kind = Token::Kind::kString;
  ++pos_;  // the opening quote
  std::string bytes;
  for (;;) {
    if (pos_ >= text_.size() || text_[pos_] == '\n') Fail("string is not closed");
    char c = text_[pos_++];
    if (c == '"') {
      // Two quotes in a row stand for one quote, as resource compilers allow.
      if (NextCharIs('"')) {
        bytes += '"';
        ++pos_;
        continue;
      }
      break;
    }
    // Only a raw NUL is refused; the escape \0 still puts a zero byte into the string.
    if (c == '\0') Fail("a NUL byte in a string");
    if (c != '\\') {
      bytes += c;
    } else {
      if (pos_ >= text_.size()) Fail("string is not closed");
      char e = text_[pos_++];
      switch (e) {
        case 'n': bytes += '\n'; break;
        case 't': bytes += '\t'; break;
        case 'r': bytes += '\r'; break;
        case 'a': bytes += '\a'; break;
        case 'b': bytes += '\b'; break;
        case 'f': bytes += '\f'; break;
        case 'v': bytes += '\v'; break;
        case '\\': bytes += '\\'; break;
        case '"': bytes += '"'; break;
        case '\'': bytes += '\''; break;
        case '?': bytes += '?'; break;
        case 'x': {
          int value = 0, count = 0;
          // Takes two digits at most: "\x414" is the byte 0x41 followed by the character 4.
          while (count < 2 && pos_ < text_.size() && HexDigit(text_[pos_]) >= 0) {
            value = value * 16 + HexDigit(text_[pos_++]);
            ++count;
          }
          if (count == 0) Fail("\\x needs a hexadecimal digit");
          bytes += static_cast<char>(value);
          break;
        }
        default:
          if (e >= '0' && e <= '7') {
            int value = e - '0', count = 1;
            while (count < 3 && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '7') {
              value = value * 8 + (text_[pos_++] - '0');
              ++count;
            }
            // Three octal digits can reach 511; \377 is the largest that fits, and \400 is
            // refused.
            if (value > 0xFF) Fail("octal escape beyond one byte");
            bytes += static_cast<char>(value);
          } else if (e == '\n') {
            Fail("string is not closed");
          } else {
            Fail(std::string("unknown escape sequence '\\") + e + "'");
          }
      }
    }
    if (bytes.size() > kLongestString) Fail("string longer than 4096 bytes");
  }
  token.text = std::move(bytes);
  return token;
}

void Lexer::SkipLine() {
  while (pos_ < text_.size() && text_[pos_] != '\n') {
    if (text_[pos_] == '\\' && text_.compare(pos_, 2, "\\\n") == 0) {
      pos_ += 2;
      ++line_;
      continue;
    }
    if (text_.compare(pos_, 2, "/*") == 0) {
      size_t end = text_.find("*/", pos_ + 2);
      // Here an unclosed comment runs to the end of the text without an error; the minus 2 makes
      // the step below land exactly on that end.
      if (end == std::string::npos) end = text_.size() - 2;
      for (size_t i = pos_; i < end; ++i) line_ += text_[i] == '\n';
      pos_ = end + 2;
      continue;
    }
    ++pos_;
  }
}

// Other lines are passed over as raw characters, so bytes that Next would reject raise no error in
// them.
bool Lexer::SkipToDirective() {
  for (;;) {
    // At the start of a line (or at a directive's end of line).
    SkipBlanks(LexMode::kDirective);
    if (pos_ >= text_.size()) return false;
    if (text_[pos_] == '#' && line_start_) {
      ++pos_;
      line_start_ = false;
      return true;
    }
    if (text_[pos_] == '\n') {
      ++pos_;
      ++line_;
      line_start_ = true;
      continue;
    }
    line_start_ = false;
    SkipLine();
  }
}

std::string Lexer::ReadIncludeName(bool* angled) {
  SkipBlanks(LexMode::kDirective);
  char open = pos_ < text_.size() ? text_[pos_] : '\0';
  if (open != '"' && open != '<') Fail("#include needs \"file\" or <file>");
  char close = open == '"' ? '"' : '>';
  // The search also stops at a newline, so a missing quote is reported here and not matched on a
  // later line.
  size_t end = text_.find_first_of(std::string(1, close) + "\n", pos_ + 1);
  if (end == std::string::npos || text_[end] != close) Fail("file name is not closed");
  std::string name = text_.substr(pos_ + 1, end - pos_ - 1);
  pos_ = end + 1;
  *angled = open == '<';
  if (name.empty()) Fail("empty file name");
  return name;
}

}  // namespace win16::rc
