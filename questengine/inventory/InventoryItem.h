// An inventory item while the player handles it: its 3-D model in a GUI window that fades, follows
// the cursor, moves in a straight line back to its slot or to where it is used, and plays the
// pick-up and put-down frame ranges of the model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math/Vector2.h"
#include "questengine/zones/HeldItem.h"

namespace Halvorn {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace QuestEngine {

class InventoryItemInfo;

class InventoryItem : public HeldItem {
public:
    enum MoveMode : std::uint32_t { MoveStill = 0, MoveLine = 1, MoveWithCursor = 3 };
    enum AnimationState : std::uint32_t {
        AnimationNone = 0,
        AnimationRange1 = 1,
        AnimationRange2 = 2,
        AnimationRange0 = 3
    };
    // Positions this far out stand for a window that was never placed.
    static constexpr float kUnplaced = 10000.0f;
    static constexpr float kMoveUnitsPerSecond = 2000.0f;
    static constexpr float kRangeFramesPerSecond = 40.0f;

    // The item's model through its big shader when `partName` is empty or the item's own name, else
    // through the shader the item lists for that part (an empty name for a part it does not list).
    // Hidden (alpha 0, visible flag set) at 0.6 of its size.
    InventoryItem(const InventoryItemInfo& info, const std::string& partName, GameTools::DataKeeper& keeper);
    ~InventoryItem() override;
    InventoryItem(const InventoryItem&) = delete;
    InventoryItem& operator=(const InventoryItem&) = delete;

    // Once a frame over the game timer's frame time: the fade, the move, the end of a range.
    void Update();
    // A straight line from start to target at 2000 units per second, in front of the parent's
    // other children; the middle point is kept, not used. A move of no length ends on its target.
    void StartMove(Halvorn::GUIWindow* parent, const Halvorn::Vector2& start, const Halvorn::Vector2& middle,
                   const Halvorn::Vector2& target);
    // Keeps the window at the cursor plus the offset.
    void FollowCursor(Halvorn::GUIWindow* parent, const Halvorn::Vector2& offset);
    // Each plays its range once from its first frame and stops the window's move; range 0 puts the
    // cursor back, when it ends, where it was when it started.
    void PlayRange0();
    void PlayRange1();
    void PlayRange2();
    // Towards alpha 1 (or 0) at `speed` per second.
    void StartFade(bool in, float speed);
    void Show(bool shown);

    // The window's position, or the last placed one while the window lies out at 10000.
    Halvorn::Vector2 GetPosition() const;
    void SetPosition(const Halvorn::Vector2& point);
    Halvorn::GUIWindow* GetWindow() const;
    float GetAlpha() const;

    // The window's rectangle in GUI units, for drop zones.
    Halvorn::Vector2 GetFirstCorner() const override;
    Halvorn::Vector2 GetSecondCorner() const override;

    const InventoryItemInfo* info = nullptr;
    std::uint32_t moveMode = MoveStill;
    std::uint32_t animationState = AnimationNone;
    std::unique_ptr<GameTools::Sprite2D> model;
    Halvorn::Vector2 lastPosition;
    bool fadeIn = false;
    bool fading = false;
    float fadeSpeed = 10.0f;
    float moveProgress = 0.0f;
    float moveSpeed = 0.0f;
    Halvorn::Vector2 startPoint;
    Halvorn::Vector2 middlePoint;
    Halvorn::Vector2 targetPoint;
    Halvorn::Vector2 savedCursorPoint;
    Halvorn::Vector2 cursorOffset;

private:
    void PlayRange(std::int32_t range, std::uint32_t state);
    void Place(const Halvorn::Vector2& point);
    // Under the parent, in front of its other children, shown.
    void Attach(Halvorn::GUIWindow* parent);
};

}  // namespace QuestEngine
