// Window messages and their parameters: WM_, MK_, SC_, VK_ values and message structures.
// Included by <windows.h>; not meant to be included alone.
#ifndef WIN16_MESSAGES_H_
#define WIN16_MESSAGES_H_

#endif  // WIN16_MESSAGES_H_
