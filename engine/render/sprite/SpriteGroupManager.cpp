/*
 * Rebuilds each registered sprite group, skipping empty entries in the list.
 */
#include "engine/render/sprite/SpriteGroupManager.h"

namespace Halvorn {

void SpriteGroupManager::Update() {
    for (SpriteGroup* group : groups.Objects())
        if (group) group->Update();
}

}  // namespace Halvorn
