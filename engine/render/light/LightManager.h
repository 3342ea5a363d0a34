// Owns the scene's ambient colour and a pool of device lights; pushes a changed ambient colour and
// refreshes every light once a frame, and switches the render system's lighting for the models.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/base/GlobalPointerHolder.h"
#include "engine/core/math/Color.h"

namespace Halvorn {

class Light;

class LightManager : public GlobalPointerHolder<LightManager> {
public:
    LightManager() = default;
    virtual ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Once a frame. Lights are refreshed every frame, so a device reset needs no light restore.
    void Update();
    void SetLighting(bool enable);

    std::deque<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> activeSlots;
    std::vector<std::unique_ptr<Light>> lights;  // by slot
    Color ambientColor{0.0f, 0.0f, 0.0f, 1.0f};  // the next Update pushes a change
};

}  // namespace Halvorn
