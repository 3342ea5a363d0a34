// The display list of an interactive hidden-object scene: its groups fall into key lists that stay
// locked, their titles hidden, until the player uses a key for one of them (or the key for all).
// The scene's scripts hear when a list is unlocked or finished; the unlock variables keep an
// unlocked list unlocked when the scene is entered again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/ui/GroupsDisplayList.h"

namespace TheGame {

class GroupTitle;

class GroupsInteractiveDisplayList : public GroupsDisplayList {
public:
    static constexpr const char* kKeyListScene = "ui_ho_keys_list.xml";
    static constexpr const char* kKeyVariable = "_ho_key_use_success";
    static constexpr const char* kAllKeyVariable = "_ho_key_use_success_all";
    static constexpr const char* kFinishFunction = "_ON_FINISH_HO_LIST";
    static constexpr const char* kUnlockFunction = "_ON_UNLOCK_HO_LIST";
    static constexpr const char* kUnlockAllFunction = "_ON_UNLOCK_HO_ALL_LIST";
    static constexpr const char* kKeyTitlesLayer = "parent/slide_parent/background/titles_parent_";
    static constexpr const char* kLockLayer = "parent/slide_parent/background/lock_";

    struct KeyList {
        bool locked = true;
        bool complete = false;
        std::int32_t columns = 1;
        std::int32_t rows = 1;
        Halvorn::Vector2 size;
        SceneTools::SceneLayer* lockLayer = nullptr;  // the scene's; null when the scene has none
        std::vector<GroupTitle*> entries;             // owned by the list's entries
    };

    // `hiddenObjectScene` is the scene's folder under "data\scenes\".
    GroupsInteractiveDisplayList(GameTools::SoundLibrary* soundLibrary, GUITools::GUITextTool* textTool,
                                 GameTools::DataKeeper& gameResources, GameTools::DataKeeper& logicResources,
                                 QuestEngine::GroupManager& groupManager,
                                 SceneTools::SceneVariableManager* sceneVariables,
                                 const std::string& hiddenObjectScene);
    ~GroupsInteractiveDisplayList() override;

    void Update(bool hidden) override;
    // Also reads the key lists; `index` is the list's place among the scene's lists, part of its
    // unlock variables.
    void Load(Halvorn::GUIWindow* parentWindow, std::uint32_t index) override;
    void CreateScene(Halvorn::GUIWindow* parentWindow) override;
    // The list scene's state, kept by the profile under the index and the scene's name.
    void SaveState(Profile& profile, std::uint32_t index, const std::string& name) override;
    void LoadState(Profile& profile, std::uint32_t index, const std::string& name) override;

    // "_ho_key_use_success_<scene>_<list index>_<key list>".
    std::string UnlockVariable(std::uint32_t keyList) const;

    std::string sceneName;
    std::vector<KeyList> keyLists;
    std::uint32_t keyListCount = 0;
    std::uint32_t listIndex = 0;

private:
    void BuildKeyLists();
    // Marks the key list complete once every entry's cross-out has ended, telling the scripts.
    void CheckComplete(std::uint32_t keyList);
    // Shows the key list's titles among the placed ones.
    void Unlock(KeyList& keyList);
    // The scripts' function with the key list's number, when one of them defines it.
    void CallWithNumber(const char* function, std::uint32_t number) const;
    bool HandleAllKey();
};

}  // namespace TheGame
