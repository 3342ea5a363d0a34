// The inventory bar at the bottom of the screen during adventure play: a row of slots holding the
// items the player carries, scrolled by two arrows, sliding away when it is not wanted, letting the
// player pick an item up onto the cursor, naming an item under the cursor, and opening the
// give-item pop-up when the story hands the player an item. The entries' own state machines are the
// quest engine's; the game logic drives the bar every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Vector2.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/inventory/InventoryBase.h"

namespace Halvorn {
class GUIButton;
class GUIWindow;
class Model;
}  // namespace Halvorn

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class ScenePlayer;
}

namespace QuestEngine {
class InventoryItemStateManager;
struct InventoryContents;
}  // namespace QuestEngine

namespace TheGame {

class GiveItemPopUpWindow;
class InventoryNotifier;
class InventorySlot;

class Inventory : public QuestEngine::InventoryBase {
public:
    static constexpr const char* kSceneFile = "data\\ingame_ui\\ui_inventory.xml";
    static constexpr const char* kCounterTextsFile = "data\\ingame_ui\\inventory_item_counter_text.xml";
    static constexpr const char* kInfoLayer = "inventory/info/inventory";
    static constexpr const char* kSlideLayer = "inventory/slots_parent/slots_slide_parent";
    static constexpr const char* kClipperLayer = "inventory/slots_parent/slots_slide_parent/slots_scroll_clipper";
    static constexpr const char* kScrollLayer =
        "inventory/slots_parent/slots_slide_parent/slots_scroll_clipper/slots_scroll_parent";
    static constexpr const char* kLockLayer = "lock";
    static constexpr const char* kLeftButtonLayer = "scroll_left_button";
    static constexpr const char* kRightButtonLayer = "scroll_right_button";
    static constexpr const char* kGearsShader = "ui/cursors/gears";
    static constexpr const char* kSlideModel = "gameplay/ui/inventory/slide";
    static constexpr const char* kPopUpShowVariable = "_is_give_item_popup_window_show";
    static constexpr const char* kUpdateIconsVariable = "_update_iss_icons";
    static constexpr const char* kShowPopUpSound = "sounds/inventory/show_give_item_pop_up";
    static constexpr const char* kPopUpFlySound = "sounds/inventory/give_item_pop_up_item_fly";
    static constexpr const char* kPartlyCollectedText = "gameplay/comments/inventory_item_partially_collected";
    static constexpr const char* kFingerCursor = "finger";

    static constexpr std::int32_t kDefaultVisibleSlots = 7;
    static constexpr Halvorn::Vector2 kDefaultSlotStep{67.0f, 0.0f};
    static constexpr Halvorn::Vector2 kDefaultSlotSize{65.0f, 64.0f};
    static constexpr std::int32_t kPanelDepthLayer = 50;
    static constexpr std::int32_t kGearsDepthLayer = 202;
    static constexpr float kSlotLeft = 4.0f;
    static constexpr float kHiddenPanelDrop = 220.0f;
    static constexpr float kShowPerSecond = 2.0f;
    static constexpr float kSlidePerSecond = 3.0f;
    static constexpr float kSlideDelay = 1.5f;
    static constexpr float kCloseAbove = 100.0f;
    static constexpr float kOpenBelow = 24.0f;
    static constexpr float kScrollPerSecond = 950.0f;
    static constexpr float kSlotPerSecond = 950.0f;
    static constexpr float kArrivalHeight = 300.0f;
    static constexpr float kClickSeconds = 0.3f;
    static constexpr float kClickDistance = 5.0f;
    static constexpr float kSlideModelSpeed = 10.0f;

    enum ScrollState : std::uint32_t { ScrollIdle = 0, ScrollArrow = 4, ScrollSettling = 5 };

    // `inventoryDescription` is the root of "inventory.xml" (not owned); the bar's scene and the
    // resources it names must be in the data: a missing layer or "map/scroll" is a fatal report.
    Inventory(GameTools::XMLNode<char>* inventoryDescription, GameTools::SoundLibrary* sounds,
              GameTools::DataKeeper& resources, SceneTools::SceneVariableManager& gameVariables,
              const GUITools::GUITextTool& textTable, Halvorn::GUIWindow* root);
    ~Inventory() override;

    // The item's slot, made (with its entry) when the bar has none; either way one more piece is
    // counted. A name "inventory.xml" lacks is a fatal report.
    virtual InventorySlot* AddItem(const std::string& name);
    // Every slot of the item and its entry leave the bar; the rest close up at once.
    virtual void RemoveItem(const std::string& name);
    // The inventory scene has the cursor over one of its layers.
    virtual bool IsCursorOverPanel() const;
    // Once a frame; `paused` stops it after the entries have moved.
    virtual void Update(bool paused);
    // Slot i heads for x = 4 + i * step.x: at once, or gliding when `animate`.
    virtual void PlaceSlots(bool animate);

    // `AddItem`, then the item flies from the give-item pop-up into its slot once the pop-up lets
    // it go.
    void AddItemAt(const std::string& name);
    // Opens the pop-up; the bar stays open meanwhile.
    void ShowGiveItemPopUp();
    // The slot's global position (a running arrow scroll counted at its target), or (0, 0).
    Halvorn::Vector2 GetSlotPosition(const QuestEngine::InventoryItemStateManager& entry) const;
    Halvorn::Vector2 GetItemCentre(const std::string& name) const;
    // Scrolls the item's slot into view when it is out of it.
    void ShowItemSlot(const std::string& name);
    // The bar shows slot `index` first (clamped), gliding unless `immediate`.
    void ScrollTo(std::int32_t index, bool immediate);
    // After a use: the held item plays its pick-up (waiting for the scene's application animation
    // when `animated`, the use's result) and then moves to `point` and into its slot when
    // `putBack`, else stays on the cursor. An item whose every use is made is used up instead.
    void DropHeldItem(bool putBack, const Halvorn::Vector2& point, bool animated);
    // The game logic's right click and misuse: the held item moves from its slot's position, or
    // returns from `point`, into its slot (or is used up, as above).
    void ReturnHeldItem();
    void ReturnHeldItemFrom(const Halvorn::Vector2& point);
    // The saved level record's inventory.
    void LoadState(const QuestEngine::InventoryContents& saved);
    void SaveState(QuestEngine::InventoryContents& saved) const;

    InventorySlot* FindSlot(const QuestEngine::InventoryItemStateManager& entry) const;
    std::int32_t SlotCount() const { return static_cast<std::int32_t>(slots.size()); }
    // The lock toggle's state.
    bool IsLocked() const;
    float GetScrollX() const;

    // Values of the bar kept beside the base's.
    std::int32_t visibleSlots = kDefaultVisibleSlots;
    Halvorn::Vector2 slotStep = kDefaultSlotStep;
    Halvorn::Vector2 slotSize = kDefaultSlotSize;
    std::vector<std::unique_ptr<QuestEngine::InventoryItemStateManager>> entries;
    QuestEngine::InventoryItemStateManager* hoveredEntry = nullptr;
    std::wstring hoveredName;
    QuestEngine::InventoryItemStateManager* heldEntry = nullptr;
    bool panelEnabled = true;
    bool itemInUse = false;
    // The bar shows its own cursor over it; off while an item is held.
    bool cursorOverride = true;

    GameTools::DataKeeper* gameData = nullptr;
    const GUITools::GUITextTool* texts = nullptr;
    std::unique_ptr<GameTools::Sprite2D> gears;
    std::unique_ptr<GameTools::XMLNode<char>> counterTexts;
    std::unique_ptr<SceneTools::ScenePlayer> scene;
    std::unique_ptr<GiveItemPopUpWindow> popUp;
    std::wstring commentText;
    Halvorn::GUIWindow* lockToggle = nullptr;
    Halvorn::GUIWindow* slideWindow = nullptr;
    Halvorn::GUIWindow* scrollWindow = nullptr;
    Halvorn::GUIWindow* clipperWindow = nullptr;
    Halvorn::GUIButton* scrollLeft = nullptr;
    Halvorn::GUIButton* scrollRight = nullptr;
    std::uint32_t scrollState = ScrollIdle;
    std::int32_t scrollDirection = 1;
    float scrollTarget = 0.0f;
    std::int32_t firstVisible = 0;
    std::int32_t targetIndex = 0;
    Halvorn::Vector2 pressPoint;
    std::uint32_t pressTimeMs = 0;
    bool clicked = false;
    bool pressed = false;
    bool pressedNow = false;
    bool showRequest = true;
    float showProgress = 1.0f;
    bool gearsWanted = false;
    bool autoHide = true;
    float slideProgress = 1.0f;
    bool slideOpen = true;
    float slideTimer = 0.0f;
    float slideDelay = kSlideDelay;
    bool arriving = false;
    std::unique_ptr<Halvorn::Model> slide;
    std::string interactiveClick;
    std::unique_ptr<InventoryNotifier> notifier;

private:
    void RequireLayers();
    void ReadInfo();
    void ReadCounterTexts();
    void RemoveSlotAt(std::size_t index);
    // Steps 4 and 5 of the frame: what every entry asks of the bar.
    void UpdateEntries(bool rebuildIcons);
    void HandlePress();
    void UpdateGears();
    void UpdateCursor();
    void UpdateSlide(float seconds);
    void UpdateScrolling(float seconds);
    void UpdatePopUp();
    void MoveSlots(float seconds);
    void TrackPress();
    // Pages towards `direction` (+1 left, -1 right) from the arrows.
    void Page(std::int32_t direction);
    bool IsArrowHovered(const Halvorn::GUIButton* button) const;
    bool IsCursorNearPress() const;
    std::int32_t MaxFirstSlot() const;
    float LeftEnd() const;
    float VisibleWidth() const;
    void SetScrollX(float x);
    void OpenSlide();
    Halvorn::GUIWindow* RequiredLayerWindow(const char* path, const wchar_t* error) const;
};

}  // namespace TheGame
