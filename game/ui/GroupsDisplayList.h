// The list of what the player has to find in a hidden-object scene: one per group manager of the
// scene, a small scene of its own with a panel that slides in and out at the bottom of the screen,
// a counter of the groups left and one entry per group (a title, or a silhouette in silhouette
// mode). The entries that fit have a place; the others wait, and take the place of a completed
// entry once its cross-out has ended.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math/Vector2.h"
#include "scenetools/animations/SubAnimationContext.h"

namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace Halvorn {
class GUITextLabel;
class GUIWindow;
}  // namespace Halvorn

namespace QuestEngine {
class Group;
class GroupManager;
}  // namespace QuestEngine

namespace SceneTools {
class SceneLayer;
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class GroupTitleBase;
class Profile;

class GroupsDisplayList {
public:
    static constexpr const char* kListScene = "data\\ingame_ui\\ui_ho_list.xml";
    static constexpr const char* kSilhouetteScene = "data\\ingame_ui\\ui_ho_silhouettes.xml";
    static constexpr const char* kSlideLayer = "parent/slide_parent";
    static constexpr const char* kTitlesLayer = "parent/slide_parent/background/titles_parent";
    static constexpr const char* kLabelLayer = "parent/slide_parent/background/items_list_label";
    static constexpr const char* kSelectionLayer = "parent/selection";
    static constexpr const char* kDefaultCounterText = "gameplay/ui/items_list";

    enum SlideState : std::int32_t { kSlidingIn = 0, kShown = 1, kSlidingOut = 2, kHidden = 3 };

    // Nothing is read before CreateScene and Load. `gameData` gives the titles' cross-out,
    // `logicData` the silhouettes.
    GroupsDisplayList(GameTools::SoundLibrary* soundLibrary, GUITools::GUITextTool* textTool,
                      GameTools::DataKeeper& gameResources, GameTools::DataKeeper& logicResources,
                      QuestEngine::GroupManager& groupManager, SceneTools::SceneVariableManager* sceneVariables);
    virtual ~GroupsDisplayList();
    GroupsDisplayList(const GroupsDisplayList&) = delete;
    GroupsDisplayList& operator=(const GroupsDisplayList&) = delete;

    // Once a frame; `hidden` is the panel's own state.
    virtual void Update(bool hidden);
    // Starts the scene, reads its layout and builds the entries. Rows, columns, the entry area's
    // size and position set before (by the item-groups file) stay.
    virtual void Load(Halvorn::GUIWindow* parentWindow, std::uint32_t index);
    virtual void CreateScene(Halvorn::GUIWindow* parentWindow);
    virtual void SaveState(Profile& profile, std::uint32_t index, const std::string& name);
    virtual void LoadState(Profile& profile, std::uint32_t index, const std::string& name);

    // The placed entry of the group, or null.
    GroupTitleBase* FindTitleOfGroup(const QuestEngine::Group* group) const;
    bool IsCursorOverList() const;
    // A random placed group that still has items to find, or null.
    QuestEngine::Group* PickGroupWithItemsLeft() const;
    // The window's place at a slide progress: 0 in place, +5 at 1/6, -120 at 1.
    float SlideOffset(float progress) const { return curveA * progress * progress + curveB * progress; }

    SceneTools::ScenePlayer* GetScene() const { return scene.get(); }

    float entryHeight = 20.0f;
    float entryWidth = 165.0f;
    float slideSpeed = 3.0f;
    float fadeSpeed = 1.0f;
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
    Halvorn::Vector2 titlesSize;
    Halvorn::Vector2 titlesPosition;
    Halvorn::Vector2 singleGroupPosition{225.0f, 23.0f};
    GameTools::DataKeeper* gameData = nullptr;
    GameTools::DataKeeper* logicData = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;
    GUITools::GUITextTool* texts = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    QuestEngine::GroupManager* groups = nullptr;
    Halvorn::GUIWindow* slideWindow = nullptr;      // the scene's
    Halvorn::GUITextLabel* counterLabel = nullptr;  // the scene's
    std::wstring counterTemplate;
    std::int32_t slideState = kHidden;
    std::uint32_t capacity = 0;
    // Every entry; the three lists below point into it, in their order.
    std::vector<std::unique_ptr<GroupTitleBase>> entries;
    std::vector<GroupTitleBase*> shown;  // by place
    std::vector<GroupTitleBase*> waiting;
    std::vector<GroupTitleBase*> finished;
    float slideProgress = 1.0f;
    float overshoot = 5.0f;
    float slideDistance = -120.0f;
    float curveA = -180.0f;
    float curveB = 60.0f;
    bool visible = false;

protected:
    // Entry size and slide speed from "info/ho_list" and "info/item_title", rows and columns when
    // still unset, the single group's place, the capacity and the slide window.
    void ReadLayout(float defaultWidth, float defaultHeight, std::uint32_t defaultRows);
    // The counter's text from the label layer's "text", or the default text.
    void ReadCounterTemplate();
    // The label layer's window, which must be a text label.
    void FindCounterLabel();
    void UpdateSlide(float parkedProgress);
    void UpdateCounter(bool hidden);
    // The layer's window, or the fatal report "ui_ho_list: cant find layer <path>".
    Halvorn::GUIWindow* RequireWindow(const std::string& path) const;
    // The attribute as a count above 0 into `count` when `count` is still 0; a value that is no such
    // count is logged and left out.
    void ReadCount(const SceneTools::SceneLayer& layer, const char* attribute, std::uint32_t& count) const;
    // The gap between silhouettes over the entry area's width; 0 with one column.
    float SilhouetteGap() const;
    Halvorn::Vector2 GridPlace(std::uint32_t place) const;

    // Lives as long as the scene, whose animations keep its address.
    SceneTools::SubAnimationContext animationContext;
    std::unique_ptr<SceneTools::ScenePlayer> scene;

private:
    void BuildEntries();
    // A complete entry whose cross-out has ended gives its place to a waiting one.
    void ReplaceDoneEntry(std::size_t place);

    // Silhouettes sent away for good while nothing waits, so that they are sent once.
    std::set<const GroupTitleBase*> m_sentAway;
};

}  // namespace TheGame
