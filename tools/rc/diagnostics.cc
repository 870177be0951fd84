/*
 * Turns compile errors into text and reads input files whole; a failed read throws CompileError at
 * the location the caller passes.
 */
#include "rc/diagnostics.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace win16::rc {

std::string Diagnostic::ToString() const {
  std::string text = where.file;
  if (where.line > 0) text.append(":").append(std::to_string(where.line));
  return text.append(": error: ").append(message);
}

std::string ReadWholeFile(const std::string& path, size_t limit, const Location& from) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CompileError(from, "cannot open " + path + ": " + std::strerror(errno));
  std::string bytes;
  char chunk[65536];
  // The last, short chunk makes read() fail, and gcount() lets its bytes through. Checking the
  // limit per chunk stops an oversized file early.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.append(chunk, static_cast<size_t>(in.gcount()));
    if (bytes.size() > limit) {
      throw CompileError(from, path + " is larger than " + std::to_string(limit) + " bytes");
    }
  }
  if (in.bad()) throw CompileError(from, "cannot read " + path);
  return bytes;
}

}  // namespace win16::rc
