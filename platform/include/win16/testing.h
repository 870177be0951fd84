// Powers that tests of programs built on the layer have and programs do
// not.  One header per area of the layer.
#ifndef WIN16_TESTING_H_
#define WIN16_TESTING_H_

#include <win16/testing/memory.h>

#endif  // WIN16_TESTING_H_
