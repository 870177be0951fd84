// The preprocessor of resource scripts: #include, #define of constants,
// conditional groups; hands the parser a stream of macro-expanded tokens.
#ifndef WIN16_RC_PREPROCESSOR_H_
#define WIN16_RC_PREPROCESSOR_H_

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "rc/lexer.h"

namespace win16::rc {

class Preprocessor {
 public:
  // `include_dirs` are searched for "file" includes after the directory
  // of the including file.
  explicit Preprocessor(std::vector<std::string> include_dirs);

  // Starts reading `path` (the script itself).  Throws CompileError.
  void Open(const std::string& path);

  // The next token of the script after preprocessing; kEnd at the end.
  Token Next();

  // Every file read, for the build's dependency list.
  const std::vector<std::string>& files_read() const { return files_read_; }

  // Finds `name` the way #include "name" does from the current file;
  // empty when it does not exist.  Used for files that statements name.
  std::string Resolve(const std::string& name, const std::string& from_file) const;

  bool IsDefined(const std::string& name) const { return macros_.count(name) != 0; }

 private:
  struct Macro {
    std::vector<Token> body;
    bool function_like = false;
  };
  struct Conditional {
    bool parent_active;
    bool taken;      // some group of this #if ... #endif was taken
    bool active;     // the current group is taken
    bool seen_else;
    Location where;
  };
  // A .h or .c header shares its constants with C code: only its
  // directives count.
  enum class Content { kScript, kDirectivesOnly };
  struct File {
    std::unique_ptr<Lexer> lexer;
    Content content;
    size_t conditional_depth;  // depth of the conditional stack when it opened
  };

  bool Active() const { return conditionals_.empty() || conditionals_.back().active; }
  void OpenFile(const std::string& path, Content content, const Location& from);
  void CloseFile();
  void HandleDirective(Lexer& lexer);
  std::vector<Token> RestOfLine(Lexer& lexer);
  bool EvaluateCondition(std::vector<Token> tokens, const Location& where);
  // Appends the expansion of `token` (an identifier or not) to `out`.
  void Expand(const Token& token, std::set<std::string>& active, std::vector<Token>& out,
              int depth);

  std::vector<std::string> include_dirs_;
  std::vector<File> files_;
  std::vector<std::string> files_read_;
  std::map<std::string, Macro> macros_;
  std::vector<Conditional> conditionals_;
  std::deque<Token> pending_;
};

}  // namespace win16::rc

#endif  // WIN16_RC_PREPROCESSOR_H_
