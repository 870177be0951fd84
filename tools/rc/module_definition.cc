// Module definition files: statements of the 16-bit linker's .def format.
#include <cctype>
#include <cstdlib>

#include "rc/script.h"

namespace win16::rc {
namespace {

constexpr size_t kLargestDefinitionFile = 1024 * 1024;

// One word, quoted string, "=" or "@" of the definition, with the line it began on for error
// messages.
struct DefToken {
  std::string text;
  // Set for text that stood in quotes; IsStatement never takes such a token for a keyword.
  bool quoted = false;
  int line = 0;
};

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Splits the whole text before Parse sees any of it, so an unclosed string is reported ahead of
// any wrong statement. "=" and "@" are tokens of their own even without blanks: "Foo=Bar @2" gives
// Foo, =, Bar, @, 2.
std::vector<DefToken> Tokenize(const std::string& path, const std::string& text) {
  std::vector<DefToken> tokens;
  int line = 1;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == 26) {
      ++i;
    } else if (c == ';') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '\'' || c == '"') {
      // Either quote character may open a string, and only the same one closes it, so "it's" in
      // double quotes keeps its apostrophe. There are no escapes.
      size_t end = text.find_first_of(std::string(1, c) + "\n", i + 1);
      if (end == std::string::npos || text[end] != c) {
        throw CompileError({path, line}, "string is not closed");
      }
      std::string value = text.substr(i + 1, end - i - 1);
      if (value.find('\0') != std::string::npos) throw CompileError({path, line}, "a NUL byte in a string");
      tokens.push_back({value, true, line});
      i = end + 1;
    } else if (c == '=' || c == '@') {
      tokens.push_back({std::string(1, c), false, line});
      ++i;
    } else if (c == '\0') {
      throw CompileError({path, line}, "a NUL byte in the text");
    } else {
      size_t start = i;
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) &&
             text[i] != ';' && text[i] != '=' && text[i] != '@' && text[i] != '\'' &&
             text[i] != '"' && text[i] != '\0') {
        ++i;
      }
      tokens.push_back({text.substr(start, i - start), false, line});
    }
  }
  return tokens;
}

// Decides where one statement ends and the next begins, as the format has no terminator. A name
// spelled like a keyword therefore has to be quoted to be read as a value.
bool IsStatement(const DefToken& token) {
  if (token.quoted) return false;
  static const char* const kStatements[] = {
      "NAME", "LIBRARY", "DESCRIPTION", "EXETYPE", "STUB", "CODE", "DATA", "HEAPSIZE",
      "STACKSIZE", "EXPORTS", "IMPORTS", "SEGMENTS", "PROTMODE", "REALMODE", "APPLOADER", "OLD"};
  std::string upper = Upper(token.text);
  for (const char* statement : kStatements) {
    if (upper == statement) return true;
  }
  return false;
}

uint32_t SegmentSize(const std::string& path, const DefToken& token) {
  char* end = nullptr;
  // Base 0 accepts C notation: 0x1000 is 4096 and 010 is 8. strtoul would also take a minus sign
  // and wrap the value, hence the separate test for '-'; *end catches trailing text such as "8K".
  unsigned long value = std::strtoul(token.text.c_str(), &end, 0);
  if (token.text.empty() || *end != '\0' || token.text[0] == '-' || value > 65535) {
    throw CompileError({path, token.line}, "a size from 0 to 65535 expected, not '" + token.text + "'");
  }
  return static_cast<uint32_t>(value);
}

// Handles one statement per turn: the keyword, then the tokens up to the next keyword as its
// values. Results go straight into *def, so an error leaves the earlier statements stored. A
// repeated NAME is an error, a repeated EXPORTS adds to the list, and other stored values are
// overwritten.
void Parse(const std::string& path, const std::vector<DefToken>& tokens, ModuleDefinition* def) {
  bool has_name = false;
  size_t i = 0;
  while (i < tokens.size()) {
    const DefToken& statement = tokens[i++];
    Location where{path, statement.line};
    if (!IsStatement(statement)) {
      throw CompileError(where, "a module definition statement expected, not '" + statement.text + "'");
    }
    std::vector<DefToken> args;
    while (i < tokens.size() && !IsStatement(tokens[i])) args.push_back(tokens[i++]);
    std::string keyword = Upper(statement.text);
    // Both bounds are inclusive. The check must run before args[0] is used, since a keyword may
    // stand with no values at all.
    auto need = [&](size_t low, size_t high) {
      if (args.size() < low || args.size() > high) {
        throw CompileError(where, keyword + " takes " +
                                      (low == high ? std::to_string(low)
                                                   : std::to_string(low) + " to " + std::to_string(high)) +
                                      " value(s)");
      }
    };
    // Puts back single blanks between the values: EXETYPE WINDOWS 3.1 is stored as "WINDOWS 3.1".
    auto joined = [&] {
      std::string text;
      for (const DefToken& arg : args) text += (text.empty() ? "" : " ") + arg.text;
      return text;
    };

    if (keyword == "NAME") {
      if (has_name) throw CompileError(where, "a second NAME statement");
      need(1, 2);
      if (args[0].text.empty()) throw CompileError(where, "an empty module name");
      def->name = args[0].text;
      has_name = true;
    } else if (keyword == "LIBRARY") {
      throw CompileError(where, "LIBRARY is not supported: a program's definition names it with NAME");
    } else if (keyword == "DESCRIPTION") {
      need(1, 1);
      if (!args[0].quoted) throw CompileError(where, "DESCRIPTION needs its text in quotes");
      def->description = args[0].text;
    } else if (keyword == "EXETYPE") {
      need(1, 2);
      if (Upper(args[0].text) != "WINDOWS") throw CompileError(where, "only EXETYPE WINDOWS is supported");
      def->exe_type = joined();
    } else if (keyword == "STUB") {
      need(1, 1);
      def->stub = args[0].text;
    } else if (keyword == "CODE") {
      // Any words are accepted, even none, which stores an empty string.
      def->code = joined();
    } else if (keyword == "DATA") {
      def->data = joined();
    } else if (keyword == "HEAPSIZE") {
      need(1, 1);
      def->heap_size = SegmentSize(path, args[0]);
    } else if (keyword == "STACKSIZE") {
      need(1, 1);
      def->stack_size = SegmentSize(path, args[0]);
    } else if (keyword == "EXPORTS") {
      // name [=internal] [@ordinal] [RESIDENTNAME] [NODATA] [parameter words]
      for (size_t a = 0; a < args.size(); ++a) {
        const std::string& text = args[a].text;
        // Skips the marker together with the token after it. For "Foo = Bar @2 NODATA" only Foo
        // reaches the export list.
        if (text == "=" || text == "@") {
          ++a;  // the internal name or the ordinal
          continue;
        }
        std::string upper = Upper(text);
        if (upper == "RESIDENTNAME" || upper == "NODATA" || upper == "NONAME" ||
            std::isdigit(static_cast<unsigned char>(text[0]))) {
          continue;
        }
        def->exports.push_back(text);
      }
    } else if (keyword == "IMPORTS") {
      // Imports name other modules' functions; the host links them itself.
    } else {
      // Reached by words that IsStatement knows but no case above handles, such as SEGMENTS.
      // Keeping them in that list makes them end the previous statement and get this message, not
      // pass as values.
      throw CompileError(where, keyword + " is not supported");
    }
  }
  if (!has_name) throw CompileError({path, 0}, "the module definition has no NAME statement");
}

}  // namespace

// Resets the result first, so nothing from an earlier call remains. After a failure it may be
// partly filled, and only *error is meaningful.
bool ReadModuleDefinition(const std::string& path, ModuleDefinition* definition,
                          Diagnostic* error) {
  *definition = ModuleDefinition();
  try {
    std::string text = ReadWholeFile(path, kLargestDefinitionFile, Location{path, 0});
    Parse(path, Tokenize(path, text), definition);
  } catch (const CompileError& failure) {
    *error = failure.diagnostic();
    return false;
  }
  return true;
}

}  // namespace win16::rc
