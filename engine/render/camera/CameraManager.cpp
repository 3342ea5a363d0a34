/*
 * Keeps cameras in slots: a freed slot goes onto a stack of free slots and the next new camera
 * takes it, while the active list sets the update order.
 */
#include "engine/render/camera/CameraManager.h"

#include <algorithm>

#include "engine/core/window/Window.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/device/RenderSystem.h"

namespace Halvorn {

CameraManager::CameraManager() { defaultCamera = CreateCamera(false); }

CameraManager::~CameraManager() {
    // Only the default camera is removed by name; clearing the slot vector afterwards deletes any
    // cameras still held.
    RemoveCamera(defaultCamera);
    defaultCamera = nullptr;
    lastCamera = nullptr;
    freeSlots.clear();
    activeSlots.clear();
    cameras.clear();
}

Camera* CameraManager::CreateCamera(bool orthographic) {
    std::uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(cameras.size());
        cameras.emplace_back();
    }
    activeSlots.push_back(slot);
    // The render system builds the camera, so each renderer supplies its own camera type.
    cameras[slot].reset(RenderSystem::Instance()->CreateCamera(orthographic));
    return cameras[slot].get();
}

void CameraManager::RemoveCamera(Camera* camera) {
    if (!camera) return;
    // A pointer that no active slot holds, such as one already removed, is ignored.
    const auto found = std::find_if(activeSlots.begin(), activeSlots.end(),
                                    [&](std::uint32_t slot) { return cameras[slot].get() == camera; });
    if (found == activeSlots.end()) return;
    const std::uint32_t slot = *found;
    // Cleared first so that lastCamera never points at the deleted camera.
    if (lastCamera == camera) lastCamera = nullptr;
    cameras[slot].reset();
    freeSlots.push_back(slot);
    activeSlots.erase(found);
}

void CameraManager::Update() {
    const Window* window = Window::Instance();
    viewport[0] = 0;
    viewport[1] = 0;
    viewport[2] = window ? window->width : 0;
    viewport[3] = window ? window->height : 0;
    for (std::uint32_t slot : activeSlots) cameras[slot]->Update();
    lastCamera = nullptr;
}

}  // namespace Halvorn
