// Writes the C++ source that builds a program's resources into it.
#ifndef WIN16_RC_GENERATOR_H_
#define WIN16_RC_GENERATOR_H_

#include <string>

#include "rc/resource_model.h"

namespace win16::rc {

// The source registers the resources with the layer while the program
// starts (platform/resources/resource_table.h) and keeps the module's name
// and description in the ELF section .win16.module as "NAME\0DESCRIPTION\0".
// `origin` names the inputs in the file's heading.
//
// With a `layer_table` name ("ns::Name") the resources are instead the
// layer's own: the source defines `const ModuleTable& ns::Name()`, which
// the layer makes a module of, and registers nothing.
std::string GenerateSource(const ScriptResult& script, const ModuleDefinition& module,
                           const std::string& origin, const std::string& layer_table = "");

}  // namespace win16::rc

#endif  // WIN16_RC_GENERATOR_H_
