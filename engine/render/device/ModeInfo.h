// One display mode of a device record.
#pragma once

#include <cstdint>

namespace Halvorn {

class ModeInfo {
public:
    virtual ~ModeInfo() = default;

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
};

}  // namespace Halvorn
