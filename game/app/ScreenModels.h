// What the screen handlers ask of the main-menu model and the game UI. The handlers see these two
// only through the questions below, so that each model keeps its scenes to itself.
#pragma once

namespace Halvorn {
class GUIWindow;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class MainMenuModel {
public:
    MainMenuModel() = default;
    virtual ~MainMenuModel() = default;
    MainMenuModel(const MainMenuModel&) = delete;
    MainMenuModel& operator=(const MainMenuModel&) = delete;

    // The application-wide variables, which the model hands on.
    virtual SceneTools::SceneVariableManager& Variables() = 0;
    // "data\ui\skip_menus.txt" exists.
    virtual bool SkipMenus() const = 0;
    virtual void Update() = 0;
    virtual void Create() = 0;
    virtual void Destroy() = 0;
    // The menu's scene is built.
    virtual bool IsCreated() const = 0;
    // The menu was built in this frame.
    virtual bool IsJustCreated() const = 0;
    virtual bool IsExtrasWindowOpen() const = 0;
};

class GameUIModel {
public:
    GameUIModel() = default;
    virtual ~GameUIModel() = default;
    GameUIModel(const GameUIModel&) = delete;
    GameUIModel& operator=(const GameUIModel&) = delete;

    // The variables its scene looks up, which include the application-wide ones.
    virtual SceneTools::SceneVariableManager& Variables() = 0;
    virtual void Update() = 0;
    virtual bool IsSceneStarted() const = 0;
    // The window the game cursor lives in; null puts it at the top.
    virtual Halvorn::GUIWindow* CursorContainer() = 0;
    // "_is_in_credits_wnd" is not empty.
    virtual bool IsCreditsWindowOpen() const = 0;
    // "_is_in_credits_wnd" is "final".
    virtual bool IsFinalCredits() const = 0;
};

}  // namespace TheGame

namespace TheGame {

// What the game-logic handlers put into the game's HUD and game-logic-data slots; the game deletes
// whatever they hold when it goes.
class PlaySlotObject {
public:
    PlaySlotObject() = default;
    virtual ~PlaySlotObject() = default;
    PlaySlotObject(const PlaySlotObject&) = delete;
    PlaySlotObject& operator=(const PlaySlotObject&) = delete;
};

}  // namespace TheGame
