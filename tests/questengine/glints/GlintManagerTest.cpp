/*
 * Tests how the glint manager places, times and shows glint sprites over scene layers. The fixture
 * writes scene players, their glints files and a quest graph, then parses a level element and
 * builds the manager from the players, the graph and the shader kept under "gameplay/glint". Each
 * frame updates the players before UpdateVisibility, and the tests read each glint's sprite clock
 * and window to see when it starts and whether it shows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/shader/ShaderManager.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/glints/GlintManager.h"
#include "questengine/quests/QuestGraph.h"
#include "questengine/quests/QuestItem.h"
#include "questengine/subscreens/SubscreenManager.h"
#include "scenetools/events/SceneEventManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayerCreatorBase.h"
#include "scenetools/player/ScenePlayersGroup.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/scenetools/player/PlayerFixture.h"
#include "tests/support/QuestFiles.h"
#include "tests/support/TestStrings.h"
#include "tests/support/XmlFiles.h"

namespace {

using QuestEngine::Glint;
using QuestEngine::GlintGroup;
using QuestEngine::GlintManager;
using ScenePlayerTest::Box;
using ScenePlayerTest::XmlElement;

const std::string kQuestFile = "data\\hint_system\\quest_hall.xml";

// The glint element carries its name and the layer it sits on, plus an offset only when one is
// given.
XmlElement GlintAt(const std::string& name, const std::string& layer, const std::string& offset = "") {
    XmlElement element{name, {{"layer", layer}}, {}};
    if (!offset.empty()) element.attributes.push_back({"offset", offset});
    return element;
}

class GlintTest : public ScenePlayerTest::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // A material of two red pages, so the glint's pixels read as red.
        const std::string material = WritePages("shaders\\glint", {SpriteTest::Page::Red, SpriteTest::Page::Red});
        Keeper().AddShader("gameplay/glint", Halvorn::ShaderManager::Instance()->LoadShader(
                                                 material, true, Halvorn::ShaderManager::ModeManaged));
        // Every test starts with an empty quest graph, which Quests replaces.
        Quests({});
    }

    void TearDown() override {
        // The manager was built on the graph, so it is destroyed first, then the graph, then the
        // players.
        m_manager.reset();
        m_graph.reset();
        PlayerFixture::TearDown();
    }

    // The main quest graph of the level.
    void Quests(const std::vector<TestSupport::QuestEntry>& quests) {
        WriteData(kQuestFile, TestSupport::BuildQuestFile({"end", std::nullopt, quests}));
        // Tests call this before Load, which hands the manager this graph.
        m_graph = std::make_unique<QuestEngine::QuestGraph>(m_variables, kQuestFile, "");
    }

    // A scene player named `name` with those layers and, when given, its glints file
    // "data\scenes\<name>\glints.xml".
    void Scene(const std::string& name, std::vector<XmlElement> layers, std::vector<XmlElement> glints) {
        // Records the name in m_names; Load passes m_names along with m_players when no group is
        // given.
        Make(WriteScene(name + ".xml", {.name = name, .layers = std::move(layers)}));
        m_names.push_back(name);
        WriteData("data\\scenes\\" + name + "\\glints.xml",
                  TestSupport::BuildXml(XmlElement{"glints", {}, std::move(glints)}));
    }

    // The level's scene element for "hall"; its glints file unless `withGlints` is false.
    static XmlElement Level(std::vector<XmlElement> subscreens = {}, bool withGlints = true) {
        XmlElement level{"location", {{"place", "hall"}, {"scene_folder", "hall"}}, {}};
        if (withGlints) level.attributes.push_back({"glints_file", "glints.xml"});
        if (!subscreens.empty()) level.children.push_back(XmlElement{"subscreens", {}, std::move(subscreens)});
        return level;
    }
    static XmlElement Sub(const std::string& name, std::vector<XmlElement> children = {}) {
        return XmlElement{name, {{"scene_folder", name}, {"glints_file", "glints.xml"}}, std::move(children)};
    }

    GlintManager& Load(const XmlElement& level, SceneTools::ScenePlayersGroup* group = nullptr,
                       QuestEngine::SubscreenManager* subscreens = nullptr) {
        const std::string text = TestSupport::BuildXml(level);
        // The parsed level is kept in m_level and handed to the manager.
        GameTools::XMLParser().Parse(text.data(), text.size(), L"levels.xml", m_level);
        m_manager =
            std::make_unique<GlintManager>(group ? group->GetPlayers() : m_players, group ? group->GetNames() : m_names,
                                           *m_graph, Keeper(), subscreens, QuestEngine::GlintTiming{}, *m_level);
        // The manager keeps every glint dark while enabled is false, so it is turned on here.
        m_manager->enabled = true;
        return *m_manager;
    }

    std::wstring LoadFailure(const XmlElement& level) {
        return TestSupport::ThrownText<Halvorn::FatalError>([&] { Load(level); });
    }

    // One frame of `seconds` with the glints updated after the players.
    void GlintFrame(double seconds) {
        RunFrame(seconds);
        // Players update after the frame and before the glints' visibility.
        for (const auto& player : m_players) player->Update();
        m_manager->UpdateVisibility();
    }

    // The three glints of the hall on three boxes.
    void Hall() {
        Scene("hall", {Box("a", "0 0", "10 10"), Box("b", "20 0", "10 10"), Box("c", "40 0", "10 10")},
              {GlintAt("g1", "a"), GlintAt("g2", "b"), GlintAt("g3", "c")});
    }

    static bool Playing(const Glint& glint) { return glint.sprite->frame_clock->playing; }
    static bool Shown(const Glint& glint) { return glint.sprite->window->visible; }

    // The times (in seconds) at which a glint's animation started from its first frame, and which,
    // over `seconds` of frames of an eighth of a second.
    std::vector<std::pair<float, std::string>> Starts(int seconds) {
        std::vector<std::pair<float, std::string>> starts;
        for (int frame = 1; frame <= seconds * 8; ++frame) {
            GlintFrame(0.125);
            // A playing glint whose clock time is still zero started in this frame, so its start
            // time is frame / 8 seconds.
            for (const auto& glint : m_manager->glints)
                if (Playing(*glint) && glint->sprite->frame_clock->time == 0.0f)
                    starts.push_back({frame / 8.0f, glint->name});
        }
        return starts;
    }

    SceneTools::SceneVariableManager m_variables;
    std::vector<std::string> m_names;
    std::unique_ptr<QuestEngine::QuestGraph> m_graph;
    std::unique_ptr<GameTools::XMLNode<char>> m_level;
    std::unique_ptr<GlintManager> m_manager;
};

TEST_F(GlintTest, TheGroupStartsItsGlintsInTurnWithItsPauses) {
    Hall();
    GlintManager& manager = Load(Level());
    ASSERT_NE(manager.sceneGroup, nullptr);
    ASSERT_EQ(manager.glints.size(), 3u);
    for (const auto& glint : manager.glints) {
        EXPECT_FALSE(Playing(*glint));
        EXPECT_EQ(glint->sprite->frame_clock->speed, 10.0f);
        EXPECT_FALSE(glint->sprite->frame_clock->loop);
    }
    // With the default timing the first start is g2 at 5 s, then g3 and g1 at 6-second steps, then
    // g2 again 9 s after g1.
    const std::vector<std::pair<float, std::string>> expected = {{5, "g2"}, {11, "g3"}, {17, "g1"}, {26, "g2"}};
    EXPECT_EQ(Starts(27), expected);
}

TEST_F(GlintTest, AGlintWhoseQuestsAreSolvedIsSkippedAndStaysDark) {
    // Both quests attach g1. The rug also names g9, which the hall lacks, and that is logged once.
    Quests({TestSupport::With(TestSupport::ClickRow("hall", "vase", "a"), {{"glints", "g1"}}),
            TestSupport::With(TestSupport::ClickRow("hall", "rug", "b"), {{"glints", "g1|g9"}})});
    Hall();
    GlintManager& manager = Load(Level());
    Glint& first = *manager.FindGlint("g1");
    ASSERT_EQ(first.quests.size(), 2u);
    EXPECT_EQ(Logged(L"Cannot find attached glint").size(), 1u);
    EXPECT_EQ(Logged(L"Quest 'rug': Cannot find attached glint 'g9'!").size(), 1u);

    m_graph->GetQuests().at("vase")->solved = true;
    // A glint has an open quest while any of its quests is unsolved, and a glint with no quests
    // counts as open.
    EXPECT_TRUE(first.HasOpenQuest()) << "the rug is still open";
    m_graph->GetQuests().at("rug")->solved = true;
    EXPECT_TRUE(manager.FindGlint("g2")->HasOpenQuest()) << "no quests";
    const std::vector<std::pair<float, std::string>> expected = {{5, "g2"}, {11, "g3"}, {17, "g2"}};
    // With both of g1's quests solved, g1 is skipped and g2 takes the slot at 17 s that g1 would
    // have had.
    EXPECT_EQ(Starts(20), expected);
    first.Restart();
    GlintFrame(0.02);
    EXPECT_FALSE(Shown(first)) << "solved quests keep it dark even while it plays";
}

TEST_F(GlintTest, OnlyEnabledGlintsOfTheGroupInFrontShow) {
    Hall();
    GlintManager& manager = Load(Level());
    Glint& second = *manager.FindGlint("g2");
    // 40 frames of 0.125 s reach 5 s, when g2 starts.
    for (int frame = 0; frame < 40; ++frame) GlintFrame(0.125);
    ASSERT_TRUE(Playing(second));
    EXPECT_TRUE(Shown(second));
    EXPECT_FALSE(Shown(*manager.FindGlint("g1")));
    for (int frame = 0; frame < 8 && Playing(second); ++frame) GlintFrame(0.125);
    EXPECT_FALSE(Playing(second)) << "the sparkle plays once";
    EXPECT_FALSE(Shown(second));

    manager.enabled = false;
    GlintFrame(0.02);
    EXPECT_FALSE(Shown(second));
    manager.enabled = true;
    second.Restart();
    GlintFrame(0.02);
    EXPECT_TRUE(Shown(second));

    // A glint toggled off stays dark even while playing, and toggling an unknown name only logs.
    manager.ToggleGlint("g2", false);
    GlintFrame(0.02);
    EXPECT_FALSE(Shown(second));
    manager.ToggleGlint("g7", true);
    EXPECT_EQ(Logged(L"Cannot find glint 'g7' to toggle visibility!").size(), 1u);
    manager.ToggleGlint("g2", true);
    second.Restart();
    GlintFrame(0.02);
    EXPECT_TRUE(Shown(second));
}

TEST_F(GlintTest, AGlintSitsCentredOnItsLayerMovedByItsOffset) {
    Scene("hall", {Box("a", "100 60", "40 20")}, {GlintAt("g1", "a", "10 -5")});
    GlintManager& manager = Load(Level());
    for (int frame = 0; frame < 40; ++frame) GlintFrame(0.125);
    Glint& glint = *manager.glints[0];
    ASSERT_TRUE(Playing(glint));
    GlintFrame(0.02);
    ASSERT_TRUE(Shown(glint));

    const Halvorn::GUIWindow& layer = *m_players[0]->GetLayer("a")->GetWindow();
    const Halvorn::Vector2 corner = layer.GetAbsolutePosition();
    // The numbers treat the glint as 64 pixels square, centred on the 40 by 20 layer and moved by
    // the offset: left is corner.x + 10 - 12 and bottom is corner.y - 5 - 22.
    const float left = corner.x + 10.0f + (40.0f - 64.0f) / 2.0f;
    const float bottom = corner.y - 5.0f + (20.0f - 64.0f) / 2.0f;
    EXPECT_EQ(glint.sprite->GetAbsolutePosition().x, left);
    EXPECT_EQ(glint.sprite->GetAbsolutePosition().y, bottom);
    EXPECT_EQ(GuiPixel(left + 1.0f, bottom + 1.0f), SpriteTest::kRed);
    EXPECT_EQ(GuiPixel(left + 62.0f, bottom + 62.0f), SpriteTest::kRed);
    // Pixels two beyond each side are not red, so the sprite ends where computed.
    EXPECT_NE(GuiPixel(left - 2.0f, bottom + 32.0f), SpriteTest::kRed);
    EXPECT_NE(GuiPixel(left + 66.0f, bottom + 32.0f), SpriteTest::kRed);
}

TEST_F(GlintTest, WithASubscreenOpenOnlyItsGroupShows) {
    SceneTools::ScenePlayerCreatorBase::Values values;
    values.resources = &Keeper();
    // The group makes both the hall player and the drawer's subscreen player, so Load takes its
    // players and names from the group.
    SceneTools::ScenePlayerCreatorBase creator(values);
    SceneTools::SceneEventManager events;
    SceneTools::ScenePlayersGroup group(&creator, &events);
    Scene("hall", {Box("a", "0 0", "10 10"), Box("b", "20 0", "10 10")}, {GlintAt("g1", "a"), GlintAt("g2", "b")});
    const ScenePlayerTest::SceneSetup drawer{
        .name = "drawer",
        .layers = {Box("noctrel", "0 0", "320 240"), Box("close_button", "300 220", "10 10", {{"type", "button"}}),
                   Box("knob", "100 100", "20 20")}};
    // The drawer scene with its own glint, d1, on the knob layer.
    WriteScene("drawer\\drawer.xml", drawer);
    WriteData("data\\scenes\\drawer\\glints.xml",
              TestSupport::BuildXml(XmlElement{"glints", {}, {GlintAt("d1", "knob")}}));
    group.CreatePlayer("hall", "data\\scenes\\hall.xml", Gui().middleLayer, nullptr)->Start();
    std::unique_ptr<GameTools::XMLNode<char>> nodes;
    const std::string text = TestSupport::BuildXml(XmlElement{
        "subscreens", {}, {XmlElement{"drawer", {{"scene_folder", "drawer"}, {"scene_file", "drawer.xml"}}, {}}}});
    GameTools::XMLParser().Parse(text.data(), text.size(), L"levels.xml", nodes);
    QuestEngine::SubscreenManager subscreens({nodes->GetChildren()[0].get()}, "data\\scenes\\", group,
                                             QuestEngine::SceneCreationSettings{Gui().middleLayer, nullptr});
    for (const auto& player : group.GetPlayers()) player->Start();
    // The glints leave the players' windows before the players go.
    struct Release {
        std::unique_ptr<GlintManager>& manager;
        // Declared after the group and the subscreens, release is destroyed before them, so the
        // manager is reset first.
        ~Release() { manager.reset(); }
    } release{m_manager};

    GlintManager& manager = Load(Level({Sub("drawer")}), &group, &subscreens);
    ASSERT_EQ(manager.subscreenGroups.size(), 1u);
    // The subscreen group holds only the drawer's glint.
    EXPECT_EQ(manager.FindGroup("drawer")->glints, std::vector<Glint*>{manager.FindGlint("d1")});
    subscreens.OpenSubscreen("drawer");
    Glint& d1 = *manager.FindGlint("d1");
    bool drawerShown = false;
    // For 12 s with the drawer open, the hall's glints never show and the drawer's glint shows at
    // some point.
    for (int frame = 0; frame < 8 * 12; ++frame) {
        GlintFrame(0.125);
        EXPECT_FALSE(Shown(*manager.FindGlint("g1")));
        EXPECT_FALSE(Shown(*manager.FindGlint("g2")));
        drawerShown = drawerShown || Shown(d1);
    }
    EXPECT_TRUE(drawerShown);
    EXPECT_FALSE(manager.sceneGroup->active);
    EXPECT_EQ(manager.sceneGroup->index, 0u) << "the hall kept its turns: the second at 5 s, the first at 11 s";

    subscreens.CloseAll();
    // After closing, the drawer's glint stays dark for 10 s.
    for (int frame = 0; frame < 8 * 10; ++frame) {
        GlintFrame(0.125);
        EXPECT_FALSE(Shown(d1));
    }
}

TEST_F(GlintTest, UnknownScenesAndLayersAreFatal) {
    Scene("hall", {Box("a", "0 0", "10 10")}, {GlintAt("g1", "attic")});
    // A glint that names a missing layer is fatal.
    EXPECT_EQ(LoadFailure(Level()), L"Glints of scene 'hall': Cannot find parent layer 'attic'");
    // With no glints file for the hall, the failure comes from the subscreen whose scene is
    // missing.
    EXPECT_EQ(LoadFailure(Level({Sub("cellar")}, false)), L"Glints: Cannot find subscreen scene 'cellar'!");
}

}  // namespace
