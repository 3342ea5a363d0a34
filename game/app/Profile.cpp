/*
 * Extends the base profile with a game body that is written before the base data and read back in
 * the same order, so WriteGameBody and ReadGameBody must list the same fields in the same order.
 * Writing first syncs the cross-gameplay variables between the standard and bonus records, whose
 * names come from a data file. Scene and hidden-object list states go to files whose names depend
 * on whether bonus gameplay is active.
 */
#include "game/app/Profile.h"

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "game/app/BodyFields.h"
#include "gametools/xml/XMLParser.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

using Halvorn::FileBinary;
using namespace BodyFields;

Profile::Profile(const std::wstring& saveFolder, int mode, const std::wstring& name, bool restore)
    : ProfileHOG(saveFolder, mode, name, restore),
      m_recordStore(std::make_unique<ProfileRecordStore>()),
      m_collectorState(std::make_unique<ExtrasPuzzle::CollectorState>()),
      m_puzzleState(std::make_unique<ExtrasPuzzle::State>()) {}

Profile::~Profile() = default;

void Profile::ResetProgress(int mode) {
    ProfileHOG::ResetProgress(mode);
    // Difficulty and the record store go back to defaults along with the base progress.
    difficulty = DifficultySettings();
    m_recordStore->Clear();
}

void Profile::Write(FileBinary& file) {
    // Runs before the body is written, so the saved variables already hold the copied values.
    SyncCrossGameplayVariables();
    WriteGameBody(file);
    ProfileHOG::Write(file);
}

void Profile::Read(FileBinary& file) {
    ReadGameBody(file);
    ProfileHOG::Read(file);
}

void Profile::WriteGameBody(FileBinary& file) {
    difficulty.Write(file);
    WriteU32(file, valueB);
    m_recordStore->Write(file);
    m_collectorState->Write(file);
    m_puzzleState->Write(file);
    Halvorn::WriteShortString(file, nameC);
    GameFramework::WriteWideString(file, impName);
    Halvorn::WriteBool(file, flagA);
    // Stored as a bool, so any nonzero value reads back as 1.
    Halvorn::WriteBool(file, gameplayCompleted != 0);
}

void Profile::ReadGameBody(FileBinary& file) {
    difficulty.Read(file);
    valueB = ReadU32(file);
    m_recordStore->Read(file);
    m_collectorState->Read(file);
    m_puzzleState->Read(file);
    nameC = ReadText(file);
    impName = GameFramework::ReadWideString(file);
    flagA = ReadBool(file);
    gameplayCompleted = ReadBool(file) ? 1 : 0;
}

void Profile::SaveUIState(SceneTools::ScenePlayer* player) {
    SaveSceneState(player, IsBonusGameplay() ? L"_ui_ce.ffs" : L"_ui_se.ffs");
}

void Profile::LoadUIState(SceneTools::ScenePlayer* player) {
    LoadSceneState(player, IsBonusGameplay() ? L"_ui_ce.ffs" : L"_ui_se.ffs");
}

std::wstring Profile::HoListStateName(const std::string& listName, unsigned number) const {
    // List "desk" with number 3 gives "desk_gld_ce_3.ffs" in bonus gameplay and
    // "desk_gdl_se_3.ffs" otherwise.
    return Halvorn::ToWide(listName) + (IsBonusGameplay() ? L"_gld_ce_" : L"_gdl_se_") +
           Halvorn::UIntToWString(number) + L".ffs";
}

void Profile::SaveHoListState(const std::string& listName, unsigned number, SceneTools::ScenePlayer* player) {
    SaveSceneState(player, HoListStateName(listName, number));
}

void Profile::LoadHoListState(const std::string& listName, unsigned number, SceneTools::ScenePlayer* player) {
    LoadSceneState(player, HoListStateName(listName, number));
}

void Profile::SetCurrentLocation(std::int32_t first, std::int32_t second) {
    // Writes into the record of the active gameplay: CE when bonus gameplay is active, SE
    // otherwise.
    QuestEngine::ProfileHOGLevel& level = IsBonusGameplay() ? GetLevelCE() : GetLevelSE();
    if (level.locationFirst == first && level.locationSecond == second) return;
    level.locationFirst = first;
    level.locationSecond = second;
}

void Profile::SyncCrossGameplayVariables() {
    SceneTools::SceneVariableManager* current = GetCurrentLevel().GetVariables();
    SceneTools::SceneVariableManager* other = (IsBonusGameplay() ? GetLevelSE() : GetLevelCE()).GetVariables();
    // Made by the first reset: a profile never reset has nothing to hand on.
    if (!current || !other) return;
    SceneTools::SceneVariableManager* source = current;
    SceneTools::SceneVariableManager* destination = other;
    // The mark tells whether this gameplay has synced before. The first time, the mark is set and
    // values flow from the other gameplay into this one; later saves push this one's values to the
    // other.
    if (current->GetVariable(kCrossGameplayMark)->empty()) {
        current->SetVariable(kCrossGameplayMark, "1");
        source = other;
        destination = current;
    }

    for (const std::string& name : CrossGameplayVariableNames())
        destination->SetVariable(name, *source->GetVariable(name));
}

void Profile::CopyCrossGameplayVariables(const SceneTools::SceneVariableManager& applicationVariables) {
    SceneTools::SceneVariableManager* own = GetCurrentLevel().GetVariables();
    if (!own) return;
    // Overwrites the current record's copies with the application's values for the same names.
    for (const std::string& name : CrossGameplayVariableNames())
        own->SetVariable(name, *applicationVariables.GetVariable(name));
}

std::vector<std::string> Profile::CrossGameplayVariableNames() {
    std::vector<std::string> names;
    Halvorn::FileManager* files = Halvorn::FileManager::Instance();
    // No file means no names, so syncing copies nothing, though it still sets the mark.
    if (!files || !files->FileExists(kCrossGameplayFile)) return names;
    std::unique_ptr<GameTools::XMLNode<char>> root;
    try {
        GameTools::XMLParser().LoadFile(kCrossGameplayFile, root);
    } catch (const Halvorn::FileError& error) {
        // Game data, not the profile: the save goes on without the copy.
        Halvorn::LogError(error.GetText());
        return names;
    }
    if (!root) return names;
    for (const auto& child : root->GetChildren())
        if (const char* name = child->GetAttribute("name")) names.emplace_back(name);
    return names;
}

// The difficulty mode as decimal text.
std::string DifficultyModeText(const Profile& profile) { return Halvorn::IntToString(profile.difficulty.mode); }

}  // namespace TheGame
