// One rendering device of an adapter record, with its modes. The render system deletes the modes.
#pragma once

#include <vector>

namespace Halvorn {

class ModeInfo;

class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;

    std::vector<ModeInfo*> modes;
    ModeInfo* currentMode = nullptr;
    bool fullScreen = false;  // the full-screen setting the mode was chosen for
    bool canRenderWindowed = false;
};

}  // namespace Halvorn
