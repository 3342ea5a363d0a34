// One of the triangle puzzle's two lamp fireflies: when a pair is credited it flies from its resting
// place to the found item's list entry along a random zigzag, then fades out there.
//
// The path runs through five random points inside the rectangle between the start and the target
// and ends on the target; each key point carries the share of the path's length covered up to it,
// and the firefly moves along the path at a constant share of the whole per second.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/math/Vector2.h"

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace Halvorn {
class GUIWindow;
}

namespace TheGame::HoTrianglePuzzle {

class Firefly {
public:
    static constexpr const char* kShaderName = "ho_triangle_puzzle/lamp_firefly";
    static constexpr float kSize = 256.0f;
    static constexpr std::int32_t kDepthLayer = 60;
    // Share of the path per second.
    static constexpr float kFlightSpeed = 0.6f;
    // Alpha per second once it has arrived.
    static constexpr float kFadeSpeed = 0.4f;
    static constexpr float kEpsilon = 0.0001f;
    static constexpr std::uint32_t kKeyCount = 6;
    static constexpr std::uint32_t kLastKey = kKeyCount - 1;

    struct KeyPoint {
        float x = 0.0f;
        float y = 0.0f;
        float fraction = 0.0f;  // share of the path's length from the start to this point
    };

    // Idle and transparent at `start` under `parent`; its material's animation is ready to play
    // from frame 1 to the last in two seconds.
    Firefly(GameTools::DataKeeper& resources, Halvorn::GUIWindow* parent, const Halvorn::Vector2& start);
    ~Firefly();
    Firefly(const Firefly&) = delete;
    Firefly& operator=(const Firefly&) = delete;

    // Sends the firefly to (x, y) of its parent window: its centre ends there. A path too short to
    // measure puts it on the target at once.
    void Start(float x, float y);
    // Moves it along the path; once arrived, fades it out.
    void Update(float frameTime);

    bool IsFlying() const;

    std::unique_ptr<GameTools::Sprite2D> sprite;
    Halvorn::Vector2 start;
    Halvorn::Vector2 target;
    float progress = 1.0f;
    std::array<KeyPoint, kKeyCount> keys{};
    std::uint32_t keyIndex = kLastKey;

private:
    void Place();
};

}  // namespace TheGame::HoTrianglePuzzle
