// The camera that draws in GUI units: the GUI's own, or the default camera when there is no GUI
// (effects that fly over the interface use it).
#pragma once

#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/camera/CameraManager.h"

namespace Halvorn {

inline Camera* GUICameraOrDefault() {
    if (const GUIManager* gui = GUIManager::Instance())
        if (gui->camera) return gui->camera;
    const CameraManager* cameras = CameraManager::Instance();
    return cameras ? cameras->GetDefaultCamera() : nullptr;
}

}  // namespace Halvorn
