// One display adapter with its devices. The render system deletes the devices.
#pragma once

#include <vector>

namespace Halvorn {

class DeviceInfo;

class AdapterInfo {
public:
    virtual ~AdapterInfo() = default;

    std::vector<DeviceInfo*> devices;
    DeviceInfo* currentDevice = nullptr;
};

}  // namespace Halvorn
