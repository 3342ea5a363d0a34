/*
 * Turns XML nodes into a flat list of subscreens, each node followed by its children depth first,
 * with every child linked to its parent. The current pointer tracks the innermost subscreen that
 * was opened and moves to the parent when that one closes. Update fades every subscreen each
 * frame, acts on close requests and reapplies controlsEnabled to the current one. GetState and
 * RestoreState save and rebuild the current and parent names. RestoreState checks both names and
 * the link between them before it opens anything.
 */
#include "questengine/subscreens/SubscreenManager.h"

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/scripts/SceneScriptManager.h"

namespace QuestEngine {

using Halvorn::ToWide;

namespace {

constexpr std::int32_t kFirstDepthLayer = 500;
constexpr std::int32_t kDepthGap = 10;

// A missing attribute is fatal, and the message names the node.
std::string RequiredSubscreenAttribute(GameTools::XMLNode<char>& node, const char* attribute) {
    if (!node.HasAttribute(attribute))
        Halvorn::LogFatal(L"Subscreen '" + ToWide(node.GetName()) + L"' has no '" + ToWide(attribute) + L"' attribute");
    return node.GetAttribute(attribute);
}

// A scene without the function is not an error; nothing is called.
void CallIfDefined(Subscreen& subscreen, const std::string& function) {
    SceneTools::SceneScriptManager& scripts = subscreen.player->GetScripts();
    if (scripts.HasFunction(function)) scripts.CallFunction(function);
}

}  // namespace

SubscreenManager::SubscreenManager(const std::vector<GameTools::XMLNode<char>*>& nodes, const std::string& folderPrefix,
                                   SceneTools::ScenePlayersGroup& group, const SceneCreationSettings& settings)
    : m_folderPrefix(folderPrefix), m_group(group), m_settings(settings) {
    std::int32_t depthLayer = kFirstDepthLayer;
    // A single depth counter, passed by reference, runs through every tree, so each top-level node
    // starts past everything loaded before it.
    for (GameTools::XMLNode<char>* node : nodes) LoadSubscreens(*node, nullptr, depthLayer);
}

SubscreenManager::~SubscreenManager() = default;

void SubscreenManager::LoadSubscreens(GameTools::XMLNode<char>& node, Subscreen* parent, std::int32_t& depthLayer) {
    const std::string folder = RequiredSubscreenAttribute(node, "scene_folder");
    const std::string path = m_folderPrefix + folder + "\\" + RequiredSubscreenAttribute(node, "scene_file");
    // The node's name becomes the subscreen's name. FindSubscreen returns the first match, so a
    // later subscreen with the same name is never found.
    subscreens.push_back(std::make_unique<Subscreen>(m_group, m_settings, node.GetName(), path, parent, depthLayer));
    Subscreen* subscreen = subscreens.back().get();

    const SceneTools::ScenePlayer& player = *subscreen->player;
    // Advances by the scene's own depth span plus the gap. For example, a root at 500 with its
    // inner window at 530 moves the counter from 500 to 540.
    depthLayer += player.GetLayers().GetInnerWindow()->GetGlobalDepthLayer() -
                  player.GetRootWindow()->GetGlobalDepthLayer() + kDepthGap;
    for (const auto& child : node.GetChildren()) LoadSubscreens(*child, subscreen, depthLayer);
}

Subscreen* SubscreenManager::FindSubscreen(const std::string& name) const {
    for (const auto& subscreen : subscreens)
        if (subscreen->name == name) return subscreen.get();
    return nullptr;
}

void SubscreenManager::OpenSubscreen(const std::string& name) {
    Subscreen* subscreen = FindSubscreen(name);
    if (!subscreen)
        Halvorn::LogFatal(L"Cannot open subscreen '" + ToWide(name) + L"'. Subscreen does not exist in levels.xml!");
    current = subscreen;
    subscreen->SetOpened(true);
    CallIfDefined(*subscreen, "ON_OPEN");
}

void SubscreenManager::CloseSubscreen(Subscreen* subscreen) {
    // Calling this for null or for a subscreen that is already closed does nothing, and ON_CLOSE
    // is not run.
    if (!subscreen || !subscreen->opened) return;
    subscreen->SetOpened(false);
    CallIfDefined(*subscreen, "ON_CLOSE");
    // Closing a subscreen that is not current leaves current where it is.
    if (current == subscreen) current = subscreen->parent;
}

void SubscreenManager::CloseAll() {
    // Moves up whether or not the current one was open, so a current subscreen that was never
    // opened cannot hold the walk in place.
    while (current) {
        Subscreen* subscreen = current;
        CloseSubscreen(subscreen);
        if (current == subscreen) current = subscreen->parent;
    }
}

void SubscreenManager::Update(bool blocked, bool otherBlocked) {
    // Fades run for every subscreen even while close requests are blocked, so a fade that has
    // started still finishes.
    for (const auto& subscreen : subscreens) subscreen->UpdateFade();
    // Either flag blocks close requests. When neither does, every subscreen is checked, not only
    // the current one.
    if (!blocked && !otherBlocked)
        for (const auto& subscreen : subscreens)
            if (subscreen->IsCloseRequested()) CloseSubscreen(subscreen.get());
    // This is applied every frame, so a change to controlsEnabled reaches whichever subscreen is
    // current by then.
    if (current) current->SetControlsEnabled(controlsEnabled);
}

void SubscreenManager::FireEventOnAll(const std::string& function) {
    for (const auto& subscreen : subscreens) CallIfDefined(*subscreen, function);
}

void SubscreenManager::GetState(SubscreenManagerState& state) const {
    // Only a current subscreen that is open is recorded. A closed current one clears both names.
    if (current && current->opened) {
        state.currentName = current->name;
        if (current->parent) state.parentName = current->parent->name;
    } else {
        state.currentName.clear();
        state.parentName.clear();
    }
}

Subscreen* SubscreenManager::RestoreState(const SubscreenManagerState& state) {
    static const std::wstring kText = L"SubscreenManager::LoadState: Current scene does not contain subscreen ";
    // A record with no names means nothing was open. It is not an error and nothing is logged.
    if (state.currentName.empty() && state.parentName.empty()) return nullptr;
    // The whole record is checked before anything opens, so a refused one leaves nothing half open.
    Subscreen* subscreen = FindSubscreen(state.currentName);
    if (!subscreen) {
        Halvorn::LogError(kText + L"'" + ToWide(state.currentName) + L"'!");
        return nullptr;
    }
    Subscreen* parent = nullptr;
    if (!state.parentName.empty()) {
        parent = FindSubscreen(state.parentName);
        if (!parent) {
            Halvorn::LogError(kText + L"(parent) '" + ToWide(state.parentName) + L"'!");
            return nullptr;
        }
    }
    // This also refuses a record that has an empty parent name for a subscreen that does have a
    // parent, because null then differs from the real parent.
    if (parent != subscreen->parent) {
        Halvorn::LogError(L"SubscreenManager::LoadState: Subscreen '" + ToWide(state.parentName) +
                          L"' is not the parent of subscreen '" + ToWide(state.currentName) + L"'!");
        return nullptr;
    }
    current = subscreen;
    // The child opens first, which turns off the parent's input. Opening the parent afterwards
    // only sets its flag and affects its own parent.
    subscreen->SetOpened(true);
    if (parent) parent->SetOpened(true);
    return subscreen;
}

}  // namespace QuestEngine
