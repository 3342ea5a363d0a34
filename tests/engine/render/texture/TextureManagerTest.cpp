// The texture cache: textures shared by name and counted, idle limits that release device
// textures, the eviction order under the cache size, and textures made again when bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/FileManager.h"
#include "engine/core/image/Image.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Color.h"
#include "engine/render/texture/Texture2D_D3D8.h"
#include "engine/render/texture/TextureInfoBox.h"
#include "engine/render/texture/TextureManager.h"
#include "tests/engine/render/RenderTestFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace RenderTest {
namespace {

using namespace Halvorn;
using TestSupport::W;

// Returns a side x side, 24-bit picture of one colour that the caller owns; GetTextureFromImage
// takes over the picture it is given.
Image* Square(std::uint32_t side) {
    auto* image = new Image;
    image->Create(side, side, 24, true);
    image->Fill(Color{0.2f, 0.4f, 0.6f, 1.0f});
    return image;
}

class TextureCache : public RenderSystemTest {
protected:
    // Open runs before the texture manager is made. The 8 x 8 named.bmp is saved under the file
    // manager's root so that GetTexture("named") finds a real file. The log is cleared so that
    // later checks see only this test's messages.
    void SetUp() override {
        RenderSystemTest::SetUp();
        Open();
        FileManager::Instance(new FileManager(W(m_dir / "root"), L"", false));
        TextureInfoBox::Instance(new TextureInfoBox);
        std::unique_ptr<Image> picture(Square(8));
        ASSERT_TRUE(Image::Save(W(m_dir / "root/named.bmp"), *picture));
        MessageManager::Instance()->ClearMessages();
        m_textures = std::make_unique<TextureManager>();
    }
    void TearDown() override {
        // The manager and its textures go before the base teardown closes the render system.
        m_textures.reset();
        RenderSystemTest::TearDown();
    }

    // A deferred texture from a picture, bound once so that it holds device memory.
    Texture2D* Deferred(const char* name, std::uint32_t side) {
        Texture2D* texture = m_textures->GetTextureFromImage(Square(side), true, false, name);
        Bind(texture);
        return texture;
    }
    // Binds at stage 0, which makes a deferred or released device texture, zeroes the idle count
    // by hand, then unbinds so that no stage keeps the texture and a later Bind is a real change.
    void Bind(Texture2D* texture) {
        Rs().SetTexture(0, texture);
        texture->idleFrames = 0;
        Rs().SetTexture(0, nullptr);
    }
    // True while the texture holds device memory; eviction and idle limits set this pointer to
    // null.
    static bool HasDevice(const Texture2D* texture) {
        return static_cast<const Texture2D_D3D8*>(texture)->deviceTexture != nullptr;
    }

    TestSupport::TempDir m_dir;
    std::unique_ptr<TextureManager> m_textures;
};

TEST_F(TextureCache, TexturesAreSharedByNameAndCounted) {
    Texture2D* first = m_textures->GetTexture(false, false, false, "named", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "named");
    EXPECT_EQ(first->width, 8u);
    // Other arguments, including an idle limit of 9, on a cached name return the same object with
    // one more use.
    Texture2D* second = m_textures->GetTexture(true, true, true, "named", 9);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->useCount, 2u);
    EXPECT_EQ(first->idleLimit, 0) << "later arguments are ignored";

    // A cached name takes the picture passed in and deletes it.
    Texture2D* picture = m_textures->GetTextureFromImage(Square(4), false, false, "picture");
    EXPECT_EQ(m_textures->GetTextureFromImage(Square(4), false, false, "picture"), picture);
    EXPECT_EQ(picture->useCount, 2u);
    EXPECT_EQ(picture->idleLimit, -1);

    // The stray entry shows that GetTextures replaces the vector's contents instead of appending
    // to them.
    std::vector<Texture2D*> all{nullptr};
    m_textures->GetTextures(all);
    EXPECT_EQ(all, (std::vector<Texture2D*>{first, picture}));
    EXPECT_EQ(m_textures->GetUsedMemory(), first->memorySize + picture->memorySize);

    // Each release takes one use. The entry leaves the map only when the second release brings the
    // count to zero, and a null pointer is ignored without an error.
    m_textures->ReleaseTexture(first);
    EXPECT_EQ(m_textures->textures.count("named"), 1u);
    m_textures->ReleaseTexture(first);
    EXPECT_EQ(m_textures->textures.count("named"), 0u);
    m_textures->ReleaseTexture(nullptr);
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(TextureCache, AnIdleLimitReleasesTheDeviceTextureInTheFourthFrame) {
    // With an idle limit of 3, the count rises once per Update, and the device texture goes in the
    // Update that takes the count past 3.
    Texture2D* texture = m_textures->GetTexture(false, false, false, "named", 3);
    ASSERT_TRUE(HasDevice(texture));
    // Frame 0: the update, then the drawing binds it.
    m_textures->Update();
    Bind(texture);
    for (std::uint32_t frame = 1; frame <= 3; ++frame) {
        m_textures->Update();
        EXPECT_EQ(texture->idleFrames, frame);
        EXPECT_TRUE(HasDevice(texture)) << frame;
    }
    m_textures->Update();
    EXPECT_FALSE(HasDevice(texture)) << "released in frame 4";
    EXPECT_EQ(texture->memorySize, 0u);
    EXPECT_EQ(m_textures->textures.count("named"), 1u) << "still cached";

    // The entry stays cached, so binding it alone makes the device texture again.
    Bind(texture);
    EXPECT_TRUE(HasDevice(texture)) << "made again when bound";
    EXPECT_GT(texture->memorySize, 0u);
}

TEST_F(TextureCache, TheLongestIdleGoFirstUntilTheCacheFits) {
    Texture2D* a = Deferred("a", 4);  // 64 bytes
    Texture2D* b = Deferred("b", 8);  // 256 bytes
    Texture2D* c = Deferred("c", 4);  // 64 bytes
    Texture2D* d = Deferred("d", 4);  // 64 bytes, just used
    Texture2D* picture = m_textures->GetTextureFromImage(Square(4), false, false, "e");
    Texture2D* limited = m_textures->GetTexture(false, false, false, "named", 50);
    // Idle counts are set by hand: b and c tie at 7, while the picture at 9 and the limited
    // texture at 8 are idler still but are not evicted for size.
    a->idleFrames = 5;
    b->idleFrames = 7;
    c->idleFrames = 7;
    picture->idleFrames = 9;
    limited->idleFrames = 8;
    const std::uint32_t total = m_textures->GetUsedMemory();
    ASSERT_EQ(total, 64u * 4 + 256 + limited->memorySize);

    // 100 bytes too many: the idlest, and of the two idlest the first by name, is enough.
    m_textures->SetCacheSize(total - 100);
    m_textures->Update();
    EXPECT_FALSE(HasDevice(b));
    EXPECT_TRUE(HasDevice(c));
    EXPECT_TRUE(HasDevice(a));
    EXPECT_EQ(m_textures->GetUsedMemory(), total - 256);
    EXPECT_EQ(a->idleFrames, 6u) << "deferred textures count idle frames";
    EXPECT_EQ(picture->idleFrames, 9u) << "a picture's texture does not";
    EXPECT_EQ(limited->idleFrames, 9u) << "a texture with an idle limit does";

    // Nothing fits: everything that may be evicted and was idle goes; the rest stays.
    m_textures->SetCacheSize(0);
    m_textures->Update();
    EXPECT_FALSE(HasDevice(a));
    EXPECT_FALSE(HasDevice(c));
    EXPECT_FALSE(HasDevice(d)) << "idle for one frame by now";
    EXPECT_TRUE(HasDevice(picture));
    EXPECT_TRUE(HasDevice(limited));
    EXPECT_EQ(m_textures->GetUsedMemory(), picture->memorySize + limited->memorySize);
    // EnforceCacheSize returns the memory still used once no texture that may be evicted is left.
    EXPECT_EQ(m_textures->EnforceCacheSize(0), m_textures->GetUsedMemory()) << "stops when nothing more frees";

    const std::vector<LogMessage*>& messages = MessageManager::Instance()->GetMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back()->text, L"Cache size = 0");
    EXPECT_EQ(messages.back()->kind, MessageManager::KindMessage);
}

TEST_F(TextureCache, TheCacheSizeIsLogged) {
    // The default is 268435456 bytes, and each SetCacheSize writes one message line with the new
    // value.
    EXPECT_EQ(m_textures->cacheSize, 268435456u);
    m_textures->SetCacheSize(67108864);
    EXPECT_EQ(m_textures->cacheSize, 67108864u);
    EXPECT_EQ(LogLines(), std::vector<std::wstring>{L"Cache size = 67108864"});
}

}  // namespace
}  // namespace RenderTest
