/*
 * Holds the ambient colour and the light pool. Update pushes the ambient colour to the render
 * system when it differs or states are forced, then refreshes each active light.
 */
#include "engine/render/light/LightManager.h"

#include "engine/render/device/RenderSystem.h"
#include "engine/render/light/Light.h"

namespace Halvorn {

LightManager::~LightManager() {
    for (std::uint32_t slot : activeSlots) lights[slot].reset();
    freeSlots.clear();
    activeSlots.clear();
    lights.clear();
}

void LightManager::Update() {
    RenderSystem* renderSystem = RenderSystem::Instance();
    // forceStates sends the colour even when it is unchanged.
    if (renderSystem->forceStates || renderSystem->ambientColor != ambientColor) {
        renderSystem->ambientColor = ambientColor;
        renderSystem->UpdateAmbientColor();
    }
    for (std::uint32_t slot : activeSlots) lights[slot]->Refresh();
}

void LightManager::SetLighting(bool enable) { RenderSystem::Instance()->SetLighting(enable); }

}  // namespace Halvorn
