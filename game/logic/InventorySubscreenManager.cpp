/*
 * Loads the inventory close-ups into a players group of their own and runs them frame by frame.
 * The constructor builds the creator, event manager and group, binds the close variable and loads
 * every subscreen from the XML file. Update runs fades and close notifications. It then closes the
 * current subscreen when its scripts set the close variable to "1", steps back to the parent, and
 * opens a pending one once nothing is current. SaveState and LoadState carry the open subscreen,
 * its parent and the open position through the profile.
 */
#include "game/logic/InventorySubscreenManager.h"

#include <algorithm>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/xml/XMLDataFile.h"
#include "questengine/locations/LocationInfo.h"
#include "scenetools/events/SceneEventManager.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayerCreatorBase.h"
#include "scenetools/player/ScenePlayersGroup.h"
#include "scenetools/scripts/SceneScriptManager.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

using Halvorn::ToWide;
using QuestEngine::Subscreen;

namespace {

constexpr std::int32_t kLowestDepthBase = 500;
constexpr char kOnOpen[] = "ON_OPEN";
constexpr char kOnClose[] = "ON_CLOSE";

// In front of every window directly under the location's root.
std::int32_t DepthBase(const Halvorn::GUIWindow* rootWindow) {
    // Example: direct children at global depth 120 and 640 give 640; no children, or no root
    // window, give 500.
    std::int32_t base = kLowestDepthBase;
    if (rootWindow)
        for (const Halvorn::GUIWindow* child : rootWindow->children)
            base = std::max(base, child->GetGlobalDepthLayer());
    return base;
}

}  // namespace

InventorySubscreenManager::InventorySubscreenManager(Halvorn::GUIWindow* rootWindow,
                                                     SceneTools::SceneVariableManager* levelVariables,
                                                     const std::string& folder, GameTools::DataKeeper* resources,
                                                     GUITools::GUITextTool* textTool,
                                                     GameTools::SoundLibrary* soundLibrary)
    : m_levelVariables(levelVariables) {
    m_animationContext.textTool = textTool;
    SceneTools::ScenePlayerCreatorBase::Values values;
    values.resources = resources;
    values.animationContext = &m_animationContext;
    values.soundLibrary = soundLibrary;
    values.variables = levelVariables;
    m_creator = std::make_unique<SceneTools::ScenePlayerCreatorBase>(values);
    m_events = std::make_unique<SceneTools::SceneEventManager>();
    m_group = std::make_unique<SceneTools::ScenePlayersGroup>(m_creator.get(), m_events.get());
    // m_closeRequest then points at the variable's value, which Update reads every frame; without
    // level variables it stays null and Update never closes a subscreen.
    if (m_levelVariables) m_levelVariables->BindVariable(kCloseVariable, m_closeRequest);

    std::unique_ptr<GameTools::XMLNode<char>> root = GameTools::LoadDataXmlOrFatal(folder + kFileName);
    // The list is made before the null check, so when no root comes back GetSubscreens and
    // FindSubscreen still have an empty list to read.
    m_list = std::make_unique<QuestEngine::SubscreenManager>(std::vector<GameTools::XMLNode<char>*>{}, folder, *m_group,
                                                             QuestEngine::SceneCreationSettings{rootWindow, nullptr});
    if (!root) return;
    // Every name is checked before the first scene is read: a subscreen's name is also the file
    // name of its saved scene state.
    QuestEngine::RequireSubscreenNames(*root, L"Inventory subscreen");
    std::int32_t depthLayer = DepthBase(rootWindow);
    for (const auto& child : root->GetChildren()) m_list->LoadSubscreens(*child, nullptr, depthLayer);
}

InventorySubscreenManager::~InventorySubscreenManager() = default;

const std::vector<std::unique_ptr<Subscreen>>& InventorySubscreenManager::GetSubscreens() const {
    return m_list->subscreens;
}

Subscreen* InventorySubscreenManager::FindSubscreen(const std::string& name) const {
    return m_list->FindSubscreen(name);
}

void InventorySubscreenManager::Update(bool paused) {
    for (const auto& subscreen : GetSubscreens()) {
        // Fades run even while paused; only the close notifications wait.
        subscreen->UpdateFade();
        if (!paused && subscreen->IsCloseRequested()) NotifyClose(subscreen.get());
    }
    if (!current) return;
    current->SetControlsEnabled(controlsEnabled);

    // Closes only on the exact value "1", and only while the current subscreen is open.
    if (!m_closeRequest || *m_closeRequest != "1" || !current->opened) return;
    current->SetOpened(false);
    current = current->parent;
    // Cleared so the next frame does not close the parent that has just become current.
    m_levelVariables->SetVariable(kCloseVariable, "");
    if (!pending) return;
    // Looked up by name, as a queued request names the subscreen.
    Subscreen* next = FindSubscreen(pending->name);
    if (!next)
        Halvorn::LogFatal(L"Cannot open subscreen '" + ToWide(pending->name) +
                          L"'. Subscreen does not exist in levels.xml!");
    // A parent that is current again keeps the next one waiting until it closes too.
    if (current) return;
    current = next;
    next->SetOpened(true);
    // ON_OPEN gets the openX and openY already stored, not a position tied to this close.
    CallScriptsWithPosition(next->player->GetScripts(), kOnOpen, openX, openY);
    // Cleared only once opened; while a parent is current the request stays and is tried again on
    // the next close.
    pending = nullptr;
}

void InventorySubscreenManager::NotifyClose(Subscreen* subscreen) {
    if (!subscreen || !subscreen->opened) return;
    CallScriptsWithPosition(subscreen->player->GetScripts(), kOnClose, openX, openY);
}

void InventorySubscreenManager::CallScriptsWithPosition(SceneTools::SceneScriptManager& scripts,
                                                        const std::string& function, float x, float y) {
    scripts.CallFunction(function, {static_cast<double>(x), static_cast<double>(y)});
}

std::string InventorySubscreenManager::GetSubscreenNameOfPlayer(const SceneTools::ScenePlayer* player) const {
    for (const auto& subscreen : GetSubscreens())
        if (subscreen->player == player) return subscreen->name;
    return std::string();
}

void InventorySubscreenManager::SaveState(QuestEngine::SubscreenManagerState& state) const {
    // Saved only while the subscreen is actually open; a current one that is closed saves as none.
    if (current && current->opened) {
        state.currentName = current->name;
        state.parentName = current->parent ? current->parent->name : std::string();
        state.positionX = openX;
        state.positionY = openY;
    } else {
        state.currentName.clear();
        state.parentName.clear();
    }
}

void InventorySubscreenManager::LoadState(const QuestEngine::SubscreenManagerState& state) {
    // When nothing is restored, current and the open position keep their values.
    QuestEngine::Subscreen* subscreen = m_list->RestoreState(state);
    if (!subscreen) return;
    current = subscreen;
    openX = state.positionX;
    openY = state.positionY;
}

}  // namespace TheGame
