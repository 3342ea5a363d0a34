#include "game/app/StandInScreens.h"

#include "engine/core/files/FileManager.h"
#include "gametools/framework/ProfileBase.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

// A profile without scenes: the framework's file and nothing of its own.
class StandInProfile : public GameFramework::ProfileBase {
public:
    using ProfileBase::ProfileBase;
    void SaveSceneState(SceneTools::ScenePlayer*, const std::wstring&) override {}
    void LoadSceneState(SceneTools::ScenePlayer*, const std::wstring&) override {}
    void StoreSceneState(SceneTools::ScenePlayer*, const std::wstring&) override {}
    void RestoreSceneState(SceneTools::ScenePlayer*, const std::wstring&) override {}
    void WriteStoredSceneStates() override {}
};

}  // namespace

StandInMainMenu::StandInMainMenu(SceneTools::SceneVariableManager& variables)
    : m_variables(variables), m_skipMenus(Halvorn::FileManager::Instance()->FileExists("data\\ui\\skip_menus.txt")) {
    m_variables.SetVariable("_engine_skip_menus", m_skipMenus ? "1" : "0");
}

StandInGameUI::StandInGameUI(SceneTools::SceneVariableManager& variables) : m_variables(variables) {
    m_variables.BindVariable("_is_in_credits_wnd", m_inCredits);
}

std::unique_ptr<GameFramework::StageRecord> StandInLevelManager::CreateStage() {
    return std::make_unique<GameFramework::StageRecord>();
}

std::unique_ptr<GameFramework::LevelRecord> StandInLevelManager::CreateLevel() {
    return std::make_unique<GameFramework::LevelRecord>();
}

std::unique_ptr<GameFramework::ProfileBase> StandInProfileManager::CreateProfile(int mode, const std::wstring& name,
                                                                                 bool restore) {
    return std::make_unique<StandInProfile>(GetSaveFolder(), mode, name, restore);
}

}  // namespace TheGame
