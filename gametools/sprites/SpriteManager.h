// The process-wide list of living sprites and the per-frame driver of what sprites do by themselves:
// pack frame animation with the pixel-exact hover test, movement frames, videos and the blending and
// filtering flags of their materials. Sprites enter and leave the list by themselves.
//
// The game base first uses this holder after the engine's singletons, so at exit the manager dies
// before them and the sprites it deletes still find the GUI manager.
#pragma once

#include "engine/core/base/GlobalPointerHolder.h"
#include "engine/core/base/ObjectManager.h"

namespace GameTools {

class Sprite2D;

class SpriteManager : public Halvorn::GlobalPointerHolder<SpriteManager> {
public:
    SpriteManager();
    // Deletes every sprite still in the list.
    virtual ~SpriteManager();
    SpriteManager(const SpriteManager&) = delete;
    SpriteManager& operator=(const SpriteManager&) = delete;

    // After the GUI manager's input pass: advances every pack sprite's clock and decides its hover
    // from its mask.
    void UpdateHitTests();
    // After the screen handlers: frames, movements, videos and material flags of every sprite whose
    // alpha is not exactly 0.
    void Update();

    // Registration order; a removed sprite's place is taken by the last one.
    Halvorn::ObjectManager<Sprite2D> sprites;
};

}  // namespace GameTools
