// The main menu: its scene "data\ui\main_menu_loaded_ce.xml" with the scene's own resource registry,
// and a full-screen video manager for cut-scenes over the menu. It is also the screen handlers' way
// to the application-wide scene variables, into which it publishes what the menu's scripts show: the
// pointer's position, the current profile's statistics, whether the menu was just rebuilt, and
// whether menus are skipped. A difficulty chosen in the menu goes into the current profile.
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
class SceneLayer;
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class Profile;
class ProfileManager;
class VideoManager;

class GameMainMenu {
public:
    static constexpr const char* kSceneFile = "data\\ui\\main_menu_loaded_ce.xml";
    static constexpr const char* kSkipMenusFile = "data\\ui\\skip_menus.txt";

    // None of these is owned; the sound library and the profile manager may be null. Builds the
    // menu at once.
    GameMainMenu(GUITools::GUITextTool* textTool, SceneTools::SceneVariableManager* variables,
                 GameTools::SoundLibrary* soundLibrary, ProfileManager* profileManager,
                 Halvorn::GUIWindow* parentWindow);
    virtual ~GameMainMenu();
    GameMainMenu(const GameMainMenu&) = delete;
    GameMainMenu& operator=(const GameMainMenu&) = delete;

    // Makes what is missing: the registry, the scene, the video window and manager.
    void Create();
    // Takes everything down; the flags stay.
    void Destroy();
    // Once a frame, first among the main menu handler's work.
    void Update();

    // Empty for a variable never set.
    std::string GetVariable(const std::string& name) const;
    // A path the menu scene lacks (or no scene) is fatal: "GUI: Cannot find layer '<path>'!".
    SceneTools::SceneLayer* GetLayer(const std::string& path) const;
    bool IsInExtrasWindow() const;

    SceneTools::SceneVariableManager* GetVariables() const { return m_variables; }
    SceneTools::ScenePlayer* GetScene() const { return m_scene.get(); }
    VideoManager* GetVideoManager() const { return m_videoManager.get(); }
    bool IsSkipMenus() const { return m_skipMenus; }
    bool IsJustBuilt() const { return m_justBuilt; }

private:
    void ApplyDifficultyChoice(Profile& profile);
    void PublishStatistics(Profile& profile);

    GameTools::SoundLibrary* m_soundLibrary;
    GUITools::GUITextTool* m_textTool;
    SceneTools::SceneVariableManager* m_variables;
    Halvorn::GUIWindow* m_parentWindow;
    std::unique_ptr<GameTools::DataKeeper> m_resources;
    std::unique_ptr<SceneTools::ScenePlayer> m_scene;
    ProfileManager* m_profileManager;
    Halvorn::GUIWindow* m_videoWindow = nullptr;  // owned through the GUI manager
    std::unique_ptr<VideoManager> m_videoManager;
    bool m_skipMenus = false;
    bool m_justBuilt = false;
    // What the scene's layers build their animations with; lives as long as the scene.
    SceneTools::SubAnimationContext m_animationContext;
};

}  // namespace TheGame
