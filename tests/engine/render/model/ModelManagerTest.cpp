// The model manager: the frame's counters and lists, the depth order of both lists (blended pixels
// prove what is drawn first), equal depths in creation order, the device gate and registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/render/device/RenderSystem.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/ModelManager.h"
#include "tests/engine/render/model/ModelFixture.h"

namespace RenderTest {
namespace {

using namespace Halvorn;

// Colours are written straight into the vertex bytes as 32-bit values with alpha in the top byte,
// so the 0x80 there makes each quad about half transparent.
constexpr std::uint32_t kHalfRed = 0x80FF0000;
constexpr std::uint32_t kModelGreen = 0x8000FF00;
// Half red, then half green over it; and the other way round.
constexpr D3DCOLOR kGreenOverRed = 0x408000;
// With source-alpha and one-minus-source-alpha blending over a black frame, half red leaves red at
// 0x80. Half green then halves that red to 0x40 and adds green 0x80, giving 0x408000. Drawn the
// other way round, the two channels swap to 0x804000.
constexpr D3DCOLOR kRedOverGreen = 0x804000;

class ModelManagers : public ModelTest {
protected:
    // A half-transparent square of side 2 around the view axis at depth z, blended over what is there.
    static Model* BlendedQuad(ModelManager& manager, float z, std::uint32_t color, std::uint32_t extraFlags = 0) {
        ShaderDescriptor blended;
        blended.alphaBlend = true;
        blended.blendSource = RenderSystem::BlendSrcAlpha;
        blended.blendDestination = RenderSystem::BlendOneMinusSrcAlpha;
        // The colour flag gives every vertex a colour slot, which the loop fills after the
        // positions. The six indices make the quad's two triangles.
        Model* model = manager.CreateModelWithBuffers(
            Model::kFlagColors | Model::kFlagTriangleList | Model::kFlagVisible | extraFlags, 4, 6, &blended, nullptr,
            false, false);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (std::uint32_t i = 0; i < 4; ++i) {
            WriteVertex(*model->vertexBuffer, i, {{corners[i][0], corners[i][1], z}, {0, 0, 1}, {0, 0}});
            std::memcpy(
                model->vertexBuffer->vertices.get() + i * model->vertexBuffer->stride + VertexBuffer::kColorOffset,
                &color, 4);
        }
        WriteIndices(*model->indexBuffer, {0, 1, 2, 2, 3, 0});
        // The box is recomputed from the written corners so that culling and the depth key see the
        // quad at depth z rather than the box the new buffer started with.
        model->UpdateBoundingBox(model->boundingBox);
        return model;
    }

    // A frame runs in this order: lights first, then Update, which counts the models and fills and
    // sorts both lists, then Render, which draws them.
    void Frame(ModelManager& manager) {
        LightManager::Instance()->Update();
        manager.Update();
        manager.Render();
    }

    // kFlagOwnDepthKey stops Update from recomputing depthKey, so the comparators see exactly the
    // key and bias set here.
    static std::unique_ptr<Model> KeyedModel(float key, float bias = 0.0f) {
        auto model = Model::CreateBox({-1, -1, -1}, {1, 1, 1}, Model::kFlagOwnDepthKey);
        model->depthKey = key;
        model->depthBias = bias;
        return model;
    }
};

TEST_F(ModelManagers, CountersAndListsFollowVisibilityAndView) {
    ModelManager manager;
    // Boxes choose the first list unless told otherwise.
    const auto firstBox = Model::CreateBox({-1, -1, -6}, {1, 1, -4}, 0);
    const auto front = Model::CreateBox({-1, -1, -6}, {1, 1, -4}, Model::kFlagSecondList);
    const auto behind = Model::CreateBox({-1, -1, 4}, {1, 1, 6}, Model::kFlagSecondList);
    // CreateModel copies a template into a model that the manager registers. The front and behind
    // templates serve for two models each.
    Model* inView = manager.CreateModel(*front, nullptr, 0);
    Model* rejected = manager.CreateModel(*behind, nullptr, 0);
    Model* hidden = manager.CreateModel(*front, nullptr, 0);
    // Clearing the visible bit keeps this copy out of every count below.
    hidden->flags &= ~Model::kFlagVisible;
    Model* callback = manager.CreateModel(*behind, nullptr, 0);
    int callbackDraws = 0;
    // A lambda without captures converts to the plain callback pointer. The int it raises through
    // drawCallbackData shows that the callback ran.
    callback->drawCallback = [](Model*, void* data) { ++*static_cast<int*>(data); };
    callback->drawCallbackData = &callbackDraws;
    Model* first = manager.CreateModel(*firstBox, nullptr, 0);

    Frame(manager);
    // Four models are visible, which is all but the hidden one. Only inView and first pass
    // culling, so two are drawn. That gives 4 × 12 = 48 visible primitives and 2 × 12 = 24 drawn.
    EXPECT_EQ(manager.visibleModels, 4);
    EXPECT_EQ(manager.drawnModels, 2);
    EXPECT_EQ(manager.visiblePrimitives, 48);
    EXPECT_EQ(manager.drawnPrimitives, 24);
    EXPECT_EQ(manager.firstList, std::vector<Model*>{first});
    // Farthest first: the box in front lies 5 along the back axis, the one behind -5.
    EXPECT_EQ(manager.secondList, (std::vector<Model*>{inView, callback}));
    // The callback model lies behind the camera, yet it enters the second list and its callback
    // runs once in this frame. The rejected box, which has no callback, sits in neither list.
    EXPECT_EQ(callbackDraws, 1);
    EXPECT_EQ(rejected->inView, 0);
}

TEST_F(ModelManagers, DepthOrderIsAStrictOrderWithCreationBreakingTies) {
    struct Case {
        const char* name;
        float keyA, biasA, keyB, biasB;
        bool aFirstAscending, aFirstDescending;
    };
    // NaN keys check that the comparators still give a strict order. Plain < with NaN is false
    // both ways, so it would treat NaN as equal to everything.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"keys 1e-6 apart are still apart", 1.0f, 0, 1.0000005f, 0, true, false},
        {"larger key", 1.0f, 0, 1.00001f, 0, true, false},
        {"first list from the smallest", -3.0f, 0, -2.0f, 0, true, false},
        {"the bias counts", 1.0f, 3.0f, 2.0f, 0, false, true},
        {"equal keys: creation order", 2.0f, 0, 2.0f, 0, true, true},
        {"equal sums: creation order", 1.0f, 1.0f, 2.0f, 0, true, true},
        {"not a number is the farthest", nan, 0, 1e30f, 0, false, true},
        {"two keys that are not numbers: creation order", nan, 0, nan, 0, true, true},
    };
    // In each pair a is made before b, so creation order settles ties. The comparators compare key
    // plus bias: in "the bias counts" a sums to 4 and b to 2, so b comes first ascending and a
    // comes first descending.
    for (const Case& c : cases) {
        const auto a = KeyedModel(c.keyA, c.biasA);
        const auto b = KeyedModel(c.keyB, c.biasB);
        EXPECT_EQ(ModelManager::CompareDepthAscending(a.get(), b.get()), c.aFirstAscending) << c.name;
        EXPECT_EQ(ModelManager::CompareDepthAscending(b.get(), a.get()), !c.aFirstAscending) << c.name;
        EXPECT_EQ(ModelManager::CompareDepthDescending(a.get(), b.get()), c.aFirstDescending) << c.name;
        EXPECT_EQ(ModelManager::CompareDepthDescending(b.get(), a.get()), !c.aFirstDescending) << c.name;
        // No model may come before itself, as std::sort requires of a comparator.
        EXPECT_FALSE(ModelManager::CompareDepthAscending(a.get(), a.get())) << c.name;
        EXPECT_FALSE(ModelManager::CompareDepthDescending(a.get(), a.get())) << c.name;
    }
}

TEST_F(ModelManagers, ListsSortManyEqualAndBrokenKeysIntoOneOrder) {
    ModelManager manager;
    // The repeated 1.0, the near-equal 1.0000005 and the NaN make ties and near-ties common among
    // the 300 models.
    const float keys[] = {1.0f, 1.0000005f, -2.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f};
    std::vector<Model*> made;
    // Odd i goes to the first list and even i to the second. The index (i*7 + i/3) % 5 spreads the
    // keys: i = 4 gives (28 + 1) % 5 = 4, which is the second 1.0.
    for (int i = 0; i < 300; ++i) {
        Model* model = manager.CreateModelWithBuffers(
            Model::kFlagVisible | Model::kFlagOwnDepthKey | (i % 2 ? Model::kFlagFirstList : 0u), 3, 3, nullptr,
            nullptr, false, false);
        // Each model gets an empty callback. The size check below shows that every model reaches a
        // list after Update alone.
        model->drawCallback = [](Model*, void*) {};
        model->depthKey = keys[(i * 7 + i / 3) % 5];
        made.push_back(model);
    }
    manager.Update();
    ASSERT_EQ(manager.firstList.size() + manager.secondList.size(), made.size());
    // compare must hold for each neighbour pair, so any two equivalent models would fail the
    // check.
    const auto inOrder = [](const std::vector<Model*>& list, auto compare) {
        for (std::size_t i = 1; i < list.size(); ++i)
            if (!compare(list[i - 1], list[i])) return false;
        return true;
    };
    // Every neighbour pair strictly in order: no two models are ever equivalent.
    EXPECT_TRUE(inOrder(manager.firstList, ModelManager::CompareDepthAscending));
    EXPECT_TRUE(inOrder(manager.secondList, ModelManager::CompareDepthDescending));
}

TEST_F(ModelManagers, BlendedQuadsAreDrawnFarthestFirst) {
    // The two passes swap creation order, so only depth can explain the green-over-red result.
    for (bool nearMadeFirst : {false, true}) {
        ModelManager manager;
        if (nearMadeFirst) {
            BlendedQuad(manager, -3, kModelGreen);
            BlendedQuad(manager, -5, kHalfRed);
        } else {
            BlendedQuad(manager, -5, kHalfRed);
            BlendedQuad(manager, -3, kModelGreen);
        }
        Frame(manager);
        // The second list draws farthest first: red at z = -5 goes down first, then green at -3
        // blends over it.
        EXPECT_TRUE(ColorNear(Pixel(160, 120), kGreenOverRed, 8))
            << "near made first: " << nearMadeFirst << ", pixel " << ColorText(Pixel(160, 120));

        // The first list runs the other way: nearest first.
        ModelManager first;
        BlendedQuad(first, -5, kHalfRed, Model::kFlagFirstList);
        BlendedQuad(first, -3, kModelGreen, Model::kFlagFirstList);
        Frame(first);
        // Here green at -3 is drawn before red at -5, so red lands on top.
        EXPECT_TRUE(ColorNear(Pixel(160, 120), kRedOverGreen, 8)) << ColorText(Pixel(160, 120));
    }
}

TEST_F(ModelManagers, EqualDepthsDrawInCreationOrderRunAfterRun) {
    for (int run = 0; run < 4; ++run) {
        // Even runs make red first and expect green over red, while odd runs swap both. The
        // expected colour therefore follows creation order, not colour.
        const bool redFirst = run % 2 == 0;
        ModelManager manager;
        // Models made and dropped before change which addresses the quads get.
        for (int i = 0; i < run; ++i) manager.CreateModelWithBuffers(0, 3, 3, nullptr, nullptr, false, false);
        // Both quads sit at z = -4, so their depth keys tie and only creation order can decide.
        BlendedQuad(manager, -4, redFirst ? kHalfRed : kModelGreen);
        BlendedQuad(manager, -4, redFirst ? kModelGreen : kHalfRed);
        Frame(manager);
        EXPECT_TRUE(ColorNear(Pixel(160, 120), redFirst ? kGreenOverRed : kRedOverGreen, 8))
            << "run " << run << ", pixel " << ColorText(Pixel(160, 120));
    }
}

TEST_F(ModelManagers, NothingHappensWhileTheDeviceIsNotUsable) {
    ModelManager manager;
    Model* quad = BlendedQuad(manager, -4, kHalfRed);
    Frame(manager);
    ASSERT_EQ(manager.visibleModels, 1);

    // With the device flag down, Update zeroes the counters without emptying the lists, and Render
    // issues no draw calls.
    Rs().deviceReady = false;
    const std::uint32_t drawsBefore = DrawCalls();
    manager.Update();
    manager.Render();
    EXPECT_EQ(manager.visibleModels, 0);
    EXPECT_EQ(manager.drawnPrimitives, 0);
    EXPECT_EQ(manager.secondList, std::vector<Model*>{quad});  // the lists keep their content
    EXPECT_EQ(DrawCalls(), drawsBefore);
    Rs().deviceReady = true;
}

TEST_F(ModelManagers, OnlyRegisteredModelsAreRemoved) {
    ModelManager manager;
    const auto box = Model::CreateBox({-1, -1, -1}, {1, 1, 1}, 0);
    // The copy is registered, but the template box never is, so Remove refuses the template.
    Model* copy = manager.CreateModel(*box, nullptr, 0);
    manager.CreateModel(*box, nullptr, 0);  // left for the manager to delete
    EXPECT_FALSE(manager.models.Remove(box.get()));
    // A successful Remove hands ownership back to the test, hence the delete. The second copy
    // stays registered, and the count of 1 is that copy.
    ASSERT_TRUE(manager.models.Remove(copy));
    delete copy;
    EXPECT_EQ(manager.models.Count(), 1u);
    // The copy of a template keeps the template's camera and adds no flags.
    const auto unregistered = Model::Create(*box);
    EXPECT_EQ(unregistered->camera, box->camera);
    EXPECT_EQ(unregistered->flags, box->flags);
}

}  // namespace
}  // namespace RenderTest
