// The small panel that shows a mini game's description: a scene of its own whose background slides
// into view and out again along a curve with a slight overshoot, a quarter of a second a slide.
#pragma once

#include <memory>

#include "scenetools/animations/SubAnimationContext.h"

namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace Halvorn {
class GUITextLabel;
class GUIWindow;
}  // namespace Halvorn

namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class MiniGameDescription {
public:
    static constexpr const char* kSceneFile = "data\\ingame_ui\\ui_minigame_description.xml";
    // Progress per second of a slide.
    static constexpr float kSlideSpeed = 4.0f;
    // The parent is hidden only once the slide out has ended.
    static constexpr float kHiddenProgress = 0.9999f;

    // Creates and starts the scene under `parentWindow`; each of its three layers is required.
    MiniGameDescription(Halvorn::GUIWindow* parentWindow, GameTools::DataKeeper* gameData, GUITools::GUITextTool* texts,
                        SceneTools::SceneVariableManager* variables, GameTools::SoundLibrary* soundLibrary);
    virtual ~MiniGameDescription();
    MiniGameDescription(const MiniGameDescription&) = delete;
    MiniGameDescription& operator=(const MiniGameDescription&) = delete;

    // Once a frame: the scene, then the slide by the timer manager's frame time.
    void Update();

    // The background's height at a slide progress: 0 in place (0), -100 hidden (1), about +5 at
    // 0.18 on the way.
    static float SlideOffset(float progress);

    float GetProgress() const { return m_progress; }
    Halvorn::GUIWindow& GetParentWindow() const { return *m_parentWindow; }
    Halvorn::GUIWindow& GetBackground() const { return *m_background; }
    Halvorn::GUITextLabel& GetText() const { return *m_text; }

    // Set by the game logic while the panel should be in view.
    bool shown = false;

private:
    GameTools::DataKeeper* m_gameData = nullptr;
    GameTools::SoundLibrary* m_soundLibrary = nullptr;
    // Lives as long as the scene, whose animations keep its address.
    SceneTools::SubAnimationContext m_animationContext;
    std::unique_ptr<SceneTools::ScenePlayer> m_scene;
    Halvorn::GUIWindow* m_parentWindow = nullptr;  // the scene's
    Halvorn::GUIWindow* m_background = nullptr;    // the scene's
    Halvorn::GUITextLabel* m_text = nullptr;       // the scene's
    float m_progress = 1.0f;
};

}  // namespace TheGame
