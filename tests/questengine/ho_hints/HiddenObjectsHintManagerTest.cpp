/*
 * Tests the hidden-object hint manager. Each test writes scenes with boxed layers through the
 * player fixture, one hints.xml per scene, then builds the manager over the fixture's players,
 * their names and a tree of scene descriptions. The tests check which hints a variable condition
 * lets through and that SelectRandomHint puts a wasting hint first under a seeded random. They
 * also check that layer points follow the layer's window on every call while fixed points stay,
 * that subscreens read their own players, and which broken files fail as FatalError.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/math/Random.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "questengine/ho_hints/HiddenObjectsHintManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/scenetools/player/PlayerFixture.h"
#include "tests/support/TestStrings.h"
#include "tests/support/XmlFiles.h"

namespace {

using QuestEngine::HiddenObjectHint;
using QuestEngine::HiddenObjectsHintManager;
using QuestEngine::HintSceneDescription;
using ScenePlayerTest::Box;
using ScenePlayerTest::XmlElement;

// The condition goes first among the attributes, ahead of any from `more`; the points become the
// hint's children.
XmlElement Hint(const std::string& condition, std::vector<XmlElement> points,
                std::vector<std::pair<std::string, std::string>> more = {}) {
    more.insert(more.begin(), {"condition", condition});
    return XmlElement{"hint", std::move(more), std::move(points)};
}
// Holds in every test: the fixture sets "t".
const std::string kAlways = "t = '1'";

XmlElement LayerPoint(const std::string& name) { return XmlElement{"layer", {{"name", name}}, {}}; }

class HintManagerTest : public ScenePlayerTest::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        m_variables.SetVariable("t", "1");
    }

    // The manager goes before the fixture tears down the players it was built over.
    void TearDown() override {
        m_manager.reset();
        PlayerFixture::TearDown();
    }

    // A scene player named `name` with those layers, and its hints file.
    std::string Scene(const std::string& name, std::vector<XmlElement> layers, std::vector<XmlElement> hints) {
        // Scene players and m_names grow together, so the i-th name belongs to m_players[i], which
        // the subscreen test relies on.
        Make(WriteScene(name + ".xml", {.name = name, .layers = std::move(layers)}));
        m_names.push_back(name);
        // Each scene's hints sit in its own folder, as data\scenes\<name>\hints.xml.
        const std::string file = "data\\scenes\\" + name + "\\hints.xml";
        WriteData(file, TestSupport::BuildXml(XmlElement{"hints", {}, std::move(hints)}));
        return file;
    }

    HiddenObjectsHintManager& Load(const HintSceneDescription& scene) {
        // Builds a new manager on each call, dropping the previous one.
        m_manager = std::make_unique<HiddenObjectsHintManager>(m_variables, m_players, m_names, scene);
        return *m_manager;
    }

    std::vector<HiddenObjectHint*> Available(const std::string& scene) {
        std::vector<HiddenObjectHint*> out;
        // Fills `out` with the scene's hints whose condition holds now, in file order.
        m_manager->SelectAvaliableHints(scene, out);
        return out;
    }

    SceneTools::SceneVariableManager m_variables;
    std::vector<std::string> m_names;
    std::unique_ptr<HiddenObjectsHintManager> m_manager;
};

TEST_F(HintManagerTest, AWastingHintIsAlwaysPickedBeforeOneThatDoesNotWaste) {
    // Five hints: four need 'a' and one needs 'b'. 'is_wasted' is "0" on the first and last,
    // missing on the second, and "2" on the fourth.
    const std::string file =
        Scene("hall", {Box("vase", "0 0", "10 10")},
              {Hint("a = '1'", {}, {{"is_wasted", "0"}}), Hint("a = '1'", {}), Hint("b = '1'", {}),
               Hint("a = '1'", {}, {{"is_wasted", "2"}}), Hint("a = '1'", {}, {{"is_wasted", "0"}})});
    HiddenObjectsHintManager& manager = Load({"hall", file, {}});
    EXPECT_EQ(manager.SelectRandomHint("hall"), nullptr) << "nothing applies";

    m_variables.SetVariable("a", "1");
    const std::vector<HiddenObjectHint*> all = Available("hall");
    ASSERT_EQ(all.size(), 4u) << "the false condition is left out";
    // Only "0" marks a hint as not wasting; a missing is_wasted and a value of "2" both waste.
    EXPECT_FALSE(all[0]->wastesHint);
    EXPECT_TRUE(all[1]->wastesHint) << "no is_wasted";
    EXPECT_TRUE(all[2]->wastesHint);
    EXPECT_FALSE(all[3]->wastesHint);

    std::set<HiddenObjectHint*> firsts;
    // Over 64 seeds the pick is always one of the two wasting hints, never a non-wasting one,
    // although both kinds are available. Setting the same seed again repeats the pick.
    for (std::uint32_t seed = 1; seed <= 64; ++seed) {
        Halvorn::randomSeed = seed;
        HiddenObjectHint* picked = manager.SelectRandomHint("hall");
        ASSERT_TRUE(picked == all[1] || picked == all[2]) << "seed " << seed;
        firsts.insert(picked);
        Halvorn::randomSeed = seed;
        EXPECT_EQ(manager.SelectRandomHint("hall"), picked) << "a fixed seed gives a fixed pick";
    }
    EXPECT_EQ(firsts.size(), 2u) << "each wasting hint comes first for some seed";

    m_variables.SetVariable("a", "");
    m_variables.SetVariable("b", "1");
    // With 'a' emptied, only the 'b' hint remains, a wasting one, and it is the pick.
    EXPECT_EQ(manager.SelectRandomHint("hall"), Available("hall")[0]);
}

TEST_F(HintManagerTest, OnlyNonWastingHintsGiveTheFirstOfTheShuffle) {
    // With no wasting hint available, the non-wasting one is still picked.
    const std::string file = Scene("hall", {}, {Hint(kAlways, {}, {{"is_wasted", "0"}})});
    HiddenObjectsHintManager& manager = Load({"hall", file, {}});
    HiddenObjectHint* picked = manager.SelectRandomHint("hall");
    ASSERT_NE(picked, nullptr);
    EXPECT_FALSE(picked->wastesHint);
}

TEST_F(HintManagerTest, PointsAreLayerCentresOrFixedPlaces) {
    // The vase's window sits at 20,40 with size 60 by 80. The hint has a layer point, a bare
    // point, a point with position and radius, and a child of another tag.
    const std::string file = Scene("hall", {Box("vase", "20 40", "60 80")},
                                   {Hint(kAlways, {LayerPoint("vase"), XmlElement{"point", {}, {}},
                                                   XmlElement{"point", {{"position", "1.5,2"}, {"radius", "7.5"}}, {}},
                                                   XmlElement{"mark", {{"position", "9 9"}}, {}}})});
    Load({"hall", file, {}});
    std::vector<HiddenObjectHint*> hints = Available("hall");
    ASSERT_EQ(hints.size(), 1u);
    const auto& points = hints[0]->points;
    ASSERT_EQ(points.size(), 4u);

    Halvorn::GUIWindow& vase = *m_players[0]->GetLayer("vase")->GetWindow();
    const Halvorn::Vector2 corner = vase.GetAbsolutePosition();
    // The centre is the window's absolute corner plus half its size, 30 and 40. The diagonal of 60
    // by 80 is 100.
    EXPECT_FLOAT_EQ(points[0].x, corner.x + 30.0f);
    EXPECT_FLOAT_EQ(points[0].y, corner.y + 40.0f);
    EXPECT_FLOAT_EQ(points[0].radius, 60.0f) << "half of the 60 x 80 diagonal, and 10";
    EXPECT_EQ(points[0].name, "vase");

    EXPECT_EQ(points[1].x, 0.0f);
    EXPECT_EQ(points[1].y, 0.0f);
    EXPECT_EQ(points[1].radius, 0.0f);
    // A point with no attributes lies at 0,0 with radius 0 and is named after its position with
    // four decimals.
    EXPECT_EQ(points[1].name, "0.0000 0.0000");

    EXPECT_EQ(points[2].radius, 7.5f);
    // A comma is accepted between the numbers of a position, as well as a space.
    EXPECT_EQ(points[2].name, "1.5000 2.0000");
    EXPECT_EQ(points[2].x, 1.5f);
    EXPECT_EQ(points[2].y, 2.0f);

    // A child of another tag still adds a point, at zero and with an empty name.
    EXPECT_EQ(points[3].x, 0.0f);
    EXPECT_EQ(points[3].name, "");

    // Moves the layer by +50 in x and -15 in y, so its centre goes from +30,+40 to +80,+25
    // relative to the old corner. Available recomputes the layer point on each call.
    vase.position.x += 50.0f;
    vase.position.y -= 15.0f;
    hints = Available("hall");
    EXPECT_EQ(hints[0]->points[2].x, 1.5f) << "a fixed point stays";
    EXPECT_FLOAT_EQ(hints[0]->points[0].x, corner.x + 80.0f) << "hinted at the layer's new centre";
    EXPECT_FLOAT_EQ(hints[0]->points[0].y, corner.y + 25.0f);
    EXPECT_FLOAT_EQ(hints[0]->points[0].radius, 60.0f);
}

TEST_F(HintManagerTest, ASubscreenHintFollowsItsOwnSubscreensLayer) {
    const std::string hall = Scene("hall", {Box("box", "0 0", "20 20")}, {Hint(kAlways, {LayerPoint("box")})});
    const std::string drawer = Scene("drawer", {Box("box", "100 100", "40 40")}, {Hint(kAlways, {LayerPoint("box")})});
    const std::string lid = Scene("lid", {Box("key", "10 10", "4 4")}, {Hint(kAlways, {LayerPoint("key")})});
    // The hall holds the drawer as a subscreen, and the drawer holds the lid; both the hall and
    // the drawer name their layer 'box'.
    Load({"hall", hall, {{"drawer", drawer, {{"lid", lid, {}}}}}});

    // Players come in the order Scene was called: hall, drawer, lid.
    Halvorn::GUIWindow& hallBox = *m_players[0]->GetLayer("box")->GetWindow();
    Halvorn::GUIWindow& drawerBox = *m_players[1]->GetLayer("box")->GetWindow();
    hallBox.position.x += 33.0f;
    drawerBox.position.x += 7.0f;
    const auto centreX = [](const Halvorn::GUIWindow& window) {
        return window.GetAbsolutePosition().x + window.size.x / 2.0f;
    };
    EXPECT_FLOAT_EQ(Available("hall")[0]->points[0].x, centreX(hallBox));
    EXPECT_FLOAT_EQ(Available("drawer")[0]->points[0].x, centreX(drawerBox));
    // The drawer's box is 40 by 40, so half its diagonal is 40 × 1.414 / 2 ≈ 28.28, plus 10.
    EXPECT_FLOAT_EQ(Available("drawer")[0]->points[0].radius, 40.0f * 1.41421356f / 2.0f + 10.0f);
    EXPECT_EQ(Available("lid")[0]->points[0].name, "key");
}

TEST_F(HintManagerTest, BrokenHintsFilesAndUnknownScenesAreFatal) {
    const struct {
        XmlElement hint;
        std::wstring text;
    } cases[] = {
        {XmlElement{"hint", {}, {}}, L"Cannot find condition attribute!"},
        {Hint(kAlways, {XmlElement{"layer", {}, {}}}), L"layer node does not contain attribute with name of layer!"},
        {Hint(kAlways, {LayerPoint("")}), L"layer node does not contain attribute with name of layer!"},
        {Hint(kAlways, {LayerPoint("attic")}), L"Cannot find layer 'attic'!"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new scene name per case keeps each case's player and hints file apart.
        const std::string name = "hall" + std::to_string(++n);
        const std::string file = Scene(name, {Box("vase", "0 0", "10 10")}, {c.hint});
        EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] {
                      Load({name, file, {}});
                  }),
                  L"Error in hints.xml file '" + TestSupport::W(file) + L"': " + c.text);
    }
    const std::string file = Scene("hall", {}, {Hint(kAlways, {})});
    HiddenObjectsHintManager& manager = Load({"hall", file, {}});
    // An unknown scene name fails in the available-hints step that SelectRandomHint goes through,
    // as its message shows.
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { manager.SelectRandomHint("cellar"); }),
              L"HiddenObjectsHintManager::SelectAvaliableHints: Cannot find scene 'cellar'!");
}

}  // namespace
