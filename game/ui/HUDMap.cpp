/*
 * The level map's screen: it runs the map scene in a window of its own, pairs each slot of that
 * scene with a navigation map location from the entry list, and shows a scroll sprite carrying a
 * title label under the hovered slot. The constructor order matters: the player must exist before
 * ReadEntries looks up slot layers, and before CreateScroll attaches to its root window. Update
 * drives the scene each frame and handles the close button and hovering. Open recomputes the mark
 * strings from the hint system's navigation and quest graphs into scene variables before the
 * scene's ON_OPEN script reads them.
 */
#include "game/ui/HUDMap.h"

#include <algorithm>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/gui/GUIWindowRelease.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/shader/Shader.h"
#include "game/app/DifficultySettings.h"
#include "game/app/Profile.h"
#include "gametools/gui/GUITextTool.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/hints/HintSystem.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/scripts/SceneScriptManager.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

using Halvorn::ToWide;
using QuestEngine::LocationNode;

namespace {

const char kMapOpened[] = "opened";
const char kMapClosed[] = "closed";
const char kOpenFunction[] = "ON_OPEN";
const char kCloseFunction[] = "ON_CLOSE";
const char kManualStartupFunction[] = "manual_startup";

// Skips UpdateVisible when the flag already matches, so Update can call this every frame at no
// cost.
void SetVisible(Halvorn::GUIWindow& window, bool visible) {
    if (window.visible == visible) return;
    window.visible = visible;
    window.UpdateVisible();
}

// False for an empty list; matches on the location's map location, not its own name.
bool HasMapLocation(const std::vector<LocationNode*>& locations, const std::string& mapLocation) {
    return std::any_of(locations.begin(), locations.end(),
                       [&](const LocationNode* location) { return location->mapLocation == mapLocation; });
}

}  // namespace

HUDMap::HUDMap(GameTools::DataKeeper* gameData, GameTools::SoundLibrary* sounds, const Profile* profile,
               GUITools::GUITextTool* texts, QuestEngine::HintSystem* hintSystem, const DifficultySettings* difficulty,
               SceneTools::SceneVariableManager* variables, Halvorn::GUIWindow* parentWindow)
    : m_gameData(gameData),
      m_sounds(sounds),
      m_hintSystem(hintSystem),
      m_difficulty(difficulty),
      m_variables(variables) {
    // A null profile picks the main gameplay's scene and entry files.
    const bool bonus = profile && profile->IsBonusGameplay();
    m_window = Halvorn::GUIManager::Instance()->CreateContainerWindow(parentWindow);
    // The context is filled before the player is made, because the scene keeps its address.
    m_animationContext.textTool = texts;
    m_animationContext.resources = gameData;
    m_animationContext.variables = variables;
    // Whatever part was built is undone in reverse order before rethrowing; the title is still
    // null if CreateScroll did not reach it.
    try {
        m_player =
            std::make_unique<SceneTools::ScenePlayer>(bonus ? kSceneFileCE : kSceneFile, gameData, m_window,
                                                      &m_animationContext, sounds, variables, nullptr, nullptr, false);
        m_player->Start();
        ReadEntries(bonus ? kEntryFileCE : kEntryFile);
        // With no text tool every title stays empty.
        for (std::size_t i = 0; texts && i < m_entries.size(); ++i) {
            const std::wstring& title = texts->GetText(kTitlePrefix + m_entryNames[i]);
            // The table has logged the missing text; its stand-in is not a title.
            if (&title != &texts->missingText) m_entries[i].title = title;
        }

        const std::string* bound = nullptr;
        m_variables->BindVariable(kStateVariable, bound);
        // Update dereferences this pointer every frame, so the binding must leave it pointing at
        // the variable's value.
        m_variables->BindVariable(kClosePressedVariable, m_closePressedValue);
        m_variables->BindVariable(kGoToPlaceVariable, m_goToPlaceValue);
        // The map starts closed; Open switches it to "opened".
        m_variables->SetVariable(kStateVariable, kMapClosed);
        CreateScroll();
    } catch (...) {
        if (m_title) Halvorn::GUIManager::Instance()->DestroyTextLabel(m_title);
        m_scroll.reset();
        m_player.reset();
        Halvorn::DestroyGUIWindow(m_window);
        throw;
    }
}

HUDMap::~HUDMap() {
    // The title hangs under the scroll, the scroll under one of the scene's labels: children first.
    if (Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance()) gui->DestroyTextLabel(m_title);
    m_title = nullptr;
    m_scroll.reset();
    m_player.reset();
    // The window goes last, since the scene's layers and the scroll hang under it.
    Halvorn::DestroyGUIWindow(m_window);
}

// A file that does not load leaves both lists empty, so every mark string is empty too. Both lists
// grow together, so index i names the same entry in each; a missing "name" gives "". For example,
// a child <harbor name="port"/> looks up "root_container/harbor/slot/opened_picture" and matches
// locations whose map location is "port".
void HUDMap::ReadEntries(const std::string& file) {
    std::unique_ptr<GameTools::XMLNode<char>> root;
    GameTools::XMLParser().LoadFile(file, root);
    if (!root) return;
    const auto& children = root->GetChildren();
    m_entryNames.reserve(children.size());
    m_entries.reserve(children.size());
    const SceneTools::SceneLayerContainer& layers = m_player->GetLayers();
    for (const auto& child : children) {
        const char* name = child->GetAttribute("name");
        m_entryNames.emplace_back(name ? name : "");
        // The tag names layers only; the name becomes a text id and variable values, never a path.
        const std::string slot = "root_container/" + child->GetName() + "/slot/";
        HUDMapEntry entry;
        const std::string picturePath = slot + "opened_picture";
        entry.openedPicture = layers.FindLayer("", picturePath);
        if (!entry.openedPicture) Halvorn::LogFatal(L"Map: Cannot find layer for icon '" + ToWide(picturePath) + L"'");
        const std::string labelPath = slot + "scene_name_label";
        const SceneTools::SceneLayer* label = layers.FindLayer("", labelPath);
        if (!label) Halvorn::LogFatal(L"Map: Cannot find scroll parent layer '" + ToWide(labelPath) + L"'");
        entry.labelWindow = label->GetWindow();
        m_entries.push_back(std::move(entry));
    }
}

// The scroll loops freely and stays hidden until a slot is hovered; ShowTitle later freezes it on
// one frame.
void HUDMap::CreateScroll() {
    m_scroll = std::make_unique<GameTools::Sprite2D>(Halvorn::Vector2{0.0f, 0.0f}, m_gameData->GetModel(kScrollName),
                                                     m_gameData->GetShader(kScrollName));
    m_scroll->AttachToWindow(m_player->GetRootWindow());
    if (Halvorn::AnimationControl* frames = m_scroll->model_animation) {
        frames->loop = true;
        frames->playing = true;
        frames->finished = false;
        frames->speed = kScrollSpeed;
    }
    SetVisible(*m_scroll->window, false);

    // The title is a child of the scroll's window, so it moves and hides with the scroll.
    m_title = Halvorn::GUIManager::Instance()->CreateTextLabel({0.0f, 0.0f}, {0.0f, 0.0f}, nullptr, nullptr,
                                                               m_scroll->window);
    m_title->InvalidateGroup();
    m_title->SetFont(m_title->defaultRule.get(), kTitleFont);
    // One line at its own size: the scroll is sized to the title, not the title to the scroll.
    m_title->inscribable = false;
    m_title->fitScale = 1.0f;
    m_title->charactersDirty = true;
    m_title->multilined = false;
    m_title->alignFlags = Halvorn::GUITextLabel::kAlignHorizontalCentre | Halvorn::GUITextLabel::kAlignVerticalCentre;
    m_title->UpdateLayout();
}

// While paused, the scene's root window is disabled so its slots take no clicks; the flag is
// written only when it changes.
void HUDMap::Update(bool paused) {
    SceneTools::ScenePlayer& player = *m_player;
    player.SetPaused(paused);
    if (Halvorn::GUIWindow* root = player.GetRootWindow(); root && root->enabled == paused) {
        root->enabled = !paused;
        root->UpdateEnabled();
    }

    // The press is read and cleared before the scene updates, so a press the scene sets during
    // this update is seen on the next one.
    m_closePressed = !m_closePressedValue->empty();
    if (m_closePressed) m_variables->SetVariable(kClosePressedVariable, "");

    player.Update();

    // The scroll is shown while any picture is hovered. The title is laid out again only when the
    // hovered entry changes; leaving and returning to the same entry reuses the earlier layout.
    bool anyHovered = false;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const SceneTools::SceneLayer& picture = *m_entries[i].openedPicture;
        // The selection window, when the layer has one, is the hover area.
        const Halvorn::GUIWindow* window =
            picture.GetSelectionWindow() ? picture.GetSelectionWindow() : picture.GetWindow();
        if (!window || !window->hovered) continue;
        anyHovered = true;
        if (static_cast<std::int32_t>(i) != m_lastHovered) {
            ShowTitle(i);
            m_lastHovered = static_cast<std::int32_t>(i);
        }
    }
    SetVisible(*m_scroll->window, anyHovered);
}

// The scroll is moved under the entry's label each time, so one scroll serves every slot.
void HUDMap::ShowTitle(std::size_t index) {
    const HUDMapEntry& entry = m_entries[index];
    m_scroll->AttachToWindow(entry.labelWindow);
    m_scroll->SetPosition({kScrollX, kScrollY});
    m_scroll->window->SetDepthLayer(kScrollDepthLayer);
    SetVisible(*m_scroll->window, true);

    m_title->SetText(entry.title);
    m_title->SetRuleScale(m_title->defaultRule.get(), kTitleScale);
    // The width is measured after the scale is applied and before the label is resized to its
    // fixed box.
    const float width = 2.0f * m_title->GetTextBounds().halfExtents.x;
    m_title->SetSize({kTitleWidth, kTitleHeight});
    m_title->SetPosition({-kTitleWidth / 2.0f, kTitleY});

    if (Halvorn::AnimationControl* frames = m_scroll->model_animation) {
        // Stopped on the frame that matches the title: the scroll unrolls as far as the text is
        // wide. Stopped means not looping as well, or the last frame would wrap round to the first.
        frames->time = 0.0f;
        frames->playing = false;
        frames->finished = true;
        frames->loop = false;
        // Worked numbers: with 100 frames, a 128-wide title gives 128*2/512*100+5 = 55; a 256-wide
        // one gives 105, which is capped at 100.
        const auto count = static_cast<float>(frames->frameCount);
        frames->time = std::min(count, width * 2.0f / 512.0f * count + 5.0f);
    }
}

// The current place is read from the scene's variable, not kept by the map.
LocationNode& HUDMap::CurrentLocation() const {
    const std::string place = m_player->GetVariable(kCurrentPlaceVariable);
    LocationNode* location = m_hintSystem->GetNavigationGraph().FindLocation(place);
    if (!location) Halvorn::LogFatal(L"Map: Cannot find location '" + ToWide(place) + L"' in navigation graph!");
    return *location;
}

void HUDMap::AvailableLocations(LocationNode& location, std::vector<LocationNode*>& out) const {
    // Condition variables are refreshed first so reachability follows the current quest state.
    m_hintSystem->GetQuestGraph().UpdateConditionVariables();
    m_hintSystem->GetNavigationGraph().GetAvailableLocations(&location, out);
}

// Worked example with three entries, previous "120", and only entry 2 reachable now: entry 1 was
// '1', so it becomes '2'; entry 2 becomes '1'; entry 3 was '0' and stays '0'; the result is "210".
void HUDMap::RefreshLocations() {
    std::vector<LocationNode*> available;
    AvailableLocations(CurrentLocation(), available);
    const std::string previous = m_player->GetVariable(kReachableVariable);
    std::string marks(m_entries.size(), '0');
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (HasMapLocation(available, m_entryNames[i])) {
            marks[i] = '1';
            continue;
        }
        // An entry the previous string does not reach (the list grew, or a script wrote the
        // variable) was never reachable.
        if (i < previous.size() && (previous[i] == '1' || previous[i] == '2')) marks[i] = '2';
    }
    m_variables->SetVariable(kReachableVariable, marks);
    UpdateAlternativeObjects();
}

bool HUDMap::RefreshSavedLocations() {
    const std::string place = m_player->GetVariable(kCurrentPlaceVariable);
    // The check runs before RefreshLocations, so a stale save never reaches the fatal path in
    // CurrentLocation.
    if (!m_hintSystem->GetNavigationGraph().FindLocation(place)) {
        Halvorn::LogError(L"Map: Cannot find saved location '" + ToWide(place) +
                          L"' in navigation graph; the map starts from its defaults");
        return false;
    }
    RefreshLocations();
    return true;
}

// The reachable marks are copied into the available variable as they stand at opening. An active
// quest shows only when hints are on.
void HUDMap::SetOpeningMarks() {
    LocationNode& current = CurrentLocation();
    std::vector<LocationNode*> available;
    AvailableLocations(current, available);
    const QuestEngine::QuestGraph& quests = m_hintSystem->GetQuestGraph();
    const bool hints = m_difficulty && m_difficulty->hintEnabled;
    std::string marks(m_entries.size(), '0');
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const std::string& name = m_entryNames[i];
        const bool active = std::any_of(available.begin(), available.end(), [&](const LocationNode* location) {
            return location->mapLocation == name && quests.HasActiveQuestOnScene(location->name);
        });
        if (active && hints) marks[i] = '1';
        // The entry number is 1-based: the third entry gives "3". When no entry matches the
        // current place, the variable keeps its old value.
        if (name == current.mapLocation) m_variables->SetVariable(kCurrentEntryVariable, std::to_string(i + 1));
    }
    m_variables->SetVariable(kAvailableVariable, *m_variables->GetVariable(kReachableVariable));
    m_variables->SetVariable(kActiveQuestsVariable, marks);
}

// The flag stays "1" when no location shares the current map location or none has scene quests.
// The loop stops at the first location with an unsolved alternative quest and writes "".
void HUDMap::UpdateAlternativeObjects() {
    const std::string mapLocation = CurrentLocation().mapLocation;
    QuestEngine::QuestGraph& quests = m_hintSystem->GetAlternativeQuestGraph();
    quests.UpdateConditionVariables();
    std::vector<LocationNode*> locations;
    m_hintSystem->GetAlternativeNavigationGraph().FindLocationsByMapLocation(mapLocation, locations);
    bool solved = true;
    for (const LocationNode* location : locations) {
        const std::vector<QuestEngine::QuestItem*>* sceneQuests = quests.GetSceneQuests(location->name);
        if (!sceneQuests) continue;
        solved = std::none_of(sceneQuests->begin(), sceneQuests->end(),
                              [](const QuestEngine::QuestItem* quest) { return quest->alternative && !quest->solved; });
        if (!solved) break;
    }
    m_variables->SetVariable(kAlternativeSolvedPrefix + mapLocation, solved ? "1" : "");
}

// Does nothing when already open. The marks are written before ON_OPEN so the scene's scripts read
// fresh values.
void HUDMap::Open() {
    if (m_open) return;
    RefreshLocations();
    SetOpeningMarks();
    UpdateAlternativeObjects();
    m_open = true;
    m_player->GetScripts().CallFunction(kOpenFunction);
    m_variables->SetVariable(kStateVariable, kMapOpened);
}

// Does nothing when already closed; ON_CLOSE runs before the state variable reads "closed".
void HUDMap::Close() {
    if (!m_open) return;
    m_open = false;
    m_player->GetScripts().CallFunction(kCloseFunction);
    m_variables->SetVariable(kStateVariable, kMapClosed);
}

void HUDMap::FireManualStartup() {
    SceneTools::SceneScriptManager& scripts = m_player->GetScripts();
    // A scene without "manual_startup" is left untouched.
    if (scripts.HasFunction(kManualStartupFunction)) scripts.CallFunction(kManualStartupFunction);
}

}  // namespace TheGame
