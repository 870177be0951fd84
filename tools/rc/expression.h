// Constant expressions of resource scripts, in 32-bit arithmetic.
#ifndef WIN16_RC_EXPRESSION_H_
#define WIN16_RC_EXPRESSION_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "rc/lexer.h"

namespace win16::rc {

// Where an expression's tokens come from.
class TokenSource {
 public:
  virtual ~TokenSource() = default;
  virtual const Token& Peek() = 0;
  virtual Token Take() = 0;
};

// How names that are no macro get their value: the Windows constants the
// compiler knows, or (in #if) zero; nullopt makes the name an error.
using NameResolver = std::function<std::optional<int32_t>(const std::string& name)>;

// Parses and evaluates one expression with C's operators and precedence
// (no assignment, no ?:).  Values wrap at 32 bits; division by zero is an
// error.  Throws CompileError.
int32_t EvaluateExpression(TokenSource& source, const NameResolver& names);

// A style: terms joined by '|', where "NOT term" clears the term's bits
// from what the terms before it (starting with `base`) set, as resource
// compilers do for control styles.
uint32_t EvaluateStyle(TokenSource& source, const NameResolver& names, uint32_t base);

// The Windows constants scripts use without including <windows.h>:
// WS_, DS_, BS_, ES_, SS_, LBS_, CBS_, SBS_ styles and the IDOK family.
std::optional<int32_t> BuiltinConstant(const std::string& name);

}  // namespace win16::rc

#endif  // WIN16_RC_EXPRESSION_H_
