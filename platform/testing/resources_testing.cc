// The resources test power of win16/testing/resources.h.
#include <win16/testing/resources.h>

#include "resources/registry.h"

namespace win16::testing {

HINSTANCE ProgramInstance() { return resources::ProgramInstance(); }

}  // namespace win16::testing
