/*
 * Builds and removes the registry's two container windows: OnLoadStep makes the root and the scene
 * window under it at the scene depth, and destruction takes both away through the GUI manager,
 * child first.
 */
#include "screensaver/GameData.h"

#include <cmath>
#include <cstdint>

#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"

namespace ScenePlayer {

namespace {

constexpr float kSceneDepth = -250.1f;
constexpr float kDepthPerLayer = 0.01f;

// The pointer is always nulled, but the window is deleted only when a manager exists and its list
// held it.
void DestroyWindow(Halvorn::GUIWindow*& window) {
    if (!window) return;
    if (Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance()) {
        gui->RemoveTopWindow(window);
        if (gui->windows.Remove(window)) delete window;
    }
    window = nullptr;
}

}  // namespace

GameData::GameData() = default;

GameData::~GameData() { DestroyWindows(); }

void GameData::DestroyWindows() {
    DestroyWindow(sceneWindow);
    DestroyWindow(rootWindow);
}

bool GameData::OnLoadStep(int loadStep) {
    // The registry's own step, not the argument, is compared with kFinalStep; an argument of -1
    // builds the windows at any step.
    if (static_cast<int>(step) != kFinalStep && loadStep != -1) return false;
    Halvorn::GUIManager& gui = *Halvorn::GUIManager::Instance();
    rootWindow = gui.CreateContainerWindow(nullptr);
    sceneWindow = gui.CreateContainerWindow(rootWindow);
    // The layer that moves the window from its depth at creation to the scene's depth.
    const float z = sceneWindow->depth;
    // The distance is counted in layers and truncated, so a window made at depth -200 gets about
    // 5010 layers.
    sceneWindow->SetDepthLayer(static_cast<std::int32_t>(std::fabs(kSceneDepth - z) / kDepthPerLayer));
    return true;
}

}  // namespace ScenePlayer
