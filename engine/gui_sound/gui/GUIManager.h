// The engine singleton of the GUI.
#pragma once

#include "engine/core/base/GlobalPointerHolder.h"

namespace Halvorn {

class Camera;

class GUIManager : public GlobalPointerHolder<GUIManager> {
public:
    GUIManager() = default;
    virtual ~GUIManager() = default;
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    Camera* camera = nullptr;  // the GUI camera
};

}  // namespace Halvorn
