// What the screen-saver library's parts share. Not for callers outside platform/scrnsave.
#pragma once

#include "platform/scrnsave/ScrnSave.h"

namespace Platform {

void SetCurrentScreenSaverCommand(const ScreenSaverCommand& command);

}  // namespace Platform
