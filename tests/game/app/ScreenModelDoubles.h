// The main menu and the game UI as the screen handlers see them, answered from values the test
// sets, over a variable set the test owns.
#pragma once

#include <string>

#include "game/app/ScreenModels.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace GameAppTest {

// The main menu as the handler sees it, set by the test.
class MenuState : public TheGame::MainMenuModel {
public:
    explicit MenuState(SceneTools::SceneVariableManager& variables) : variables(variables) {}
    SceneTools::SceneVariableManager& Variables() override { return variables; }
    bool SkipMenus() const override { return false; }
    void Update() override {}
    void Create() override {}
    void Destroy() override {}
    bool IsCreated() const override { return created; }
    bool IsJustCreated() const override { return justCreated; }
    bool IsExtrasWindowOpen() const override { return extrasOpen; }

    SceneTools::SceneVariableManager& variables;
    bool created = true;
    bool justCreated = false;
    bool extrasOpen = false;
};

class UIState : public TheGame::GameUIModel {
public:
    explicit UIState(SceneTools::SceneVariableManager& variables) : variables(variables) {}
    SceneTools::SceneVariableManager& Variables() override { return variables; }
    void Update() override {}
    bool IsSceneStarted() const override { return true; }
    Halvorn::GUIWindow* CursorContainer() override { return nullptr; }
    bool IsCreditsWindowOpen() const override { return !Credits().empty(); }
    bool IsFinalCredits() const override { return Credits() == "final"; }
    const std::string& Credits() const { return *variables.GetVariable("_is_in_credits_wnd"); }

    SceneTools::SceneVariableManager& variables;
};

}  // namespace GameAppTest
