// win16rc: compiles a resource script and a module definition into a C++
// source file that builds the resources into the program.
//
//   win16rc [-I DIR]... [--def FILE.def] [--depfile FILE.d] [--layer-table NAME]
//           -o OUT.cc [SCRIPT.rc]
//
// --layer-table makes the resources the layer's own (see generator.h).
//
// Errors are printed as "file:line: error: message" and make the program
// exit with status 1, writing nothing.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "rc/generator.h"
#include "rc/script.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: win16rc [-I DIR]... [--def FILE.def] [--depfile FILE.d] "
               "[--layer-table NAME] -o OUT.cc [SCRIPT.rc]\n");
  return 2;
}

// Replaces `path` whole or leaves it untouched.
bool WriteFile(const std::string& path, const std::string& text) {
  std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

std::string DepfileEscape(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

// The module name of a program without a definition: its script's stem.
std::string StemOf(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = base.find('.');
  if (dot != std::string::npos) base.resize(dot);
  for (char& c : base) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return base.empty() ? std::string("PROGRAM") : base;
}

}  // namespace

int main(int argc, char** argv) {
  win16::rc::ScriptOptions options;
  std::string def_path, depfile, output, script_path, layer_table;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string* into) {
      if (i + 1 >= argc) return false;
      *into = argv[++i];
      return true;
    };
    if (arg == "-I") {
      std::string dir;
      if (!value(&dir)) return Usage();
      options.include_dirs.push_back(dir);
    } else if (arg.rfind("-I", 0) == 0) {
      options.include_dirs.push_back(arg.substr(2));
    } else if (arg == "--def") {
      if (!value(&def_path)) return Usage();
    } else if (arg == "--depfile") {
      if (!value(&depfile)) return Usage();
    } else if (arg == "--layer-table") {
      if (!value(&layer_table)) return Usage();
    } else if (arg == "-o") {
      if (!value(&output)) return Usage();
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (script_path.empty()) {
      script_path = arg;
    } else {
      return Usage();
    }
  }
  if (output.empty() || (script_path.empty() && def_path.empty())) return Usage();

  win16::rc::Diagnostic error;
  win16::rc::ScriptResult script;
  if (!script_path.empty() && !win16::rc::CompileScript(script_path, options, &script, &error)) {
    std::fprintf(stderr, "%s\n", error.ToString().c_str());
    return 1;
  }
  win16::rc::ModuleDefinition module;
  if (!def_path.empty()) {
    if (!win16::rc::ReadModuleDefinition(def_path, &module, &error)) {
      std::fprintf(stderr, "%s\n", error.ToString().c_str());
      return 1;
    }
    script.files_read.push_back(def_path);
  } else {
    module.name = StemOf(script_path);
  }

  std::string origin = script_path.empty() ? def_path
                       : def_path.empty()  ? script_path
                                           : script_path + " and " + def_path;
  if (!WriteFile(output, win16::rc::GenerateSource(script, module, origin, layer_table))) {
    std::fprintf(stderr, "win16rc: cannot write %s\n", output.c_str());
    return 1;
  }
  if (!depfile.empty()) {
    std::string rule = DepfileEscape(output) + ":";
    for (const std::string& file : script.files_read) rule += " \\\n  " + DepfileEscape(file);
    if (!WriteFile(depfile, rule + "\n")) {
      std::fprintf(stderr, "win16rc: cannot write %s\n", depfile.c_str());
      return 1;
    }
  }
  return 0;
}
