// Releasing the handles that the resources of a module were given.
#ifndef WIN16_RESOURCES_MODULE_HANDLES_H_
#define WIN16_RESOURCES_MODULE_HANDLES_H_

#include "resources/registry.h"

namespace win16::resources {

// Releases every handle FindResource and LoadResource gave for `module`.
void ForgetResources(Module& module);

// Releases every icon handle LoadIcon gave for `module`.
void ForgetIcons(Module& module);

}  // namespace win16::resources

#endif  // WIN16_RESOURCES_MODULE_HANDLES_H_
