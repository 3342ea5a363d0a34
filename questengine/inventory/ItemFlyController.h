// One flight of an inventory item into its slot: a copy of the item's model that fades in, flies
// to the slot with a particle trail behind it and fades out, either from a point of the scene or
// out of the give-item pop-up once the pop-up lets it go. The entry that started it owns it and
// hears of its end through its self cell.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math/Vector2.h"

namespace Halvorn {
class GUIWindow;
class ParticleSystem;
}  // namespace Halvorn

namespace GameTools {
class DataKeeper;
}

namespace QuestEngine {

class GiveItemPopUpWindowBase;
class InventoryItem;
class InventoryItemInfo;
struct InventoryEntryCell;

class ItemFlyController {
public:
    enum Kind : std::uint32_t { FromScene = 0, FromPopUp = 2 };
    static constexpr const char* kTrailName = "gameplay/ui/inventory/item_fly";
    // Every flight passes this point on its way; the straight moves keep it without using it.
    static constexpr Halvorn::Vector2 kMiddlePoint{512.0f, 386.0f};
    static constexpr float kSceneFadeInSpeed = 2.0f;
    static constexpr float kFadeSpeed = 10.0f;
    static constexpr std::int32_t kSceneDepthLayer = 300;
    // The trail is drawn this much in front of the window the model flies under.
    static constexpr float kTrailDepthOffset = 0.00001f;

    // The flight's own model of the item (`name` is the item or one of its parts) and its trail,
    // registered with the particle-system manager and not emitting. The flight alone removes and
    // deletes the trail.
    ItemFlyController(const std::string& name, InventoryEntryCell* cell, const InventoryItemInfo& info,
                      GameTools::DataKeeper& keeper);
    ~ItemFlyController();
    ItemFlyController(const ItemFlyController&) = delete;
    ItemFlyController& operator=(const ItemFlyController&) = delete;

    void StartFromScene(const Halvorn::Vector2& target, const Halvorn::Vector2& start, Halvorn::GUIWindow* parent);
    void StartFromPopUp(GiveItemPopUpWindowBase* popUpWindow, const Halvorn::Vector2& target,
                        Halvorn::GUIWindow* parent);
    // One frame: the phase step, then the model's own update. An unknown kind is a fatal report.
    void Update();
    // The trail at the point, just in front of the parent window, emitting.
    void StartTrail(const Halvorn::Vector2& point);
    // No further particles; those alive live out their lives.
    void StopTrail();

    std::unique_ptr<InventoryItem> model;
    std::uint32_t kind = FromScene;
    std::uint32_t phase = 0;
    InventoryEntryCell* entryCell = nullptr;  // the entry's, which outlives its flights
    bool done = false;
    Halvorn::Vector2 startPoint;
    Halvorn::Vector2 middlePoint;
    Halvorn::Vector2 targetPoint;
    GiveItemPopUpWindowBase* popUp = nullptr;
    Halvorn::GUIWindow* parentWindow = nullptr;
    Halvorn::ParticleSystem* trail = nullptr;  // listed by the particle-system manager, deleted by the flight

private:
    void TrailFollowsModel();
    void ReportEnd();
};

}  // namespace QuestEngine
