// Test powers over resources: the program's own module instance, which a
// program gets from WinMain and a test has no WinMain to get it from.
#ifndef WIN16_TESTING_RESOURCES_H_
#define WIN16_TESTING_RESOURCES_H_

#include <windows.h>

namespace win16::testing {

HINSTANCE ProgramInstance();

}  // namespace win16::testing

#endif  // WIN16_TESTING_RESOURCES_H_
