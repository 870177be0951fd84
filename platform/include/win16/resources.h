// Resources of a module: strings, icons, cursors, templates; the module's own instance.
// Included by <windows.h>; not meant to be included alone.
#ifndef WIN16_RESOURCES_H_
#define WIN16_RESOURCES_H_

#endif  // WIN16_RESOURCES_H_
