// A player's saved game: the hidden-object profile with the game's own part of the ".upf" body
// (difficulty, record store, collected puzzle pieces, the puzzle's state, the imp's name), the
// in-game interface's scene states ("_ui_se.ffs" / "_ui_ce.ffs" and the hidden-object list states)
// and the variables shared between the two gameplays ("data\levels\cross_gameplay_vars.xml").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/app/DifficultySettings.h"
#include "game/app/ExtrasPuzzle.h"
#include "game/app/ProfileRecordStore.h"
#include "questengine/profile/ProfileHOG.h"

namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class Profile : public QuestEngine::ProfileHOG {
public:
    static constexpr const char* kCrossGameplayFile = "data\\levels\\cross_gameplay_vars.xml";
    static constexpr const char* kCrossGameplayMark = "__cross_gameplay_variables_init";

    // As ProfileHOG's; the difficulty settings are set by ResetProgress.
    Profile(const std::wstring& saveFolder, int mode, const std::wstring& name, bool restore);
    ~Profile() override;

    // ProfileHOG's reset, then the difficulty defaults and an empty record store.
    void ResetProgress(int mode) override;

    // The game's part of the body, then ProfileHOG's. Write first hands the shared variables on
    // (SyncCrossGameplayVariables). A damaged body is a FileError, so the framework tries the backup.
    void Write(Halvorn::FileBinary& file) override;
    void Read(Halvorn::FileBinary& file) override;
    // The game's part alone, from the difficulty settings to the completed mark.
    void WriteGameBody(Halvorn::FileBinary& file);
    void ReadGameBody(Halvorn::FileBinary& file);

    // The in-game panel's scene state, "_ui_ce.ffs" in the bonus gameplay, else "_ui_se.ffs".
    void SaveUIState(SceneTools::ScenePlayer* player);
    void LoadUIState(SceneTools::ScenePlayer* player);
    // A hidden-object list's state: list name + "_gld_ce_" (bonus) or "_gdl_se_" (main) + number +
    // ".ffs"; both infixes are the names on disk.
    void SaveHoListState(const std::string& listName, unsigned number, SceneTools::ScenePlayer* player);
    void LoadHoListState(const std::string& listName, unsigned number, SceneTools::ScenePlayer* player);
    std::wstring HoListStateName(const std::string& listName, unsigned number) const;

    // The location of the current gameplay's level record, written only when it differs.
    void SetCurrentLocation(std::int32_t first, std::int32_t second);

    // The first save in a gameplay takes the listed variables from the other gameplay and marks its
    // set; later saves hand them on to the other gameplay.
    void SyncCrossGameplayVariables();
    // Writes the application-wide value of every shared variable (empty when unset) into the
    // current gameplay's own variables.
    void CopyCrossGameplayVariables(const SceneTools::SceneVariableManager& applicationVariables);
    // The "name" of every child of the file's root; none when the file is missing or unreadable
    // (logged).
    static std::vector<std::string> CrossGameplayVariableNames();

    bool IsBonusGameplay() const { return currentLevel == kBonusLevel; }

    DifficultySettings difficulty;
    bool flagA = true;
    std::uint32_t valueB = 0;
    std::string nameC;
    // Set when the player confirms the imp's name; the wallpaper composer shows it.
    std::wstring impName;

    ProfileRecordStore& GetRecordStore() { return *m_recordStore; }
    ExtrasPuzzle::CollectorState& GetCollectorState() { return *m_collectorState; }
    ExtrasPuzzle::State& GetPuzzleState() { return *m_puzzleState; }

private:
    std::unique_ptr<ProfileRecordStore> m_recordStore;
    std::unique_ptr<ExtrasPuzzle::CollectorState> m_collectorState;
    std::unique_ptr<ExtrasPuzzle::State> m_puzzleState;
};

// The difficulty mode as decimal text, "-1" when none has been chosen.
std::string DifficultyModeText(const Profile& profile);

}  // namespace TheGame
