// The resource compiler: any bytes as a script (and as a module
// definition), compiled and, when they compile, turned into source.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "rc/generator.h"
#include "rc/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string script = fuzzsupport::WriteFile("fuzz.rc", data, size);
  std::string definition = fuzzsupport::WriteFile("fuzz.def", data, size);
  win16::rc::ScriptOptions options;
  options.include_dirs.push_back(fuzzsupport::Directory());
  win16::rc::ScriptResult result;
  win16::rc::Diagnostic error;
  win16::rc::ModuleDefinition module;
  win16::rc::Diagnostic module_error;
  bool compiled = win16::rc::CompileScript(script, options, &result, &error);
  bool defined = win16::rc::ReadModuleDefinition(definition, &module, &module_error);
  if (compiled) win16::rc::GenerateSource(result, defined ? module : win16::rc::ModuleDefinition{},
                                          "fuzz.rc");
  return 0;
}
