// The screens the game runs with until their own models exist: a main menu and a game UI without
// scenes. They keep the variables of the handlers' chain as the real models do.
#pragma once

#include <memory>
#include <string>

#include "game/app/ScreenModels.h"

namespace TheGame {

class StandInMainMenu : public MainMenuModel {
public:
    // Sets "_engine_skip_menus"; the menu counts as built, as the real one is built at start.
    explicit StandInMainMenu(SceneTools::SceneVariableManager& variables);

    SceneTools::SceneVariableManager& Variables() override { return m_variables; }
    bool SkipMenus() const override { return m_skipMenus; }
    void Update() override { m_justCreated = false; }
    void Create() override { m_created = m_justCreated = true; }
    void Destroy() override { m_created = false; }
    bool IsCreated() const override { return m_created; }
    bool IsJustCreated() const override { return m_justCreated; }
    bool IsExtrasWindowOpen() const override { return false; }

private:
    SceneTools::SceneVariableManager& m_variables;
    bool m_skipMenus = false;
    bool m_created = true;
    bool m_justCreated = false;
};

class StandInGameUI : public GameUIModel {
public:
    explicit StandInGameUI(SceneTools::SceneVariableManager& variables);

    SceneTools::SceneVariableManager& Variables() override { return m_variables; }
    void Update() override {}
    bool IsSceneStarted() const override { return true; }
    Halvorn::GUIWindow* CursorContainer() override { return nullptr; }
    bool IsCreditsWindowOpen() const override { return !m_inCredits->empty(); }
    bool IsFinalCredits() const override { return *m_inCredits == "final"; }

private:
    SceneTools::SceneVariableManager& m_variables;
    const std::string* m_inCredits = nullptr;  // "_is_in_credits_wnd"
};

}  // namespace TheGame
