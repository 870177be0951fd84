// Powers that tests of programs built on the layer have and programs do
// not.  One header per area of the layer.
#ifndef WIN16_TESTING_H_
#define WIN16_TESTING_H_

#include <win16/testing/gdi.h>
#include <win16/testing/io.h>
#include <win16/testing/memory.h>
#include <win16/testing/resources.h>
#include <win16/testing/text.h>
#include <win16/testing/user.h>

#endif  // WIN16_TESTING_H_
