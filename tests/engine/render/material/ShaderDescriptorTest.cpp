// Material descriptions: the layers built in code, the frame names of sequences, and ".srf" files
// read whole or refused with the reader's error logged and thrown.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"
#include "tests/support/TextureFiles.h"

namespace {

using Halvorn::ShaderDescriptor;
using TestSupport::Material;
using TestSupport::MaterialLayer;
using TestSupport::W;

TEST(ShaderDescriptorLayers, LayersBuiltInCodeAndTheirFrameNames) {
    // A new descriptor filters and does not alpha-blend.
    ShaderDescriptor descriptor;
    EXPECT_TRUE(descriptor.filter);
    EXPECT_FALSE(descriptor.alphaBlend);
    // Each Add call returns the new layer's index, counting from 0 in the order of the calls.
    EXPECT_EQ(descriptor.AddLayer("plain", true, true), 0u);
    EXPECT_EQ(descriptor.AddSequenceLayer("fx\\items_00", 124, 12.0f, false, false), 1u);
    EXPECT_EQ(descriptor.AddAtlasLayer(4, 2, "atlas_00", 8, 6.0f, false, true), 2u);
    EXPECT_EQ(descriptor.AddSequenceLayer("7", 20, 1.0f, false, true), 3u);

    const ShaderDescriptor::Layer& plain = *descriptor.layers[0];
    // The kinds are: plain 0, atlas 1, sequence 2. A plain layer has one frame.
    EXPECT_EQ(plain.kind, 0u);
    EXPECT_EQ(plain.frameCount, 1u);
    EXPECT_EQ(plain.addressMode, 0u) << "clamp";
    EXPECT_TRUE(plain.mipmaps);
    const ShaderDescriptor::Layer& sequence = *descriptor.layers[1];
    EXPECT_EQ(sequence.kind, 2u);
    EXPECT_EQ(sequence.addressMode, 1u) << "wrap";
    EXPECT_EQ(sequence.columns, 1u);
    const ShaderDescriptor::Layer& atlas = *descriptor.layers[2];
    EXPECT_EQ(atlas.kind, 1u);
    EXPECT_EQ(atlas.columns, 4u);
    EXPECT_EQ(atlas.rows, 2u);

    struct Case {
        std::uint32_t layer, frame;
        const char* name;
    };
    // A sequence name's last characters are overwritten by the frame number: "_00" with frame 3
    // gives "_03", and frame 123 also overwrites the underscore. For the one-character name "7",
    // frame 4 gives "4", but the two digits of 12 do not fit, so the name stays "7". Plain and
    // atlas layers return their name unchanged, and an unknown layer returns an empty string.
    const Case cases[] = {
        {1, 3, "fx\\items_03"},
        {1, 12, "fx\\items_12"},
        {1, 123, "fx\\items123"},
        {0, 5, "plain"},
        {2, 5, "atlas_00"},
        {3, 4, "4"},
        {3, 12, "7"},  // the number does not fit the name
        {9, 0, ""},    // no such layer
    };
    for (const Case& c : cases) EXPECT_EQ(descriptor.GetLayerFileName(c.layer, c.frame), c.name) << c.name;

    // The copy holds its own layer objects, so clearing the original leaves the copy's four layers
    // in place.
    const ShaderDescriptor copy(descriptor);
    ASSERT_EQ(copy.layers.size(), 4u);
    EXPECT_NE(copy.layers[1].get(), descriptor.layers[1].get()) << "the copy owns its layers";
    EXPECT_EQ(copy.layers[1]->textureName, "fx\\items_00");
    descriptor.ClearLayers();
    EXPECT_TRUE(descriptor.layers.empty());
    EXPECT_EQ(copy.layers.size(), 4u);
}

// Each test installs a fresh MessageManager, and a FileManager rooted at the temporary folder's
// "root".
class MaterialFile : public ::testing::Test {
protected:
    void SetUp() override {
        Halvorn::MessageManager::Instance(new Halvorn::MessageManager(L"Test", L"", L"", false, false));
        Halvorn::FileManager::Instance(new Halvorn::FileManager(W(m_dir / "root"), L"", false));
    }
    // Paths are written under root with forward slashes, while the descriptors are opened with
    // backslashes.
    void Put(const std::string& name, const std::string& bytes) { m_dir.Write("root/" + name, bytes); }
    // Only messages of the error kind are collected, as their text.
    static std::vector<std::wstring> Errors() {
        std::vector<std::wstring> lines;
        for (const Halvorn::LogMessage* message : Halvorn::MessageManager::Instance()->GetMessages())
            if (message->kind == Halvorn::MessageManager::KindError) lines.push_back(message->text);
        return lines;
    }

    TestSupport::TempDir m_dir;
};

MaterialLayer Layer(const std::string& name) {
    MaterialLayer layer;
    layer.textureName = name;
    return layer;
}

TEST_F(MaterialFile, AFontMaterialReadsAsWritten) {
    Material font;
    font.alphaBlend = true;
    font.blendSource = 4;
    font.blendDestination = 5;
    MaterialLayer layer = Layer("font");
    layer.mipmaps = true;
    font.layers.push_back(layer);
    const std::string bytes = TestSupport::BuildMaterialFile(font);
    // The size of a one-layer file is pinned, so a change in the builder shows up here first.
    ASSERT_EQ(bytes.size(), 56u);
    Put("data/fonts/main/font.srf", bytes);

    const ShaderDescriptor descriptor("data\\fonts\\main\\font.srf");
    EXPECT_TRUE(descriptor.filter);
    EXPECT_TRUE(descriptor.alphaBlend);
    EXPECT_EQ(descriptor.blendSource, 4u);
    EXPECT_EQ(descriptor.blendDestination, 5u);
    ASSERT_EQ(descriptor.layers.size(), 1u);
    const ShaderDescriptor::Layer& read = *descriptor.layers[0];
    EXPECT_TRUE(read.mipmaps);
    EXPECT_EQ(read.kind, 0u);
    EXPECT_EQ(read.frameCount, 1u);
    // The bare name "font" comes back prefixed with the material's own folder.
    EXPECT_EQ(read.textureName, "data\\fonts\\main\\font");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(MaterialFile, BareTextureNamesLieBesideTheMaterial) {
    Material material;
    MaterialLayer atlas = Layer("button");
    atlas.kind = 1;
    atlas.columns = 4;
    atlas.rows = 4;
    atlas.frameCount = 16;
    atlas.speed = 8.0f;
    atlas.addressMode = 1;
    // The four names cover a bare name, a backslash path, a forward-slash path and an empty name.
    material.layers = {atlas, Layer("data\\common\\frame"), Layer("data/common/slash"), Layer("")};
    Put("data/ui/button.srf", TestSupport::BuildMaterialFile(material));
    Put("top.srf", TestSupport::BuildMaterialFile(material));

    const ShaderDescriptor descriptor("data\\ui\\button.srf");
    ASSERT_EQ(descriptor.layers.size(), 4u);
    EXPECT_EQ(descriptor.layers[0]->textureName, "data\\ui\\button");
    EXPECT_EQ(descriptor.layers[0]->columns, 4u);
    EXPECT_EQ(descriptor.layers[0]->frameCount, 16u);
    EXPECT_FLOAT_EQ(descriptor.layers[0]->speed, 8.0f);
    EXPECT_EQ(descriptor.layers[0]->addressMode, 1u);
    // Names that already contain a separator are kept exactly as written, and an empty name stays
    // empty.
    EXPECT_EQ(descriptor.layers[1]->textureName, "data\\common\\frame");
    EXPECT_EQ(descriptor.layers[2]->textureName, "data/common/slash");
    EXPECT_EQ(descriptor.layers[3]->textureName, "");

    const ShaderDescriptor top("top.srf");
    // At the root the folder is empty, so the bare name gets only a leading backslash.
    EXPECT_EQ(top.layers[0]->textureName, "\\button") << "a material in the root names a root texture";
}

TEST_F(MaterialFile, DamagedFilesAreLoggedAndThrown) {
    Material material;
    material.layers = {Layer("a"), Layer("b")};
    const std::string good = TestSupport::BuildMaterialFile(material);
    std::string tooLong = good;
    // The first byte claims one byte more than the file holds.
    tooLong[0] = static_cast<char>(good.size() + 1);
    std::string badMagic = good;
    // Byte 6 lies in the file's magic, so changing it breaks that check.
    badMagic[6] = 'X';
    std::string manyLayers = good;
    manyLayers[23] = '\x7F';  // the layer count's low byte
    std::string nameLength = good;
    nameLength[good.size() - 3] = '\x40';  // the last name claims 64 bytes

    struct Case {
        const char* name;
        std::string bytes;
        std::wstring text;
    };
    // Version 301 is refused against the current 302. The size, magic and count cases give the
    // generic format message, and the last three only need to mention the file name.
    const Case cases[] = {
        {"version.srf", TestSupport::BuildMaterialFile(material, 301),
         L"Incorrect 'data\\version.srf' format version, current is 302"},
        {"size.srf", tooLong, L"Incorrect 'data\\size.srf' file format"},
        {"magic.srf", badMagic, L"Incorrect 'data\\magic.srf' file format"},
        {"count.srf", manyLayers, L"Incorrect 'data\\count.srf' file format"},
        {"cut.srf", good.substr(0, good.size() - 5), L"cut.srf"},
        {"name.srf", nameLength, L"name.srf"},
        {"missing.srf", std::string(), L"missing.srf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Halvorn::MessageManager::Instance()->ClearMessages();
        const std::string path = std::string("data\\") + c.name;
        // The missing case has no bytes, so no file is written for it.
        if (!c.bytes.empty()) {
            // A cut file keeps its first field true to its length, so that the cut is what fails.
            std::string bytes = c.bytes;
            if (std::string(c.name) == "cut.srf") bytes[0] = static_cast<char>(bytes.size());
            Put(std::string("data/") + c.name, bytes);
        }
        // ThrownText runs the constructor and returns the Error's text. The single logged error
        // must contain that same text.
        const std::wstring thrown = TestSupport::ThrownText<Halvorn::Error>([&] { ShaderDescriptor descriptor(path); });
        EXPECT_NE(thrown.find(c.text), std::wstring::npos) << thrown;
        const std::vector<std::wstring> errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(thrown), std::wstring::npos) << errors[0];
    }
}

TEST_F(MaterialFile, MaterialNamesOutsideTheRootAreRefused) {
    // The file is written beside "root", not inside it, and both paths climb out of the root
    // through "..".
    m_dir.Write("secret.srf", TestSupport::BuildMaterialFile(Material{}));
    for (const char* path : {"..\\secret.srf", "data\\..\\..\\secret.srf"}) {
        const std::wstring thrown = TestSupport::ThrownText<Halvorn::Error>([&] { ShaderDescriptor descriptor(path); });
        EXPECT_NE(thrown.find(L"leaves the data folders"), std::wstring::npos) << thrown;
    }
}

}  // namespace
