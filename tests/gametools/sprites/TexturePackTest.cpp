// Texture packs read from "GFTPF" files of each version with their ".srf" materials, the built-in
// pack, layer look-ups, and damaged files refused before anything is allocated for their counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/texture/TextureInfoBox.h"
#include "gametools/sprites/TexturePack.h"
#include "tests/engine/render/RenderTestFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"
#include "tests/support/TextureFiles.h"
#include "tests/support/TexturePackFiles.h"

namespace {

using namespace Halvorn;
using GameTools::TexturePack;
using GameTools::TexturePackFrame;
using TestSupport::PackFrame;
using TestSupport::PackLayer;
using TestSupport::TexturePackFile;
using TestSupport::W;

// Written with forward slashes by WritePack; the material beside it takes the same name with
// ".srf".
constexpr const char* kPackName = "data\\packs\\hud.tpf";

// A layer "walk" of two frames: the first rotated with a 30 x 20 mask, the second without mask.
TexturePackFile WalkPack(std::uint32_t version) {
    // The mask is one bit per pixel: 30 x 20 = 600 bits fill 75 bytes. Any nonzero rotated value
    // is expected to read as rotated.
    PackFrame first;
    first.page = 2;
    first.uMin = 0.25f;
    first.vMin = 0.5f;
    first.uMax = 0.75f;
    first.vMax = 1.0f;
    first.rotated = 7;
    first.offsetX = -12.5f;
    first.offsetY = 4.0f;
    first.maskWidth = 30;
    first.maskHeight = 20;
    first.mask.assign(75, 0xA5);
    // Left at its defaults apart from page and x offset, so it carries no mask and no rotation.
    PackFrame second;
    second.page = 3;
    second.offsetX = 1.0f;
    PackLayer walk;
    walk.name = "walk";
    walk.framesPerSecond = 12.0f;
    walk.frames = {first, second};
    TexturePackFile pack;
    pack.version = version;
    pack.layers = {walk};
    return pack;
}

class TexturePacks : public RenderTest::RenderSystemTest {
protected:
    void SetUp() override {
        RenderSystemTest::SetUp();
        Open();
        TimerManager::Instance(new TimerManager);
        // Data names resolve under the temp directory's "root", where WritePack puts its files.
        FileManager::Instance(new FileManager(W(m_dir / "root"), L"", false));
        TextureInfoBox::Instance(new TextureInfoBox);
        // Cleared so that log checks see only the lines this test produces.
        MessageManager::Instance()->ClearMessages();
        // A fresh shader manager, so TearDown's empty check counts only the materials this test's
        // packs took.
        ShaderManager::Instance(new ShaderManager);
    }
    void TearDown() override {
        // Every pack and failed construction has given its material back by now.
        EXPECT_TRUE(ShaderManager::Instance()->shadersByKey.empty());
        ShaderManager::Instance(new ShaderManager);
        RenderSystemTest::TearDown();
    }

    // The pack file under the root, with a two-page material beside it.
    void WritePack(const std::string& bytes, const std::string& name = kPackName) {
        std::string path = name;
        // "data\packs\hud.tpf" is written as "root/data/packs/hud.tpf", and its material as
        // "root/data/packs/hud.srf".
        std::replace(path.begin(), path.end(), '\\', '/');
        m_dir.Write("root/" + path, bytes);
        TestSupport::MaterialLayer pages;
        pages.kind = 2;
        pages.frameCount = 2;
        // Two frames from this base name; each pack written here shares this material.
        pages.textureName = "data\\packs\\hud_";
        TestSupport::Material material;
        material.layers = {pages};
        m_dir.Write("root/" + path.substr(0, path.rfind('.')) + ".srf", TestSupport::BuildMaterialFile(material));
    }

    // The text of the Error the pack file is refused with.
    static std::wstring Refusal(const std::string& name = kPackName) {
        // FileError is caught before Error and marked, so a test can tell the two apart; "(read)"
        // means the pack was built without throwing.
        try {
            TexturePack pack(name, true);
        } catch (const FileError& error) {
            return L"FileError: " + error.GetText();
        } catch (const Error& error) {
            return error.GetText();
        }
        return L"(read)";
    }

    // The log's lines that hold the text (the log adds its own marks around a line).
    std::vector<std::wstring> Logged(const std::wstring& text) const {
        std::vector<std::wstring> found;
        for (const std::wstring& line : LogLines())
            if (line.find(text) != std::wstring::npos) found.push_back(line);
        return found;
    }

    // Holds the pack and material files; WritePack rewrites them at the same paths.
    TestSupport::TempDir m_dir;
};

// For each version, whether the layer's speed and the frames' masks are read, and whether rotation
// is.
TEST_F(TexturePacks, EachVersionReadsItsOwnFields) {
    struct Case {
        std::uint32_t version;
        bool speedAndMask;
        bool rotation;
    };
    // Versions below 102 read as 101, above 103 as 103.
    for (const Case& c : {Case{100, false, false}, Case{101, false, false}, Case{102, true, false},
                          Case{103, true, true}, Case{250, true, true}}) {
        SCOPED_TRACE(c.version);
        WritePack(TestSupport::BuildTexturePackFile(WalkPack(c.version)));
        TexturePack pack(kPackName, true);
        EXPECT_EQ(pack.file_name, kPackName);
        ASSERT_EQ(pack.layers.size(), 1u);
        const GameTools::TexturePackLayer& walk = *pack.GetLayer("walk");
        // A version that stores no speed leaves it at 0.
        EXPECT_EQ(walk.frames_per_second, c.speedAndMask ? 12.0f : 0.0f);
        ASSERT_EQ(walk.frames.size(), 2u);

        const TexturePackFrame& first = *walk.frames[0];
        EXPECT_EQ(first.page, 2u);
        EXPECT_EQ(first.u_min, 0.25f);
        EXPECT_EQ(first.v_min, 0.5f);
        EXPECT_EQ(first.u_max, 0.75f);
        EXPECT_EQ(first.v_max, 1.0f);
        EXPECT_EQ(first.offset.x, -12.5f);
        EXPECT_EQ(first.offset.y, 4.0f);
        EXPECT_EQ(first.rotated, c.rotation);
        if (!c.speedAndMask) {
            EXPECT_EQ(first.mask_width, 0u);
            EXPECT_EQ(first.mask_height, 0u);
            EXPECT_TRUE(first.mask.empty());
        } else {
            // A rotated picture's mask is stored in its shown orientation.
            EXPECT_EQ(first.mask_width, c.rotation ? 20u : 30u);
            EXPECT_EQ(first.mask_height, c.rotation ? 30u : 20u);
            EXPECT_EQ(first.mask, std::vector<std::uint8_t>(75, 0xA5));
        }
        const TexturePackFrame& second = *walk.frames[1];
        EXPECT_EQ(second.page, 3u);
        EXPECT_EQ(second.offset.x, 1.0f);
        EXPECT_FALSE(second.rotated);
        EXPECT_TRUE(second.mask.empty());
        // The log is cleared only in SetUp, so this holds for every version read so far.
        EXPECT_TRUE(LogErrors().empty());
    }
}

TEST_F(TexturePacks, TheMaterialIsTheSrfBesideThePackAndIsGivenBack) {
    WritePack(TestSupport::BuildTexturePackFile(WalkPack(103)));
    {
        // The pack's scope ends before the next check, so the material must be given back when the
        // pack is destroyed.
        TexturePack pack(kPackName, true);
        ASSERT_NE(pack.shader, nullptr);
        ASSERT_EQ(pack.shader->layers.size(), 1u);
        EXPECT_EQ(pack.shader->layers[0]->frameCount, 2u);
        EXPECT_EQ(ShaderManager::Instance()->shadersByKey.size(), 1u);
    }
    EXPECT_TRUE(ShaderManager::Instance()->shadersByKey.empty());

    // Without its material the pack still reads; it shows no texture.
    m_dir.Write("root/data/alone.tpf", TestSupport::BuildTexturePackFile(WalkPack(103)));
    TexturePack alone("data\\alone.tpf", false);
    ASSERT_NE(alone.shader, nullptr);
    EXPECT_TRUE(alone.shader->layers.empty());
    EXPECT_EQ(alone.GetFrameCount("walk"), 2u);
}

TEST_F(TexturePacks, LayerNamesEndAtTheirFirstZeroAndMayNotRepeat) {
    TexturePackFile file = WalkPack(102);
    // Eight bytes with a zero after "walk": only "walk" is kept as the name.
    file.layers[0].name = std::string("walk\0old", 8);
    file.layers.push_back(WalkPack(102).layers[0]);
    file.layers.back().name = "idle";
    WritePack(TestSupport::BuildTexturePackFile(file));
    {
        TexturePack pack(kPackName, false);
        ASSERT_EQ(pack.layers.size(), 2u);
        // The layers are looked up by name, and "idle" is expected first in their order.
        EXPECT_EQ(pack.layers.begin()->first, "idle");
        EXPECT_EQ(pack.GetFrameCount("walk"), 2u);
    }

    // Both layers now read as "walk", so the whole pack is refused.
    file.layers.back().name = "walk";
    WritePack(TestSupport::BuildTexturePackFile(file));
    EXPECT_EQ(Refusal(), L"TexturePack ('data\\packs\\hud.tpf '): Layer 'walk' is dublicated");
}

TEST_F(TexturePacks, ALayerCountOfZeroIsRefusedWhateverFollows) {
    TexturePackFile file = WalkPack(103);
    // The stored layer count is 0 although the layer itself is still written after it.
    file.claimedLayers = 0;
    WritePack(TestSupport::BuildTexturePackFile(file));
    EXPECT_EQ(Refusal(), L"TexturePack ('data\\packs\\hud.tpf'): No textures in pack");
}

TEST_F(TexturePacks, ALayerWithoutFramesGetsOneThatShowsNothing) {
    TexturePackFile file = WalkPack(103);
    // Written with its speed but no frames.
    file.layers.push_back(PackLayer{"empty", 5.0f, {}, {}});
    WritePack(TestSupport::BuildTexturePackFile(file));
    TexturePack pack(kPackName, false);
    const GameTools::TexturePackLayer& empty = *pack.GetLayer("empty");
    EXPECT_EQ(empty.frames_per_second, 5.0f);
    ASSERT_EQ(empty.frames.size(), 1u);
    EXPECT_EQ(empty.frames[0]->page, TexturePackFrame::kNoPage);
    EXPECT_TRUE(empty.frames[0]->mask.empty());
    EXPECT_EQ(Logged(L"TexturePack ('data\\packs\\hud.tpf'): Layer 'empty' has no frames").size(), 1u);
    EXPECT_EQ(pack.GetLayer("walk")->frames.size(), 2u);
}

TEST_F(TexturePacks, AMissingLayerIsLoggedAndTheFirstByNameStandsIn) {
    // Version 101, with layer "b" of two frames and layer "a" of one.
    TexturePackFile file = WalkPack(101);
    file.layers[0].name = "b";
    file.layers.push_back(file.layers[0]);
    file.layers.back().name = "a";
    file.layers.back().frames.resize(1);
    WritePack(TestSupport::BuildTexturePackFile(file));
    TexturePack pack(kPackName, true);
    // A missing name falls back to the first layer by name, "a", so "missing" counts one frame
    // while "b" keeps its two.
    EXPECT_EQ(pack.GetLayer("c"), pack.layers.at("a").get());
    EXPECT_EQ(pack.GetFrameCount("missing"), 1u);
    EXPECT_EQ(pack.GetFrameCount("b"), 2u);
    // Each miss is logged once, naming the pack and the layer asked for.
    EXPECT_EQ(LogErrors(), (std::vector<std::wstring>{
                               L"\nTexture pack 'data\\packs\\hud.tpf' is not contain 'c' layer!",
                               L"\nTexture pack 'data\\packs\\hud.tpf' is not contain 'missing' layer!",
                           }));
}

TEST_F(TexturePacks, TheBuiltInPackShowsItsWholeOnlyPage) {
    ShaderDescriptor descriptor;
    descriptor.AddLayer("data\\default_page", false, true);
    // Built from a descriptor, with no file: one page shown whole, 0 to 1 in u and v, on page 0.
    TexturePack pack(descriptor);
    EXPECT_EQ(pack.file_name, "default");
    ASSERT_NE(pack.shader, nullptr);
    EXPECT_TRUE(pack.shader->unmanaged);
    ASSERT_EQ(pack.shader->layers.size(), 1u);
    ASSERT_EQ(pack.layers.size(), 1u);
    const GameTools::TexturePackLayer& layer = *pack.GetLayer("default");
    EXPECT_EQ(layer.frames_per_second, 0.0f);
    ASSERT_EQ(layer.frames.size(), 1u);
    const TexturePackFrame& frame = *layer.frames[0];
    EXPECT_EQ(frame.page, 0u);
    EXPECT_EQ(frame.u_min, 0.0f);
    EXPECT_EQ(frame.v_min, 0.0f);
    EXPECT_EQ(frame.u_max, 1.0f);
    EXPECT_EQ(frame.v_max, 1.0f);
    EXPECT_FALSE(frame.rotated);
    EXPECT_TRUE(frame.mask.empty());
}

TEST_F(TexturePacks, HeaderErrorsAndMissingFilesAreErrors) {
    std::string bytes = TestSupport::BuildTexturePackFile(WalkPack(103));
    // Overwrites the byte right after the four size bytes, so the header no longer matches.
    bytes[4] = 'X';
    WritePack(bytes);
    EXPECT_EQ(Refusal(), L"Incorrect + 'data\\packs\\hud.tpf' file format");
    const std::wstring missing = Refusal("data\\packs\\none.tpf");
    // A missing file is refused with an Error that is not a FileError, and never reads.
    EXPECT_EQ(missing.rfind(L"FileError", 0), std::wstring::npos) << ToNarrow(missing);
    EXPECT_NE(missing, L"(read)");
}

TEST_F(TexturePacks, EveryTruncationIsAReadError) {
    TexturePackFile file = WalkPack(103);
    file.layers.push_back(PackLayer{"idle", 0.0f, {PackFrame{}}, {}});
    const std::string whole = TestSupport::BuildTexturePackFile(file);
    // Every prefix from 13 bytes up to one byte short of the whole file.
    for (std::size_t size = 13; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        std::string cut = whole.substr(0, size);
        // The header's size must match, or the header refuses the file before the body is read.
        for (int i = 0; i < 4; ++i) cut[i] = static_cast<char>(size >> (8 * i));
        WritePack(cut);
        const std::wstring text = Refusal();
        // The text must start with "Failed to read ", whichever field the cut falls in.
        EXPECT_EQ(text.rfind(L"Failed to read ", 0), 0u) << ToNarrow(text);
    }
}

TEST_F(TexturePacks, CountsBeyondTheFileAreRefusedBeforeAllocating) {
    TexturePackFile layers = WalkPack(103);
    // Four counts far beyond the file: layers, frames, mask bytes at version 102, and frames at
    // version 101.
    layers.claimedLayers = 0xFFFFFFFF;
    TexturePackFile frames = WalkPack(103);
    frames.layers[0].claimedFrames = 0xFFFFFFFF;
    TexturePackFile mask = WalkPack(102);
    mask.layers[0].frames[0].claimedMaskBytes = 0xFFFFFFF0;
    TexturePackFile oldFrames = WalkPack(101);
    oldFrames.layers[0].claimedFrames = 0x10000000;
    for (const TexturePackFile& file : {layers, frames, mask, oldFrames}) {
        SCOPED_TRACE(file.version);
        WritePack(TestSupport::BuildTexturePackFile(file));
        const std::wstring text = Refusal();
        EXPECT_EQ(text.rfind(L"Failed to read ", 0), 0u) << ToNarrow(text);
        // The refusal names the byte count it could not read and the file, instead of allocating
        // for the count first.
        EXPECT_NE(text.find(L" bytes from '"), std::wstring::npos) << ToNarrow(text);
    }
}

}  // namespace
