// The application's GUI scene "data\ui\gui_loaded.xml", loaded for the whole run. Its layers give the
// other screens fixed places for their windows: a container under each of five layers (the game
// logic's bottom and upper panels, the cursor, the main menu's bottom, the credits). It also copies a
// difficulty chosen in the scene into the current profile, moves the in-game menu buttons out and
// back, and asks and ends the credits window.
#pragma once

#include <memory>
#include <string>

#include "scenetools/animations/SubAnimationContext.h"

namespace Halvorn {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class ProfileManager;

class GUIGameUI {
public:
    static constexpr const char* kSceneFile = "data\\ui\\gui_loaded.xml";

    // None of these is owned; the sound library, the text table and the profile manager may be
    // null. A scene that cannot be loaded, or that lacks a container's layer, is fatal.
    GUIGameUI(GameTools::SoundLibrary* soundLibrary, GUITools::GUITextTool* textTool,
              SceneTools::SceneVariableManager* variables, ProfileManager* profileManager,
              GameTools::DataKeeper* resources);
    virtual ~GUIGameUI();
    GUIGameUI(const GUIGameUI&) = delete;
    GUIGameUI& operator=(const GUIGameUI&) = delete;

    // Once a frame: the scene, then a difficulty choice the scene asked to keep.
    void Update();
    // The window of the scene's layer at that path; a path the scene lacks is fatal:
    // "GUI: Cannot find layer '<path>'!".
    Halvorn::GUIWindow* GetLayerWindow(const std::string& name) const;
    // Moves the in-game menu buttons out (true) or back (false), every call.
    void SetMenuButtonsEnabled(bool moveOut);
    bool AreMenuButtonsAvailable() const { return m_menuButtonsAvailable; }
    bool IsInCreditsWindow() const;
    // Exactly "final".
    bool IsCreditsFinal() const;
    void CloseCredits();

    SceneTools::ScenePlayer* GetScene() const { return m_scene.get(); }
    bool IsSceneCreated() const { return m_sceneCreated; }
    bool IsSceneStarted() const { return m_sceneStarted; }

    // Containers for the other screens' windows, owned through the GUI manager.
    Halvorn::GUIWindow* windowGameLogicBottom = nullptr;
    Halvorn::GUIWindow* windowGameLogicUpper = nullptr;
    Halvorn::GUIWindow* windowCursor = nullptr;
    Halvorn::GUIWindow* windowMainMenuBottom = nullptr;
    Halvorn::GUIWindow* windowCredits = nullptr;

private:
    void CreateContainers();
    void KeepDifficultyChoice();
    // What the destructor does; also undoes a constructor that fails.
    void Release();

    GameTools::SoundLibrary* m_soundLibrary;
    GUITools::GUITextTool* m_textTool;
    SceneTools::SceneVariableManager* m_variables;
    ProfileManager* m_profileManager;
    GameTools::DataKeeper* m_resources;
    Halvorn::GUIWindow* m_rootWindow = nullptr;  // owned through the GUI manager
    bool m_menuButtonsAvailable = true;
    std::unique_ptr<SceneTools::ScenePlayer> m_scene;
    bool m_sceneCreated = false;
    bool m_sceneStarted = false;
    // What the scene's layers build their animations with; lives as long as the scene.
    SceneTools::SubAnimationContext m_animationContext;
};

}  // namespace TheGame
