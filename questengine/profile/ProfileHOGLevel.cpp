/*
 * Saves and loads one gameplay's progress. A fixed-order block of values goes in the profile
 * file's body, and state files in the level folder hold the inventory, hint-system flags,
 * variables, scene progress and mini-game states. Write writes the body and then the side files;
 * Read reads the body in the same order and then loads the side files, so the two must change
 * together. Mini-game and alternative states are held in memory and reach disk only from Write or
 * SaveMiniGameStates. Names that become file names pass IsSafeStateName first, and record counts
 * are checked against the bytes left before anything is resized.
 */
#include "questengine/profile/ProfileHOGLevel.h"

#include <cstring>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "questengine/files/StateFile.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGameStateBase.h"
#include "questengine/quests/QuestGraph.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "scenetools/variables/SceneVariableManagerState.h"

namespace QuestEngine {

using Halvorn::FileBinary;
using Halvorn::FileError;

namespace {

// The least an inventory entry and a short string take: a name, the zone count and the count; a
// length byte and the closing zero.
constexpr std::uint64_t kMinShortStringBytes = 2;
// 10 bytes: the item name's two, then four each for the zone count and the item count.
constexpr std::uint64_t kMinEntryBytes = kMinShortStringBytes + 4 + 4;

std::uint32_t ReadU32(FileBinary& file) {
    std::uint32_t value = 0;
    file.Read(&value, 4, 1);
    return value;
}

void WriteU32(FileBinary& file, std::uint32_t value) { file.Write(&value, 4, 1); }

float ReadFloat(FileBinary& file) {
    float value = 0.0f;
    file.Read(&value, 4, 1);
    return value;
}

void WriteFloat(FileBinary& file, float value) { file.Write(&value, 4, 1); }

// A count of records of at least `minBytes` each that the bytes left can hold.
std::uint32_t ReadCount(FileBinary& file, std::uint64_t minBytes) {
    const std::uint32_t count = ReadU32(file);
    // The product is taken in 64 bits so it cannot wrap. Example: a count of 1000 entries needs at
    // least 10000 bytes; with 600 left the read throws instead of resizing a vector to 1000.
    if (static_cast<std::uint64_t>(count) * minBytes > file.BytesLeft())
        throw FileError(L"Failed to read " + Halvorn::UIntToWString(count) + L" records from '" + file.GetName() +
                        L"' file");
    return count;
}

std::string ReadText(FileBinary& file) {
    std::string text;
    Halvorn::ReadShortString(file, text);
    return text;
}

// Field order matches ReadSubscreenState: two short strings, then x and y.
void WriteSubscreenState(FileBinary& file, const SubscreenManagerState& state) {
    Halvorn::WriteShortString(file, state.currentName);
    Halvorn::WriteShortString(file, state.parentName);
    WriteFloat(file, state.positionX);
    WriteFloat(file, state.positionY);
}

void ReadSubscreenState(FileBinary& file, SubscreenManagerState& state) {
    state.currentName = ReadText(file);
    state.parentName = ReadText(file);
    state.positionX = ReadFloat(file);
    state.positionY = ReadFloat(file);
}

}  // namespace

bool IsStateFile(const std::wstring& path) {
    if (Halvorn::IsFolder(path)) return false;
    // Opening is the test and the opened file is dropped at once; only FileError counts as not a
    // state file, so other exceptions reach the caller.
    try {
        OpenStateFile(path);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

bool IsSafeStateName(const std::wstring& name) {
    // Example: "hall" and "a.b" pass; "", "..", "x/y" and "c:hall" fail.
    if (name.empty() || name == L"." || name == L"..") return false;
    if (name.find_first_of(L"\\/:") != std::wstring::npos) return false;
    return true;
}

ProfileHOGLevel::ProfileHOGLevel(const std::wstring& name, const std::wstring& profileFolder)
    : m_folder(Halvorn::JoinPath(profileFolder, name)), m_name(name) {}

ProfileHOGLevel::~ProfileHOGLevel() = default;

std::wstring ProfileHOGLevel::GetFilePath(const std::wstring& fileName) const {
    return Halvorn::JoinPath(m_folder, fileName);
}

void ProfileHOGLevel::Reset() {
    gameTime = 0.0f;
    valueA = 1.0f;
    m_inventory = std::make_unique<InventoryContents>();
    // The hint system is dropped before the variables are replaced and rebuilt after them, because
    // it is built from the variable manager's pointer.
    m_hintSystem.reset();
    m_variables = std::make_unique<SceneTools::SceneVariableManager>();
    m_subscreenA = std::make_unique<SubscreenManagerState>();
    m_subscreenB = std::make_unique<SubscreenManagerState>();
    CreateHintSystem();
    locationFirst = 0;
    locationSecond = 0;
    completed = false;
    m_dialog = std::make_unique<DialogState>();
}

void ProfileHOGLevel::ResetForNewGame(const std::wstring& folder) {
    m_inventory = std::make_unique<InventoryContents>();
    // Deletes the folder passed in; ProfileHOG passes the state folder joined with this level's
    // name.
    Halvorn::DeleteFolderTree(folder);
    valueA = 1.0f;
    locationFirst = 0;
    locationSecond = 0;
    // valueB is cleared here but not by Reset.
    valueB = 0;
    gameTime = 0.0f;
    // Same order as Reset: the old hint system is gone before the variables change, and the new
    // one is built on the new manager.
    m_hintSystem.reset();
    m_variables = std::make_unique<SceneTools::SceneVariableManager>();
    CreateHintSystem();
    m_subscreenA = std::make_unique<SubscreenManagerState>();
    m_subscreenB = std::make_unique<SubscreenManagerState>();
    m_scenes.clear();
    // Unlike Reset, this also drops the scene profiles and held mini-game states.
    m_miniGameStates.clear();
    completed = false;
}

void ProfileHOGLevel::CreateHintSystem() {
    const std::string name = Halvorn::ToNarrow(m_name);
    m_hintSystem.reset();
    // For level "se" the files are data\hint_system\navigation_se.xml, quest_se.xml and
    // quest_specialty_se.xml.
    m_hintSystem = std::make_unique<HintSystem>(HintSystemFiles{
        m_variables.get(), "data\\hint_system\\navigation_" + name + ".xml",
        "data\\hint_system\\quest_" + name + ".xml", "data\\hint_system\\quest_specialty_" + name + ".xml"});
}

ProfileScene* ProfileHOGLevel::FindSceneProfile(const std::string& sceneName) {
    // Linear search; the first scene with that name wins.
    for (const auto& scene : m_scenes)
        if (scene->name == sceneName) return scene.get();
    return nullptr;
}

ProfileScene* ProfileHOGLevel::GetSceneProfile(const std::string& sceneName) {
    if (ProfileScene* scene = FindSceneProfile(sceneName)) return scene;
    // The name is not checked here; the file-name check happens when progress is saved or loaded.
    m_scenes.push_back(std::make_unique<ProfileScene>(sceneName));
    return m_scenes.back().get();
}

void ProfileHOGLevel::SaveSceneProgress(const ProfileScene& scene) {
    const std::wstring name = Halvorn::ToWide(scene.name);
    if (!IsSafeStateName(name)) {
        Halvorn::LogError(L"Scene name '" + name + L"' is no file name");
        return;
    }
    scene.WriteFile(GetFilePath(name + L".sif"));
}

void ProfileHOGLevel::LoadSceneProgress(ProfileScene& scene) {
    const std::wstring name = Halvorn::ToWide(scene.name);
    if (!IsSafeStateName(name)) {
        Halvorn::LogError(L"Scene name '" + name + L"' is no file name");
        return;
    }
    scene.ReadFile(GetFilePath(name + L".sif"));
}

void ProfileHOGLevel::StoreMiniGameState(MiniGameBase& game) {
    // One state per game name: the first store creates it, and later stores overwrite it in place.
    auto& state = m_miniGameStates[game.GetName()];
    if (!state) state = game.CreateState();
    game.SaveState(*state);
}

void ProfileHOGLevel::RestoreMiniGameState(MiniGameBase& game) {
    const auto found = m_miniGameStates.find(game.GetName());
    // A state held in memory wins over the folder on disk.
    if (found != m_miniGameStates.end()) {
        game.LoadState(*found->second);
        return;
    }
    const std::wstring folder = GetFilePath(Halvorn::ToWide(game.GetName()));
    // Without the folder <level folder>\<game name> there is no saved state, and the game is left
    // as it is.
    if (!Halvorn::IsFolder(folder)) return;
    // The state starts as the game stands, so a missing or damaged file (logged by the state) gives
    // the game back its fresh values, such as being skippable, instead of all-false ones.
    std::unique_ptr<MiniGameStateBase> state = game.CreateState();
    game.SaveState(*state);
    state->Load(folder);
    game.LoadState(*state);
    // Kept so the next restore of this game skips the disk and SaveMiniGameStates writes it back.
    m_miniGameStates[game.GetName()] = std::move(state);
}

void ProfileHOGLevel::SaveMiniGameStates() {
    // Writes each held state to its folder; the map is not cleared.
    for (const auto& [name, state] : m_miniGameStates) state->Save(GetFilePath(Halvorn::ToWide(name)));
}

std::wstring ProfileHOGLevel::AlternativeStatePath(const std::wstring& name) const {
    return GetFilePath(L"ho_alternative_state_" + name + L".hst");
}

void ProfileHOGLevel::SaveHoAlternativeState(HoAlternativeMinigame& game, const std::wstring& name) {
    auto pending = std::make_unique<PendingAlternativeState>();
    pending->state = game.CreateState();
    game.SaveState(*pending->state);
    pending->path = AlternativeStatePath(name);
    // Replaces an earlier pending state; nothing reaches disk until Write.
    m_pendingAlternative = std::move(pending);
}

void ProfileHOGLevel::LoadHoAlternativeState(HoAlternativeMinigame& game, const std::wstring& name) {
    if (m_pendingAlternative) {
        // A pending state is loaded whatever name is asked for; the file is read only when none is
        // pending.
        game.LoadState(*m_pendingAlternative->state);
        return;
    }
    const std::wstring path = AlternativeStatePath(name);
    if (!IsStateFile(path)) return;
    std::unique_ptr<HoAlternativeMinigameState> state = game.CreateState();
    state->Load(path);
    game.LoadState(*state);
}

void ProfileHOGLevel::SaveInventory() {
    // Null only before the first reset or load; then there is nothing to save.
    if (!m_inventory) return;
    try {
        WriteStateFileReplacing(GetFilePath(kInventoryFile), [&](FileBinary& file) {
            WriteU32(file, static_cast<std::uint32_t>(m_inventory->entries.size()));
            for (const InventoryEntryRecord& entry : m_inventory->entries) {
                Halvorn::WriteShortString(file, entry.itemName);
                WriteU32(file, static_cast<std::uint32_t>(entry.openZones.size()));
                for (const std::string& zone : entry.openZones) Halvorn::WriteShortString(file, zone);
                // Per entry: name, zone count, zones, then the item count; LoadInventory reads in
                // the same order.
                WriteU32(file, entry.count);
            }
            WriteU32(file, m_inventory->panelValue);
            Halvorn::WriteBool(file, m_inventory->panelFlag);
        });
    } catch (const FileError& error) {
        Halvorn::LogError(error.GetText());
    }
}

void ProfileHOGLevel::LoadInventory() {
    // A level not played yet has no inventory file: nothing to report.
    if (!IsStateFile(GetFilePath(kInventoryFile))) {
        m_inventory = std::make_unique<InventoryContents>();
        return;
    }
    try {
        std::unique_ptr<FileBinary> file = OpenStateFile(GetFilePath(kInventoryFile));
        auto inventory = std::make_unique<InventoryContents>();
        // Example: a stored count of 3 needs 30 bytes left before the vector grows to 3 entries.
        inventory->entries.resize(ReadCount(*file, kMinEntryBytes));
        for (InventoryEntryRecord& entry : inventory->entries) {
            entry.itemName = ReadText(*file);
            // Each zone needs at least two bytes, so the zone count is checked the same way.
            entry.openZones.resize(ReadCount(*file, kMinShortStringBytes));
            for (std::string& zone : entry.openZones) zone = ReadText(*file);
            entry.count = ReadU32(*file);
        }
        inventory->panelValue = ReadU32(*file);
        Halvorn::ReadBool(*file, inventory->panelFlag);
        // The new contents replace the old only after every field is read; on any FileError the
        // inventory becomes empty instead.
        m_inventory = std::move(inventory);
    } catch (const FileError& error) {
        Halvorn::LogError(error.GetText());
        m_inventory = std::make_unique<InventoryContents>();
    }
}

void ProfileHOGLevel::SaveHintSystemState() {
    if (!m_hintSystem) return;
    try {
        WriteStateFileReplacing(GetFilePath(kHintSystemFile), [&](FileBinary& file) {
            // Main graph first, then the alternative one; LoadHintSystemState reads in the same
            // order.
            m_hintSystem->GetQuestGraph().SaveState(file);
            m_hintSystem->GetAlternativeQuestGraph().SaveState(file);
        });
    } catch (const FileError& error) {
        Halvorn::LogError(error.GetText());
    }
}

void ProfileHOGLevel::LoadHintSystemState() {
    if (!m_hintSystem || !IsStateFile(GetFilePath(kHintSystemFile))) return;
    try {
        std::unique_ptr<FileBinary> file = OpenStateFile(GetFilePath(kHintSystemFile));
        m_hintSystem->GetQuestGraph().LoadState(*file);
        m_hintSystem->GetAlternativeQuestGraph().LoadState(*file);
    } catch (const FileError& error) {
        Halvorn::LogError(error.GetText());
    }
}

void ProfileHOGLevel::SaveVariables() {
    if (!m_variables) return;
    SceneTools::SceneVariableManagerState state;
    m_variables->SaveState(state);
    // Makes the level folder, which may not exist yet, before the file is written.
    Halvorn::CreateFolderPath(GetFilePath(kVariablesFile));
    SceneTools::SceneVariableManagerState::SaveToFile(GetFilePath(kVariablesFile), state);
}

void ProfileHOGLevel::LoadVariables() {
    const std::wstring path = GetFilePath(kVariablesFile);
    if (!m_variables || !IsStateFile(path)) return;
    SceneTools::SceneVariableManagerState state;
    SceneTools::SceneVariableManagerState::LoadFromFile(path, state);
    // values holds name, value pairs. Example: {"a","1","b"} sets a to "1", and the unpaired "b"
    // is ignored.
    for (std::size_t i = 0; i + 1 < state.values.size(); i += 2)
        m_variables->SetVariable(state.values[i], state.values[i + 1]);
}

void ProfileHOGLevel::Write(FileBinary& file) {
    // Held mini-game states reach their folders on every Write, before the body is written.
    SaveMiniGameStates();
    // Body order: two locations, valueA, valueB, game time, completed flag, scene names, both
    // subscreen states, then the dialog state. Read must follow it field for field.
    file.Write(&locationFirst, 4, 1);
    file.Write(&locationSecond, 4, 1);
    WriteFloat(file, valueA);
    WriteU32(file, valueB);
    WriteFloat(file, gameTime);
    Halvorn::WriteBool(file, completed);
    WriteU32(file, static_cast<std::uint32_t>(m_scenes.size()));
    // Only names go into the body; each scene's .sif file is written by SaveSceneProgress, not
    // here.
    for (const auto& scene : m_scenes) Halvorn::WriteShortString(file, scene->name);
    // A null state writes default values so the body keeps the same layout.
    WriteSubscreenState(file, m_subscreenA ? *m_subscreenA : SubscreenManagerState());
    WriteSubscreenState(file, m_subscreenB ? *m_subscreenB : SubscreenManagerState());
    const DialogState dialog = m_dialog ? *m_dialog : DialogState();
    Halvorn::WriteBool(file, dialog.shown);
    Halvorn::WriteBool(file, dialog.secondFlag);
    Halvorn::WriteShortString(file, dialog.dialogName);
    WriteU32(file, dialog.phraseIndex);
    // The pending alternative state is written now and dropped, so a later load reads it from the
    // file.
    if (m_pendingAlternative) {
        Halvorn::CreateFolderPath(m_pendingAlternative->path);
        m_pendingAlternative->state->Save(m_pendingAlternative->path);
        m_pendingAlternative.reset();
    }
    // Inventory and hint-system write failures are logged inside these calls.
    SaveInventory();
    SaveHintSystemState();
    SaveVariables();
}

void ProfileHOGLevel::Read(FileBinary& file) {
    file.Read(&locationFirst, 4, 1);
    file.Read(&locationSecond, 4, 1);
    valueA = ReadFloat(file);
    valueB = ReadU32(file);
    gameTime = ReadFloat(file);
    Halvorn::ReadBool(file, completed);
    // Each name needs at least two bytes; the count is checked before the loop.
    const std::uint32_t scenes = ReadCount(file, kMinShortStringBytes);
    for (std::uint32_t i = 0; i < scenes; ++i) {
        const std::string name = ReadText(file);
        // The name was already read, so skipping it keeps the stream on the next field.
        if (!IsSafeStateName(Halvorn::ToWide(name))) {
            Halvorn::LogError(L"Scene name '" + Halvorn::ToWide(name) + L"' in '" + file.GetName() +
                              L"' file is no file name");
            continue;
        }
        // Creates the scene's profile when missing and loads its .sif file.
        LoadSceneProgress(*GetSceneProfile(name));
    }
    // Made when Read runs before any reset, so the fields below always have a target.
    if (!m_subscreenA) m_subscreenA = std::make_unique<SubscreenManagerState>();
    if (!m_subscreenB) m_subscreenB = std::make_unique<SubscreenManagerState>();
    ReadSubscreenState(file, *m_subscreenA);
    ReadSubscreenState(file, *m_subscreenB);
    if (!m_dialog) m_dialog = std::make_unique<DialogState>();
    Halvorn::ReadBool(file, m_dialog->shown);
    Halvorn::ReadBool(file, m_dialog->secondFlag);
    m_dialog->dialogName = ReadText(file);
    m_dialog->phraseIndex = ReadU32(file);
    // The side files load after the whole body is read. Without a file the hint system and
    // variables keep their current state, while the inventory becomes empty.
    LoadInventory();
    LoadHintSystemState();
    LoadVariables();
}

}  // namespace QuestEngine
