// Live materials end to end: shaders sharing their textures by key, atlas cells and sequence frames
// chosen by the animation and drawn, the render states Apply sets, and the "bad_texture"
// checkerboard for materials whose textures cannot be had.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/FileManager.h"
#include "engine/core/image/Image.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/time/TimerManager.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/shader/ShaderTextures.h"
#include "engine/render/texture/Texture2D.h"
#include "engine/render/texture/TextureInfoBox.h"
#include "engine/render/texture/TextureManager.h"
#include "tests/engine/render/RenderTestFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"
#include "tests/support/TextureFiles.h"

namespace RenderTest {
namespace {

using namespace Halvorn;
using TestSupport::W;

constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kYellow = 0xFFFFFF00;
constexpr D3DCOLOR kBlack = 0xFF000000;

// The colour of atlas cell (column, row from the top).
D3DCOLOR CellColor(std::uint32_t column, std::uint32_t row) {
    // Channels rise in steps of 40 from 20, keeping cells far apart beyond the test tolerances;
    // cell (2, 0), for example, is red 100, green 20 and blue 200, which is 0xFF6414C8, and column
    // or row 3 reaches only 140.
    return 0xFF000000u | ((40u * column + 20u) << 16) | ((40u * row + 20u) << 8) | 200u;
}

void SetPixel(Image& image, std::uint32_t x, std::uint32_t y, D3DCOLOR color) {
    // Pixels are packed at three bytes each with a row stride of width * 3, and the bytes are
    // written red, green, blue from bits 16, 8 and 0 of the colour; alpha is dropped.
    std::uint8_t* p = &image.data[(static_cast<std::size_t>(y) * image.width + x) * 3];
    p[0] = static_cast<std::uint8_t>(color >> 16);
    p[1] = static_cast<std::uint8_t>(color >> 8);
    p[2] = static_cast<std::uint8_t>(color);
}

class Shaders : public RenderSystemTest {
protected:
    void SetUp() override {
        RenderSystemTest::SetUp();
        // The device is opened before the managers are installed, and the ShaderManager is made
        // last so that it is built with the timer, the file manager rooted at the temporary root
        // and the texture info box already in place.
        Open();
        TimerManager::Instance(new TimerManager);
        FileManager::Instance(new FileManager(W(m_dir / "root"), L"", false));
        TextureInfoBox::Instance(new TextureInfoBox);
        MessageManager::Instance()->ClearMessages();
        m_shaders = std::make_unique<ShaderManager>();
    }
    void TearDown() override {
        // The shader manager is dropped before the base fixture tears down, so its shaders and
        // textures are released while the render system still exists.
        m_shaders.reset();
        RenderSystemTest::TearDown();
    }

    // A picture of one colour as a BMP file at the name under the root (or anywhere with a full path).
    void Picture(const std::string& path, D3DCOLOR color, std::uint32_t side = 16) {
        Image image;
        image.Create(side, side, 24, true);
        for (std::uint32_t y = 0; y < side; ++y)
            for (std::uint32_t x = 0; x < side; ++x) SetPixel(image, x, y, color);
        ASSERT_TRUE(Image::Save(W(path), image));
    }
    // A 4 x 4 grid of 16-texel cells, each of its own colour; frames run row by row from the top.
    void Atlas(const std::string& path) {
        Image image;
        image.Create(64, 64, 24, true);
        for (std::uint32_t y = 0; y < 64; ++y)
            for (std::uint32_t x = 0; x < 64; ++x) SetPixel(image, x, y, CellColor(x / 16, 3 - y / 16));
        ASSERT_TRUE(Image::Save(W(path), image));
    }
    // Paths under root/ are the ones the FileManager installed in SetUp can reach by data name.
    std::string Root(const std::string& name) const { return m_dir / ("root/" + name); }

    // Draws a white quad over (100, 60)-(220, 180) with the shader applied; the pixels asked for.
    std::vector<D3DCOLOR> Draw(Shader& shader, const std::vector<std::array<int, 2>>& points) {
        // The pixels are read after EndScene but before SwapBuffers, so they come from the scene
        // just drawn.
        PixelProjection();
        Rs().BeginScene();
        shader.Apply();
        DrawQuadGeometry(Quad{100, 60, 220, 180, {kWhite, kWhite, kWhite, kWhite}});
        Rs().EndScene();
        std::vector<D3DCOLOR> colors;
        for (const auto& point : points) colors.push_back(Pixel(point[0], point[1]));
        Rs().SwapBuffers();
        return colors;
    }
    // The quad shows the 64-texel checkerboard: two neighbouring 8-texel squares (15 pixels each)
    // are yellow and black.
    void ExpectCheckerboard(Shader& shader) {
        // The quad is 120 pixels wide for 64 texels, 1.875 pixels each, so an 8-texel square spans
        // 15 pixels; the second point is one square right of the first and the third one square
        // below the second, so the first and third match and the second differs. The first may be
        // either colour because only the alternation is checked.
        const std::vector<D3DCOLOR> colors = Draw(shader, {{{107, 67}}, {{122, 67}}, {{122, 82}}});
        ASSERT_EQ(colors.size(), 3u);
        const bool firstYellow = ColorNear(colors[0], kYellow, 24);
        EXPECT_TRUE(firstYellow || ColorNear(colors[0], kBlack, 24)) << ColorText(colors[0]);
        EXPECT_TRUE(ColorNear(colors[1], firstYellow ? kBlack : kYellow, 24)) << ColorText(colors[1]);
        EXPECT_TRUE(ColorNear(colors[2], firstYellow ? kYellow : kBlack, 24)) << ColorText(colors[2]);
    }
    // Update reads this frame time to advance animations.
    static void Frame(float seconds) { TimerManager::Instance()->frameTime = seconds; }

    TestSupport::TempDir m_dir;
    std::unique_ptr<ShaderManager> m_shaders;
};

TEST_F(Shaders, EqualMaterialsShareTheirTexturesAndAnimateApart) {
    Picture(Root("data/tex.bmp"), kYellow);
    ShaderDescriptor descriptor;
    descriptor.AddLayer("data\\tex", false, true);
    // Two requests with the same descriptor give two shader objects that share one texture set but
    // keep separate animations, and both join the update list.
    Shader* first = m_shaders->GetShader(descriptor, ShaderManager::ModeManaged, true, false, -1);
    Shader* second = m_shaders->GetShader(descriptor, ShaderManager::ModeManaged, true, false, -1);
    ASSERT_NE(first, second);
    ShaderTextures* shared = first->layerStates[0]->textures;
    EXPECT_EQ(second->layerStates[0]->textures, shared);
    EXPECT_EQ(shared->useCount, 2u);
    EXPECT_NE(first->layerStates[0]->animation.get(), second->layerStates[0]->animation.get());
    EXPECT_EQ(m_shaders->updateList.Count(), 2u);

    // Releasing the first shader only lowers the shared use count; the texture leaves the texture
    // manager, and the key map and update list empty, only when the second shader goes.
    m_shaders->ReleaseShader(first);
    EXPECT_EQ(shared->useCount, 1u);
    EXPECT_EQ(m_shaders->textureManager->textures.count("data\\tex"), 1u);
    m_shaders->ReleaseShader(second);
    EXPECT_EQ(m_shaders->textureManager->textures.count("data\\tex"), 0u);
    EXPECT_TRUE(m_shaders->shadersByKey.empty());
    EXPECT_EQ(m_shaders->updateList.Count(), 0u);
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(Shaders, KeysTellEveryMaterialApart) {
    ShaderDescriptor atlas;
    atlas.AddAtlasLayer(2, 2, "data\\fx", 4, 8.0f, false, true);
    ShaderDescriptor sequence;
    sequence.AddSequenceLayer("data\\fx", 4, 8.0f, false, true);
    ShaderDescriptor percent;
    percent.AddLayer("2%x", false, true);
    ShaderDescriptor twoLayers;
    twoLayers.AddLayer("", false, true);
    twoLayers.layers[0]->frameCount = 1;
    twoLayers.AddSequenceLayer("x", 2, 1.0f, false, true);
    twoLayers.layers[1]->kind = 0;
    // The same name used as an atlas and as a sequence must give different keys, and a name
    // holding '%' must not give the key of a two-layer descriptor; a copied descriptor gives the
    // same key as the original.
    EXPECT_NE(ShaderManager::MakeShaderKey(atlas), ShaderManager::MakeShaderKey(sequence));
    EXPECT_NE(ShaderManager::MakeShaderKey(percent), ShaderManager::MakeShaderKey(twoLayers));
    EXPECT_EQ(ShaderManager::MakeShaderKey(sequence), ShaderManager::MakeShaderKey(ShaderDescriptor(sequence)));

    // The sequence gets its own four textures and draws each frame from them.
    Shader* atlasShader = m_shaders->GetShader(atlas, ShaderManager::ModeManaged, false, false, -1);
    Shader* sequenceShader = m_shaders->GetShader(sequence, ShaderManager::ModeManaged, false, false, -1);
    EXPECT_NE(atlasShader->layerStates[0]->textures, sequenceShader->layerStates[0]->textures);
    // The atlas keeps its cells in one texture while the sequence has one texture per frame.
    EXPECT_EQ(atlasShader->layerStates[0]->textures->frameTextures.size(), 1u);
    EXPECT_EQ(sequenceShader->layerStates[0]->textures->frameTextures.size(), 4u);
    // At speed 8 a 1/8 s frame advances the animation one frame per update, so five updates wrap
    // past the fourth frame; the sequence's texture index stays below 4 and the atlas's stays 0.
    Frame(1.0f / 8.0f);
    for (int frame = 0; frame < 5; ++frame) {
        m_shaders->Update();
        EXPECT_LT(sequenceShader->layerStates[0]->frame, 4u);
        EXPECT_EQ(atlasShader->layerStates[0]->frame, 0u);
        sequenceShader->Apply();
        atlasShader->Apply();
    }
    m_shaders->ReleaseShader(atlasShader);
    m_shaders->ReleaseShader(sequenceShader);
}

TEST_F(Shaders, AnAtlasAtSpeedEightShowsCellTwoAfterAQuarterSecond) {
    Atlas(Root("data/ui/cells.bmp"));
    TestSupport::Material material;
    TestSupport::MaterialLayer layer;
    layer.kind = 1;
    layer.columns = layer.rows = 4;
    layer.frameCount = 16;
    layer.speed = 8.0f;
    layer.textureName = "cells";
    material.layers.push_back(layer);
    m_dir.Write("root/data/ui/cells.srf", TestSupport::BuildMaterialFile(material));

    Shader* shader = m_shaders->LoadShader("data\\ui\\cells.srf", true, ShaderManager::ModeManaged);
    ASSERT_EQ(shader->layers.size(), 1u);
    EXPECT_EQ(shader->layers[0]->textureName, "data\\ui\\cells");
    Frame(0.25f);
    m_shaders->Update();
    const Shader::LayerState& state = *shader->layerStates[0];
    // Speed 8 times 0.25 s gives animation frame 2, yet the texture index stays 0 because every
    // cell lies in the one atlas texture.
    EXPECT_EQ(state.animation->currentFrame, 2u);
    EXPECT_EQ(state.frame, 0u);
    // A quarter of the picture scaled by 0.999 gives 0.24975. The offsets place column 2 and,
    // because V counts from the bottom, row 3 for the top row, each moved 0.0005 of a cell inward;
    // U comes to 2.0005 * 0.25, about 0.50013.
    EXPECT_FLOAT_EQ(state.scaleU, 0.24975f);
    EXPECT_FLOAT_EQ(state.scaleV, 0.24975f);
    EXPECT_FLOAT_EQ(state.offsetU, 2.0005f * 0.24975f / 0.999f);
    EXPECT_FLOAT_EQ(state.offsetV, 3.0005f * 0.24975f / 0.999f);

    const std::vector<D3DCOLOR> colors = Draw(*shader, {{{160, 120}}, {{110, 70}}, {{210, 170}}});
    // The centre and both corner samples must all show cell (2, 0) within a tolerance of 4.
    for (D3DCOLOR color : colors) EXPECT_TRUE(ColorNear(color, CellColor(2, 0), 4)) << ColorText(color);
    // Half a texel of the 64-texel picture moves the cell onto pixel centres.
    const std::array<float, 4>& transform = Rs().stageTextureTransforms[0];
    // Half a texel of the 64-texel picture is 1/128; it is added to U and taken from V.
    EXPECT_FLOAT_EQ(transform[2], state.offsetU + 0.5f / 64.0f);
    EXPECT_FLOAT_EQ(transform[3], state.offsetV - 0.5f / 64.0f);
    EXPECT_TRUE(LogErrors().empty());
    m_shaders->ReleaseShader(shader);
}

TEST_F(Shaders, ADeferredSequenceLoadsEachFrameWhenItIsFirstDrawn) {
    const D3DCOLOR colors[] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
    for (int i = 0; i < 4; ++i) Picture(Root("data/seq_" + std::to_string(i) + ".bmp"), colors[i]);
    ShaderDescriptor descriptor;
    descriptor.AddSequenceLayer("data\\seq_0", 4, 4.0f, false, true);
    Shader* shader = m_shaders->GetShader(descriptor, ShaderManager::ModeManaged, false, false, -1);
    const TextureManager& textures = *m_shaders->textureManager;
    // Until a frame is drawn, only the fallback shader's texture is loaded.
    EXPECT_EQ(textures.textures.size(), 1u) << "only the fallback's texture";

    // At speed 4 a 0.25 s frame moves the sequence one frame per update. Frames are found as
    // data\seq_0 to data\seq_3, and each one is loaded only when it is first drawn, so seq_0,
    // which is never drawn here, stays unloaded.
    Frame(0.25f);
    for (int frame = 1; frame <= 3; ++frame) {
        m_shaders->Update();
        ASSERT_EQ(shader->layerStates[0]->frame, static_cast<std::uint32_t>(frame));
        const std::vector<D3DCOLOR> drawn = Draw(*shader, {{{160, 120}}});
        EXPECT_TRUE(ColorNear(drawn[0], colors[frame], 4)) << frame << " " << ColorText(drawn[0]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(textures.textures.count("data\\seq_" + std::to_string(i)), i >= 1 && i <= frame ? 1u : 0u)
                << "frame " << frame << " file " << i;
    }
    m_shaders->ReleaseShader(shader);
}

TEST_F(Shaders, ApplySetsBlendingAndOneStagePerLayer) {
    // The test needs stages 2 and above to exist, so a device with fewer than four is skipped.
    if (Rs().textureUnits < 4) GTEST_SKIP() << "the device has fewer than four stages";
    Picture(Root("data/one.bmp"), kYellow);
    Picture(Root("data/two.bmp"), kBlack);
    ShaderDescriptor descriptor;
    descriptor.alphaBlend = true;
    descriptor.blendSource = RenderSystem::BlendSrcAlpha;
    descriptor.blendDestination = RenderSystem::BlendOneMinusSrcAlpha;
    descriptor.AddLayer("data\\one", true, true);
    descriptor.AddLayer("data\\two", false, false);
    Shader* shader = m_shaders->GetShader(descriptor, ShaderManager::ModeManaged, true, false, -1);
    Texture2D* leftOver = shader->GetLayerTexture(0);
    // A leftover texture on the stages past the two layers lets the test see that Apply clears
    // every stage it does not use.
    for (std::uint32_t stage = 2; stage < Rs().textureUnits; ++stage) Rs().SetTexture(stage, leftOver);

    shader->Apply();
    EXPECT_TRUE(Rs().alphaBlend);
    EXPECT_EQ(Rs().blendSource, RenderSystem::BlendSrcAlpha);
    EXPECT_EQ(Rs().blendDestination, RenderSystem::BlendOneMinusSrcAlpha);
    EXPECT_EQ(Rs().stageTextures[0]->name, "data\\one");
    EXPECT_EQ(Rs().stageTextures[1]->name, "data\\two");
    // The first layer's settings give clamping and trilinear filtering, since that texture has mip
    // levels; the second layer's give wrapping and bilinear filtering.
    EXPECT_EQ(Rs().stageAddressU[0], RenderSystem::AddressClamp);
    EXPECT_EQ(Rs().stageAddressV[1], RenderSystem::AddressWrap);
    EXPECT_EQ(Rs().stageFilters[0], RenderSystem::FilterTrilinear) << "mip levels";
    EXPECT_EQ(Rs().stageFilters[1], RenderSystem::FilterBilinear);
    for (std::uint32_t stage = 2; stage < Rs().textureUnits; ++stage)
        EXPECT_EQ(Rs().stageTextures[stage], nullptr) << stage;

    // A copy with filtering and blending turned off must switch both stages to point filtering and
    // turn blending off, whatever each layer asks for.
    ShaderDescriptor point(descriptor);
    point.filter = false;
    point.alphaBlend = false;
    Shader* pointShader = m_shaders->GetShader(point, ShaderManager::ModeManaged, true, false, -1);
    pointShader->Apply();
    EXPECT_FALSE(Rs().alphaBlend);
    EXPECT_EQ(Rs().stageFilters[0], RenderSystem::FilterPoint);
    EXPECT_EQ(Rs().stageFilters[1], RenderSystem::FilterPoint);
    m_shaders->ReleaseShader(shader);
    m_shaders->ReleaseShader(pointShader);
}

TEST_F(Shaders, ATextureOfUnknownSizeGetsNoHalfTexelShift) {
    Picture(Root("data/late.bmp"), kYellow);
    ShaderDescriptor descriptor;
    descriptor.AddLayer("data\\late", false, true);
    Shader* shader = m_shaders->GetShader(descriptor, ShaderManager::ModeManaged, false, false, -1);
    // Without a usable device the deferred texture never learns its size.
    Rs().deviceReady = false;
    shader->Apply();
    Rs().deviceReady = true;
    ASSERT_NE(Rs().stageTextures[0], nullptr);
    EXPECT_EQ(Rs().stageTextures[0]->width, 0u);
    EXPECT_EQ(Rs().stageTextureTransforms[0], (std::array<float, 4>{1.0f, 1.0f, 0.0f, 0.0f}));
    m_shaders->ReleaseShader(shader);
}

TEST_F(Shaders, MissingTexturesDrawTheBadTextureCheckerboard) {
    ShaderDescriptor named;
    named.AddLayer("bad_texture", false, true);
    Shader* fallback = m_shaders->GetShader(named, ShaderManager::ModeManaged, true, false, -1);
    // A layer that names bad_texture shares the fallback shader's own texture and logs no error.
    EXPECT_EQ(fallback->GetLayerTexture(0), m_shaders->fallbackShader->GetLayerTexture(0));
    ExpectCheckerboard(*fallback);
    EXPECT_TRUE(LogErrors().empty());

    ShaderDescriptor missing;
    missing.AddLayer("data\\nothing_here", false, true);
    Shader* missingShader = m_shaders->GetShader(missing, ShaderManager::ModeManaged, true, false, -1);
    ExpectCheckerboard(*missingShader);

    // A layer that names a file outside the root is a data name like any other: refused.
    Picture(m_dir / "secret.bmp", 0xFFFF0000);
    m_dir.Write("root/data/escape.srf", [] {
        TestSupport::Material material;
        TestSupport::MaterialLayer layer;
        layer.textureName = "..\\..\\secret";
        material.layers.push_back(layer);
        return TestSupport::BuildMaterialFile(material);
    }());
    Shader* escape = m_shaders->LoadShader("data\\escape.srf", true, ShaderManager::ModeManaged);
    ASSERT_EQ(escape->layers.size(), 1u);
    ExpectCheckerboard(*escape);

    m_shaders->ReleaseShader(fallback);
    m_shaders->ReleaseShader(missingShader);
    m_shaders->ReleaseShader(escape);
    // After every test shader is released, bad_texture stays loaded because the fallback shader
    // still holds it.
    EXPECT_EQ(m_shaders->textureManager->textures.count("bad_texture"), 1u) << "the fallback keeps it";
}

TEST_F(Shaders, AnUnreadableMaterialDrawsWithoutTextures) {
    // A material file that cannot be read still gives a shader, with no layers and exactly one
    // logged error.
    Shader* shader = m_shaders->LoadShader("data\\absent.srf", true, ShaderManager::ModeManaged);
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->layers.empty());
    EXPECT_EQ(LogErrors().size(), 1u);
    Picture(Root("data/any.bmp"), kYellow);
    ShaderDescriptor any;
    any.AddLayer("data\\any", false, true);
    Shader* other = m_shaders->GetShader(any, ShaderManager::ModeManaged, true, false, -1);
    // Applying the other shader first binds a texture, so the empty shader's Apply must unbind
    // every stage.
    other->Apply();
    shader->Apply();
    for (std::uint32_t stage = 0; stage < Rs().textureUnits; ++stage) EXPECT_EQ(Rs().stageTextures[stage], nullptr);
    m_shaders->ReleaseShader(shader);
    m_shaders->ReleaseShader(other);
}

TEST_F(Shaders, PrivateShadersAreNeverSharedNorAnimated) {
    Picture(Root("data/tex.bmp"), kYellow);
    ShaderDescriptor descriptor;
    descriptor.AddLayer("data\\tex", false, true);
    descriptor.AddAtlasLayer(2, 2, "data\\tex", 4, 4.0f, false, true);
    Shader* privateShader = m_shaders->GetShader(descriptor, ShaderManager::ModePrivate, true, false, -1);
    Shader* unmanaged = m_shaders->GetShader(descriptor, ShaderManager::ModeUnmanaged, true, false, -1);
    Shader* managed = m_shaders->GetShader(descriptor, ShaderManager::ModeManaged, true, false, -1);
    // The private shader is marked unmanaged and gets its own texture set, while the unmanaged and
    // managed shaders share one; the key map then holds two entries.
    EXPECT_TRUE(privateShader->unmanaged);
    EXPECT_NE(unmanaged->layerStates[1]->textures, privateShader->layerStates[1]->textures);
    EXPECT_EQ(managed->layerStates[1]->textures, unmanaged->layerStates[1]->textures);
    EXPECT_EQ(m_shaders->shadersByKey.size(), 2u);

    // Only the managed shader's animation advances: 0.25 s at speed 4 gives time 1.0, while the
    // private and unmanaged ones stay at 0.
    Frame(0.25f);
    m_shaders->Update();
    EXPECT_EQ(privateShader->layerStates[1]->animation->time, 0.0f);
    EXPECT_EQ(unmanaged->layerStates[1]->animation->time, 0.0f);
    EXPECT_FLOAT_EQ(managed->layerStates[1]->animation->time, 1.0f);

    // A clone animates on its own from where its source was.
    Shader* clone = m_shaders->CreateShader(*managed);
    // The clone shares its source's textures, raising the use count to 3 (unmanaged, managed and
    // clone), starts at its source's time of 1.0 and reaches 2.0 after one more update.
    EXPECT_EQ(clone->layerStates[1]->textures, managed->layerStates[1]->textures);
    EXPECT_EQ(clone->layerStates[1]->textures->useCount, 3u);
    m_shaders->Update();
    EXPECT_FLOAT_EQ(clone->layerStates[1]->animation->time, 2.0f);

    for (Shader* shader : {privateShader, unmanaged, managed, clone}) m_shaders->ReleaseShader(shader);
    EXPECT_TRUE(m_shaders->shadersByKey.empty());
    // Once all four are released, only the fallback's texture is left.
    EXPECT_EQ(m_shaders->textureManager->textures.size(), 1u);
}

}  // namespace
}  // namespace RenderTest
