// Many camera-facing quads (sprites) drawn through one model with one material. The owner takes
// slots, edits their records directly and gives them back; once a frame the group rebuilds the quads
// of the sprites in use, farthest first while depth sorting is on.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"

namespace Halvorn {

class Camera;
class Model;
class ShaderDescriptor;

class SpriteGroup {
public:
    struct Sprite {
        std::uint8_t free = 1;
        float depthKey = 0.0f;
        Vector3 position;
        float size = 0.0f;   // half the side of the quad
        float angle = 0.0f;  // radians about the camera's back axis
        Color color;
    };

    // What AddSprite returns when every slot is in use; slot 0 is a real sprite.
    static constexpr std::int32_t kNoSlot = -1;
    static constexpr std::uint32_t kModelFlags = 0x2C04A9;

    SpriteGroup(std::uint32_t capacity, const ShaderDescriptor& descriptor, bool deferredTextures);
    SpriteGroup(const SpriteGroup& source);
    virtual ~SpriteGroup();
    SpriteGroup& operator=(const SpriteGroup&) = delete;

    // The index of a newly used slot, or kNoSlot (nothing changed) when the group is full.
    std::int32_t AddSprite(const Vector3& position, float size, const Color& color);
    // Gives a slot back: the owner's way to free a sprite.
    void FreeSprite(std::uint32_t index);
    void Update();

    std::deque<std::uint32_t> freeSlots;
    std::uint32_t capacity = 0;
    std::vector<Sprite> sprites;
    std::vector<Sprite*> drawList;
    Camera* camera = nullptr;
    Model* model = nullptr;  // registered with the model manager, deleted by the group
    bool depthSort = true;
    Vector3 center;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace Halvorn
