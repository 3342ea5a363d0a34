// The texture registry: names it holds give their files and known sizes, other names are found by
// probing extensions, and a damaged "data\textures.tsf" is logged and counts as no registry.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/render/texture/TextureInfoBox.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/PackWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"
#include "tests/support/TextureFiles.h"

namespace Halvorn {
namespace {

using TestSupport::BuildTextureRegistry;
using TestSupport::RegistryEntry;
using TestSupport::W;

// SetUp gives every test a new message manager, so its log starts empty, and a file manager over
// the still-empty root.
class TextureInfoBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageManager::Instance(new MessageManager(L"Test", L"", L"", false, false));
        Mount();
    }

    // A file manager over the root as it is now (packs are mounted at construction).
    void Mount() {
        FileManager::Instance(new FileManager(W(m_root), W(m_dir / "save"), true, W(m_dir / "no-program")));
    }
    // The content defaults to "x" because probing only needs the file to exist.
    void Root(const std::string& name, const std::string& bytes = "x") { m_dir.Write("root/" + name, bytes); }

    // Error lines only, in log order.
    static std::vector<std::wstring> Errors() {
        std::vector<std::wstring> errors;
        for (const LogMessage* message : MessageManager::Instance()->GetMessages())
            if (message->kind == MessageManager::KindError) errors.push_back(message->text);
        return errors;
    }

    TestSupport::TempDir m_dir;
    std::string m_root = m_dir / "root";
};

// Fields in order: name, colour extension, alpha suffix, width, height, bits, format, flag.
// "data\c" gives only the first three, so the rest are 0.
const std::vector<RegistryEntry> kEntries = {
    {"data\\a", ".jpg", "_alpha.tga", 256, 128, 32, 3, 7},
    {"data\\b", ".dds", "", 512, 512, 32, 11, 0},
    {"data\\c", ".png", "_mask.png"},
};

TEST_F(TextureInfoBoxTest, NamesItHoldsGiveTheirFilesAndInfo) {
    // Files that probing would find differently: the registry's word wins.
    Root("data/b_alpha.tga");
    Root("data/a.tga");
    Root("data/textures.tsf", BuildTextureRegistry(kEntries));
    // Reads "data\textures.tsf" through the mounted file manager; a valid file logs no error.
    const TextureInfoBox registry;
    EXPECT_TRUE(Errors().empty());

    const struct {
        const char* name;
        const char* color;
        const char* alpha;
        std::uint32_t width, height, bits, format;
        std::uint8_t flag;
    } cases[] = {
        {"data\\a", "data\\a.jpg", "data\\a_alpha.tga", 256, 128, 32, 3, 7},
        {"data\\b", "data\\b.dds", "", 512, 512, 32, 11, 0},
        {"data\\c", "data\\c.png", "data\\c_mask.png", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Both start as "old", so the test sees both names overwritten, with an empty string where
        // the entry has no suffix.
        std::string color = "old", alpha = "old";
        const TextureInfoBox::Entry* entry = registry.FindTexture(c.name, &color, &alpha);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_STREQ(entry->name, c.name);
        EXPECT_EQ(color, c.color);
        EXPECT_EQ(alpha, c.alpha);
        EXPECT_EQ(entry->Width(), c.width) << c.name;
        EXPECT_EQ(entry->Height(), c.height) << c.name;
        EXPECT_EQ(entry->BitsPerPixel(), c.bits) << c.name;
        EXPECT_EQ(entry->Format(), c.format) << c.name;
        EXPECT_EQ(entry->Flag(), c.flag) << c.name;
        // Both outputs may be null, and the same entry still comes back.
        EXPECT_EQ(registry.FindTexture(c.name, nullptr, nullptr), entry) << "the file names are optional";
    }
    std::string color;
    // "data\bb" only starts like "data\b". Names match whole, so it is not found, and probing with
    // no files falls back to .bmp.
    EXPECT_EQ(registry.FindTexture("data\\bb", &color, nullptr), nullptr);
    EXPECT_EQ(color, "data\\bb.bmp");
}

TEST_F(TextureInfoBoxTest, OtherNamesAreFoundByProbingExtensions) {
    // The cases show that .dds wins over .jpg, and .jpg over .tga. Only .jpg and .bmp colour files
    // take an alpha file, with _alpha.jpg tried before _alpha.bmp. When nothing is found, the name
    // gets .bmp and no alpha, even if an alpha file exists.
    const struct {
        const char* name;
        std::vector<std::string> files;  // under the root's "data" folder
        bool inPack;
        const char* color;
        const char* alpha;
    } cases[] = {
        {"jpg before tga, with its alpha tga", {"t.jpg", "t.tga", "t_alpha.tga"}, false, ".jpg", "_alpha.tga"},
        {"dds first", {"t.dds", "t.jpg", "t_alpha.tga"}, false, ".dds", ""},
        {"png takes no alpha file", {"t.png", "t_alpha.tga"}, false, ".png", ""},
        {"tga takes no alpha file", {"t.tga", "t_alpha.tga"}, false, ".tga", ""},
        {"bmp with an alpha jpg before bmp", {"t.bmp", "t_alpha.jpg", "t_alpha.bmp"}, false, ".bmp", "_alpha.jpg"},
        {"jpg without an alpha file", {"t.jpg"}, false, ".jpg", ""},
        {"nothing: bmp and no alpha", {"t_alpha.tga"}, false, ".bmp", ""},
        {"from a pack", {"t.jpg", "t_alpha.bmp"}, true, ".jpg", "_alpha.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory per case, so no file from an earlier case is probed; m_root is moved
        // to it before mounting.
        TestSupport::TempDir dir;
        m_root = dir / "root";
        if (c.inPack) {
            TestSupport::PackWriter pack;
            for (const std::string& file : c.files) pack.AddFile("data/" + file, "x");
            pack.Save(dir.Write("root/pack0.pak", ""));
        } else {
            for (const std::string& file : c.files) dir.Write("root/data/" + file, "x");
        }
        Mount();
        const TextureInfoBox registry;  // no "data\textures.tsf": logged, empty
        std::string color, alpha = "old";
        EXPECT_EQ(registry.FindTexture("data\\t", &color, &alpha), nullptr);
        EXPECT_EQ(color, std::string("data\\t") + c.color);
        // An empty alpha name is written out as empty, replacing "old".
        EXPECT_EQ(alpha, c.alpha[0] ? std::string("data\\t") + c.alpha : std::string());

        std::string untouched = "old";
        // Without a colour output nothing is probed, and the alpha output is left as it was.
        EXPECT_EQ(registry.FindTexture("data\\t", nullptr, &untouched), nullptr);
        EXPECT_EQ(untouched, "old") << "without a colour file nothing is probed";
    }
}

TEST_F(TextureInfoBoxTest, NamesOfAnyLengthAreFilledWhole) {
    // 5 + 249 = 254 characters.
    const std::string longName = "data\\" + std::string(249, 'n');  // the longest name a registry holds
    const std::string longer = "data\\" + std::string(400, 'm');
    // An extension and a suffix longer than the usual four letters come back whole.
    Root("data/textures.tsf", BuildTextureRegistry({{longName, ".jpeg2000", "_alpha_channel.tga"}}));
    const TextureInfoBox registry;
    std::string color, alpha;
    ASSERT_NE(registry.FindTexture(longName, &color, &alpha), nullptr);
    EXPECT_EQ(color, longName + ".jpeg2000");
    EXPECT_EQ(alpha, longName + "_alpha_channel.tga");
    // A 405-character name that is in no registry and has no files still gets its whole name plus
    // .bmp, and an empty alpha.
    EXPECT_EQ(registry.FindTexture(longer, &color, &alpha), nullptr);
    EXPECT_EQ(color, longer + ".bmp");
    EXPECT_EQ(alpha, "");
}

// Writes value little-endian, lowest byte first, into the four bytes starting at at.
void SetU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Header layout the cases rely on: size at 0, a magic that includes byte 8, version at 9, entry
// count at 13, entries from 17. The second entry, at 50, has its name length at 50, name bytes and
// NUL at 51 to 57, extension length at 58, suffix length at 64, and its info block at 66 to 82.
TEST_F(TextureInfoBoxTest, DamagedRegistryIsLoggedAndHoldsNothing) {
    // Two entries of 33 bytes: at 17 and 50, each a name "data\x" (length byte and 7 bytes), an
    // extension ".jpg" (1 + 5), an empty suffix (1 + 1) and the 17-byte info block.
    const std::string good = BuildTextureRegistry({{"data\\a", ".jpg", ""}, {"data\\b", ".jpg", ""}});
    ASSERT_EQ(good.size(), 83u);
    // Copies the good bytes and changes some of them while keeping the size field, so only that
    // change is wrong.
    const auto damaged = [&](auto change) {
        std::string bytes = good;
        change(bytes);
        return bytes;
    };
    // Rewrites the size field to the cut length, so the size check passes and the parse itself
    // must find the cut.
    const auto resized = [](std::string bytes) {
        SetU32(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
        return bytes;
    };
    const std::wstring format = L"Incorrect 'data\\textures.tsf' file format";
    // An empty expected text matches any line, because finding an empty string returns 0.
    const struct {
        const char* name;
        std::string bytes;
        std::wstring error;  // empty: any error
    } cases[] = {
        {"size one short", damaged([](std::string& b) { SetU32(b, 0, 82); }), format},
        {"foreign magic", damaged([](std::string& b) { b[8] = 'X'; }), format},
        {"other version", damaged([](std::string& b) { SetU32(b, 9, 101); }),
         L"Incorrect 'data\\textures.tsf' format version, current is 100"},
        {"one entry more than there are", damaged([](std::string& b) { SetU32(b, 13, 3); }), format},
        {"count far beyond the data", damaged([](std::string& b) { SetU32(b, 13, 0xFFFFFFFF); }), format},
        {"suffix running past the end", damaged([](std::string& b) { b[64] = static_cast<char>(200); }), format},
        {"name without its NUL", damaged([](std::string& b) { b[57] = 'x'; }), format},
        {"text of length 0", damaged([](std::string& b) { b[50] = 0; }), format},
        {"info block cut short", resized(good.substr(0, 82)), format},
        {"entry cut after its name", resized(good.substr(0, 58)), format},
        {"shorter than the header", good.substr(0, 10), L""},
    };
    // Each case must log exactly one error and must leave even "data\a", the intact first entry,
    // unfound: a damaged file counts as no registry.
    for (const auto& c : cases) {
        MessageManager::Instance()->ClearMessages();
        const TextureInfoBox registry(TestSupport::ReadFromMemory(c.bytes));
        const std::vector<std::wstring> errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find(c.error), std::wstring::npos) << c.name;
        EXPECT_EQ(registry.FindTexture("data\\a", nullptr, nullptr), nullptr) << c.name;
    }

    MessageManager::Instance()->ClearMessages();
    // The unchanged bytes load with no error, so each failure above comes from its one change.
    const TextureInfoBox registry(TestSupport::ReadFromMemory(good));
    EXPECT_TRUE(Errors().empty());
    EXPECT_NE(registry.FindTexture("data\\a", nullptr, nullptr), nullptr);
    EXPECT_NE(registry.FindTexture("data\\b", nullptr, nullptr), nullptr);
}

TEST_F(TextureInfoBoxTest, MissingRegistryIsLoggedAsAnError) {
    // SetUp's root holds no registry file, which gives one error and no names.
    const TextureInfoBox registry;
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_EQ(registry.FindTexture("data\\a", nullptr, nullptr), nullptr);
}

}  // namespace
}  // namespace Halvorn
