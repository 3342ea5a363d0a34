// The game's resource registry: the clickable logos found beside the game and their descriptions,
// and the inventory description read when loading ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/particles/ParticleSystemManager.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/sprite/SpriteGroupManager.h"
#include "game/app/GameData.h"
#include "tests/engine/render/model/ModelFixture.h"
#include "tests/support/ImageWriter.h"
#include "tests/support/TestStrings.h"
#include "tests/support/XmlFiles.h"

namespace {

using TestSupport::XmlElement;
using TheGame::ClickableLogo;
using TheGame::GameData;

// The value each coordinate of a logo keeps when its description is not complete.
constexpr float kUnset = ClickableLogo::kUnset;

// A 2x2 PNG with colour type 6, written as the picture of every logo.
std::string LogoPicture() {
    TestSupport::PngLayout layout;
    layout.width = 2;
    layout.height = 2;
    layout.colorType = 6;
    layout.rows = {0, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 255, 255, 0, 0, 255, 128};
    return TestSupport::EncodePng(layout);
}

// Installs new model, sprite group and particle managers before each test, and new sprite group
// and particle managers after the data is destroyed.
class GameDataTest : public RenderTest::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Halvorn::ModelManager::Instance(new Halvorn::ModelManager);
        Halvorn::SpriteGroupManager::Instance(new Halvorn::SpriteGroupManager);
        Halvorn::ParticleSystemManager::Instance(new Halvorn::ParticleSystemManager);
        Halvorn::MessageManager::Instance()->ClearMessages();
    }
    void TearDown() override {
        // The data is released first, so its shaders are given back before the check that the
        // shader manager holds none.
        m_data.reset();
        // The registry has given back every material it held.
        EXPECT_TRUE(Halvorn::ShaderManager::Instance()->shadersByKey.empty());
        Halvorn::ParticleSystemManager::Instance(new Halvorn::ParticleSystemManager);
        Halvorn::SpriteGroupManager::Instance(new Halvorn::SpriteGroupManager);
        ModelTest::TearDown();
    }

    // Turns backslashes into slashes and writes under "root/", so "logos\\1_logo_small.png"
    // becomes "root/logos/1_logo_small.png".
    void WriteData(std::string name, const std::string& bytes) {
        for (char& c : name)
            if (c == '\\') c = '/';
        m_dir.Write("root/" + name, bytes);
    }

    // The picture is always written, and the description only when one is given; null leaves the
    // logo without an ".xml" file.
    void WriteLogo(int index, const std::string* description) {
        const std::string base = "logos\\" + std::to_string(index) + "_logo_small";
        WriteData(base + ".png", LogoPicture());
        if (description) WriteData(base + ".xml", *description);
    }

    // The new GameData is constructed before the previous one is released.
    GameData& Data() {
        m_data = std::make_unique<GameData>();
        return *m_data;
    }

    std::unique_ptr<GameData> m_data;
};

// With underRoot false the logo is wrapped in a "group", so it is no longer a direct child of
// "logos".
std::string Description(std::vector<std::pair<std::string, std::string>> attributes, bool underRoot = true) {
    XmlElement logo{"logo", std::move(attributes), {}};
    if (!underRoot) logo = XmlElement{"group", {}, {logo}};
    return TestSupport::BuildXml({"logos", {}, {logo}});
}

// Only the picture at index 1 exists, and it still gives one logo. Points accept a space or a
// comma between the numbers and also fractions, and the shader is keyed by the backslash path.
TEST_F(GameDataTest, OnlyTheSecondPictureGivesOneLogoWithItsNames) {
    const std::string description = Description({{"min_point", "10 20.5"}, {"max_point", "110,60"}, {"link", "home"}});
    WriteLogo(1, &description);
    GameData& data = Data();
    ASSERT_EQ(data.GetClickableLogos().size(), 1u);
    const ClickableLogo& logo = *data.GetClickableLogos()[0];
    EXPECT_EQ(logo.minX, 10.0f);
    EXPECT_EQ(logo.minY, 20.5f);
    EXPECT_EQ(logo.maxX, 110.0f);
    EXPECT_EQ(logo.maxY, 60.0f);
    EXPECT_EQ(logo.link, "home");
    ASSERT_EQ(data.shaders.count("logos\\1_logo_small.png"), 1u);
    EXPECT_EQ(data.shaders.count("logos\\0_logo_small.png"), 0u);
    EXPECT_EQ(logo.shader, data.shaders.at("logos\\1_logo_small.png").get());
    EXPECT_EQ(data.GetShader("logos\\1_logo_small.png"), logo.shader);
    ASSERT_FALSE(logo.shader->layerStates.empty());
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(GameDataTest, ALogoWithoutAWholeDescriptionCanNeverBeHit) {
    struct Case {
        const char* what;
        std::optional<std::string> description;
    };
    // Each case still yields one logo with a shader, but every coordinate stays kUnset and the
    // link stays empty.
    const Case cases[] = {
        {"no description", std::nullopt},
        {"no link", Description({{"min_point", "1 2"}, {"max_point", "3 4"}})},
        {"no min_point", Description({{"max_point", "3 4"}, {"link", "home"}})},
        {"no max_point", Description({{"min_point", "1 2"}, {"link", "home"}})},
        {"logo not directly under the root",
         Description({{"min_point", "1 2"}, {"max_point", "3 4"}, {"link", "x"}}, false)},
        {"damaged description", std::string("<logos><logo min_point=\"1 2\" max_point=\"3")},
        {"empty description", std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The earlier data and logo files are removed, so nothing from the previous case is
        // carried into the next one.
        m_data.reset();
        std::filesystem::remove_all(m_dir / "root/logos");
        WriteLogo(0, c.description ? &*c.description : nullptr);
        GameData& data = Data();
        ASSERT_EQ(data.GetClickableLogos().size(), 1u);
        const ClickableLogo& logo = *data.GetClickableLogos()[0];
        EXPECT_EQ(logo.minX, kUnset);
        EXPECT_EQ(logo.minY, kUnset);
        EXPECT_EQ(logo.maxX, kUnset);
        EXPECT_EQ(logo.maxY, kUnset);
        EXPECT_TRUE(logo.link.empty());
        EXPECT_EQ(logo.shader, data.GetShader("logos\\0_logo_small.png"));
    }
}

// The files are written in the order 1, 0, 2, yet the logos come out as index 0 then index 1, and
// index 2 gets no shader.
TEST_F(GameDataTest, BothLogosComeInIndexOrder) {
    const std::string first = Description({{"min_point", "1 2"}, {"max_point", "3 4"}, {"link", "first"}});
    const std::string second = Description({{"min_point", "5 6"}, {"max_point", "7 8"}, {"link", "second"}});
    WriteLogo(1, &second);
    WriteLogo(0, &first);
    WriteLogo(2, &first);
    GameData& data = Data();
    ASSERT_EQ(data.GetClickableLogos().size(), 2u);
    EXPECT_EQ(data.GetClickableLogos()[0]->link, "first");
    EXPECT_EQ(data.GetClickableLogos()[1]->link, "second");
    EXPECT_EQ(data.shaders.count("logos\\2_logo_small.png"), 0u);
}

// OnLoadStep(5) returns false and reads nothing, while -1 returns true and reads the inventory
// file. A second -1 returns the same node, so the description is not read again.
TEST_F(GameDataTest, TheInventoryDescriptionIsReadOnlyWhenLoadingEnds) {
    WriteData(GameData::kInventoryFile, TestSupport::BuildXml({"inventory", {}, {{"item", {{"name", "rope"}}, {}}}}));
    GameData& data = Data();
    EXPECT_FALSE(data.OnLoadStep(5));
    EXPECT_EQ(data.GetInventoryDescription(), nullptr);
    EXPECT_TRUE(data.OnLoadStep(-1));
    ASSERT_NE(data.GetInventoryDescription(), nullptr);
    ASSERT_EQ(data.GetInventoryDescription()->GetChildren().size(), 1u);
    EXPECT_STREQ(data.GetInventoryDescription()->GetChildren()[0]->GetAttribute("name"), "rope");
    // What the inventory parts took stays theirs.
    GameTools::XMLNode<char>* taken = data.GetInventoryDescription();
    EXPECT_TRUE(data.OnLoadStep(-1));
    EXPECT_EQ(data.GetInventoryDescription(), taken);

    // Loading step by step reads it at the final step.
    GameData& stepped = Data();
    while (static_cast<int>(stepped.step) < GameData::kFinalStep) stepped.LoadStep();
    EXPECT_EQ(stepped.GetInventoryDescription(), nullptr);
    stepped.LoadStep();
    EXPECT_NE(stepped.GetInventoryDescription(), nullptr);
}

// A missing file throws a FatalError whose text names inventory.xml, and a cut-off file also
// throws. ThrownText gives "<no error>" when nothing is thrown.
TEST_F(GameDataTest, AMissingInventoryDescriptionIsFatal) {
    GameData& data = Data();
    const std::wstring text = TestSupport::ThrownText<Halvorn::FatalError>([&] { data.OnLoadStep(-1); });
    EXPECT_NE(text, L"<no error>");
    EXPECT_NE(text.find(L"inventory.xml"), std::wstring::npos) << text;
    WriteData(GameData::kInventoryFile, "<inventory><item");
    EXPECT_NE(TestSupport::ThrownText<Halvorn::FatalError>([&] { data.OnLoadStep(-1); }), L"<no error>");
}

}  // namespace
