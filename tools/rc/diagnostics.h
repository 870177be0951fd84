// Where an error lies and how the compiler reports it.
#ifndef WIN16_RC_DIAGNOSTICS_H_
#define WIN16_RC_DIAGNOSTICS_H_

#include <stdexcept>
#include <string>

namespace win16::rc {

struct Location {
  std::string file;
  int line = 0;  // 0 when the error concerns the whole file
};

struct Diagnostic {
  Location where;
  std::string message;
  // "file:line: error: message", the form build tools and editors parse.
  std::string ToString() const;
};

// Thrown inside the compiler only; the entry points turn it into a
// Diagnostic.
class CompileError : public std::runtime_error {
 public:
  CompileError(Location where, const std::string& message)
      : std::runtime_error(message), diagnostic_{std::move(where), message} {}
  const Diagnostic& diagnostic() const { return diagnostic_; }

 private:
  Diagnostic diagnostic_;
};

// Reads a whole file of at most `limit` bytes; throws CompileError at
// `from` (the statement that names the file) when it cannot.
std::string ReadWholeFile(const std::string& path, size_t limit, const Location& from);

}  // namespace win16::rc

#endif  // WIN16_RC_DIAGNOSTICS_H_
