// The profile of a hidden-object adventure: the framework profile with two level records, "se"
// (the main game) and "ce" (the bonus game), the gameplay being played, the achievements and the
// saved states of scenes. Files in the profile folder beside the level folders:
//   _achievements.ffs   checksummed header "QNWPF" 100, then the achievement records
//   <name>.storage      a script storage
// Scene states are "<scene>.scf" files in the current level's folder.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "gametools/files/FileFormat.h"
#include "gametools/framework/ProfileBase.h"
#include "questengine/minigames/MiniGameStateKeeper.h"
#include "questengine/profile/ProfileHOGLevel.h"

namespace GameTools {
class ScriptStorage;
}
namespace SceneTools {
class SceneState;
}

namespace QuestEngine {

class AchievementManager;

class ProfileHOG : public GameFramework::ProfileBase, public MiniGameStateKeeper {
public:
    // The level whose record "ce" is; any other value plays "se".
    static constexpr std::uint32_t kBonusLevel = 1;

    ProfileHOG(const std::wstring& saveFolder, int mode, const std::wstring& name, bool restore);
    // Saves the scene states still held, then drops the achievements and both level records.
    ~ProfileHOG() override;

    // The framework's reset.
    void Reset(int mode) override { ResetProgress(mode); }
    // Mode 1 also clears the base's counters and flags. Resets both level records and replaces the
    // achievements by an empty set; no folder is touched. Data errors of the hint files are fatal.
    virtual void ResetProgress(int mode);
    // A new game of one gameplay: its folder is deleted, its record cleared, the profile saved.
    void ResetLevelSE();
    void ResetLevelCE();

    // The current level's folder, made when missing.
    std::wstring GetLevelFolder();
    ProfileHOGLevel& GetCurrentLevel();
    ProfileHOGLevel& GetLevelSE() { return m_levelSE; }
    ProfileHOGLevel& GetLevelCE() { return m_levelCE; }
    DialogState* GetDialogState() { return GetCurrentLevel().GetDialogState(); }

    // MiniGameStateKeeper: the current level's.
    HintSystem* GetMiniGameHintSystem() override { return GetCurrentLevel().GetHintSystem(); }
    void StoreMiniGameState(MiniGameBase& game) override { GetCurrentLevel().StoreMiniGameState(game); }
    void RestoreMiniGameState(MiniGameBase& game) override { GetCurrentLevel().RestoreMiniGameState(game); }

    // profile folder\<name>.storage. A name that is no file name is refused with a logged error.
    void SaveStorage(const std::string& name, GameTools::ScriptStorage& storage);
    void LoadStorage(const std::string& name, GameTools::ScriptStorage& storage);

    // The scene states. A scene name that is no file name is refused with a logged error.
    // Saves the player's state to the current level's "<name>.scf"; the state of a player whose
    // name holds "extra" saved while playing "se" goes to "ce"'s folder too.
    void SaveSceneState(SceneTools::ScenePlayer* player, const std::wstring& name) override;
    void LoadSceneState(SceneTools::ScenePlayer* player, const std::wstring& name) override;
    // Held in memory until FlushSceneStates.
    void StoreSceneState(SceneTools::ScenePlayer* player, const std::wstring& name) override;
    void RestoreSceneState(SceneTools::ScenePlayer* player, const std::wstring& name) override;
    void FlushSceneStates();
    void WriteStoredSceneStates() override { FlushSceneStates(); }

    // "_achievements.ffs", level "se", level "ce", then the base part.
    void Write(Halvorn::FileBinary& file) override;
    void Read(Halvorn::FileBinary& file) override;

    AchievementManager* GetAchievements() const { return m_achievements.get(); }
    std::wstring GetAchievementsPath() const;

    std::uint32_t currentLevel = 0;
    std::uint32_t gameplayCompleted = 0;

private:
    // The current level's "<name>.scf", or empty (with the error logged) for a name that is no file name.
    std::wstring SceneStatePath(const std::wstring& folder, const std::wstring& name) const;
    std::wstring StoragePath(const std::string& name) const;

    std::unique_ptr<AchievementManager> m_achievements;
    ProfileHOGLevel m_levelSE;
    ProfileHOGLevel m_levelCE;
    GameTools::FileFormat m_achievementsFormat;
    std::map<std::wstring, std::unique_ptr<SceneTools::SceneState>> m_sceneStates;
};

}  // namespace QuestEngine
