// virtual_key.h - the virtual-key code of a key of the machine's keyboard,
// one table for both ways a window session reads keys: SDL's key codes and
// X's keysyms. Internal to display.
#pragma once

#include "gdi/device.h"

namespace w16::display {

// 0 for keys the platform has no code for.
UINT VirtualKeyOfKeysym(unsigned long keysym);
UINT VirtualKeyOfSdlKey(int sdlKeycode);

}  // namespace w16::display
