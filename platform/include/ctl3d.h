// CTL3D: the three-dimensional look of dialogs and their controls.
//
// A program registers once at start-up and unregisters before it ends;
// with automatic subclassing every dialog it opens afterwards gets the 3D
// look.  Registrations are counted per instance: each Ctl3dRegister needs
// its Ctl3dUnregister.
#ifndef CTL3D_H_
#define CTL3D_H_

#include <windows.h>

// What Ctl3dSubclassDlgEx gives the 3D look to.
#define CTL3D_BUTTONS 0x0001
#define CTL3D_LISTBOXES 0x0002
#define CTL3D_EDITS 0x0004
#define CTL3D_COMBOS 0x0008
#define CTL3D_STATICTEXTS 0x0010
#define CTL3D_STATICFRAMES 0x0020
#define CTL3D_ALL 0xFFFF
#define CTL3D_NODLGWINDOW 0x00010000L  // the controls only, not the dialog's own face

// Registers `instance`; TRUE on success (the screen always has the
// colours), FALSE for instance 0.
BOOL WINAPI Ctl3dRegister(HINSTANCE instance);
// Ends one registration of `instance`; FALSE when it was not registered.
BOOL WINAPI Ctl3dUnregister(HINSTANCE instance);
// Gives every dialog `instance` opens from now on the 3D look; FALSE
// when `instance` is not registered.
BOOL WINAPI Ctl3dAutoSubclass(HINSTANCE instance);
// Gives the dialog `dialog` and the controls named in `flags` the 3D
// look; FALSE when no instance is registered or `dialog` is 0.
BOOL WINAPI Ctl3dSubclassDlgEx(HWND dialog, DWORD flags);
// Tells CTL3D that the system colours changed; TRUE.
BOOL WINAPI Ctl3dColorChange(void);
// TRUE while some instance is registered.
BOOL WINAPI Ctl3dEnabled(void);

#endif  // CTL3D_H_
