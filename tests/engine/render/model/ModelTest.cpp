// Models end to end: the box drawn lit and culled, flag groups, primitive counts, skinned and
// vertex-animated vertices, culling and the depth key, template copies, clip-box ownership and the
// reference checks of models built from data.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Vector2.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/light/Light.h"
#include "engine/render/model/ClipBox.h"
#include "engine/render/model/Skeleton.h"
#include "engine/render/shader/Shader.h"
#include "tests/engine/render/model/ModelFixture.h"

namespace RenderTest {
namespace {

using namespace Halvorn;

// ModelTest supplies the DrawFrame, Pixel and vertex helpers used throughout.
class Models : public ModelTest {};

// A box in front of the default camera, its near face at z = -4 facing the camera.
std::unique_ptr<Model> FrontBox(std::uint32_t extraFlags) {
    return std::make_unique<Model>(Vector3{-1, -1, -6}, Vector3{1, 1, -4}, extraFlags);
}

TEST_F(Models, BoxHasTwelveTrianglesWithOutwardNormals) {
    // A box has 4 vertices on each of 6 faces (24) and 2 triangles per face (36 indices). strip 0
    // marks a triangle list.
    const auto box = FrontBox(0);
    EXPECT_EQ(box->flags, 0x422C9u);
    EXPECT_EQ(box->strip, 0);
    EXPECT_EQ(box->primitiveCount, 12);
    ASSERT_EQ(box->vertexBuffer->vertexCount, 24u);
    ASSERT_EQ(box->indexBuffer->indexCount, 36u);
    // There is no colour channel unless 0x20 is asked for, as twoPasses below shows.
    EXPECT_FALSE(box->vertexBuffer->colors);
    EXPECT_FLOAT_EQ(box->boundingBox.min.z, -6.0f);
    EXPECT_FLOAT_EQ(box->boundingBox.max.x, 1.0f);
    // The centre z is the midpoint of -6 and -4.
    EXPECT_FLOAT_EQ(box->boundingBox.centre.z, -5.0f);
    // Every vertex lies on the face its normal points out of.
    const float centre[3] = {0.0f, 0.0f, -5.0f};
    // For each non-zero normal component, the vertex's offset from the centre on that axis must
    // have the same sign, which makes each normal point outward.
    for (std::uint32_t i = 0; i < 24; ++i) {
        const VertexData v = ReadVertex(*box->vertexBuffer, i);
        for (int axis = 0; axis < 3; ++axis) {
            if (v.normal[axis] == 0.0f) continue;
            EXPECT_GT((v.position[axis] - centre[axis]) * v.normal[axis], 0.0f) << "vertex " << i;
        }
    }
    const VertexData first = ReadVertex(*box->vertexBuffer, 0);
    EXPECT_FLOAT_EQ(first.uv[0], 1.0f);
    EXPECT_FLOAT_EQ(first.uv[1], 0.0f);

    // Extra flags go through the exclusive groups.
    const auto twoPasses = FrontBox(0x4000 | 0x400 | 0x20);
    // The mask covers two exclusive groups: 0x2000, 0x4000 and 0x400000, and 0x200 and 0x400. Only
    // the added members remain, so any default member of those groups was replaced.
    EXPECT_EQ(twoPasses->flags & (0x2000 | 0x4000 | 0x400000 | 0x200 | 0x400), 0x4000u | 0x400u);
    EXPECT_TRUE(twoPasses->vertexBuffer->colors);
}

TEST_F(Models, BoxIsDrawnLitAndCulled) {
    LightManager& lights = *LightManager::Instance();
    lights.ambientColor = Color{0.2f, 0.2f, 0.2f, 1.0f};
    // The light has diffuse 0.5 and no ambient of its own. The scene ambient of 0.2 comes from the
    // manager set above.
    Light* light = Rs().CreateLight(0);
    light->type = Light::Directional;
    light->direction = {0, 0, -1};  // from the camera into the scene
    light->ambient = Color{0, 0, 0, 1};
    light->diffuse = Color{0.5f, 0.5f, 0.5f, 1};
    // The light is added to the manager's list and slot 0 is marked active before any frame is
    // drawn.
    lights.lights.emplace_back(light);
    lights.activeSlots.push_back(0);

    struct Case {
        const char* name;
        std::uint32_t extraFlags;
        bool unlit;
        std::uint32_t expected;  // at the centre of the screen
    };
    // With white vertices, a face lit head on gets 0.2 + 0.5 = 0.7 of 255, about 0xB3. A face
    // turned away gets only the ambient 0.2, about 0x33. Unlit leaves the vertex white.
    const Case cases[] = {
        {"clockwise faces culled: the near face, lit from the front", 0, false, 0xB3B3B3},
        {"counter-clockwise faces culled: the inside of the far face, facing away", 0x400000, false, 0x333333},
        {"two passes draw both, the near face last", 0x4000, false, 0xB3B3B3},
        {"unlit", 0, true, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        const auto box = FrontBox(c.extraFlags | 0x20);  // white vertices feed the material
        // Clearing 0x40 turns lighting off, which the render system's lighting state confirms
        // below.
        if (c.unlit) box->flags &= ~0x40u;
        DrawFrame({box.get()});
        // inView counts the 12 triangles in view, whichever faces the cull mode then drops.
        EXPECT_EQ(box->inView, 12) << c.name;
        EXPECT_TRUE(ColorNear(Pixel(160, 120), c.expected, 2)) << c.name << ": " << ColorText(Pixel(160, 120));
        EXPECT_EQ(Rs().lighting, !c.unlit) << c.name;
        EXPECT_EQ(Rs().zEnable, true) << c.name;
        EXPECT_EQ(Pixel(5, 5) & 0xFFFFFF, 0u) << c.name << ": nothing beside the box";
    }
}

TEST_F(Models, HiddenOrRejectedModelsAreNotDrawn) {
    struct Case {
        const char* name;
        Vector3 low, high;
        bool hidden;
        int inView;
    };
    const Case cases[] = {
        {"in view", {-1, -1, -6}, {1, 1, -4}, false, 12},
        {"behind the camera", {-1, -1, 4}, {1, 1, 6}, false, 0},
        {"far to the side", {50, -1, -6}, {52, 1, -4}, false, 0},
        {"hidden", {-1, -1, -6}, {1, 1, -4}, true, 0},
    };
    for (const Case& c : cases) {
        Model box(c.low, c.high, 0);
        if (c.hidden) box.flags &= ~Model::kFlagVisible;
        DrawFrame({&box});
        // inView is 0 both for a hidden model and for one outside the view, and nothing reaches
        // the centre pixel.
        EXPECT_EQ(box.inView, c.inView) << c.name;
        if (c.inView == 0) {
            EXPECT_EQ(Pixel(160, 120) & 0xFFFFFF, 0u) << c.name;
        }
    }
}

TEST_F(Models, DepthKeyIsTheDistanceAlongTheBackAxisUnlessCallersOwnIt) {
    Model box({-1, -1, -6}, {1, 1, -4}, 0);
    // Update(true) derives the key from the box centre at z = -5, which lies 5 in front of the
    // camera.
    box.Update(true);
    // The camera looks down -z from the origin: its back axis is +z.
    EXPECT_NEAR(box.depthKey, 5.0f, 1e-5f);
    // With kFlagOwnDepthKey set, the -7 written next survives Update.
    box.SetFlags(Model::kFlagOwnDepthKey);
    box.depthKey = -7.0f;
    box.Update(true);
    EXPECT_FLOAT_EQ(box.depthKey, -7.0f);
}

TEST_F(Models, SetFlagsKeepsTheExclusiveGroups) {
    struct Case {
        std::uint32_t before, added, after;
    };
    // Rows one to three show that 0x2000, 0x4000 and 0x400000 exclude each other. Rows four and
    // five show the same for 0x200 and 0x400. The last row shows that a bit outside any group is
    // simply added.
    const Case cases[] = {
        {0x2000 | 0x4000, 0x400000, 0x400000},
        {0x400000, 0x2000, 0x2000},
        {0x2000 | 0x400000, 0x4000, 0x4000},
        {0x200, 0x400, 0x400},
        {0x400, 0x200, 0x200},
        {0x2000, 0x40, 0x2040},
    };
    for (const Case& c : cases) {
        // An empty model serves only to hold flags. Assigning flags directly gives SetFlags the
        // exact starting value.
        Model model(Model::kFlagStatic, 0, 0, nullptr, nullptr, false, false);
        model.flags = c.before;
        model.SetFlags(c.added);
        EXPECT_EQ(model.flags, c.after) << std::hex << c.before << " + " << c.added;
    }
}

TEST_F(Models, PrimitiveCountFollowsTheIndicesAndTheirKind) {
    struct Case {
        std::uint32_t indices;
        bool list;
        int primitives;
    };
    // A strip of n indices gives n - 2 triangles: 5 gives 3, and fewer than 3 give 0. A list gives
    // n / 3 rounded down: 5 gives 1 and 7 gives 2.
    const Case cases[] = {{0, false, 0}, {2, false, 0}, {2, true, 0}, {3, true, 1},
                          {5, false, 3}, {5, true, 1},  {7, true, 2}};
    for (const Case& c : cases) {
        Model model(c.list ? Model::kFlagTriangleList : 0, 8, c.indices, nullptr, nullptr, false, false);
        EXPECT_EQ(model.strip, c.list ? 0 : 1);
        EXPECT_EQ(model.primitiveCount, c.primitives) << c.indices << (c.list ? " as a list" : " as a strip");
        // Without kFlagStatic, the constructor sets kFlagDynamicVertices.
        EXPECT_TRUE(model.flags & Model::kFlagDynamicVertices) << "no static bit";
    }
    Model model(Model::kFlagStatic, 4, 6, nullptr, nullptr, false, false);
    EXPECT_FALSE(model.flags & Model::kFlagDynamicVertices);
    // A model made without a camera takes the default camera.
    EXPECT_EQ(model.camera, &DefaultCamera());
    EXPECT_FLOAT_EQ(model.boundingBox.max.x, 0.0001f);
}

// Two bones on one vertex each, and a vertex shared half and half.
struct SkinnedModel {
    std::unique_ptr<Model> model;
    // Each influence stores a rest position and normal for its bone. Vertex 2 hangs half on bone 0
    // and half on bone 1 at (1, 1, 0).
    explicit SkinnedModel(std::uint32_t frames) {
        model = std::make_unique<Model>(Model::kFlagSkeleton | Model::kFlagTriangleList | Model::kFlagVisible, 3, 3,
                                        nullptr, nullptr, false, false);
        WriteIndices(*model->indexBuffer, {0, 1, 2});
        model->animationControl = std::make_unique<AnimationControl>(frames, 0);
        model->skeleton = std::make_unique<Skeleton>(2);
        model->vertexWeights.resize(3);
        const auto influence = [](std::uint16_t bone, float weight, Vector3 p, Vector3 n) {
            VertexInfluence i;
            i.bone = bone;
            i.weight = weight;
            i.position[0] = p.x, i.position[1] = p.y, i.position[2] = p.z;
            i.normal[0] = n.x, i.normal[1] = n.y, i.normal[2] = n.z;
            return i;
        };
        model->vertexWeights[0].count = 1;
        model->vertexWeights[0].influences[0] = influence(0, 1.0f, {1, 0, 0}, {0, 0, 1});
        model->vertexWeights[1].count = 1;
        model->vertexWeights[1].influences[0] = influence(1, 1.0f, {0, 1, 0}, {0, 0, 1});
        model->vertexWeights[2].count = 2;
        model->vertexWeights[2].influences[0] = influence(0, 0.5f, {1, 1, 0}, {1, 0, 0});
        model->vertexWeights[2].influences[1] = influence(1, 0.5f, {1, 1, 0}, {1, 0, 0});
    }
};

// One bone key is ten floats: translation, then rotation x, y, z, w with x and y zero, then a
// uniform scale. Keys run bone by bone within each frame.
void AppendKey(std::vector<float>& keys, Vector3 t, float qz, float qw, float s) {
    keys.insert(keys.end(), {t.x, t.y, t.z, 0.0f, 0.0f, qz, qw, s, s, s});
}

TEST_F(Models, SkinnedVerticesFollowTheirBones) {
    const float h = std::sqrt(0.5f);
    // Frame 0 rests; frame 1 moves bone 0 by (0, 0, -2) and turns bone 1 a quarter about z.
    std::vector<float> keys;
    // Two keys per frame, one per bone: frame 0 has both bones at rest, and frame 1 has bone 0
    // then bone 1.
    AppendKey(keys, {0, 0, 0}, 0, 1, 1);
    AppendKey(keys, {0, 0, 0}, 0, 1, 1);
    AppendKey(keys, {0, 0, -2}, 0, 1, 1);
    AppendKey(keys, {0, 0, 0}, h, h, 1);
    struct Case {
        const char* name;
        float time;
        Vector3 v0, v1, v2;
        Vector3 n1;
    };
    const float r = std::sqrt(2.0f);
    // At frame 1, v0 (1,0,0) moves by (0,0,-2), and v1 (0,1,0) turned a quarter about z becomes
    // (-1,0,0). v2 averages bone 0's (1,1,-2) and bone 1's (-1,1,0) into (0,1,-1). Half way, bone
    // 0 moves by -1 and bone 1 turns 45 degrees, so v2 averages (1,1,-1) and (0,√2,0).
    const Case cases[] = {
        {"frame 0", 0.0f, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}},
        {"frame 1", 1.0f, {1, 0, -2}, {-1, 0, 0}, {0, 1, -1}, {0, 0, 1}},
        // Half way: the rotation is the unnormalised blend, which still turns by an eighth.
        {"half way", 0.5f, {1, 0, -1}, {-h, h, 0}, {0.5f * (1 + 0.0f), 0.5f * (1 + r), -0.5f}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SkinnedModel skinned(2);
        Model& model = *skinned.model;
        model.skeletonKeys = keys;
        // CheckReferences returns an empty string when every index, bone and key is in range.
        ASSERT_EQ(model.CheckReferences(), L"");
        model.animationControl->time = c.time;
        model.Update(false);
        const Vector3 expected[3] = {c.v0, c.v1, c.v2};
        for (std::uint32_t v = 0; v < 3; ++v) {
            const VertexData data = ReadVertex(*model.vertexBuffer, v);
            EXPECT_NEAR(data.position[0], expected[v].x, 1e-5f) << c.name << " vertex " << v;
            EXPECT_NEAR(data.position[1], expected[v].y, 1e-5f) << c.name << " vertex " << v;
            EXPECT_NEAR(data.position[2], expected[v].z, 1e-5f) << c.name << " vertex " << v;
        }
        const VertexData one = ReadVertex(*model.vertexBuffer, 1);
        // A turn about z leaves vertex 1's normal pointing along z.
        EXPECT_NEAR(one.normal[2], c.n1.z, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(model.boundingBox.transform.m[0], 1.0f) << c.name << ": the box is placed";
    }
}

TEST_F(Models, AnimatedVerticesAreRewrittenOnlyWhenTheFramesMove) {
    Model model(Model::kFlagVertexAnimation | Model::kFlagTriangleList | Model::kFlagVisible, 1, 3, nullptr, nullptr,
                false, false);
    model.animationControl = std::make_unique<AnimationControl>(2, 0);
    // One vertex in two frames: u, v, normal, position.
    model.frameVertices = {0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 10, 20, 30};
    // The frame boxes are centred at z -2.5 and -4.5, which blend to -3.5.
    model.frameBoxes = {BoundingBox({-1, -1, -3}, {1, 1, -2}), BoundingBox({-1, -1, -5}, {1, 1, -4})};
    // Three copies of index 0 keep the single vertex in range.
    WriteIndices(*model.indexBuffer, {0, 0, 0});
    ASSERT_EQ(model.CheckReferences(), L"");

    model.animationControl->time = 0.5f;
    model.Update(false);
    VertexData v = ReadVertex(*model.vertexBuffer, 0);
    EXPECT_FLOAT_EQ(v.position[0], 5.0f);
    EXPECT_FLOAT_EQ(v.position[2], 15.0f);
    EXPECT_FLOAT_EQ(v.uv[0], 0.5f);
    EXPECT_FLOAT_EQ(v.normal[0], 0.5f);
    EXPECT_FLOAT_EQ(model.boundingBox.centre.z, -3.5f);

    // A caller's edit survives an update whose blend moved by less than the tolerance.
    v.position[0] = 99.0f;
    WriteVertex(*model.vertexBuffer, 0, v);
    // 0.50005 differs from 0.5 by 0.00005, inside the tolerance, so the edited vertex stays. 0.6
    // is outside it, and x is rewritten to 6.
    model.animationControl->time = 0.50005f;
    model.Update(false);
    EXPECT_FLOAT_EQ(ReadVertex(*model.vertexBuffer, 0).position[0], 99.0f);
    model.animationControl->time = 0.6f;
    model.Update(false);
    EXPECT_NEAR(ReadVertex(*model.vertexBuffer, 0).position[0], 6.0f, 1e-5f);

    // Texture-coordinate scales reach the frames too.
    model.ScaleTextureCoordinates(Vector2{2.0f, 3.0f});
    EXPECT_FLOAT_EQ(model.frameVertices[8], 2.0f);
    EXPECT_FLOAT_EQ(model.frameVertices[9], 3.0f);
    EXPECT_FLOAT_EQ(model.uvScaleU, 2.0f);
    EXPECT_FLOAT_EQ(model.uvScaleV, 3.0f);
}

TEST_F(Models, CopiesOfATemplateOwnTheirBuffersAndSkeleton) {
    SkinnedModel skinned(1);
    Model& source = *skinned.model;
    AppendKey(source.skeletonKeys, {0, 0, 0}, 0, 1, 1);
    AppendKey(source.skeletonKeys, {0, 0, 0}, 0, 1, 1);
    source.transform = Matrix4::Translation(Vector3{3, 0, 0});
    source.depthBias = 2.5f;
    Camera* camera = Cameras().CreateCamera(true);

    // The copy takes the source's flags plus kFlagColors and gets its own buffers, skeleton and
    // shader. It copies the keys and weights.
    const auto copy = std::make_unique<Model>(source, camera, Model::kFlagColors);
    EXPECT_EQ(copy->flags, source.flags | Model::kFlagColors);
    EXPECT_NE(copy->vertexBuffer.get(), source.vertexBuffer.get());
    EXPECT_NE(copy->indexBuffer.get(), source.indexBuffer.get());
    EXPECT_TRUE(copy->vertexBuffer->colors) << "a colour channel is added";
    EXPECT_EQ(copy->vertexBuffer->vertexCount, 3u);
    ASSERT_NE(copy->skeleton, nullptr);
    EXPECT_NE(copy->skeleton.get(), source.skeleton.get());
    EXPECT_EQ(copy->skeletonKeys, source.skeletonKeys);
    EXPECT_EQ(copy->vertexWeights.size(), 3u);
    EXPECT_NE(copy->shader.get(), source.shader.get());
    EXPECT_EQ(copy->camera, camera);
    // m[3] holds the x translation, so the copy's box carries the source's move of 3 in x.
    EXPECT_FLOAT_EQ(copy->boundingBox.transform.m[3], 3.0f);
    EXPECT_FLOAT_EQ(copy->depthBias, 2.5f);
    EXPECT_EQ(copy->inView, 0);

    // A null camera keeps the source's camera.
    const auto plain = std::make_unique<Model>(source, nullptr, 0);
    EXPECT_EQ(plain->camera, source.camera);
}

TEST_F(Models, ClippedModelsEachOwnTheirBuffers) {
    // Two models, one without colours, under one clip box: each draws buffers of its own, and
    // clearing the box gives every model its own geometry back.
    ClipBox clip(BoundingBox({-0.5f, -0.5f, -10}, {0.5f, 0.5f, 10}));
    std::vector<std::unique_ptr<Model>> models;
    // 0 gives a model without colours, and 0x20 gives one with them.
    for (std::uint32_t extra : {0u, 0x20u}) {
        auto model = std::make_unique<Model>(Vector3{-1, -1, -6}, Vector3{1, 1, -4}, extra);
        VertexBuffer* original = model->vertexBuffer.get();
        // SetClipBox leaves vertexBuffer empty, while GetActiveVertexBuffer still returns the
        // original, which later sits in sourceVertexBuffer.
        model->SetClipBox(&clip);
        EXPECT_EQ(model->vertexBuffer, nullptr);
        EXPECT_EQ(model->GetActiveVertexBuffer(), original);
        models.push_back(std::move(model));
    }
    // Two frames show that each Update rebuilds clipped buffers per model and never shares them.
    for (int frame = 0; frame < 2; ++frame) {
        for (auto& model : models) model->Update(true);
        ASSERT_NE(models[0]->vertexBuffer, nullptr);
        ASSERT_NE(models[1]->vertexBuffer, nullptr);
        EXPECT_NE(models[0]->vertexBuffer.get(), models[1]->vertexBuffer.get());
        EXPECT_NE(models[0]->indexBuffer.get(), models[1]->indexBuffer.get());
        EXPECT_EQ(models[0]->primitiveCount, models[1]->primitiveCount);
        EXPECT_GT(models[0]->primitiveCount, 0);
        // The clip box hands its result over and keeps nothing between models.
        EXPECT_EQ(clip.GetClippedVertexBuffer(), nullptr) << "the model took the result";
    }
    for (auto& model : models) {
        VertexBuffer* source = model->sourceVertexBuffer.get();
        // Clearing the box moves the source buffer back into vertexBuffer. The primitive count
        // returns to the box's 12 only once UpdatePrimitiveCount is called.
        model->SetClipBox(nullptr);
        EXPECT_EQ(model->vertexBuffer.get(), source);
        EXPECT_EQ(model->sourceVertexBuffer, nullptr);
        model->UpdatePrimitiveCount();
        EXPECT_EQ(model->primitiveCount, 12);
        model->SetClipBox(nullptr);
        EXPECT_EQ(model->vertexBuffer.get(), source) << "clearing twice does nothing";
    }
}

TEST_F(Models, ACallerBuiltIndexPastTheVerticesDrawsNothingOfTheModel) {
    // Three corners of the unit square in front of the camera: the clip box takes its plain-quad path. The bad
    // index fits the 16-bit buffer, so only the model can refuse it.
    for (const bool clipped : {false, true}) {
        SCOPED_TRACE(clipped ? "clipped" : "unclipped");
        MessageManager::Instance()->ClearMessages();
        Model model(Model::kFlagStatic | Model::kFlagTriangleList | Model::kFlagVisible, 3, 6, nullptr, nullptr, false,
                    false);
        const float corners[3][2] = {{0, 0}, {1, 0}, {0, 1}};
        for (std::uint32_t i = 0; i < 3; ++i)
            WriteVertex(*model.vertexBuffer, i, {{corners[i][0], corners[i][1], -5}, {0, 0, 1}, {0, 0}});
        // 60000 fits in 16 bits, so the buffer stores it, but it lies far past the 3 vertices. The
        // first triangle is sound and the second is not.
        WriteIndices(*model.indexBuffer, {0, 1, 2, 0, 1, 60000});
        model.UpdateBoundingBox(model.boundingBox);
        model.boundingBox.Update(true);
        ClipBox clip(BoundingBox({-10, -10, -10}, {10, 10, 10}));
        if (clipped) model.SetClipBox(&clip);

        DrawFrame({&model});
        // The model refuses the whole draw, so inView is 0 even though the first triangle is
        // valid.
        EXPECT_EQ(model.inView, 0);
        DrawFrame({&model});
        const std::vector<std::wstring> errors = LogErrors();
        // Two frames produce one logged error, so the message is not repeated while the indices
        // stay bad.
        ASSERT_EQ(errors.size(), 1u) << "logged once, not every frame";
        EXPECT_NE(errors[0].find(L"not drawn"), std::wstring::npos);

        // Mended indices draw again.
        WriteIndices(*model.GetActiveIndexBuffer(), {0, 1, 2, 0, 2, 1});
        DrawFrame({&model});
        // Both triangles now count as in view, and no new error is logged.
        EXPECT_EQ(model.inView, 2);
        EXPECT_EQ(LogErrors().size(), 1u);
    }
}

TEST_F(Models, ReferenceChecksFindEveryBrokenLink) {
    struct Case {
        const char* name;
        void (*damage)(Model&);
        const wchar_t* fault;  // the start of the text, empty when sound
    };
    // Each case damages one link of a sound model and gives the prefix its message must start
    // with.
    const Case cases[] = {
        {"sound", [](Model&) {}, L""},
        {"an index past the vertices",
         [](Model& m) {
             // Index 3 at position 2 names a fourth vertex when there are only three.
             WriteIndices(*m.indexBuffer, {0, 1, 3});
         },
         L"index 2"},
        {"a bone past the skeleton", [](Model& m) { m.vertexWeights[2].influences[1].bone = 2; }, L"vertex 2 names"},
        {"too many influences", [](Model& m) { m.vertexWeights[1].count = 5; }, L"vertex 1 has"},
        {"weights missing", [](Model& m) { m.vertexWeights.pop_back(); }, L"vertex weights"},
        {"keys missing", [](Model& m) { m.skeletonKeys.pop_back(); }, L"bone keys"},
    };
    for (const Case& c : cases) {
        SkinnedModel skinned(1);
        Model& model = *skinned.model;
        AppendKey(model.skeletonKeys, {0, 0, 0}, 0, 1, 1);
        AppendKey(model.skeletonKeys, {0, 0, 0}, 0, 1, 1);
        WriteIndices(*model.indexBuffer, {0, 1, 2});
        c.damage(model);
        const std::wstring fault = model.CheckReferences();
        // rfind from position 0 tests the prefix. The next line checks that only the sound case
        // gives an empty message, since every string starts with the empty prefix.
        EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << c.name;
        EXPECT_EQ(fault.empty(), *c.fault == 0) << c.name;
        // Whatever the damage, an update reads nothing out of range.
        model.Update(false);
    }
}

TEST_F(Models, ShadersComeFromTheManagerAndGoBack) {
    ShaderDescriptor descriptor;
    descriptor.alphaBlend = true;
    // The descriptor asks for alpha blending, and the shader built from it carries that setting.
    auto model = std::make_unique<Model>(0, 4, 6, &descriptor, nullptr, false, false);
    EXPECT_TRUE(model->shader->alphaBlend);
    model->SetUniqueShader(*model->shader);
    EXPECT_TRUE(model->shader->alphaBlend);
    // A default descriptor swaps in a shader without blending.
    model->SetShader(ShaderDescriptor{});
    EXPECT_FALSE(model->shader->alphaBlend);
    model.reset();
    // Destroying the model leaves nothing in the shader manager's update list.
    EXPECT_EQ(ShaderManager::Instance()->updateList.Count(), 0u);
}

}  // namespace
}  // namespace RenderTest
