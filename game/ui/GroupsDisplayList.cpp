/*
 * Runs the hidden-object list. It plays the list's scene and builds one entry per group. It sorts
 * entries into shown places, a waiting queue and finished ones. CreateScene must come before Load,
 * since Load reads the layout from the scene's layers and builds the entries from it. Each Update
 * advances the scene, the list's vertical slide and every shown and finished entry. It also swaps
 * completed shown entries for waiting ones and rewrites the counter text.
 */
#include "game/ui/GroupsDisplayList.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Random.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/ui/GroupTitle.h"
#include "game/ui/GroupTitleImage.h"
#include "gametools/gui/GUITextTool.h"
#include "questengine/hidden_objects/GroupManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

// This is the tolerance under which a read size or position counts as zero.
constexpr float kSameSize = 0.0001f;

// A near-zero vector counts as not yet given, so the scene's attribute may fill it.
bool IsUnset(const Halvorn::Vector2& value) { return std::fabs(value.x) < kSameSize && std::fabs(value.y) < kSameSize; }

// An entry without a group counts as having nothing left.
bool HasItemsLeft(const GroupTitleBase& entry) { return entry.group && entry.group->GetRemainingItemCount() > 0; }

}  // namespace

GroupsDisplayList::GroupsDisplayList(GameTools::SoundLibrary* soundLibrary, GUITools::GUITextTool* textTool,
                                     GameTools::DataKeeper& gameResources, GameTools::DataKeeper& logicResources,
                                     QuestEngine::GroupManager& groupManager,
                                     SceneTools::SceneVariableManager* sceneVariables)
    : gameData(&gameResources),
      logicData(&logicResources),
      sounds(soundLibrary),
      texts(textTool),
      variables(sceneVariables),
      groups(&groupManager) {}

// The entries' windows hang under the scene's, so they go first.
GroupsDisplayList::~GroupsDisplayList() {
    shown.clear();
    waiting.clear();
    finished.clear();
    // The three lists only point into entries, which owns every entry. So they are emptied before
    // the entries are destroyed.
    entries.clear();
    scene.reset();
}

void GroupsDisplayList::CreateScene(Halvorn::GUIWindow* parentWindow) {
    // The scene keeps a pointer to this context, so the context is filled before the scene is
    // made.
    animationContext.textTool = texts;
    animationContext.resources = gameData;
    animationContext.variables = variables;
    // Silhouette mode plays its own scene file; the other modes share the list scene.
    const char* file = groups->mode == QuestEngine::GroupManager::ModeSilhouette ? kSilhouetteScene : kListScene;
    scene = std::make_unique<SceneTools::ScenePlayer>(file, gameData, parentWindow, &animationContext, sounds,
                                                      variables, nullptr, nullptr, false);
}

Halvorn::GUIWindow* GroupsDisplayList::RequireWindow(const std::string& path) const {
    SceneTools::SceneLayer* layer = scene->GetLayer(path);
    Halvorn::GUIWindow* window = layer ? layer->GetWindow() : nullptr;
    if (!window) Halvorn::LogFatal(L"ui_ho_list: cant find layer " + Halvorn::ToWide(path));
    return window;
}

void GroupsDisplayList::ReadCount(const SceneTools::SceneLayer& layer, const char* attribute,
                                  std::uint32_t& count) const {
    const char* text = layer.GetElement() ? layer.GetElement()->GetAttribute(attribute) : nullptr;
    // A count that is already non-zero is kept, and a missing attribute leaves the count
    // untouched.
    if (count != 0 || !text) return;
    std::uint32_t value = 0;
    // A count of 0 would divide the places by nothing.
    if (Halvorn::ParseWholeUInt(text, value) && value > 0) {
        count = value;
        return;
    }
    Halvorn::LogWarning(L"ui_ho_list: layer '" + Halvorn::ToWide(layer.GetFullPath()) + L"' has " +
                        Halvorn::ToWide(attribute) + L" '" + Halvorn::ToWide(text) + L"', not a count");
}

// Defaults come first: a fade speed of 1, a slide speed of 3 and the mode's entry size. Each scene
// attribute or layer that exists then overrides its default.
void GroupsDisplayList::ReadLayout(float defaultWidth, float defaultHeight, std::uint32_t defaultRows) {
    entryWidth = defaultWidth;
    entryHeight = defaultHeight;
    slideSpeed = 3.0f;
    fadeSpeed = 1.0f;

    if (SceneTools::SceneLayer* list = scene->GetLayer("info/ho_list"); list && list->GetElement()) {
        if (const char* fade = list->GetElement()->GetAttribute("fade_speed")) fadeSpeed = Halvorn::ToFloat(fade);
        if (const char* slide = list->GetElement()->GetAttribute("slide_speed")) slideSpeed = Halvorn::ToFloat(slide);
    }
    if (SceneTools::SceneLayer* title = scene->GetLayer("info/item_title")) {
        if (const Halvorn::GUIWindow* window = title->GetWindow()) {
            entryWidth = window->size.x;
            entryHeight = window->size.y;
        }
        ReadCount(*title, "rows_count", rows);
        ReadCount(*title, "columns_count", columns);
    }
    if (rows == 0) rows = defaultRows;
    // Rows fall back to the mode's default and columns to 4.
    if (columns == 0) columns = 4;

    singleGroupPosition = {225.0f, 23.0f};
    if (SceneTools::SceneLayer* single = scene->GetLayer("info/single_group"); single && single->GetWindow())
        singleGroupPosition = single->GetWindow()->position;

    const auto groupCount = static_cast<std::uint64_t>(groups->groups.size());
    // The product is taken in 64 bits. The capacity never exceeds the group count: for example, 3
    // rows × 4 columns with 5 groups give a capacity of 5.
    capacity = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{rows} * columns, groupCount));

    slideWindow = RequireWindow(kSlideLayer);
}

void GroupsDisplayList::ReadCounterTemplate() {
    counterTemplate.clear();
    if (SceneTools::SceneLayer* label = scene->GetLayer(kLabelLayer); label && label->GetElement())
        if (const char* id = label->GetElement()->GetAttribute("text")) counterTemplate = texts->GetText(id);
    if (counterTemplate.empty()) counterTemplate = texts->GetText(kDefaultCounterText);
}

void GroupsDisplayList::FindCounterLabel() {
    counterLabel = dynamic_cast<Halvorn::GUITextLabel*>(RequireWindow(kLabelLayer));
    if (!counterLabel) Halvorn::LogFatal(L"ui_ho_list: cant find layer " + Halvorn::ToWide(kLabelLayer));
}

void GroupsDisplayList::Load(Halvorn::GUIWindow* /*parentWindow*/, std::uint32_t /*index*/) {
    const bool silhouettes = groups->mode == QuestEngine::GroupManager::ModeSilhouette;
    scene->Start();
    // Silhouette entries default to 64×64 in one row; title entries default to 165×20 in three
    // rows.
    ReadLayout(silhouettes ? 64.0f : 165.0f, silhouettes ? 64.0f : 20.0f, silhouettes ? 1 : 3);
    if (SceneTools::SceneLayer* titles = scene->GetLayer(kTitlesLayer); titles && titles->GetElement()) {
        if (const char* size = titles->GetElement()->GetAttribute("size"); size && IsUnset(titlesSize))
            titlesSize = Halvorn::ToVector2(size);
        if (const char* position = titles->GetElement()->GetAttribute("position"); position && IsUnset(titlesPosition))
            titlesPosition = Halvorn::ToVector2(position);
    }
    ReadCounterTemplate();
    // Entries are built only after the layout, entry size and titles position are known.
    BuildEntries();
    overshoot = 5.0f;
    slideDistance = -120.0f;
    // These give curveA = -130 - 50 = -180 and curveB = -120 + 180 = 60.
    curveA = -130.0f - 2.0f * std::sqrt(625.0f);
    curveB = -120.0f - curveA;
    FindCounterLabel();
}

float GroupsDisplayList::SilhouetteGap() const {
    // A single column has no gap, which also avoids dividing by zero.
    if (columns <= 1) return 0.0f;
    // The gap spreads the columns across the area's width. For example, a width of 400 with four
    // 64-wide columns gives (400 - 256) / 3 = 48.
    return (titlesSize.x - entryWidth * static_cast<float>(columns)) / static_cast<float>(columns - 1);
}

Halvorn::Vector2 GroupsDisplayList::GridPlace(std::uint32_t place) const {
    // Places fill rows left to right. With 4 columns, place 5 is column 1, row 1, at (w, h).
    return {static_cast<float>(place % columns) * entryWidth, static_cast<float>(place / columns) * entryHeight};
}

void GroupsDisplayList::BuildEntries() {
    // Without the entry area the entries would have no window to hang under.
    Halvorn::GUIWindow* area = RequireWindow(kTitlesLayer);
    area->SetPosition(titlesPosition);
    const Halvorn::Vector2 extent{entryWidth, entryHeight};

    if (groups->mode == QuestEngine::GroupManager::ModeSingleGroup) {
        // Single-group mode shows only the first group, at the single-group position.
        if (groups->groups.empty()) return;
        entries.push_back(std::make_unique<GroupTitle>(area, sounds, *gameData, singleGroupPosition, extent,
                                                       groups->groups.front().get()));
        shown.push_back(entries.back().get());
        return;
    }

    const bool silhouettes = groups->mode == QuestEngine::GroupManager::ModeSilhouette;
    // Capacity never exceeds the group count, so this is the number of groups without a shown
    // place.
    const std::size_t spare = groups->groups.size() - capacity;
    for (const auto& group : groups->groups) {
        const bool done = group->GetRemainingItemCount() == 0;
        // Only shown entries take places, so a finished entry leaves no gap in the row or grid.
        const auto placed = static_cast<std::uint32_t>(shown.size());
        if (silhouettes) {
            Halvorn::Vector2 place{(entryWidth + SilhouetteGap()) * static_cast<float>(placed), 0.0f};
            // Silhouettes beyond the capacity wait at the GUI's right edge, outside the row.
            if (placed >= capacity) place = {Halvorn::GUIManager::Instance()->GetGUIRight(), 0.0f};
            entries.push_back(std::make_unique<GroupTitleImage>(sounds, extent, *logicData, area, place, group.get()));
        } else {
            entries.push_back(
                std::make_unique<GroupTitle>(area, sounds, *gameData, GridPlace(placed), extent, group.get()));
        }
        GroupTitleBase* entry = entries.back().get();
        // Completed titles beyond the waiting ones keep places that would otherwise stay empty.
        const bool toFinished = done && (silhouettes || finished.size() < spare);
        if (toFinished) {
            finished.push_back(entry);
            // A title done before the scene starts would otherwise stay drawn over the next entry.
            if (!silhouettes) entry->Leave();
        } else if (shown.size() < capacity) {
            shown.push_back(entry);
        } else {
            // A waiting entry's group is marked hidden until it gets a place.
            entry->SetHidden(true);
            waiting.push_back(entry);
        }
    }
}

void GroupsDisplayList::UpdateSlide(float parkedProgress) {
    // The visible flag only chooses the direction, so a slide can reverse midway from where it
    // stands.
    if (visible && (slideState == kHidden || slideState == kSlidingOut)) slideState = kSlidingIn;
    if (!visible && (slideState == kShown || slideState == kSlidingIn)) slideState = kSlidingOut;
    const float dt = Halvorn::TimerManager::Instance()->frameTime;
    switch (slideState) {
        case kSlidingIn:
            slideProgress -= dt * slideSpeed;
            // Sliding in brings the progress down to 0. Sliding out raises it to 1, and then the
            // hidden state parks it at the passed value.
            if (slideProgress <= 0.0f) slideState = kShown;
            break;
        case kShown:
            slideProgress = 0.0f;
            break;
        case kSlidingOut:
            slideProgress += dt * slideSpeed;
            if (slideProgress >= 1.0f) slideState = kHidden;
            break;
        default:
            // A parked value of 2 from Update means a new slide-in starts from 2. At a speed of 3,
            // it takes about two thirds of a second.
            slideProgress = parkedProgress;
            break;
    }
    slideWindow->SetPosition({0.0f, SlideOffset(slideProgress)});
}

void GroupsDisplayList::UpdateCounter(bool hidden) {
    std::wstring text = counterTemplate;
    // ITEMS_LEFT counts the groups still open, not the items; ITEMS_TOTAL counts all groups.
    Halvorn::ReplaceAllNoCase(L"%ITEMS_LEFT%", text, Halvorn::UIntToWString(groups->GetRemainingGroupCount()));
    Halvorn::ReplaceAllNoCase(L"%ITEMS_TOTAL%", text,
                              Halvorn::UIntToWString(static_cast<std::uint32_t>(groups->groups.size())));
    counterLabel->SetText(text);
    // The label's visibility is changed only when it differs from what is wanted.
    if (counterLabel->visible == hidden) {
        counterLabel->visible = !hidden;
        counterLabel->UpdateVisible();
    }
}

void GroupsDisplayList::ReplaceDoneEntry(std::size_t place) {
    GroupTitleBase* done = shown[place];
    const bool silhouettes = groups->mode == QuestEngine::GroupManager::ModeSilhouette;
    if (waiting.empty()) {
        // A found silhouette leaves the row; a title stays crossed out in its place.
        if (silhouettes && m_sentAway.insert(done).second) done->Leave();
        return;
    }
    finished.push_back(done);
    done->Leave();
    GroupTitleBase* next = nullptr;
    Halvorn::Vector2 point;
    if (silhouettes) {
        // Silhouettes take waiting entries in their order; titles take the last one first.
        next = waiting.front();
        waiting.erase(waiting.begin());
        point = {(entryWidth + SilhouetteGap()) * static_cast<float>(place), 0.0f};
    } else {
        next = waiting.back();
        waiting.pop_back();
        point = GridPlace(static_cast<std::uint32_t>(place));
    }
    next->SetHidden(false);
    next->MoveTo(point);
    // The newcomer first updates in the next frame. The done entry, now in finished, is still
    // updated in this frame's finished loop.
    shown[place] = next;
}

void GroupsDisplayList::Update(bool hidden) {
    scene->Update();
    UpdateSlide(2.0f);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        GroupTitleBase* entry = shown[i];
        entry->ApplyVariables(*variables);
        entry->Update(hidden);
        // This runs right after the entry's own Update, so a found picture is replaced in the same
        // frame it turns done.
        if (!HasItemsLeft(*entry) && entry->IsDone()) ReplaceDoneEntry(i);
    }
    for (GroupTitleBase* entry : finished) {
        entry->ApplyVariables(*variables);
        entry->Update(hidden);
    }
    UpdateCounter(hidden);
}

void GroupsDisplayList::SaveState(Profile& /*profile*/, std::uint32_t /*index*/, const std::string& /*name*/) {}

void GroupsDisplayList::LoadState(Profile& /*profile*/, std::uint32_t /*index*/, const std::string& /*name*/) {}

GroupTitleBase* GroupsDisplayList::FindTitleOfGroup(const QuestEngine::Group* group) const {
    // Only shown entries are searched, so a group waiting or finished gives nullptr.
    for (GroupTitleBase* entry : shown)
        if (entry->group == group) return entry;
    return nullptr;
}

// This is false before the scene exists.
bool GroupsDisplayList::IsCursorOverList() const { return scene && scene->IsMouseOnLayer(kSelectionLayer); }

QuestEngine::Group* GroupsDisplayList::PickGroupWithItemsLeft() const {
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (HasItemsLeft(*shown[i])) places.push_back(i);
    if (places.empty()) return nullptr;
    for (std::size_t k = 1; k < places.size(); ++k)
        std::swap(places[k], places[Halvorn::RandomInt(static_cast<std::uint32_t>(k + 1))]);
    return shown[places.front()]->group;
}

}  // namespace TheGame
