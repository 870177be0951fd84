// Compiles a resource script: STRINGTABLE, ICON and DIALOG statements.
#ifndef WIN16_RC_SCRIPT_H_
#define WIN16_RC_SCRIPT_H_

#include <string>
#include <vector>

#include "rc/diagnostics.h"
#include "rc/resource_model.h"

namespace win16::rc {

struct ScriptOptions {
  std::vector<std::string> include_dirs;  // searched after the including file's directory
};

// Reads the script at `path` with everything it includes and names.
// Returns true with `result` filled, or false with the first error in
// `error` (nothing else is reported: a script either compiles whole or
// not at all).
bool CompileScript(const std::string& path, const ScriptOptions& options, ScriptResult* result,
                   Diagnostic* error);

// Reads a module definition file (.def): NAME, DESCRIPTION, EXETYPE,
// STUB, CODE, DATA, HEAPSIZE, STACKSIZE, EXPORTS and IMPORTS (the last
// two are recorded or skipped, having no meaning on the host).
bool ReadModuleDefinition(const std::string& path, ModuleDefinition* definition,
                          Diagnostic* error);

}  // namespace win16::rc

#endif  // WIN16_RC_SCRIPT_H_
