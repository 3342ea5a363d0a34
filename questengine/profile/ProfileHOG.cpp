/*
 * Keeps two level records under the state folder and picks one by currentLevel. Storage paths are
 * checked and placed in the profile folder, while scene-state paths are checked and placed in the
 * chosen level's folder. Scene states either go straight to file or are held in m_sceneStates
 * until FlushSceneStates, which the destructor also calls. Write and Read handle the achievements
 * in their own file, then "se", "ce" and the base body in one fixed order that both must keep.
 */
#include "questengine/profile/ProfileHOG.h"

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/script/ScriptStorage.h"
#include "questengine/achievements/AchievementManager.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/state/SceneState.h"

namespace QuestEngine {

// The level records get the fixed subfolders "se" and "ce" of the state folder. The achievements
// stay null until ResetProgress, and Write and Read skip them while null.
ProfileHOG::ProfileHOG(const std::wstring& saveFolder, int mode, const std::wstring& name, bool restore)
    : ProfileBase(saveFolder, mode, name, restore),
      m_levelSE(L"se", GetStateFolder()),
      m_levelCE(L"ce", GetStateFolder()),
      m_achievementsFormat(AchievementManager::kMagic, AchievementManager::kVersion, true) {}

ProfileHOG::~ProfileHOG() {
    // Runs while the level records still exist, since the flush writes into the current level's
    // folder.
    FlushSceneStates();
    // m_achievements is declared first and would otherwise be destroyed last; resetting here drops
    // it before the other members.
    m_achievements.reset();
}

void ProfileHOG::ResetProgress(int mode) {
    ProfileBase::Reset(mode);
    m_levelSE.Reset();
    m_levelCE.Reset();
    m_achievements = std::make_unique<AchievementManager>();
}

void ProfileHOG::ResetLevelSE() {
    m_levelSE.ResetForNewGame(Halvorn::JoinPath(GetStateFolder(), L"se"));
    Save();
}

void ProfileHOG::ResetLevelCE() {
    m_levelCE.ResetForNewGame(Halvorn::JoinPath(GetStateFolder(), L"ce"));
    Save();
}

// Example: currentLevel 1 selects "ce"; 0 or 2 select "se".
ProfileHOGLevel& ProfileHOG::GetCurrentLevel() { return currentLevel == kBonusLevel ? m_levelCE : m_levelSE; }

std::wstring ProfileHOG::GetLevelFolder() {
    const std::wstring folder = GetCurrentLevel().GetFolder();
    if (!Halvorn::IsFolder(folder)) {
        // Makes the folders leading to a path inside the level folder, which takes in the folder
        // itself; CreateFolder is a second try when that left it missing.
        Halvorn::CreateFolderPath(Halvorn::JoinPath(folder, L"x"));
        if (!Halvorn::IsFolder(folder)) Halvorn::CreateFolder(folder);
    }
    return folder;
}

std::wstring ProfileHOG::StoragePath(const std::string& name) const {
    const std::wstring wide = Halvorn::ToWide(name);
    // The empty path tells SaveStorage and LoadStorage to do nothing.
    if (!IsSafeStateName(wide)) {
        Halvorn::LogError(L"Storage name '" + wide + L"' is no file name");
        return std::wstring();
    }
    return Halvorn::JoinPath(GetStateFolder(), wide + L".storage");
}

void ProfileHOG::SaveStorage(const std::string& name, GameTools::ScriptStorage& storage) {
    const std::wstring path = StoragePath(name);
    if (!path.empty()) storage.SaveToFile(path);
}

void ProfileHOG::LoadStorage(const std::string& name, GameTools::ScriptStorage& storage) {
    const std::wstring path = StoragePath(name);
    if (!path.empty()) storage.LoadFromFile(path);
}

std::wstring ProfileHOG::SceneStatePath(const std::wstring& folder, const std::wstring& name) const {
    if (!IsSafeStateName(name)) {
        Halvorn::LogError(L"Scene state name '" + name + L"' is no file name");
        return std::wstring();
    }
    return Halvorn::JoinPath(folder, name + L".scf");
}

void ProfileHOG::SaveSceneState(SceneTools::ScenePlayer* player, const std::wstring& name) {
    const std::wstring path = SceneStatePath(GetCurrentLevel().GetFolder(), name);
    if (path.empty()) return;
    std::unique_ptr<SceneTools::SceneState> state = player->CreateState();
    player->SaveState(*state);
    state->Save(path);
    // Example: a player named "room_extra" saving "hall" at level 0 writes se\hall.scf and then
    // ce\hall.scf; the second path cannot be empty because the name already passed the check.
    if (player->GetName().find("extra") != std::string::npos && currentLevel == 0)
        state->Save(SceneStatePath(m_levelCE.GetFolder(), name));
}

void ProfileHOG::LoadSceneState(SceneTools::ScenePlayer* player, const std::wstring& name) {
    const std::wstring path = SceneStatePath(GetCurrentLevel().GetFolder(), name);
    if (path.empty() || !IsStateFile(path)) return;
    std::unique_ptr<SceneTools::SceneState> state = player->CreateState();
    state->Load(path);
    player->LoadState(*state);
}

void ProfileHOG::StoreSceneState(SceneTools::ScenePlayer* player, const std::wstring& name) {
    if (!IsSafeStateName(name)) {
        Halvorn::LogError(L"Scene state name '" + name + L"' is no file name");
        return;
    }
    // Every name kept in m_sceneStates has passed this check, which is why FlushSceneStates builds
    // its paths without one.
    auto& state = m_sceneStates[name];
    if (!state) state = player->CreateState();
    player->SaveState(*state);
}

void ProfileHOG::RestoreSceneState(SceneTools::ScenePlayer* player, const std::wstring& name) {
    const std::wstring path = SceneStatePath(GetCurrentLevel().GetFolder(), name);
    if (path.empty()) return;
    auto& state = m_sceneStates[name];
    if (state) {
        player->LoadState(*state);
        return;
    }
    // The new state is kept even when no file exists, so a later restore of this name uses it from
    // memory.
    state = player->CreateState();
    if (!IsStateFile(path)) return;
    state->Load(path);
    player->LoadState(*state);
}

void ProfileHOG::FlushSceneStates() {
    const std::wstring folder = GetCurrentLevel().GetFolder();
    // Writes into whichever level is current at flush time, then empties the map so later restores
    // read files again.
    for (const auto& [name, state] : m_sceneStates) state->Save(Halvorn::JoinPath(folder, name + L".scf"));
    m_sceneStates.clear();
}

std::wstring ProfileHOG::GetAchievementsPath() const {
    return Halvorn::JoinPath(GetStateFolder(), AchievementManager::kFileName);
}

void ProfileHOG::Write(Halvorn::FileBinary& file) {
    // Achievements go to their own file, replaced as a whole, before the level records and base
    // body go into the profile file.
    if (m_achievements)
        m_achievementsFormat.WriteReplacing(GetAchievementsPath(),
                                            [&](Halvorn::FileBinary& out) { m_achievements->Save(out); });
    m_levelSE.Write(file);
    m_levelCE.Write(file);
    ProfileBase::Write(file);
}

void ProfileHOG::Read(Halvorn::FileBinary& file) {
    if (m_achievements) m_achievements->Load(*m_achievementsFormat.Open(GetAchievementsPath(), 0));
    // Same order as Write: "se", "ce", then the base part.
    m_levelSE.Read(file);
    m_levelCE.Read(file);
    ProfileBase::Read(file);
}

}  // namespace QuestEngine
