#include "game/app/StandInScreens.h"

#include "engine/core/files/FileManager.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

StandInMainMenu::StandInMainMenu(SceneTools::SceneVariableManager& variables)
    : m_variables(variables), m_skipMenus(Halvorn::FileManager::Instance()->FileExists("data\\ui\\skip_menus.txt")) {
    m_variables.SetVariable("_engine_skip_menus", m_skipMenus ? "1" : "0");
}

StandInGameUI::StandInGameUI(SceneTools::SceneVariableManager& variables) : m_variables(variables) {
    // The credits queries dereference m_inCredits, so it is bound here before either of them can
    // run.
    m_variables.BindVariable("_is_in_credits_wnd", m_inCredits);
}

}  // namespace TheGame
