/*
 * Runs the inventory bar: a list of slots, each pointing at an entry the same object owns, inside
 * a scene whose layers supply the slide, scroll, clipper, lock and arrow windows. Update, once a
 * frame, eases the panel in or out, updates the scene, drops slots whose entry is gone, clears the
 * held and hovered state and lets UpdateEntries rebuild it from the entries' states. Unless
 * paused, it then handles a press, the gears, the cursor, the slide, scrolling, the pop-up and
 * slot movement, and records the mouse last, for the next frame. LoadState and SaveState turn the
 * slots into saved records and back.
 */
#include "game/ui/Inventory.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/Timer.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/Skeleton.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/texture/Texture2D.h"
#include "game/ui/GiveItemPopUpWindow.h"
#include "game/ui/InventoryNotifier.h"
#include "game/ui/InventorySlot.h"
#include "gametools/gui/GUITextTool.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/inventory/InventoryItem.h"
#include "questengine/inventory/InventoryItemIcon.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "questengine/inventory/InventoryItemStateManager.h"
#include "questengine/inventory/ItemFlyController.h"
#include "questengine/profile/ProfileHOGLevel.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

using Entry = QuestEngine::InventoryItemStateManager;
using Halvorn::Vector2;

namespace {

// 0 without a timer manager, so nothing moves that frame.
float FrameSeconds() {
    const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    return timers ? timers->frameTime : 0.0f;
}

Vector2 CursorPoint() {
    const Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    return gui ? gui->GetCursorPosition() : Vector2{};
}

// True only on the frame the button goes down, while MouseHeld stays true as long as it is down.
bool MouseWentDown() {
    const Halvorn::Controls* controls = Halvorn::Controls::Instance();
    return controls && controls->IsKeyPressed(Halvorn::Key::Mouse1);
}

bool MouseHeld() {
    const Halvorn::Controls* controls = Halvorn::Controls::Instance();
    return controls && controls->IsKeyDown(Halvorn::Key::Mouse1);
}

// A null window or an unchanged flag returns early, so the per-frame calls cost no visibility
// update.
void Show(Halvorn::GUIWindow* window, bool shown) {
    if (!window || window->visible == shown) return;
    window->visible = shown;
    window->UpdateVisible();
}

void Enable(Halvorn::GUIWindow* window, bool on) {
    if (!window || window->enabled == on) return;
    window->enabled = on;
    window->UpdateEnabled();
}

// Steps towards `to` without passing it: from 10 to 4 by 3 gives 7, then 4, then stays at 4.
float MoveToward(float from, float to, float step) {
    return from < to ? std::min(to, from + step) : std::max(to, from - step);
}

// An entry in any of these three states counts as the one in the player's hand.
bool IsHolding(const Entry& entry) {
    return entry.state == Entry::StateHeld || entry.state == Entry::StatePicking ||
           entry.state == Entry::StatePickingAt;
}

// Scripts write these; a value that is no number counts as 0.
int LenientNumber(const std::string& text) { return Halvorn::CAtoi(text.c_str()); }

}  // namespace

// slotSpacing is copied from the step here and again at the end of ReadInfo, which may change the
// step.
Inventory::Inventory(GameTools::XMLNode<char>* inventoryDescription, GameTools::SoundLibrary* sounds,
                     GameTools::DataKeeper& resources, SceneTools::SceneVariableManager& gameVariables,
                     const GUITools::GUITextTool& textTable, Halvorn::GUIWindow* root)
    : InventoryBase(inventoryDescription, gameVariables, sounds, root), gameData(&resources), texts(&textTable) {
    slotSpacing = slotStep.x;
    Halvorn::Shader* gearsShader = gameData->GetShader(kGearsShader);
    Vector2 gearsSize;
    // Without a shader or a texture on its first layer the gears sprite has size 0 x 0.
    if (gearsShader)
        if (const Halvorn::Texture2D* texture = gearsShader->GetLayerTexture(0))
            gearsSize = {static_cast<float>(texture->width), static_cast<float>(texture->height)};
    gears = std::make_unique<GameTools::Sprite2D>(gearsShader, Vector2{}, gearsSize, Vector2{1.0f, 1.0f});
    gears->AttachToWindow(cursorWindow);
    gears->window->SetDepthLayer(kGearsDepthLayer);
    Show(gears->window, false);

    slotWindow->SetDepthLayer(kPanelDepthLayer);
    notifier = std::make_unique<InventoryNotifier>(*this, sounds);
    scene = std::make_unique<SceneTools::ScenePlayer>(kSceneFile, gameData, slotWindow, nullptr, sounds, variables,
                                                      nullptr, nullptr, false);
    // The scene has to be started before the layers are looked up below.
    scene->Start();
    RequireLayers();
    ReadCounterTexts();
    ReadInfo();

    // A copy of the slide model, stopped at time 0; UpdateSlide sets its time from the slide
    // progress.
    if (Halvorn::Model* source = gameData->GetModel(kSlideModel)) slide = Halvorn::Model::Create(*source);
    if (slide && slide->animationControl) {
        slide->animationControl->speed = kSlideModelSpeed;
        slide->animationControl->time = 0.0f;
        slide->animationControl->playing = false;
    }
    popUp = std::make_unique<GiveItemPopUpWindow>(*scene, *texts);
    // Scripts see the pop-up as closed from the start.
    variables->SetVariable(kPopUpShowVariable, "");
}

Inventory::~Inventory() {
    // Slots show the entries, whose flights know the pop-up and the notifier; the scene holds the
    // windows the slots live in.
    heldSlot = nullptr;
    heldEntry = nullptr;
    hoveredEntry = nullptr;
    slots.clear();
    entries.clear();
    popUp.reset();
    scene.reset();
    gears.reset();
    slide.reset();
    notifier.reset();
}

// Logs fatally when the layer or its window is missing.
Halvorn::GUIWindow* Inventory::RequiredLayerWindow(const char* path, const wchar_t* error) const {
    const SceneTools::SceneLayer* layer = scene->GetLayer(path);
    if (!layer || !layer->GetWindow()) Halvorn::LogFatal(error);
    return layer->GetWindow();
}

void Inventory::RequireLayers() {
    slideWindow = RequiredLayerWindow(kSlideLayer, L"Inventory: Cannot find layer 'slots_slide_parent'");
    scrollWindow = RequiredLayerWindow(kScrollLayer, L"Inventory: Cannot find layer 'slots_scroll_parent'");
    clipperWindow = RequiredLayerWindow(kClipperLayer, L"Inventory: Cannot find layer 'slots_scroll_clipper'");
    std::vector<SceneTools::SceneLayer*> found;
    scene->GetLayers().FindLayersByName(found, kLockLayer);
    if (found.empty() || !found.front()->GetWindow()) Halvorn::LogFatal(L"Inventory: Cannot find 'lock' layer ");
    lockToggle = found.front()->GetWindow();
    auto button = [&](const char* name, const wchar_t* error) {
        scene->GetLayers().FindLayersByName(found, name);
        // Each arrow has to be a GUI button; a layer of another window type counts as missing.
        auto* window = found.empty() ? nullptr : dynamic_cast<Halvorn::GUIButton*>(found.front()->GetWindow());
        if (!window) Halvorn::LogFatal(error);
        return window;
    };
    scrollLeft = button(kLeftButtonLayer, L"Inventory: Cannot find layer 'scroll_left_button'");
    scrollRight = button(kRightButtonLayer, L"Inventory: Cannot find layer 'scroll_right_button'");
}

// A file that fails to load or has no element leaves counterTexts null, and entries receive it so.
void Inventory::ReadCounterTexts() {
    try {
        GameTools::XMLParser().LoadFile(kCounterTextsFile, counterTexts);
    } catch (const Halvorn::Error& error) {
        counterTexts.reset();
        Halvorn::LogError(L"Inventory: Cannot read '" + Halvorn::ToWide(kCounterTextsFile) + L"': " + error.GetText());
        return;
    }
    if (!counterTexts)
        Halvorn::LogError(L"Inventory: Cannot read '" + Halvorn::ToWide(kCounterTextsFile) + L"': no element");
}

// A missing info layer or element keeps every default.
void Inventory::ReadInfo() {
    const SceneTools::SceneLayer* info = scene->GetLayer(kInfoLayer);
    GameTools::XMLNode<char>* element = info ? info->GetElement() : nullptr;
    if (!element) return;
    if (const char* count = element->GetAttribute("slots_count")) {
        std::int32_t value = 0;
        // Only a whole number above 0 is taken; "0" or "-3" keeps the current count.
        if (Halvorn::ParseWholeInt(count, value) && value > 0)
            visibleSlots = value;
        else
            Halvorn::LogWarning(L"Inventory: 'slots_count' is not a whole number above 0: '" + Halvorn::ToWide(count) +
                                L"'; 7 slots are shown");
    }
    if (element->GetAttribute("slots_position_step")) {
        Vector2 step = kDefaultSlotStep;
        // A step such as 0 x 10 is refused and the current step kept.
        GameTools::ReadVec2Attribute(*element, "slots_position_step", step);
        // The step divides the scroll position: only a real distance to the right will do.
        if (step.x > 0.0f && std::isfinite(step.x) && std::isfinite(step.y))
            slotStep = step;
        else
            Halvorn::LogWarning(L"Inventory: 'slots_position_step' needs an x above 0; the step stays 67 x 0");
    }
    // The slot size is taken as read, with no checks.
    if (element->GetAttribute("slot_size")) GameTools::ReadVec2Attribute(*element, "slot_size", slotSize);
    slotSpacing = slotStep.x;
}

// Linear search by entry address; null when no slot shows the entry.
InventorySlot* Inventory::FindSlot(const Entry& entry) const {
    for (const auto& slot : slots)
        if (slot->entry == &entry) return static_cast<InventorySlot*>(slot.get());
    return nullptr;
}

// An unknown name is fatal. An item that already has a slot gains one in its count and gets no new
// slot.
InventorySlot* Inventory::AddItem(const std::string& name) {
    GameTools::XMLNode<char>* node = FindItemNode(name);
    if (!node)
        Halvorn::LogFatal(L"Inventory: AddItem(): Cannot find item or part with name '" + Halvorn::ToWide(name) +
                          L"' in inventory.xml!");
    if (QuestEngine::InventorySlotBase* held = FindSlotByItemName(node->GetName())) {
        held->entry->AddCount();
        return static_cast<InventorySlot*>(held);
    }
    auto entry = std::make_unique<Entry>(notifier.get(), *gameData, *node, counterTexts.get(), *texts, *variables);
    entry->AddCount();
    auto slot = std::make_unique<InventorySlot>(slotSize, scrollWindow, *gameData);
    InventorySlot* added = slot.get();
    // A new slot starts where it belongs rather than gliding in from the bar's left end.
    added->targetX = kSlotLeft + slotStep.x * static_cast<float>(slots.size());
    // With three slots and step 67 the new slot lands at kSlotLeft + 201.
    added->window->SetPosition({added->targetX, 0.0f});
    added->SetEntry(entry.get());
    entries.push_back(std::move(entry));
    slots.push_back(std::move(slot));
    // Slots only get new targets here; MoveSlots eases the others to them.
    PlaceSlots(true);
    // Scrolls to the last page: with 9 slots and 7 shown, slot 2 becomes the first; the scroll
    // glides unless the bar has no more slots than it shows.
    ScrollTo(SlotCount() - visibleSlots, false);
    return added;
}

// Adds the item, then starts its flight from the pop-up to the slot's eventual position; arriving
// holds only until the next Update resets it.
void Inventory::AddItemAt(const std::string& name) {
    InventorySlot* slot = AddItem(name);
    slot->entry->StartFlyFromPopUp(popUp.get(), GetSlotPosition(*slot->entry), cursorWindow);
    popUp->SetItem(slot->entry->info.get());
    arriving = true;
}

// The slide stays closed and auto-hide stays off until UpdatePopUp sees the pop-up release.
void Inventory::ShowGiveItemPopUp() {
    slideTimer = 0.0f;
    slideDelay = kSlideDelay;
    slideOpen = false;
    autoHide = false;
    if (soundLibrary) soundLibrary->PlaySound(kShowPopUpSound, false, 0.0f);
    popUp->SetOpen(true);
    variables->SetVariable(kPopUpShowVariable, "1");
}

// The held and hovered pointers are cleared first, as they would otherwise point at a destroyed
// slot or entry.
void Inventory::RemoveSlotAt(std::size_t index) {
    Entry* entry = slots[index]->entry;
    if (heldSlot == slots[index].get()) heldSlot = nullptr;
    if (heldEntry == entry) heldEntry = nullptr;
    if (hoveredEntry == entry) hoveredEntry = nullptr;
    slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(index));
    std::erase_if(entries, [entry](const std::unique_ptr<Entry>& owned) { return owned.get() == entry; });
}

// Walks backwards so that erasing a slot does not skip the next one; entries with the name but no
// slot are erased after, and the remaining slots snap to their places.
void Inventory::RemoveItem(const std::string& name) {
    for (std::size_t i = slots.size(); i-- > 0;)
        if (slots[i]->entry && slots[i]->entry->info->name == name) RemoveSlotAt(i);
    std::erase_if(entries, [&name](const std::unique_ptr<Entry>& entry) { return entry->info->name == name; });
    PlaceSlots(false);
}

void Inventory::PlaceSlots(bool animate) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        auto& slot = static_cast<InventorySlot&>(*slots[i]);
        slot.targetX = kSlotLeft + static_cast<float>(i) * slotStep.x;
        if (!animate) slot.window->SetPosition({slot.targetX, 0.0f});
    }
}

bool Inventory::IsCursorOverPanel() const { return scene->GetLayers().IsAnyLayerHovered(); }

bool Inventory::IsLocked() const {
    const auto* toggle = dynamic_cast<const Halvorn::GUICheckBox*>(lockToggle);
    return toggle && toggle->checked;
}

float Inventory::GetScrollX() const { return scrollWindow->position.x; }

void Inventory::SetScrollX(float x) { scrollWindow->SetPosition({x, scrollWindow->position.y}); }

// With 5 slots and 7 shown the first slot can only be 0.
std::int32_t Inventory::MaxFirstSlot() const { return std::max(0, SlotCount() - visibleSlots); }

float Inventory::VisibleWidth() const { return clipperWindow->size.x; }

// The scroll x that brings the last slot's right edge to the clipper's right edge: 469 wide with
// 10 slots at 67 gives -201; with fewer slots than fit it is positive.
float Inventory::LeftEnd() const { return VisibleWidth() - static_cast<float>(SlotCount()) * slotStep.x; }

Vector2 Inventory::GetSlotPosition(const Entry& entry) const {
    const InventorySlot* slot = FindSlot(entry);
    if (!slot) return {};
    Vector2 position = slot->window->GetAbsolutePosition();
    // During an arrow scroll the remaining distance is added, so a flight aims where the slot will
    // stop: scrolled to -67 with target -201, x moves by -134.
    if (scrollState == ScrollArrow) {
        const float target = std::clamp(scrollTarget, std::min(LeftEnd(), 0.0f), 0.0f);
        position.x += target - GetScrollX();
    }
    return position;
}

// The slot's corner plus half the slot size; an unknown item gives the origin.
Vector2 Inventory::GetItemCentre(const std::string& name) const {
    const QuestEngine::InventorySlotBase* slot = FindSlotByItemName(name);
    if (!slot || !slot->entry) return {};
    const Vector2 corner = GetSlotPosition(*slot->entry);
    return {corner.x + slotSize.x * 0.5f, corner.y + slotSize.y * 0.5f};
}

void Inventory::ShowItemSlot(const std::string& name) {
    for (std::int32_t i = 0; i < SlotCount(); ++i) {
        const Entry* entry = slots[static_cast<std::size_t>(i)]->entry;
        if (!entry || entry->info->name != name) continue;
        // Scrolls only when the slot lies outside the shown range, and then makes it the first
        // shown, as far as MaxFirstSlot allows.
        if (i < firstVisible || i >= firstVisible + visibleSlots) ScrollTo(i, false);
        return;
    }
}

void Inventory::ScrollTo(std::int32_t index, bool immediate) {
    index = std::clamp(index, 0, MaxFirstSlot());
    // Snaps the scroll and ends any glide; firstVisible follows on the next UpdateScrolling.
    if (immediate || SlotCount() <= visibleSlots) {
        SetScrollX(-slotStep.x * static_cast<float>(index));
        scrollState = ScrollIdle;
        return;
    }
    if (index == firstVisible) return;
    targetIndex = index;
    scrollTarget = -slotStep.x * static_cast<float>(index);
    // Direction 1 raises the scroll x to reach an earlier slot: from first slot 4 to index 1 it
    // moves right towards -67.
    scrollDirection = firstVisible >= index ? 1 : -1;
    scrollState = ScrollArrow;
}

void Inventory::DropHeldItem(bool putBack, const Vector2& point, bool animated) {
    InventorySlot* slot = heldSlot ? static_cast<InventorySlot*>(heldSlot) : nullptr;
    Entry* entry = slot ? slot->entry : nullptr;
    if (!entry) return;
    // A fully used item is used up instead of being put back or picked.
    if (entry->info->finished) {
        entry->parentWindow = cursorWindow;
        entry->SetState(Entry::StateUsedUp);
    } else if (putBack) {
        entry->StartPickAt(animated, applyAnimationComplete, point, cursorWindow);
    } else {
        entry->SetPicked(applyAnimationComplete, cursorWindow, animated);
    }
}

void Inventory::ReturnHeldItem() {
    Entry* entry = heldSlot ? heldSlot->entry : nullptr;
    if (!entry) return;
    if (entry->info->finished) {
        entry->parentWindow = cursorWindow;
        entry->SetState(Entry::StateUsedUp);
        return;
    }
    entry->StartApply(GetSlotPosition(*entry), cursorWindow);
}

void Inventory::ReturnHeldItemFrom(const Vector2& point) {
    Entry* entry = heldSlot ? heldSlot->entry : nullptr;
    if (!entry) return;
    if (entry->info->finished) {
        entry->parentWindow = cursorWindow;
        entry->SetState(Entry::StateUsedUp);
        return;
    }
    // The item is moved to the point first, so its return starts from there.
    entry->item->SetPosition(point);
    entry->StartReturn(GetSlotPosition(*entry), cursorWindow);
}

void Inventory::OpenSlide() {
    slideOpen = true;
    slideTimer = 0.0f;
    slideDelay = kSlideDelay;
}

void Inventory::Update(bool paused) {
    const float seconds = FrameSeconds();
    arriving = false;

    // The show progress moves to 1 or 0 at kShowPerSecond; the panel's drop grows with the square
    // of the hidden share, so at half hidden it is a quarter of kHiddenPanelDrop.
    showProgress = std::clamp(showProgress + (showRequest ? 1.0f : -1.0f) * kShowPerSecond * seconds, 0.0f, 1.0f);
    const float hidden = 1.0f - showProgress;
    slotWindow->SetPosition({0.0f, -kHiddenPanelDrop * hidden * hidden});
    // The give-item pop-up lives in the bar's scene, and the game disables the bar while it is up:
    // hiding the panel then would hide the pop-up the player has to close.
    Show(slotWindow, panelEnabled || (popUp && popUp->open));
    scene->Update();
    Enable(slideWindow, panelEnabled);
    Enable(scrollWindow, slideOpen);

    // Backwards, so erasing keeps the remaining indices in step; survivors then glide to their new
    // places.
    bool removed = false;
    for (std::size_t i = slots.size(); i-- > 0;)
        if (slots[i]->entry && slots[i]->entry->state == Entry::StateGone) {
            RemoveSlotAt(i);
            removed = true;
        }
    if (removed) PlaceSlots(true);

    // Per-frame state starts empty; UpdateEntries refills it from the entries.
    heldSlot = nullptr;
    heldEntry = nullptr;
    modeName = "default";
    hoveredEntry = nullptr;
    hoveredName.clear();
    itemInUse = false;
    // Any non-empty value asks for one rebuild of the icons and is emptied at once.
    const bool rebuildIcons = !variables->GetVariable(kUpdateIconsVariable)->empty();
    if (rebuildIcons) variables->SetVariable(kUpdateIconsVariable, "");
    for (const auto& base : slots) static_cast<InventorySlot&>(*base).paused = paused;
    UpdateEntries(rebuildIcons);

    // A name that HandlePress puts here lasts until the next Update clears it.
    interactiveClick.clear();
    if (paused) return;

    HandlePress();
    // Holding an item while the panel is disabled sends it back to its slot, hidden.
    if (heldEntry && !panelEnabled) {
        heldEntry->item->Show(false);
        heldEntry->SetState(Entry::StateInSlot);
    }
    UpdateGears();
    UpdateCursor();
    UpdateSlide(seconds);
    UpdateScrolling(seconds);
    UpdatePopUp();
    MoveSlots(seconds);
    // The mouse is recorded last, so UpdateScrolling reads the press state of the frame before.
    TrackPress();
}

// When several entries are held, the last one wins; a slot whose window is hovered and enabled
// sets the hover name.
void Inventory::UpdateEntries(bool rebuildIcons) {
    bool flyingIn = false;
    for (const auto& base : slots) {
        auto& slot = static_cast<InventorySlot&>(*base);
        Entry* entry = slot.entry;
        if (!entry) continue;
        const QuestEngine::InventoryItemInfo& info = *entry->info;
        if (IsHolding(*entry)) {
            heldEntry = entry;
            heldSlot = &slot;
            modeName = kFingerCursor;
        }
        if (slot.window->hovered && slot.window->effectiveEnabled) {
            hoveredEntry = entry;
            hoveredName = info.text;
        }
        // An item or piece flying in above kArrivalHeight, at a smaller y, opens the slide at the
        // end of the loop.
        if ((entry->state == Entry::StateApplied || entry->state == Entry::StateReturning) &&
            entry->item->GetPosition().y < kArrivalHeight)
            flyingIn = true;
        if (info.pieces > 1)
            for (const auto& flight : entry->flights)
                if (flight->model->GetPosition().y < kArrivalHeight) flyingIn = true;
        if (entry->state == Entry::StatePicking) itemInUse = true;
        if (entry->HasFlights()) arriving = true;
        if (info.interactive) {
            // Each plus icon, when present, follows the script counter: below 1 shows the off
            // icon, above 0 the on icon.
            const int counter = LenientNumber(*variables->GetVariable("_interactive_counter_" + info.name));
            if (entry->icon->plusOff) Show(entry->icon->plusOff->window, counter < 1);
            if (entry->icon->plusOn) Show(entry->icon->plusOn->window, counter > 0);
            const std::string complete = "_interactive_complete_" + info.name;
            // A non-zero complete flag uses the item up and is emptied, except while the item is
            // being picked; then it waits for a later frame.
            if (LenientNumber(*variables->GetVariable(complete)) != 0 && entry->state != Entry::StatePicking &&
                entry->state != Entry::StatePickingAt) {
                entry->parentWindow = cursorWindow;
                entry->SetState(Entry::StateUsedUp);
                variables->SetVariable(complete, "");
            }
        }
        slot.Update(0.0f);
        if (rebuildIcons && (info.interactive || info.pieces > 1)) {
            entry->icon->RefreshIcon(entry->count, *variables);
            // The big shader's name is the icon name with "_big" added; without it the item keeps
            // its shader.
            if (Halvorn::Shader* big = gameData->GetShader(info.GetIconName(*variables, entry->count) + "_big"))
                entry->item->model->SetShaderDescriptor(*big);
        }
        const Vector2 position = slot.window->GetAbsolutePosition();
        // Each slot's absolute position is written for scripts every frame, with six digits.
        variables->SetVariable("_slot_" + info.name + "_position_x", Halvorn::FloatToString(position.x, 6));
        variables->SetVariable("_slot_" + info.name + "_position_y", Halvorn::FloatToString(position.y, 6));
    }
    if (flyingIn && !slideOpen) OpenSlide();
}

// Acts only on the frame the button goes down over a hovered, enabled slot.
void Inventory::HandlePress() {
    if (!MouseWentDown() || !hoveredEntry) return;
    InventorySlot* slot = FindSlot(*hoveredEntry);
    if (heldEntry) {
        // While holding, a press on the held item's own slot puts it back; a press on any other
        // slot does nothing.
        if (heldEntry == hoveredEntry) PutItem(slot);
        return;
    }
    if (itemInUse || locked) return;
    const QuestEngine::InventoryItemInfo& info = *hoveredEntry->info;
    // With 2 of 3 pieces collected, the press shows the partly-collected text instead of picking.
    if (info.pieces > 1 && hoveredEntry->count < info.pieces)
        commentText = texts->GetText(kPartlyCollectedText);
    else if (info.interactive)
        interactiveClick = info.name;
    else
        PickItem(slot);
}

// The gears follow the first entry in the held state, shifted by that item's gears offset, and
// only while gearsWanted is set.
void Inventory::UpdateGears() {
    const Entry* shown = nullptr;
    if (gearsWanted)
        for (const auto& base : slots)
            if (base->entry && base->entry->state == Entry::StateHeld) {
                shown = base->entry;
                break;
            }
    if (shown) {
        const Vector2 at = shown->item->GetPosition();
        gears->SetPosition({at.x + shown->info->gears_offset.x, at.y + shown->info->gears_offset.y});
    }
    Show(gears->window, shown != nullptr);
}

bool Inventory::IsArrowHovered(const Halvorn::GUIButton* button) const {
    return button && button->effectiveEnabled && button->hovered;
}

void Inventory::UpdateCursor() {
    cursorOverride = true;
    if (IsArrowHovered(scrollLeft) || IsArrowHovered(scrollRight) || (hoveredEntry && adventure))
        modeName = kFingerCursor;
    if (heldEntry && heldEntry->state == Entry::StateHeld) cursorOverride = false;
}

// A locked bar stays fully open. With auto-hide, an open bar closes once the cursor's y stays
// above kCloseAbove longer than the delay, the timer restarting whenever it comes back, and a
// closed bar opens once the y drops below kOpenBelow.
void Inventory::UpdateSlide(float seconds) {
    const float cursorY = CursorPoint().y;
    if (IsLocked()) {
        slideOpen = true;
        slideProgress = 1.0f;
        slideTimer = 0.0f;
    } else if (autoHide) {
        if (slideOpen) {
            if (cursorY > kCloseAbove) {
                slideTimer += seconds;
                if (slideTimer > slideDelay) {
                    slideOpen = false;
                    slideTimer = 0.0f;
                }
            } else {
                slideTimer = 0.0f;
            }
        } else if (cursorY < kOpenBelow) {
            OpenSlide();
        }
    }
    slideProgress = MoveToward(slideProgress, slideOpen ? 1.0f : 0.0f, kSlidePerSecond * seconds);
    if (!slide || !slide->animationControl) return;
    Halvorn::AnimationControl& frames = *slide->animationControl;
    // The progress picks a frame: with 21 frames, progress 0.5 sets time 10.
    const float length = frames.frameCount > 0 ? static_cast<float>(frames.frameCount - 1) : 0.0f;
    frames.time = slideProgress * length;
    frames.playing = false;
    slide->Update(false);
    // The model's first bone carries the slide.
    if (slide->skeleton && slide->skeleton->boneCount >= 1 && slide->skeleton->bones) {
        const Halvorn::Matrix4& pose = slide->skeleton->bones[0].vertexMatrix;
        // Entries 3 and 7 of the bone matrix give the slide window's x and y.
        slideWindow->SetPosition({pose.m[3], pose.m[7]});
    }
}

bool Inventory::IsCursorNearPress() const {
    const Vector2 cursor = CursorPoint();
    return Vector2{cursor.x - pressPoint.x, cursor.y - pressPoint.y}.Length() <= kClickDistance;
}

// Direction 1 is the left arrow and moves towards earlier slots. During an arrow scroll each press
// moves the target by one slot, otherwise by a page: from first slot 7 with 7 shown, left gives 0,
// and right with 12 slots gives 14, clamped to 5.
void Inventory::Page(std::int32_t direction) {
    if (scrollState == ScrollArrow)
        targetIndex += direction > 0 ? -1 : 1;
    else
        targetIndex = firstVisible + (direction > 0 ? -visibleSlots : visibleSlots);
    targetIndex = std::clamp(targetIndex, 0, MaxFirstSlot());
    scrollTarget = -slotStep.x * static_cast<float>(targetIndex);
    scrollDirection = direction;
    scrollState = ScrollArrow;
}

void Inventory::UpdateScrolling(float seconds) {
    const float scrollX = GetScrollX();
    // The 0.1 keeps a float just short of a whole slot from losing one: x -133.99 with step 67
    // gives 1.9998 + 0.1, truncated to 2.
    firstVisible = static_cast<std::int32_t>(std::trunc(0.1f - scrollX / slotStep.x));
    Enable(scrollLeft, firstVisible > 0);
    Enable(scrollRight, SlotCount() - visibleSlots - firstVisible > 0);
    const float visible = VisibleWidth();
    const float content = static_cast<float>(SlotCount()) * slotStep.x;
    const float leftEnd = visible - content;
    const float step = kScrollPerSecond * seconds;
    switch (scrollState) {
        case ScrollIdle:
            // A press that began near an arrow and still rests near it pages once; the arrow state
            // then carries the glide on.
            if (pressed && !heldEntry && IsCursorNearPress()) {
                if (IsArrowHovered(scrollLeft)) {
                    Page(1);
                    break;
                }
                if (IsArrowHovered(scrollRight)) {
                    Page(-1);
                    break;
                }
            }
            // Items removed while scrolled can leave fewer slots than the bar shows, all of them out
            // of view: the content then glides back to the start, not only to the left end.
            if (const float rightmost = std::min(leftEnd, 0.0f); scrollX < rightmost)
                SetScrollX(std::min(rightmost, scrollX + step));
            break;
        case ScrollArrow: {
            // A fresh press on either arrow during a glide pages again from the current target.
            if (pressedNow && IsArrowHovered(scrollLeft)) {
                Page(1);
                break;
            }
            if (pressedNow && IsArrowHovered(scrollRight)) {
                Page(-1);
                break;
            }
            // The glide goes on past the target while the arrow in its direction stays held.
            const bool passed = scrollDirection > 0 ? scrollX >= scrollTarget : scrollX <= scrollTarget;
            const bool held =
                pressed && IsCursorNearPress() && IsArrowHovered(scrollDirection > 0 ? scrollLeft : scrollRight);
            if (!passed || held) {
                SetScrollX(scrollX + static_cast<float>(scrollDirection) * step);
                break;
            }
            // It then settles on the nearest slot boundary within the content's range: at x -140
            // with step 67 that is -134; content no wider than the clipper settles at 0.
            float target = content > visible ? std::floor(scrollX / slotStep.x + 0.5f) * slotStep.x : 0.0f;
            target = std::clamp(target, std::min(leftEnd, 0.0f), 0.0f);
            scrollTarget = target;
            scrollDirection = target >= scrollX ? 1 : -1;
            scrollState = ScrollSettling;
            break;
        }
        case ScrollSettling: {
            const float x = scrollX + static_cast<float>(scrollDirection) * step;
            // The step that would pass the target lands exactly on it and ends the scroll.
            if (scrollDirection > 0 ? x >= scrollTarget : x <= scrollTarget) {
                SetScrollX(scrollTarget);
                scrollState = ScrollIdle;
            } else {
                SetScrollX(x);
            }
            break;
        }
        default:
            scrollState = ScrollIdle;
            break;
    }
}

// When the pop-up releases its item, it closes, auto-hide turns on so the bar may slide shut, and
// the flight sound plays.
void Inventory::UpdatePopUp() {
    popUp->Update();
    if (!popUp->IsReleasing()) return;
    popUp->SetOpen(false);
    variables->SetVariable(kPopUpShowVariable, "");
    autoHide = true;
    arriving = false;
    if (soundLibrary) soundLibrary->PlaySound(kPopUpFlySound, false, 0.0f);
    popUp->closeRequest->clear();
    popUp->item = nullptr;
}

void Inventory::MoveSlots(float seconds) {
    for (const auto& base : slots) {
        auto& slot = static_cast<InventorySlot&>(*base);
        const float x = slot.window->position.x;
        // Each slot glides towards its target x at kSlotPerSecond.
        if (x != slot.targetX)
            slot.window->SetPosition({MoveToward(x, slot.targetX, kSlotPerSecond * seconds), slot.window->position.y});
    }
}

void Inventory::TrackPress() {
    pressedNow = false;
    clicked = false;
    const Vector2 cursor = CursorPoint();
    // A fresh press records its point and the real time; on release a click needs both a short
    // press and a cursor still near where the press began.
    if (MouseWentDown()) {
        pressPoint = cursor;
        pressed = true;
        pressedNow = true;
        pressTimeMs = Halvorn::GetTimeMs(true);
    } else if (pressed && !MouseHeld()) {
        // Real time, so that a slowed game clock cannot turn a long press into a click.
        const float heldSeconds = static_cast<float>(Halvorn::GetTimeMs(true) - pressTimeMs) / 1000.0f;
        clicked = heldSeconds <= kClickSeconds && IsCursorNearPress();
        pressed = false;
    }
}

// Everything is rebuilt through AddItem, whose count is then overwritten by the saved one; a name
// saved twice ends in one slot.
void Inventory::LoadState(const QuestEngine::InventoryContents& saved) {
    heldSlot = nullptr;
    heldEntry = nullptr;
    hoveredEntry = nullptr;
    slots.clear();
    entries.clear();
    for (const QuestEngine::InventoryEntryRecord& record : saved.entries) {
        // A saved name the item descriptions no longer know (a changed game, a damaged file) is
        // left behind rather than ending the game.
        if (!FindItemNode(record.itemName)) {
            Halvorn::LogError(L"Inventory: LoadState(): Item '" + Halvorn::ToWide(record.itemName) +
                              L"' is not in inventory.xml; it is left out");
            continue;
        }
        Entry& entry = *AddItem(record.itemName)->entry;
        entry.info->RestoreDropZoneUse(record.openZones);
        entry.count = record.count;
        entry.icon->UpdateCountLabel(*variables, entry.count);
        if (entry.info->interactive || entry.info->pieces > 1) entry.icon->RefreshIcon(entry.count, *variables);
        entry.item->Show(false);
        entry.SetState(Entry::StateInSlot);
    }
    PlaceSlots(true);
    // The saved first slot is capped below the int range before the clamp, so the largest unsigned
    // value ends at MaxFirstSlot.
    firstVisible =
        std::clamp(static_cast<std::int32_t>(std::min<std::uint32_t>(saved.panelValue, 0x7FFFFFFF)), 0, MaxFirstSlot());
    // Snaps at once, so nothing glides after loading.
    ScrollTo(firstVisible, true);
    scrollState = ScrollIdle;
    if (auto* toggle = dynamic_cast<Halvorn::GUICheckBox*>(lockToggle)) toggle->checked = saved.panelFlag;
}

// Records follow the slot order, so loading rebuilds the slots in the same order.
void Inventory::SaveState(QuestEngine::InventoryContents& saved) const {
    saved.entries.clear();
    saved.entries.reserve(slots.size());
    for (const auto& slot : slots) {
        const Entry* entry = slot->entry;
        // An item whose every use has been made is not kept.
        if (!entry || entry->info->finished) continue;
        // The level's inventory file keeps the name as a short string.
        if (!Halvorn::FitsShortString(entry->info->name, L"Inventory: Item", L"is not saved")) continue;
        QuestEngine::InventoryEntryRecord& record = saved.entries.emplace_back();
        record.itemName = entry->info->name;
        entry->info->GetUnusedDropZones(record.openZones);
        record.count = entry->count;
    }
    // A negative first slot is saved as 0.
    saved.panelValue = static_cast<std::uint32_t>(std::max(firstVisible, 0));
    saved.panelFlag = IsLocked();
}

}  // namespace TheGame
