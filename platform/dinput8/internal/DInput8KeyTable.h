// SDL key positions to DirectInput scan codes. Not for callers outside platform/dinput8.
#pragma once

#include "platform/win32/base/Win32Base.h"

namespace Platform {

// `scancode` is SDL's key position; 0 for a key DirectInput has no code for.
BYTE DikFromSdlScancode(int scancode);

}  // namespace Platform
