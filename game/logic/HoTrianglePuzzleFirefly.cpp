/*
 * Moves a firefly sprite from its resting place to a target along a path of key points, then fades
 * it out. Start draws the path and measures each key point's share of the path's length. Update
 * raises progress at a fixed rate and advances keyIndex past every key whose share progress has
 * passed. Place then puts the sprite between the previous key (or the start) and the current one.
 * Once progress reaches 1, Update only lowers the alpha.
 */
#include "game/logic/HoTrianglePuzzleFirefly.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/math/Random.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/shader/Shader.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/Sprite2D.h"

namespace TheGame::HoTrianglePuzzle {

using Halvorn::Vector2;

namespace {

// Five random key points; the sixth key is the target.
constexpr std::uint32_t kWaypoints = Firefly::kKeyCount - 1;
// Path lengths are summed in double so that the last fraction is exactly 1.
double Distance(double x0, double y0, double x1, double y1) { return std::hypot(x1 - x0, y1 - y0); }

}  // namespace

Firefly::Firefly(GameTools::DataKeeper& resources, Halvorn::GUIWindow* parent, const Vector2& from) : start(from) {
    sprite = std::make_unique<GameTools::Sprite2D>(resources.GetShader(kShaderName), Vector2{}, Vector2{kSize, kSize},
                                                   Vector2{1.0f, 1.0f});
    sprite->AttachToWindow(parent);
    sprite->window->SetDepthLayer(kDepthLayer);
    sprite->SetAlpha(0.0f);
    sprite->SetPosition(start);
    if (Halvorn::AnimationControl* clock = sprite->frame_clock) {
        clock->AddRange(0, 1, clock->frameCount - 1);
        clock->range = 0;
        clock->speed = static_cast<float>(clock->frameCount) * 0.5f;
        clock->loop = false;
        clock->playing = false;
    }
}

Firefly::~Firefly() = default;

// Progress starts at 1, so a firefly that was never started counts as arrived.
bool Firefly::IsFlying() const { return std::fabs(progress - 1.0f) > kEpsilon; }

void Firefly::Start(float x, float y) {
    progress = 0.0f;
    // The target is the top-left corner that centres the window on (x, y): a window 256 wide aimed
    // at x = 400 gets target.x = 272.
    target = {x - sprite->window->size.x * 0.5f, y - sprite->window->size.y * 0.5f};
    keyIndex = 0;

    std::array<float, kWaypoints> xs{};
    std::array<float, kWaypoints> ys{};
    for (std::uint32_t i = 0; i < kWaypoints; ++i) {
        const float across = Halvorn::RandomFloat();
        const float along = Halvorn::RandomFloat();
        // Each coordinate lies between the start's and the target's, from its own random share.
        xs[i] = start.x + (target.x - start.x) * along;
        ys[i] = start.y + (target.y - start.y) * across;
    }
    // Sorted largest first, x and y apart, so key i pairs the i-th largest x with the i-th largest
    // y rather than the two values drawn together.
    std::sort(xs.begin(), xs.end(), std::greater<float>());
    std::sort(ys.begin(), ys.end(), std::greater<float>());
    for (std::uint32_t i = 0; i < kWaypoints; ++i) keys[i] = {xs[i], ys[i], 0.0f};
    keys[kLastKey] = {target.x, target.y, 1.0f};

    std::array<double, kKeyCount> lengths{};
    double total = 0.0;
    double x0 = start.x;
    double y0 = start.y;
    // A running sum of segment lengths: segments 30, 10, 0, 0, 0 and 60 give lengths 30, 40, 40,
    // 40, 40 and 100, and fractions 0.3, 0.4, 0.4, 0.4, 0.4 and 1.
    for (std::uint32_t i = 0; i < kKeyCount; ++i) {
        total += Distance(x0, y0, keys[i].x, keys[i].y);
        lengths[i] = total;
        x0 = keys[i].x;
        y0 = keys[i].y;
    }
    if (total < kEpsilon) {
        // Nowhere to fly: every fraction would be 0 / 0.
        for (KeyPoint& key : keys) key.fraction = 1.0f;
        progress = 1.0f;
        keyIndex = kLastKey;
        sprite->SetPosition(target);
    } else {
        for (std::uint32_t i = 0; i < kKeyCount; ++i) keys[i].fraction = static_cast<float>(lengths[i] / total);
        sprite->SetPosition(start);
    }

    sprite->SetAlpha(1.0f);
    if (Halvorn::AnimationControl* clock = sprite->frame_clock) {
        clock->time = 0.0f;
        clock->finished = false;
        clock->playing = true;
    }
}

void Firefly::Update(float frameTime) {
    if (IsFlying()) {
        // At 0.6 per second the whole path takes about 1.67 s; a 0.5 s frame starting from 0.2
        // lands on 0.5.
        progress = std::clamp(progress + kFlightSpeed * frameTime, 0.0f, 1.0f);
        // A long frame may pass several key points at once; the firefly still ends on the target.
        while (keyIndex < kLastKey && progress > keys[keyIndex].fraction) ++keyIndex;
        Place();
    } else if (sprite->color.a > kEpsilon) {
        // At 0.4 per second a fully opaque firefly fades out in 2.5 s.
        sprite->AddAlpha(-kFadeSpeed * frameTime);
    }
}

void Firefly::Place() {
    const KeyPoint& to = keys[keyIndex];
    const KeyPoint from = keyIndex == 0 ? KeyPoint{start.x, start.y, 0.0f} : keys[keyIndex - 1];
    // Example: from a key at fraction 0.3 to one at 0.4, progress 0.35 gives local 0.5, the
    // segment's midpoint.
    const float span = to.fraction - from.fraction;
    // Two key points on one spot share a fraction: the firefly is already at the second.
    const float local = span > 0.0f ? std::clamp((progress - from.fraction) / span, 0.0f, 1.0f) : 1.0f;
    sprite->SetPosition({from.x + (to.x - from.x) * local, from.y + (to.y - from.y) * local});
}

}  // namespace TheGame::HoTrianglePuzzle
