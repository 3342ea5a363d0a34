// One fixed-function device light. Refresh sends it to the device.
#pragma once

#include <cstdint>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"

namespace Halvorn {

class Light {
public:
    enum { Directional = 0, Spot = 1, Point = 2 };

    explicit Light(std::uint32_t index) : index(index) {}
    virtual ~Light() = default;
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;

    virtual void Refresh() {}
    virtual void Reserved() {}

    std::uint32_t index;  // the device light
    bool enabled = true;
    std::uint32_t type = Point;
    Vector3 position;
    Vector3 direction{0.0f, 0.0f, -1.0f};
    float range = 1.8446743e19f;  // the square root of the largest float, the device's largest range
    Color ambient{1.0f, 1.0f, 1.0f, 1.0f};
    Color diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    Color specular{1.0f, 1.0f, 1.0f, 1.0f};
    float attenuation0 = 1.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    float theta = 0.0f;  // spot cone angles, radians
    float phi = 0.0f;
};

}  // namespace Halvorn
