/*
 * Runs the list of an interactive hidden-object scene, whose list scene is read from that scene's
 * own folder. CreateScene must come first, because Load starts that scene, reads the key-list
 * count and each key list's grid, then builds one hidden title per group under its key list's
 * titles layer. Load, and each Update while the panel is shown, compare the scene variables with
 * the unlock and key variables; an unlocked list's titles join the shown entries that Update
 * drives. The scripts are called when a list is unlocked, when all are, and once per Load when
 * every title of a list is done.
 */
#include "game/ui/GroupsInteractiveDisplayList.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/app/Profile.h"
#include "game/ui/GroupTitle.h"
#include "questengine/hidden_objects/GroupManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/scripts/SceneScriptManager.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

using Halvorn::ToWide;
using Halvorn::UIntToString;

GroupsInteractiveDisplayList::GroupsInteractiveDisplayList(
    GameTools::SoundLibrary* soundLibrary, GUITools::GUITextTool* textTool, GameTools::DataKeeper& gameResources,
    GameTools::DataKeeper& logicResources, QuestEngine::GroupManager& groupManager,
    SceneTools::SceneVariableManager* sceneVariables, const std::string& hiddenObjectScene)
    : GroupsDisplayList(soundLibrary, textTool, gameResources, logicResources, groupManager, sceneVariables),
      sceneName(hiddenObjectScene) {}

GroupsInteractiveDisplayList::~GroupsInteractiveDisplayList() = default;

void GroupsInteractiveDisplayList::CreateScene(Halvorn::GUIWindow* parentWindow) {
    animationContext.textTool = texts;
    animationContext.resources = gameData;
    animationContext.variables = variables;
    scene = std::make_unique<SceneTools::ScenePlayer>("data\\scenes\\" + sceneName + "\\" + kKeyListScene, gameData,
                                                      parentWindow, &animationContext, sounds, variables, nullptr,
                                                      nullptr, false);
}

std::string GroupsInteractiveDisplayList::UnlockVariable(std::uint32_t keyList) const {
    // With scene "cellar", list index 1 and key list 2 the name is
    // "_ho_key_use_success_cellar_1_2", so two lists of one scene keep separate variables.
    return std::string(kKeyVariable) + "_" + sceneName + "_" + UIntToString(listIndex) + "_" + UIntToString(keyList);
}

void GroupsInteractiveDisplayList::Load(Halvorn::GUIWindow* /*parentWindow*/, std::uint32_t index) {
    scene->Start();
    // Only "info/groups" tells how many key lists there are, so it comes first.
    SceneTools::SceneLayer* info = scene->GetLayer("info/groups");
    const char* count = info && info->GetElement() ? info->GetElement()->GetAttribute("count") : nullptr;
    if (!count) Halvorn::LogFatal(L"Interactive HO: no group count is set");
    // The count must parse as a whole number from 1 up to the number of groups: with 5 groups, "0"
    // and "6" reach the fatal report while "3" passes.
    if (!Halvorn::ParseWholeUInt(count, keyListCount) || keyListCount == 0 || keyListCount > groups->groups.size())
        Halvorn::LogFatal(L"Interactive HO: group count is out of range");
    // Each record starts locked, not complete, with one row and one column, which a key list whose
    // titles layer is missing keeps.
    keyLists.assign(keyListCount, KeyList{});

    ReadLayout(165.0f, 20.0f, 3);
    for (std::uint32_t k = 0; k < keyListCount; ++k) {
        SceneTools::SceneLayer* titles = scene->GetLayer(kKeyTitlesLayer + UIntToString(k));
        if (!titles || !titles->GetElement()) continue;
        KeyList& keyList = keyLists[k];
        if (const char* size = titles->GetElement()->GetAttribute("size")) keyList.size = Halvorn::ToVector2(size);
        // The record starts at one row and one column; a count read replaces it.
        std::uint32_t rowCount = 0;
        std::uint32_t columnCount = 0;
        // ReadCount writes only into a count that is still 0, so these locals start at 0 and stay
        // 0 when the attribute is absent or is no count above 0.
        ReadCount(*titles, "rows_count", rowCount);
        ReadCount(*titles, "columns_count", columnCount);
        // The record keeps signed counts, so a read of 4294967295 is clamped to 2147483647.
        if (rowCount > 0) keyList.rows = static_cast<std::int32_t>(std::min<std::uint32_t>(rowCount, INT32_MAX));
        if (columnCount > 0)
            keyList.columns = static_cast<std::int32_t>(std::min<std::uint32_t>(columnCount, INT32_MAX));
    }
    ReadCounterTemplate();
    // Set before the unlock loop below, since UnlockVariable builds its names from it.
    listIndex = index;
    BuildKeyLists();
    FindCounterLabel();

    for (std::uint32_t k = 0; k < keyListCount; ++k) {
        // The records are fresh after each Load, so a list already done calls the finish function
        // again here, and a set unlock variable reopens a list opened on an earlier visit without
        // calling the unlock function.
        CheckComplete(k);
        if (keyLists[k].locked && !variables->GetVariable(UnlockVariable(k))->empty()) Unlock(keyLists[k]);
    }
}

void GroupsInteractiveDisplayList::BuildKeyLists() {
    const Halvorn::Vector2 extent{entryWidth, entryHeight};
    for (std::uint32_t k = 0; k < keyListCount; ++k) {
        // Stays null for a key list that has no lock layer in the scene.
        SceneTools::SceneLayer* lock = scene->GetLayer(kLockLayer + UIntToString(k));
        keyLists[k].lockLayer = lock;
    }
    for (const auto& group : groups->groups) {
        const std::uint32_t k = group->listId;
        // The group's listId must name a read key list: with 3 key lists, a group on list 3 gets
        // the fatal report.
        if (k >= keyListCount)
            Halvorn::LogFatal(L"Interactive HO: group '" + ToWide(group->groupName) + L"' has key list " +
                              Halvorn::UIntToWString(k) + L" of " + Halvorn::UIntToWString(keyListCount));
        KeyList& keyList = keyLists[k];
        const std::string path = kKeyTitlesLayer + UIntToString(k);
        Halvorn::GUIWindow* area = RequireWindow(path);
        if (area->children.empty()) Halvorn::LogFatal(L"Interactive HO: layer '" + ToWide(path) + L"' has no child");
        // The gap spreads the list's columns over the first child's width; one column has none.
        float gap = 0.0f;
        // With a first child 530 wide, entryWidth 165 and 3 columns both in the list and in the
        // base layout, the gap is (530 - 495) / 2 = 17.5.
        if (columns > 1)
            gap = (area->children.front()->size.x - entryWidth * static_cast<float>(keyList.columns)) /
                  static_cast<float>(columns - 1);
        // j is the group's order within its own key list, so places fill row by row: with 3
        // columns the fifth group (j 4) lands in column 1, row 1, at x 165 + gap, y 20. perRow is
        // at least 1, since a record starts at one column and only counts above 0 replace it.
        const auto j = static_cast<std::uint32_t>(keyList.entries.size());
        const auto perRow = static_cast<std::uint32_t>(keyList.columns);
        const Halvorn::Vector2 place{static_cast<float>(j % perRow) * (entryWidth + gap),
                                     static_cast<float>(j / perRow) * entryHeight};
        auto title = std::make_unique<GroupTitle>(area, sounds, *gameData, place, extent, group.get());
        // Titles start hidden and outside shown; only Unlock shows them and adds them.
        title->SetHidden(true);
        keyList.entries.push_back(title.get());
        // The key list keeps a raw pointer, while the base's entries owns the title.
        entries.push_back(std::move(title));
    }
}

void GroupsInteractiveDisplayList::CallWithNumber(const char* function, std::uint32_t number) const {
    SceneTools::SceneScriptManager& scripts = scene->GetScripts();
    // The number reaches the script as a double; a function the scripts lack is skipped.
    if (scripts.HasFunction(function)) scripts.CallFunction(function, {static_cast<double>(number)});
}

void GroupsInteractiveDisplayList::CheckComplete(std::uint32_t k) {
    KeyList& keyList = keyLists[k];
    // The flag makes the finish function run at most once per Load; a key list with no entries
    // counts as complete at once, as none is left undone.
    if (keyList.complete) return;
    for (const GroupTitle* entry : keyList.entries)
        if (!entry->IsDone()) return;
    keyList.complete = true;
    CallWithNumber(kFinishFunction, k);
}

void GroupsInteractiveDisplayList::Unlock(KeyList& keyList) {
    // The flag guards against adding the same titles to shown a second time.
    if (!keyList.locked) return;
    keyList.locked = false;
    for (GroupTitle* entry : keyList.entries) {
        entry->SetHidden(false);
        shown.push_back(entry);
    }
}

bool GroupsInteractiveDisplayList::HandleAllKey() {
    const std::string perScene = std::string(kAllKeyVariable) + "_" + sceneName;
    // Goes on only when the all-key variable is set and this scene has not spent it yet.
    if (variables->GetVariable(kAllKeyVariable)->empty() || !variables->GetVariable(perScene)->empty()) return false;
    variables->SetVariable(perScene, "1");
    SceneTools::SceneScriptManager& scripts = scene->GetScripts();
    if (scripts.HasFunction(kUnlockAllFunction)) scripts.CallFunction(kUnlockAllFunction);
    // A list unlocked before keeps its titles placed once. Each list's own unlock variable is set as
    // a single key sets it: the per-scene flag is spent, so after the scene is loaded again these
    // variables are all that keeps the lists open.
    for (std::uint32_t k = 0; k < keyListCount; ++k) {
        if (!keyLists[k].locked) continue;
        variables->SetVariable(UnlockVariable(k), "1");
        Unlock(keyLists[k]);
    }
    // Emptied after use, so any list that checks it afterwards sees it unset.
    variables->SetVariable(kAllKeyVariable, "");
    // Returning true makes Update skip the single-key check in the same frame.
    return true;
}

void GroupsInteractiveDisplayList::Update(bool hidden) {
    scene->Update();
    UpdateSlide(1.0f);
    // Keys act only while the panel is fully shown; the key variable is not emptied, so a key used
    // during a slide is acted on once the panel is shown.
    if (slideState == kShown && !HandleAllKey()) {
        // A copy: the scripts called below may write the variable.
        const std::string key = *variables->GetVariable(kKeyVariable);
        for (std::uint32_t k = 0; k < keyListCount; ++k) {
            CheckComplete(k);
            KeyList& keyList = keyLists[k];
            // The key variable holds a list's number in decimal: "2" unlocks key list 2 if it is
            // still locked, and the cleared locked flag stops a second unlock on later frames.
            if (!keyList.locked || key != UIntToString(k)) continue;
            // Written before the script call, so the list reopens when the scene is loaded again.
            variables->SetVariable(UnlockVariable(k), "1");
            CallWithNumber(kUnlockFunction, k);
            Unlock(keyList);
            // One list a frame; the others are looked at in the next one.
            break;
        }
    }
    // Only shown titles get the variables and an update; titles of locked lists stay idle.
    for (GroupTitleBase* entry : shown) {
        entry->ApplyVariables(*variables);
        entry->Update(hidden);
    }
    UpdateCounter(hidden);
}

void GroupsInteractiveDisplayList::SaveState(Profile& profile, std::uint32_t index, const std::string& name) {
    profile.SaveHoListState(name, index, scene.get());
}

void GroupsInteractiveDisplayList::LoadState(Profile& profile, std::uint32_t index, const std::string& name) {
    profile.LoadHoListState(name, index, scene.get());
}

}  // namespace TheGame
