// The saved progress of one gameplay of a hidden-object adventure ("se", the main game, or "ce",
// the bonus game): a few values kept in the profile file's body, and state files in the level's own
// folder under the profile folder:
//   _inventory.ffs           u32 entry count; per entry a short string item name, u32 k and k short
//                            strings (open drop zones), u32 count; then u32 panel value, u8 panel flag
//   _hint_system_state.ffs   the main quest graph's state, then the alternative graph's
//   _variables.ffs           the level's variables as an "SVMSF" file
//   <scene>.sif              a hidden-object scene's progress
//   <mini game>\             a mini game's saved state
//   ho_alternative_state_<name>.hst
// All files are raw little-endian bytes without a header unless their format says otherwise, and
// each is written beside the old one and renamed over it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "questengine/hidden_objects/ProfileScene.h"
#include "questengine/subscreens/SubscreenManager.h"

namespace Halvorn {
class FileBinary;
}
namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

class HintSystem;
class HoAlternativeMinigame;
class HoAlternativeMinigameState;
class MiniGameBase;
class MiniGameStateBase;

struct InventoryEntryRecord {
    std::string itemName;
    // The item's drop zones not used yet.
    std::vector<std::string> openZones;
    std::uint32_t count = 0;
};

// Filled and read by the game's inventory panel.
struct InventoryContents {
    std::vector<InventoryEntryRecord> entries;
    std::uint32_t panelValue = 0;
    bool panelFlag = true;
};

struct DialogState {
    bool shown = false;
    bool secondFlag = false;
    std::string dialogName;
    std::uint32_t phraseIndex = 0;
};

// True for a name that may become a file name in a level or profile folder: not empty, not ".."
// and without a separator or drive. Names read from player files and scripts are checked.
bool IsSafeStateName(const std::wstring& name);
// True when the path names a readable file, not a folder.
bool IsStateFile(const std::wstring& path);

class ProfileHOGLevel {
public:
    static constexpr const wchar_t* kInventoryFile = L"_inventory.ffs";
    static constexpr const wchar_t* kHintSystemFile = L"_hint_system_state.ffs";
    static constexpr const wchar_t* kVariablesFile = L"_variables.ffs";

    // Nothing made yet: the profile's first reset creates the records.
    ProfileHOGLevel(const std::wstring& name, const std::wstring& profileFolder);
    ~ProfileHOGLevel();
    ProfileHOGLevel(const ProfileHOGLevel&) = delete;
    ProfileHOGLevel& operator=(const ProfileHOGLevel&) = delete;

    // Clears the values, inventory, variables, subscreen and dialog states and re-creates the hint
    // system; the scenes, mini-game states and folder stay.
    void Reset();
    // A new game: deletes `folder` with all its files and clears the record but its dialog state and
    // pending alternative state.
    void ResetForNewGame(const std::wstring& folder);
    // Data errors of the hint files are fatal reports and leave here untouched.
    void CreateHintSystem();

    ProfileScene* FindSceneProfile(const std::string& sceneName);
    // The scene's profile, made with one empty stage when the level has none.
    ProfileScene* GetSceneProfile(const std::string& sceneName);
    // folder\<scene>.sif; a scene whose name is no file name is refused with a logged error.
    void SaveSceneProgress(const ProfileScene& scene);
    void LoadSceneProgress(ProfileScene& scene);

    void StoreMiniGameState(MiniGameBase& game);
    void RestoreMiniGameState(MiniGameBase& game);
    // Each kept state into folder\<mini game name>.
    void SaveMiniGameStates();
    // Kept until the record is written; a second save replaces the first.
    void SaveHoAlternativeState(HoAlternativeMinigame& game, const std::wstring& name);
    void LoadHoAlternativeState(HoAlternativeMinigame& game, const std::wstring& name);

    // A failed write is logged and keeps the old file; an unreadable or damaged inventory reads as
    // an empty one.
    void SaveInventory();
    void LoadInventory();
    // A failed write or read of the hint-system state is logged; the quests keep their flags.
    void SaveHintSystemState();
    void LoadHintSystemState();
    // A failed write is logged and keeps the old file. A missing file changes nothing; a damaged one
    // is a FileError to the caller.
    void SaveVariables();
    void LoadVariables();

    // The level part of the profile file's body, and the level's files.
    void Write(Halvorn::FileBinary& file);
    void Read(Halvorn::FileBinary& file);

    const std::wstring& GetFolder() const { return m_folder; }
    const std::wstring& GetName() const { return m_name; }
    std::wstring GetFilePath(const std::wstring& fileName) const;
    SceneTools::SceneVariableManager* GetVariables() const { return m_variables.get(); }
    HintSystem* GetHintSystem() const { return m_hintSystem.get(); }
    InventoryContents* GetInventory() const { return m_inventory.get(); }
    SubscreenManagerState* GetSubscreenStateA() const { return m_subscreenA.get(); }
    SubscreenManagerState* GetSubscreenStateB() const { return m_subscreenB.get(); }
    DialogState* GetDialogState() const { return m_dialog.get(); }
    const std::vector<std::unique_ptr<ProfileScene>>& GetScenes() const { return m_scenes; }
    const std::map<std::string, std::unique_ptr<MiniGameStateBase>>& GetMiniGameStates() const {
        return m_miniGameStates;
    }

    std::int32_t locationFirst = 0;
    std::int32_t locationSecond = 0;
    float valueA = 0.0f;
    std::uint32_t valueB = 0;
    float gameTime = 0.0f;
    bool completed = false;

private:
    struct PendingAlternativeState {
        std::unique_ptr<HoAlternativeMinigameState> state;
        std::wstring path;
    };

    std::wstring AlternativeStatePath(const std::wstring& name) const;

    std::wstring m_folder;
    std::wstring m_name;
    std::unique_ptr<InventoryContents> m_inventory;
    std::unique_ptr<SceneTools::SceneVariableManager> m_variables;
    std::unique_ptr<SubscreenManagerState> m_subscreenA;
    std::unique_ptr<SubscreenManagerState> m_subscreenB;
    std::unique_ptr<PendingAlternativeState> m_pendingAlternative;
    // Built from the variables: destroyed before them.
    std::unique_ptr<HintSystem> m_hintSystem;
    std::unique_ptr<DialogState> m_dialog;
    std::map<std::string, std::unique_ptr<MiniGameStateBase>> m_miniGameStates;
    std::vector<std::unique_ptr<ProfileScene>> m_scenes;
};

}  // namespace QuestEngine
