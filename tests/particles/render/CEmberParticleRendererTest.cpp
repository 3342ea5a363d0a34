/*
 * Exercises the particle renderer through the fixture's recording device. Each test builds a file
 * layout, starts an emitter, advances it with Run and calls Render. It then inspects what the
 * device recorded: draws, buffer updates with their offsets and discard flags, render states,
 * textures, mesh matrices and raw vertex bytes. Vertex reads those bytes back as 28-byte records,
 * so tests can check single corners and colours.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "particles/base/CEmberGraphicsException.h"
#include "particles/file/IEmberParticleLibrary.h"
#include "tests/particles/emitter/EmitterFixture.h"

namespace {

using namespace ParticleTests;
using TestSupport::EmberFileLayout;
using TestSupport::FlatCurve;

// Layout of one recorded particle vertex: screen position, rhw, packed colour, then texture
// coordinates.
struct Vertex {
    float x, y, z, rhw;
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(Vertex) == 28);

// Copies whole vertices only, so trailing bytes short of 28 are dropped; an empty draw gives an
// empty vector without calling memcpy.
std::vector<Vertex> Vertices(const RecordedDraw& draw) {
    std::vector<Vertex> out(draw.vertices.size() / sizeof(Vertex));
    if (!out.empty()) std::memcpy(out.data(), draw.vertices.data(), out.size() * sizeof(Vertex));
    return out;
}

class CEmberParticleRendererTest : public EmitterFixture {
protected:
    // Takes the particle vertex ring to be the first buffer the device recorded.
    RecordingBuffer& ParticleBuffer() { return *device.buffers[0].buffer; }
};

// 600 particles overflow the 512-quad ring. The first 512 are uploaded with discard and drawn from
// quad 0, then the ring restarts at quad 0 for the other 88. verticesUsed ends at 88 * 4 = 352.
TEST_F(CEmberParticleRendererTest, AFullRingIsDrawnThenRestartedWithDiscard) {
    Emitter& emitter = Start(Burst(600));
    Run(emitter, 1);
    EXPECT_EQ(emitter.Render(), 600);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].firstQuad, 0);
    EXPECT_EQ(device.draws[0].quadCount, 512);
    EXPECT_EQ(device.draws[1].firstQuad, 0);
    EXPECT_EQ(device.draws[1].quadCount, 88);
    const auto& updates = ParticleBuffer().updates;
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].byteOffset, 0);
    EXPECT_EQ(updates[0].byteCount, 512 * 4 * 28);
    EXPECT_EQ(updates[0].discard, 1);
    EXPECT_EQ(updates[1].byteOffset, 0);
    EXPECT_EQ(updates[1].byteCount, 88 * 4 * 28);
    EXPECT_EQ(static_cast<EmberParticles::CEmberParticleLibrary&>(*library).verticesUsed, 352);
    // One layer: one render state and blend of source alpha, one minus source alpha.
    EXPECT_EQ(device.renderStates, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 1}}));
    EXPECT_EQ(device.draws[0].blendSource, 4);
    EXPECT_EQ(device.draws[0].blendDestination, 5);
}

// The copied layer follows the first in the same ring. Its 10 quads start at quad 10, and its
// upload starts at 40 vertices * 28 bytes without discard because the ring has not wrapped.
// verticesUsed is 20 quads * 4 = 80.
TEST_F(CEmberParticleRendererTest, ConsecutiveLayersFollowEachOtherInTheRing) {
    EmberFileLayout layout = Burst(10);
    layout.prototypes[0].layers.push_back(layout.prototypes[0].layers[0]);
    layout.prototypes[0].layers[1].additive = true;
    layout.prototypes[0].layers[1].sourceAlpha = false;
    Emitter& emitter = Start(layout);
    Run(emitter, 1);
    EXPECT_EQ(emitter.Render(), 20);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[1].firstQuad, 10);
    EXPECT_EQ(device.draws[1].quadCount, 10);
    // An additive layer without source alpha blends with factor 1 on both sides, against 4 and 5
    // for a plain layer.
    EXPECT_EQ(device.draws[1].blendSource, 1);
    EXPECT_EQ(device.draws[1].blendDestination, 1);
    const auto& updates = ParticleBuffer().updates;
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[1].byteOffset, 40 * 28);
    EXPECT_EQ(updates[1].discard, 0);
    EXPECT_EQ(static_cast<EmberParticles::CEmberParticleLibrary&>(*library).verticesUsed, 80);
}

// An opacity of 0.005 culls every particle, so the faint emitter records no draw.
TEST_F(CEmberParticleRendererTest, FaintParticlesAndAZeroTintAreNotDrawn) {
    EmberFileLayout layout = Burst(10);
    layout.prototypes[0].layers[0].curves["Opacity"] = FlatCurve(0.005f);
    Emitter& faint = Start(layout);
    Run(faint, 1);
    EXPECT_EQ(faint.Render(), 0);
    EXPECT_TRUE(device.draws.empty());

    Emitter& emitter = Start(Burst(10));
    Run(emitter, 1);
    emitter.SetTint(1, 1, 1, 0);
    EXPECT_EQ(emitter.Render(), 0);
    EXPECT_TRUE(device.draws.empty());
    // Render(-1, 0) still returns 10 despite the zero-alpha tint, and Render(0, 0) returns 0.
    EXPECT_EQ(emitter.Render(-1, 0), 10);
    EXPECT_EQ(emitter.Render(0, 0), 0);
}

// A limit of 4 draws 4 of the 10, and a limit above the count draws all 10. With a second argument
// of 1 the count varies, so only its bounds are checked.
TEST_F(CEmberParticleRendererTest, LimitsDrawAtMostThatManyPerLayer) {
    Emitter& emitter = Start(Burst(10));
    Run(emitter, 1);
    EXPECT_EQ(emitter.Render(4, 0), 4);
    EXPECT_EQ(emitter.Render(20, 0), 10);
    const std::int32_t random = emitter.Render(5, 1);
    EXPECT_GE(random, 0);
    EXPECT_LE(random, 10);
}

TEST_F(CEmberParticleRendererTest, FlipsSwapTheTextureCoordinates) {
    struct Case {
        const char* name;
        bool flipU, flipV, is3D;
        float u0, v0, u1, v1;
    };
    // Corners 0 to 3 take u as u0, u1, u1, u0 and v as v0, v0, v1, v1. Flip U swaps u, and flip V
    // swaps v. A 3-D prototype (flags 1) swaps v by itself, so flip V on a 3-D prototype swaps it
    // back.
    const Case cases[] = {
        {"plain", false, false, false, 0, 0, 1, 1},         {"flip U", true, false, false, 1, 0, 0, 1},
        {"flip V", false, true, false, 0, 1, 1, 0},         {"3-D without flip V", false, false, true, 0, 1, 1, 0},
        {"3-D with flip V", false, true, true, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmberFileLayout layout = Burst(1);
        layout.prototypes[0].flags = c.is3D ? 1 : 0;
        layout.prototypes[0].layers[0].flipU = c.flipU;
        layout.prototypes[0].layers[0].flipV = c.flipV;
        Emitter& emitter = Start(layout);
        Run(emitter, 1);
        // Clearing first makes draws.at(0) the draw of this Render, whatever the earlier steps
        // recorded.
        device.draws.clear();
        ASSERT_EQ(emitter.Render(), 1);
        const std::vector<Vertex> v = Vertices(device.draws.at(0));
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(v[0].u, c.u0);
        EXPECT_EQ(v[0].v, c.v0);
        EXPECT_EQ(v[1].u, c.u1);
        EXPECT_EQ(v[1].v, c.v0);
        EXPECT_EQ(v[2].u, c.u1);
        EXPECT_EQ(v[2].v, c.v1);
        EXPECT_EQ(v[3].u, c.u0);
        EXPECT_EQ(v[3].v, c.v1);
    }
}

TEST_F(CEmberParticleRendererTest, ColoursArePackedInTheDevicesOrderAndHeldToABytePerChannel) {
    struct Case {
        const char* name;
        std::array<float, 5> key;  // time, red, green, blue, alpha
        float opacity;
        std::int32_t rgba;
        std::uint32_t packed;
    };
    // With rgba 0 the bytes run alpha, red, green, blue from high to low; with rgba 1, red and
    // blue trade places. Gradient alpha 1 times opacity 0.5 packs as 0x80. Channels above 1 hold
    // at 0xFF, and channels below 0 hold at 0.
    const Case cases[] = {
        {"opaque white", {0, 1, 1, 1, 1}, 1, 0, 0xFFFFFFFF},
        {"red at alpha 0.5", {0, 1, 0, 0, 1}, 0.5f, 0, 0x80FF0000},
        {"red at alpha 0.5, RGBA device", {0, 1, 0, 0, 1}, 0.5f, 1, 0x800000FF},
        {"red above 1 stays red", {0, 2, 0, 0, 1}, 1, 0, 0xFFFF0000},
        {"negative green stays 0", {0, 0, -1, 1, 1}, 1, 0, 0xFF0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmberFileLayout layout = Burst(1);
        layout.prototypes[0].layers[0].gradient.keys = {c.key};
        layout.prototypes[0].layers[0].curves["Opacity"] = FlatCurve(c.opacity);
        device.colorRGBA = c.rgba;
        Emitter& emitter = Start(layout);
        Run(emitter, 1);
        device.draws.clear();
        ASSERT_EQ(emitter.Render(), 1);
        for (const Vertex& v : Vertices(device.draws.at(0))) EXPECT_EQ(v.colour, c.packed);
    }
}

TEST_F(CEmberParticleRendererTest, AQuadWithoutShapeIs64UnitsScaledAndOffset) {
    EmberFileLayout layout = Burst(1);
    layout.prototypes[0].layers[0].curves["Size"] = FlatCurve(0.5f);
    layout.prototypes[0].layers[0].anchor = {0.5f, 0};
    Emitter& emitter = Start(layout);
    emitter.SetScale(2);
    emitter.SetOffset(5, 6, 0);
    // The emitter's position is x 10, and the anchor moves the centre 16 units left to -6. Each
    // corner is then doubled by the scale and moved by the offset (5, 6). For example, the first
    // corner's x is -38 * 2 + 5 = -71.
    emitter.Move(0, 0.01f, 10, 0, 0, 1);
    ASSERT_EQ(emitter.Render(), 1);
    const std::vector<Vertex> v = Vertices(device.draws.at(0));
    // Half sizes 32 x 32; the anchor moves the centre half a half width left, to (-6, 0).
    const float expected[4][2] = {{-38, -32}, {26, -32}, {26, 32}, {-38, 32}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0] * 2 + 5) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1] * 2 + 6) << i;
        EXPECT_EQ(v[i].rhw, 1.0f);
    }
    // Without a shape the draw has no texture.
    EXPECT_EQ(device.draws[0].texture, nullptr);
}

// Both emitters use one two-frame shape. The first, run one tick, shows frame 0. The second, run
// to 0.12 s at 10 frames per second, shows frame 1. Each frame is drawn with its own device
// texture in creation order, and frame 1's width of 10 shows as a 20-unit top edge.
TEST_F(CEmberParticleRendererTest, ShapeFramesAreTheTexturesOfTheirBatches) {
    EmberFileLayout layout = OneEmitter();
    layout.shapes[0].frames.push_back(layout.shapes[0].frames[0]);
    layout.shapes[0].frames[1].width = 10;
    layout.shapes[0].framesPerSecond = 10;
    layout.prototypes[0].layers[0].flags = 1;
    layout.prototypes[0].layers[0].burstCount = 1;
    layout.prototypes[0].layers[0].curves["Life"] = FlatCurve(1000);
    Emitter& emitter = Start(layout);
    Run(emitter, 1);
    Another();
    Emitter& second = static_cast<Emitter&>(*emitters.back());
    Run(second, 12);  // at 0.12 s the second frame shows
    EXPECT_EQ(emitter.Render(), 1);
    EXPECT_EQ(second.Render(), 1);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].texture, device.textures[0]);
    EXPECT_EQ(device.draws[1].texture, device.textures[1]);
    const std::vector<Vertex> v = Vertices(device.draws[1]);
    EXPECT_FLOAT_EQ(v[1].x - v[0].x, 20);
}

// Holds raw pointers it does not own; GetEmitter does no bounds check, so indices must stay below
// GetCount.
class List : public EmberParticles::IEmberParticleEmitterList {
public:
    std::int32_t GetCount() override { return static_cast<std::int32_t>(emitters.size()); }
    EmberParticles::IEmberParticleEmitter* GetEmitter(std::int32_t i) override { return emitters[std::size_t(i)]; }
    std::vector<EmberParticles::IEmberParticleEmitter*> emitters;
};

// Three run emitters of 10 particles each go out as one draw of 30 quads. The empty emitter and
// the file's own emitter add no quads.
TEST_F(CEmberParticleRendererTest, RenderEmittersDrawsOneChainAndUndoesItEvenWhenAFlushFails) {
    Emitter& a = Start(Burst(10));
    Emitter& b = Another();
    Emitter& empty = Another();
    Emitter& c = Another();
    Run(a, 1);
    Run(b, 1);
    Run(c, 1);
    List list;
    list.emitters = {&a, &empty, &b, file->GetEmitter(0), &c};
    EXPECT_EQ(file->RenderEmitters(&list), 30);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].quadCount, 30);
    for (Emitter* emitter : {&a, &b, &c}) {
        // Emitters are chained through the oldest particle's next and the newest particle's
        // previous. Both links must be cleared after rendering, while each emitter keeps its 10
        // particles.
        EXPECT_EQ(emitter->layers[0].oldest->next, nullptr);
        EXPECT_EQ(emitter->layers[0].newest->previous, nullptr);
        EXPECT_EQ(Particles(*emitter).size(), 10u);
    }

    // A failing update makes the upload throw, carrying the device's status. Each emitter must
    // then render alone as usual, so the chain is undone on the error path too.
    device.updateStatus = -5;
    try {
        file->RenderEmitters(&list);
        ADD_FAILURE() << "no exception";
    } catch (const EmberParticles::EmberGraphics::CEmberGraphicsException& error) {
        EXPECT_STREQ(error.GetMessage(), "Can't copy data to particles vertex buffer");
        EXPECT_EQ(error.GetStatus(), -5);
    }
    device.updateStatus = 0;
    for (Emitter* emitter : {&a, &b, &c}) EXPECT_EQ(emitter->Render(), 10);

    List one;
    one.emitters = {&a};
    // A zero-alpha tint on the only listed emitter gives 0 quads, and so does an empty list.
    a.SetTint(1, 1, 1, 0);
    EXPECT_EQ(file->RenderEmitters(&one), 0);
    List none;
    EXPECT_EQ(file->RenderEmitters(&none), 0);
}

// In a 3-D library a mesh particle gives the device a 3 x 4 matrix. Its diagonal 1, 1.5, 2 is the
// record's 2, 3, 4 times the mesh entry's 0.5, and its last column is the moved position 7, 8, 9.
// A second, all-zero matrix follows.
TEST_F(CEmberParticleRendererTest, ThreeDimensionalMeshParticlesHandTheirMatrixToTheDevice) {
    EmberFileLayout layout = Burst(1);
    TestSupport::EmberObjectLayout object;
    object.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    object.faces = {0, 1, 2};
    object.textureSets.push_back({{0, 0, 1, 0, 0, 1}, {0, 1, 2}});
    layout.objects.push_back(object);
    layout.records.push_back({1, 1, {2, 3, 4}});
    layout.prototypes[0].flags = 1;
    layout.prototypes[0].layers[0].orientationMode = 1;
    layout.prototypes[0].layers[0].meshes = {{1, 1, 0.5f, false}};
    Emitter& emitter = Start(layout, EmberParticles::EMBER_LIB_3D);
    emitter.Move(0, 0.01f, 7, 8, 9, 1);
    ASSERT_EQ(emitter.Render(), 1);
    ASSERT_EQ(device.meshTransforms.size(), 2u);
    const std::vector<float> expected = {1, 0, 0, 7, 0, 1.5f, 0, 8, 0, 0, 2, 9};
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(device.meshTransforms[0][i], expected[i]) << i;
    EXPECT_EQ(device.meshTransforms[1], std::vector<float>(12, 0.0f));
    // 24-byte vertices.
    EXPECT_EQ(device.draws[0].vertices.size(), 4u * 24);
}

}  // namespace
