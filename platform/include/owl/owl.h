// ObjectWindows: the application framework of the layer, under the names
// of ObjectWindows 1.0 (response tables are standard C++: see owldefs.h).
#ifndef OWL_OWL_H_
#define OWL_OWL_H_

#include <owl/owldefs.h>
#include <owl/module.h>
#include <owl/applicat.h>
#include <owl/windobj.h>
#include <owl/window.h>

#endif  // OWL_OWL_H_
