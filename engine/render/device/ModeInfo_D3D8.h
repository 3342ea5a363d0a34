// The Direct3D 8 renderer's record; it adds nothing to the common one.
#pragma once

#include "engine/render/device/ModeInfo.h"

namespace Halvorn {

class ModeInfo_D3D8 : public ModeInfo {};

}  // namespace Halvorn
