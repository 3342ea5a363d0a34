// The Direct3D 8 renderer's record; it adds nothing to the common one.
#pragma once

#include "engine/render/device/AdapterInfo.h"

namespace Halvorn {

class AdapterInfo_D3D8 : public AdapterInfo {};

}  // namespace Halvorn
