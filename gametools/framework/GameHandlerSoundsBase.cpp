/*
 * Each frame, advances the music box's current playlist when one exists.
 */
#include "gametools/framework/GameHandlerSoundsBase.h"

namespace GameFramework {

void GameHandlerSoundsBase::Update() {
    if (musicBox && musicBox->current) musicBox->current->Update();
}

}  // namespace GameFramework
