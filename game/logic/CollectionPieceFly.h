// The flight of a collected collection piece: the piece's own sprite leaves its scene's layer tree
// for the destination window, flies along a quadratic Bezier curve bent through the middle of the
// screen to the left edge with a particle trail, and fades out there. The game logic starts one
// flight at a time, updates it once a frame and deletes it once it is done; it finishes and deletes
// a running flight before the scenes it flies in go.
#pragma once

#include <cstdint>

#include "engine/core/math/Vector2.h"

namespace Halvorn {
class GUIWindow;
class ParticleSystem;
}  // namespace Halvorn

namespace GameTools {
class DataKeeper;
}

namespace SceneTools {
class SceneLayer;
}

namespace TheGame {

class CollectionPieceFly {
public:
    enum State : std::int32_t { kFlying = 1, kFading = 2 };
    static constexpr const char* kTrailName = "gameplay/ui/inventory/item_fly";
    // Where the piece's centre lands: this height, at the left edge of what the GUI shows.
    static constexpr float kTargetY = 235.0f;
    static constexpr float kSpeed = 1.0f;      // of the curve parameter, per second
    static constexpr float kFadeSpeed = 2.0f;  // of the alpha, per second
    // The trail is drawn this much in front of the destination window.
    static constexpr float kTrailDepthOffset = 0.00001f;

    // Starts the flight of `layer`'s piece under `destination` (the root window of the current scene
    // player) with its trail from `resources` (the game's registry). The piece no longer takes clicks.
    CollectionPieceFly(SceneTools::SceneLayer& layer, GameTools::DataKeeper& resources,
                       Halvorn::GUIWindow& destination);
    // Finishes the flight, then deletes the trail unless the particle-system manager has let it go.
    ~CollectionPieceFly();
    CollectionPieceFly(const CollectionPieceFly&) = delete;
    CollectionPieceFly& operator=(const CollectionPieceFly&) = delete;

    // One frame while not done. A state other than flying or fading is fatal.
    void Update();
    // The piece at its end point at once, hidden, transparent and not taking clicks. A piece whose
    // window the GUI manager no longer holds is left alone.
    void Finish();

    bool IsDone() const { return done; }
    // Where the curve stands at `t`.
    Halvorn::Vector2 CurvePoint(float t) const;

    std::int32_t state = kFlying;
    bool done = false;
    float t = 0.0f;
    Halvorn::Vector2 startPoint;  // in the destination window's coordinates
    Halvorn::Vector2 endPoint;    // of the piece's top-left corner
    float speed = kSpeed;
    SceneTools::SceneLayer* layer = nullptr;  // not owned
    float width = 0.0f;
    float height = 0.0f;
    Halvorn::GUIWindow* destination = nullptr;  // not owned
    // Listed by the particle-system manager, deleted by the flight; null when the registry has none.
    Halvorn::ParticleSystem* trail = nullptr;

private:
    // Whether the piece's window is still in one of the GUI manager's lists; compares addresses only,
    // so that a window deleted meanwhile is never read.
    bool IsPieceHeld() const;
    void ShowTrail();
    void StopTrail();

    Halvorn::GUIWindow* m_pieceWindow = nullptr;  // the layer's, not owned
};

}  // namespace TheGame
