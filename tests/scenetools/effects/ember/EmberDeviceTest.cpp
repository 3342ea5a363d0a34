// The binding's device objects over the engine: shape textures, vertex buffers and their conversion
// to the engine's vertices, and the device's own answers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/image/Image.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/buffers/IndexBuffer.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/texture/Texture2D.h"
#include "engine/render/texture/TextureImage.h"
#include "engine/render/texture/TextureManager.h"
#include "particles/device/CBitmap.h"
#include "scenetools/effects/ember/EmberDevice.h"
#include "scenetools/effects/ember/EmberTexture.h"
#include "scenetools/effects/ember/EmberVertexBuffer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/scenetools/effects/ember/EmberFixture.h"

namespace EmberTest {
namespace {

using EmberParticles::EmberGraphics::CBitmap;
using EmberParticles::EmberGraphics::ITexture;
using EmberParticles::EmberGraphics::IVertexBuffer;
using SceneTools::EmberDevice;
using SceneTools::EmberTexture;
using SceneTools::EmberVertexBuffer;

class EmberDeviceObjects : public EmberFixture {
protected:
    // w x h pixels, each red, green, blue, alpha; pixel i has red i and alpha 255.
    static std::vector<std::uint8_t> Numbered(int w, int h) {
        // The buffer is zero-filled, so green and blue stay 0 and only red and alpha are set.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4, 0);
        for (int i = 0; i < w * h; ++i) {
            // Red wraps around: pixel 2900 has red 2900 mod 256 = 84.
            pixels[i * 4] = static_cast<std::uint8_t>(i);
            pixels[i * 4 + 3] = 255;
        }
        return pixels;
    }
    // Counts the textures the texture manager holds, so tests can check what creating and
    // releasing adds and removes.
    static std::size_t Textures() { return Halvorn::ShaderManager::Instance()->textureManager->textures.size(); }

    // One library vertex: x, y, z, rhw, colour, u, v.
    static void PutVertex(std::uint8_t* memory, int index, float x, float y, std::uint32_t colour, float u, float v) {
        // z is always 0.5 and rhw 1; only x, y, colour, u and v vary.
        const float head[4] = {x, y, 0.5f, 1.0f};
        // The vertex layout is 16 bytes of x, y, z, rhw, then the colour at 16, u at 20 and v at
        // 24.
        std::uint8_t* out = memory + index * EmberVertexBuffer::kScreenVertexSize;
        std::memcpy(out, head, 16);
        std::memcpy(out + 16, &colour, 4);
        std::memcpy(out + 20, &u, 4);
        std::memcpy(out + 24, &v, 4);
    }
    struct EngineVertex {
        float x, y, z;
        std::uint32_t colour;
        float u, v;
    };
    static EngineVertex Engine(const Halvorn::VertexBuffer& buffer, int index) {
        // Vertices are read at index times the buffer's stride. u and v are copied together as 8
        // bytes from the UV offset.
        const std::uint8_t* in = buffer.vertices.get() + static_cast<std::size_t>(index) * buffer.stride;
        EngineVertex out{};
        std::memcpy(&out.x, in, 12);
        std::memcpy(&out.colour, in + Halvorn::VertexBuffer::kColorOffset, 4);
        std::memcpy(&out.u, in + buffer.UvOffset(), 8);
        return out;
    }
};

TEST_F(EmberDeviceObjects, AShapeTextureIsStretchedToPowersOfTwo) {
    const std::vector<std::uint8_t> pixels = Numbered(100, 30);
    std::unique_ptr<EmberTexture> texture;
    // 100 by 30 becomes 128 by 32, the next powers of two.
    ASSERT_EQ(EmberTexture::Create(nullptr, pixels.data(), 100, 30, texture), 0);
    ASSERT_NE(texture, nullptr);
    const Halvorn::Texture2D& made = *texture->GetTexture();
    EXPECT_EQ(made.width, 128u);
    EXPECT_EQ(made.height, 32u);
    const Halvorn::Image& image = *made.image->colorImage;
    ASSERT_EQ(image.width, 128u);
    ASSERT_EQ(image.height, 32u);
    // The corners keep the picture's corners: every texel is the picture's, none is padding.
    EXPECT_EQ(image.data[0], 0);
    EXPECT_EQ(image.data[127 * 4], 99);
    // The bottom-left pixel is number 2900, whose red is 84; the bottom-right is 2999, whose red
    // is 183. Matching these at the texture's corners shows the picture was stretched, not padded.
    EXPECT_EQ(image.data[(31 * 128) * 4], static_cast<std::uint8_t>(29 * 100));
    EXPECT_EQ(image.data[(31 * 128 + 127) * 4], static_cast<std::uint8_t>(30 * 100 - 1));
    // Every alpha is 255, so no transparent padding texel exists.
    for (std::uint32_t i = 0; i < image.width * image.height; ++i) ASSERT_EQ(image.data[i * 4 + 3], 255) << i;

    const Halvorn::Shader& shader = *texture->GetShader();
    EXPECT_TRUE(shader.alphaBlend);
    EXPECT_EQ(shader.blendSource, 4u);
    // These are the same blend values the device reports by default.
    EXPECT_EQ(shader.blendDestination, 5u);
    // rfind at position 0 checks that the name begins with this prefix.
    EXPECT_EQ(made.name.rfind("dummy_particle_texture_name_", 0), 0u);
}

TEST_F(EmberDeviceObjects, EachTextureHoldsOneUseAndGoesWithItsShapeTexture) {
    const std::size_t before = Textures();
    const std::vector<std::uint8_t> pixels = Numbered(4, 4);
    std::unique_ptr<EmberTexture> first;
    std::unique_ptr<EmberTexture> second;
    ASSERT_EQ(EmberTexture::Create(nullptr, pixels.data(), 4, 4, first), 0);
    ASSERT_EQ(EmberTexture::Create(nullptr, pixels.data(), 4, 4, second), 0);
    EXPECT_NE(first->GetTexture()->name, second->GetTexture()->name);
    EXPECT_EQ(first->GetTexture()->useCount, 1u);
    // Each shape texture adds one texture to the manager, and releasing both brings the count
    // back.
    EXPECT_EQ(Textures(), before + 2);
    first.reset();
    second.reset();
    EXPECT_EQ(Textures(), before);
    EXPECT_EQ(BindingTextures(), 0u);
}

TEST_F(EmberDeviceObjects, ShapesThatNoTextureCanHoldAreRefused) {
    const std::vector<std::uint8_t> pixels = Numbered(100, 30);
    // With a width limit of 64, 100 wide is refused, as are null data, zero width, negative height
    // and 40000 wide.
    Rs().maxTextureWidth = 64;
    struct Case {
        const void* data;
        std::int32_t w, h;
    };
    const Case cases[] = {{pixels.data(), 100, 30},
                          {nullptr, 4, 4},
                          {pixels.data(), 0, 4},
                          {pixels.data(), 4, -1},
                          {pixels.data(), 40000, 1}};
    // The count is taken after the limit is set, so any leak from a refused case would show.
    const std::size_t before = Textures();
    for (const Case& c : cases) {
        std::unique_ptr<EmberTexture> texture;
        EXPECT_EQ(EmberTexture::Create(nullptr, c.data, c.w, c.h, texture), -1) << c.w << " x " << c.h;
        EXPECT_EQ(texture, nullptr);
    }
    Rs().maxTextureHeight = 64;
    std::unique_ptr<EmberTexture> texture;
    // Once the height limit is also 64, 100 tall is refused. 64 wide is accepted, because 64 is
    // already a power of two.
    EXPECT_EQ(EmberTexture::Create(nullptr, pixels.data(), 30, 100, texture), -1);
    EXPECT_EQ(EmberTexture::Create(nullptr, pixels.data(), 64, 30, texture), 0);
    EXPECT_NE(texture, nullptr);
    texture.reset();
    EXPECT_EQ(Textures(), before);
}

TEST_F(EmberDeviceObjects, AVertexBufferIsZeroedAndIndexesTwoTrianglesAQuad) {
    std::unique_ptr<EmberVertexBuffer> buffer;
    // The buffer holds 10 vertices of 28 bytes, with format 0x1000D.
    ASSERT_EQ(EmberVertexBuffer::Create(10, 28, 0x1000D, buffer), 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetVertexCount(), 10);
    EXPECT_EQ(buffer->GetFormatCode(), 0x1000Du);
    const auto* memory = static_cast<const std::uint8_t*>(buffer->GetData());
    for (int i = 0; i < 10 * 28; ++i) ASSERT_EQ(memory[i], 0) << i;
    EXPECT_EQ(buffer->Lock(), 0);
    // Lock returns 0 and leaves the data at the same address.
    EXPECT_EQ(buffer->GetData(), memory);
    EXPECT_EQ(buffer->Unlock(), 0);

    const Halvorn::IndexBuffer& indices = *buffer->GetEngineIndices();
    ASSERT_EQ(indices.indexCount, 15u);
    // 10 vertices get 15 entries, six per four vertices. The two complete quads use q*4 plus 0, 1,
    // 2, 2, 1, 3, and the last three entries stay 0.
    const std::uint32_t expected[15] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 0, 0, 0};
    for (std::uint32_t i = 0; i < 15; ++i) EXPECT_EQ(indices.At(i), expected[i]) << i;
    EXPECT_EQ(buffer->GetEngineVertices()->vertexCount, 10u);
    EXPECT_TRUE(buffer->GetEngineVertices()->colors);
}

TEST_F(EmberDeviceObjects, BuffersOfImpossibleSizesAreRefused) {
    struct Case {
        std::int32_t count, size;
        std::int32_t status;
    };
    // 0x7FFFFFFF vertices of 28 bytes would need more bytes than an int32 holds, and that size is
    // refused. A zero count is allowed.
    const Case cases[] = {{-4, 28, -1}, {4, 0, -1}, {4, -28, -1}, {0x7FFFFFFF, 28, -1}, {0, 28, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<EmberVertexBuffer> buffer;
        EXPECT_EQ(EmberVertexBuffer::Create(c.count, c.size, 0x1000D, buffer), c.status) << c.count << " " << c.size;
        // A buffer exists exactly when the status is 0.
        EXPECT_EQ(buffer != nullptr, c.status == 0);
    }
}

TEST_F(EmberDeviceObjects, DrawingConvertsEveryQuadToTheEnginesVertices) {
    std::unique_ptr<EmberVertexBuffer> buffer;
    ASSERT_EQ(EmberVertexBuffer::Create(8, 28, 0x1000D, buffer), 0);
    auto* memory = static_cast<std::uint8_t*>(buffer->GetData());
    // Quad 0 around (10, 20) in the library's screen, y down; quad 1 one vertex only.
    PutVertex(memory, 0, 5, 15, 0xFF112233, 0, 0);
    PutVertex(memory, 1, 15, 15, 0x80112233, 1, 0);
    PutVertex(memory, 2, 15, 25, 0x01445566, 1, 1);
    PutVertex(memory, 3, 5, 25, 0x00778899, 0, 1);
    PutVertex(memory, 4, 7, 8, 0xFFABCDEF, 0.5f, 0.25f);

    // Only quad 0 is drawn, at alpha 0.5. Vertex 4, which belongs to quad 1, is still converted.
    EXPECT_EQ(buffer->Draw(0, 1, 0.5f), 0);
    const Halvorn::VertexBuffer& engine = *buffer->GetEngineVertices();
    struct Expected {
        int engine;
        float x, y;
        std::uint32_t colour;
        float u, v;
    };
    // Library corners 0, 1, 2, 3 become engine corners 0, 2, 3, 1; y turns up; alpha halves.
    const Expected expected[] = {{0, 5, -15, 0x7F112233, 0, 0},
                                 {2, 15, -15, 0x40112233, 1, 0},
                                 {3, 15, -25, 0x00445566, 1, 1},
                                 {1, 5, -25, 0x00778899, 0, 1},
                                 {4, 7, -8, 0x7FABCDEF, 0.5f, 0.25f}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.engine);
        const EngineVertex v = Engine(engine, e.engine);
        EXPECT_EQ(v.x, e.x);
        EXPECT_EQ(v.y, e.y);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.colour, e.colour);
        EXPECT_EQ(v.u, e.u);
        EXPECT_EQ(v.v, e.v);
    }
    EXPECT_EQ(buffer->GetEngineIndices()->firstIndex, 0u);

    // An alpha above 1 saturates the byte; the second quad is drawn from its own indices.
    EXPECT_EQ(buffer->Draw(1, 1, 3.0f), 0);
    EXPECT_EQ(Engine(engine, 0).colour, 0xFF112233u);
    EXPECT_EQ(Engine(engine, 2).colour, 0xFF112233u);
    // Quad 1 starts at index 6, six indices per quad.
    EXPECT_EQ(buffer->GetEngineIndices()->firstIndex, 6u);
}

TEST_F(EmberDeviceObjects, DrawingQuadsTheBufferDoesNotHoldDrawsNothing) {
    std::unique_ptr<EmberVertexBuffer> screen;
    std::unique_ptr<EmberVertexBuffer> mesh;
    ASSERT_EQ(EmberVertexBuffer::Create(8, 28, 0x1000D, screen), 0);
    ASSERT_EQ(EmberVertexBuffer::Create(8, 24, 0x10009, mesh), 0);
    // 8 vertices hold two quads, so ranges past quad 1, negative starts or negative counts are
    // refused. Two quads from 0 are allowed.
    EXPECT_EQ(screen->Draw(2, 1, 1.0f), -1);
    EXPECT_EQ(screen->Draw(1, 2, 1.0f), -1);
    EXPECT_EQ(screen->Draw(-1, 1, 1.0f), -1);
    EXPECT_EQ(screen->Draw(0, -1, 1.0f), -1);
    EXPECT_EQ(screen->Draw(0, 2, 1.0f), 0);
    // 24-byte vertices in format 0x10009 are refused for drawing.
    EXPECT_EQ(mesh->Draw(0, 1, 1.0f), -1) << "not screen vertices";
}

TEST_F(EmberDeviceObjects, TheDevicesOwnAnswers) {
    EmberDevice device(nullptr);
    EXPECT_EQ(device.GetSourceBlend(), 4);
    EXPECT_EQ(device.GetDestinationBlend(), 5);
    struct Blend {
        std::int32_t source, destination, storedSource, storedDestination;
    };
    // Values 0 through 10 are kept as given, while -1 and 11 are stored as 0.
    for (const Blend& b : {Blend{1, 10, 1, 10}, Blend{0, 11, 0, 0}, Blend{-1, 5, 0, 5}, Blend{4, 1, 4, 1}}) {
        EXPECT_EQ(device.SetBlendFactors(b.source, b.destination), 0);
        EXPECT_EQ(device.GetSourceBlend(), b.storedSource);
        EXPECT_EQ(device.GetDestinationBlend(), b.storedDestination);
    }
    EXPECT_EQ(device.SetRenderState(0, 1), 0);
    // SetRenderState accepts anything with 0, while ReservedOperation answers -1.
    EXPECT_EQ(device.ReservedOperation(1, 2, 3, 4), -1);
    EXPECT_EQ(device.IsColorRGBA(), 0);
    const float matrix[12] = {};
    EXPECT_EQ(device.SetMeshTransform(matrix), 0);

    const std::uint8_t data[4] = {1, 2, 3, 4};
    CBitmap* bitmap = nullptr;
    EXPECT_EQ(device.CreateBitmap(&bitmap, data, 1, 1, 0), 0);
    ASSERT_NE(bitmap, nullptr);
    // The bitmap points at the caller's bytes and does not copy them.
    EXPECT_EQ(bitmap->data, data);
    EXPECT_EQ(bitmap->width, 1);
    EXPECT_EQ(bitmap->height, 1);
    EXPECT_EQ(bitmap->fileData, 0);

    // A new texture becomes the current one; SetTexture replaces it; a deleted one is forgotten.
    ITexture* texture = nullptr;
    EXPECT_EQ(device.CreateTexture(&texture, bitmap, 0), 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(device.GetCurrentTexture(), texture);
    EXPECT_EQ(device.SetTexture(3, nullptr), 0);
    EXPECT_EQ(device.GetCurrentTexture(), nullptr);
    device.SetTexture(0, texture);
    delete texture;
    // Deleting the current texture clears the device's pointer to it.
    EXPECT_EQ(device.GetCurrentTexture(), nullptr);
    // Undecoded file bytes cannot become a texture.
    bitmap->fileData = 1;
    EXPECT_EQ(device.CreateTexture(&texture, bitmap, 0), -1);
    EXPECT_EQ(texture, nullptr);
    delete bitmap;

    IVertexBuffer* buffer = nullptr;
    EXPECT_EQ(device.CreateVertexBuffer(&buffer, 8, 28, 0x1000D, 0), 0);
    // The device hands out the binding's vertex buffer, and the caller deletes it.
    EXPECT_NE(dynamic_cast<EmberVertexBuffer*>(buffer), nullptr);
    delete buffer;
}

TEST_F(EmberDeviceObjects, TheDevicesModelIsAUnitQuadAtTheWindowsDepthAndGoesWithIt) {
    SceneTools::SceneLayerContainer& container = Load({SceneLayerTest::Box("fx", "30 40", "10 10")});
    Halvorn::GUIWindow* window = Find(container, "fx").GetWindow();
    const std::size_t models = ModelCount();
    {
        EmberDevice device(window);
        int draws = 0;
        // The hook counts its calls through the user pointer.
        device.CreateModel([](Halvorn::Model*, void* user) { ++*static_cast<int*>(user); }, &draws, true);
        ASSERT_NE(device.GetModel(), nullptr);
        const Halvorn::Model& model = *device.GetModel();
        EXPECT_EQ(ModelCount(), models + 1);
        EXPECT_EQ(model.flags & 0x200C29u, 0x200C29u);
        EXPECT_TRUE(model.flags & Halvorn::Model::kFlagVisible);
        // The model takes the window's depth and draws with the GUI camera.
        EXPECT_EQ(model.depthKey, window->depth);
        EXPECT_EQ(model.camera, Gui().camera);
        // With offset movement the model stands at the window's absolute position.
        EXPECT_FLOAT_EQ(model.transform.m[3], 30.0f);
        EXPECT_FLOAT_EQ(model.transform.m[7], 40.0f);
        const Halvorn::VertexBuffer& vertices = *model.vertexBuffer;
        // Each row gives x, y, u and v; u equals x and v equals y, so the unit quad maps the whole
        // texture.
        const float corners[4][4] = {{1, 0, 1, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 1, 0, 1}};
        for (int i = 0; i < 4; ++i) {
            const EngineVertex v = Engine(vertices, i);
            EXPECT_EQ(v.x, corners[i][0]);
            EXPECT_EQ(v.y, corners[i][1]);
            EXPECT_EQ(v.u, corners[i][2]);
            EXPECT_EQ(v.v, corners[i][3]);
        }
        const std::uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
        for (std::uint32_t i = 0; i < 6; ++i) EXPECT_EQ(model.indexBuffer->At(i), indices[i]);
        device.SyncModel(false);
        // Without offset movement the model goes back to x 0.
        EXPECT_FLOAT_EQ(model.transform.m[3], 0.0f);
        RunFrame();
        EXPECT_EQ(draws, 1) << "the hook draws in place of the quad";
    }
    // Destroying the device removes its model again.
    EXPECT_EQ(ModelCount(), models);
}

}  // namespace
}  // namespace EmberTest
