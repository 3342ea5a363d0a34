/*
 * Tests a sprite group on its own: slots handed out from the top down, the kNoSlot result that
 * keeps a full group apart from slot 0, and the per-update sort that puts the farthest sprite
 * first in the draw list with colours tinted by the group. A fresh ModelManager is installed
 * because each group owns a model with vertex and index buffers.
 */
#include <gtest/gtest.h>

#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/sprite/SpriteGroupManager.h"
#include "tests/engine/render/model/ModelFixture.h"

namespace {

using namespace Halvorn;

class SpriteGroups : public RenderTest::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ModelManager::Instance(new ModelManager);
    }
};

TEST_F(SpriteGroups, FullGroupIsToldApartFromSlotZero) {
    SpriteGroup group(3, ShaderDescriptor{}, false);
    // Slots are given from the highest, 2, down to 0; a fourth add fails with kNoSlot without
    // touching slot 0's position, and a freed slot is the next one given.
    EXPECT_EQ(group.AddSprite({}, 1, {}), 2);
    EXPECT_EQ(group.AddSprite({}, 1, {}), 1);
    EXPECT_EQ(group.AddSprite({}, 1, {}), 0);
    EXPECT_EQ(group.AddSprite({1, 1, 1}, 1, {}), SpriteGroup::kNoSlot);
    EXPECT_EQ(group.sprites[0].position.x, 0.0f);
    group.FreeSprite(1);
    EXPECT_EQ(group.AddSprite({}, 1, {}), 1);
}

TEST_F(SpriteGroups, FarthestDrawsFirstTintedByTheGroup) {
    Camera& camera = DefaultCamera();
    SpriteGroup group(100, ShaderDescriptor{}, false);
    group.color = {0.5f, 1, 1, 0.5f};
    const Vector3 eye = camera.position;
    const Vector3 back = camera.backAxis;
    // Sprites 2 and 5 units in front of the eye along the camera's back axis get those distances
    // as their depth keys, and the farther one comes first in drawList.
    const std::int32_t near = group.AddSprite(eye - Vector3::Scale(back, 2), 1, {1, 0.5f, 1, 1});
    const std::int32_t far = group.AddSprite(eye - Vector3::Scale(back, 5), 1, {1, 0.5f, 1, 1});
    group.Update();
    EXPECT_NEAR(group.sprites[far].depthKey, 5.0f, 1e-4f);
    EXPECT_NEAR(group.sprites[near].depthKey, 2.0f, 1e-4f);
    EXPECT_EQ(group.drawList[0], &group.sprites[far]);
    EXPECT_EQ(group.model->indexBuffer->usedCount, 12u);
    const VertexBuffer& vertices = *group.model->vertexBuffer;
    std::uint32_t packed = 0;
    std::memcpy(&packed, vertices.vertices.get() + VertexBuffer::kColorOffset, sizeof packed);
    // The first vertex's colour is the group colour times the sprite colour: (0.5, 1, 1, 0.5)
    // times (1, 0.5, 1, 1) gives (0.5, 0.5, 1, 0.5). Two quads give 12 indices.
    EXPECT_EQ(packed, vertices.FromColor({0.5f, 0.5f, 1, 0.5f}));

    group.model->flags &= ~Model::kFlagVisible;
    group.sprites[far].position = eye;
    group.Update();
    EXPECT_NEAR(group.sprites[far].depthKey, 5.0f, 1e-4f) << "a hidden group is left as it was";
}

}  // namespace
