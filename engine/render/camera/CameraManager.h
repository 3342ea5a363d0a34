// Creates, owns and updates every camera; remembers which camera the model renderer applied last.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/base/GlobalPointerHolder.h"

namespace Halvorn {

class Camera;

class CameraManager : public GlobalPointerHolder<CameraManager> {
public:
    // Creates the default camera, a perspective one.
    CameraManager();
    virtual ~CameraManager();
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    // The last freed slot is reused first.
    Camera* CreateCamera(bool orthographic);
    // Deletes a camera this manager created; null does nothing.
    void RemoveCamera(Camera* camera);
    // Once a frame: the viewport follows the window, every camera updates in creation order, and
    // the first model drawn afterwards applies its camera again.
    void Update();
    Camera* GetDefaultCamera() const { return defaultCamera; }

    std::uint32_t viewport[4] = {};  // x, y, width, height
    std::deque<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> activeSlots;
    std::vector<std::unique_ptr<Camera>> cameras;  // by slot; null in a free slot
    Camera* defaultCamera = nullptr;
    Camera* lastCamera = nullptr;  // applied last by the model renderer
    bool lastZBiased = false;
};

}  // namespace Halvorn
