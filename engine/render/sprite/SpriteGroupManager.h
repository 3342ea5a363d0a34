// Owns the registered sprite groups and rebuilds them once a frame, after their owners have moved
// their sprites.
#pragma once

#include "engine/core/base/GlobalPointerHolder.h"
#include "engine/core/base/ObjectManager.h"
#include "engine/render/sprite/SpriteGroup.h"

namespace Halvorn {

class SpriteGroupManager : public GlobalPointerHolder<SpriteGroupManager> {
public:
    SpriteGroupManager() = default;
    // Deletes every group still registered.
    virtual ~SpriteGroupManager() = default;
    SpriteGroupManager(const SpriteGroupManager&) = delete;
    SpriteGroupManager& operator=(const SpriteGroupManager&) = delete;

    void Update();

    ObjectManager<SpriteGroup> groups;
};

}  // namespace Halvorn
