// The base of the music handler: it owns the game's music box, which the derived handler creates,
// and keeps the current playlist going every frame.
#pragma once

#include <memory>

#include "gametools/framework/GameHandlerBase.h"
#include "gametools/sound/MusicBox.h"

namespace GameFramework {

class GameHandlerSoundsBase : public GameHandlerBase {
public:
    void Update() override;

    std::unique_ptr<GameTools::MusicBox> musicBox;
};

}  // namespace GameFramework
