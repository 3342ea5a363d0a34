// The Direct3D 8 renderer's record; it adds nothing to the common one.
#pragma once

#include "engine/render/device/DeviceInfo.h"

namespace Halvorn {

class DeviceInfo_D3D8 : public DeviceInfo {};

}  // namespace Halvorn
