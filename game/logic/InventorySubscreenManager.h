// The close-ups that some inventory items open over the location, listed in
// "inventory_subscreens.xml". Their scenes are made by a plain creator on an event manager and a
// players group of their own, so the game's scene listeners never hear them enter or leave. Their
// "ON_OPEN" and "ON_CLOSE" receive the screen position the subscreen was opened from, and a close
// request only asks: the subscreen closes when its scripts answer by setting "close_inventory_sub"
// to "1". A subscreen to open next may wait until the open one has closed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "questengine/subscreens/SubscreenManager.h"
#include "scenetools/animations/SubAnimationContext.h"

namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace Halvorn {
class GUIWindow;
}

namespace SceneTools {
class SceneEventManager;
class ScenePlayer;
class ScenePlayerCreatorBase;
class ScenePlayersGroup;
class SceneScriptManager;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class InventorySubscreenManager {
public:
    static constexpr const char* kFileName = "inventory_subscreens.xml";
    static constexpr const char* kCloseVariable = "close_inventory_sub";

    // Loads every subscreen of folder + kFileName (with its nested ones) under the root window of
    // the location's scene, in front of every window directly under it (and at depth layer 500 at
    // least). The players are made, not started. An unreadable file is the XML reader's fatal
    // report; a subscreen name that cannot name a file in the level folder is fatal before any scene
    // is read. None of the pointers is owned; all outlive the manager.
    InventorySubscreenManager(Halvorn::GUIWindow* rootWindow, SceneTools::SceneVariableManager* levelVariables,
                              const std::string& folder, GameTools::DataKeeper* resources,
                              GUITools::GUITextTool* textTool, GameTools::SoundLibrary* soundLibrary);
    // The subscreens, then the players group, the creator and the event manager.
    virtual ~InventorySubscreenManager();
    InventorySubscreenManager(const InventorySubscreenManager&) = delete;
    InventorySubscreenManager& operator=(const InventorySubscreenManager&) = delete;

    // Per frame: the fades and, unless paused, "ON_CLOSE" for every subscreen whose close is
    // requested; the open subscreen's controls; its closing on "close_inventory_sub" = "1", then the
    // pending subscreen opened once no subscreen is current.
    void Update(bool paused);
    // Asks an open subscreen to close: its scripts' "ON_CLOSE" with the open position. It stays open.
    void NotifyClose(QuestEngine::Subscreen* subscreen);
    // Calls the function with (scene, x, y) in every script of the scene that defines it, in the
    // order of the scripts' names; a failing script is reported and the next one still called.
    static void CallScriptsWithPosition(SceneTools::SceneScriptManager& scripts, const std::string& function, float x,
                                        float y);
    // The name of the first subscreen whose scene the player plays, or "".
    std::string GetSubscreenNameOfPlayer(const SceneTools::ScenePlayer* player) const;
    QuestEngine::Subscreen* FindSubscreen(const std::string& name) const;
    const std::vector<std::unique_ptr<QuestEngine::Subscreen>>& GetSubscreens() const;

    // The open subscreen with its parent's name and the open position; two empty names when none is
    // open (the position is then left as it was).
    void SaveState(QuestEngine::SubscreenManagerState& state) const;
    // Opens the saved subscreen and its parent. The state comes from the player's profile: a name
    // this data no longer has, or a parent that is not the subscreen's parent here, is logged and
    // nothing is opened.
    void LoadState(const QuestEngine::SubscreenManagerState& state);

    SceneTools::ScenePlayersGroup& GetPlayersGroup() const { return *m_group; }

    QuestEngine::Subscreen* current = nullptr;
    QuestEngine::Subscreen* pending = nullptr;  // opens when no subscreen is current any more
    float openX = 0.0f;                         // the GUI position "ON_OPEN" and "ON_CLOSE" receive
    float openY = 0.0f;
    bool controlsEnabled = true;
    std::uint32_t loadingSteps = 0;  // the game logic's

private:
    SceneTools::SceneVariableManager* m_levelVariables;
    const std::string* m_closeRequest = nullptr;  // "close_inventory_sub", bound
    SceneTools::SubAnimationContext m_animationContext;
    std::unique_ptr<SceneTools::SceneEventManager> m_events;
    std::unique_ptr<SceneTools::ScenePlayerCreatorBase> m_creator;
    std::unique_ptr<SceneTools::ScenePlayersGroup> m_group;
    // Keeps the subscreens in its list and lends its loader and look-up; its own opening and closing
    // (without the position) are never used.
    std::unique_ptr<QuestEngine::SubscreenManager> m_list;
};

}  // namespace TheGame
