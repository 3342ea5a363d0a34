// SDL keys to Windows virtual-key codes. Not for callers outside platform/win32.
#pragma once

#include <cstdint>

#include "platform/win32/base/Win32Base.h"

namespace Platform {

struct VirtualKey {
    WORD code = 0;          // 0: Windows has no key for it
    bool extended = false;  // the key sends the extended prefix (bit 24 of a key message)
};

// `keycode` is SDL's layout-dependent key, `scancode` its position: keys the table does not know by
// their symbol (letters of non-Latin layouts, punctuation of other layouts) take the code of their
// position, as Windows does. With Num Lock off the keypad's digits are its navigation keys.
VirtualKey VirtualKeyFromSdl(std::int32_t keycode, int scancode, bool numLock);

}  // namespace Platform
