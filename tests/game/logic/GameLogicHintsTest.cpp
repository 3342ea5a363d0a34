// The panel's hint and skip buttons answered by the game logic: adventure hints from the quest
// files (rings on layers, arrows, items in the bar), hidden-object hints from a hints file or from
// the triangle puzzle, and the skip of a mini game.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/app/DifficultySettings.h"
#include "game/logic/HoTrianglePuzzle.h"
#include "game/logic/HoTrianglePuzzleFirefly.h"
#include "game/logic/HoTrianglePuzzleWingLight.h"
#include "game/ui/HUDManager.h"
#include "game/ui/HintArrows.h"
#include "game/ui/Inventory.h"
#include "game/ui/UI.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/quests/QuestGraph.h"
#include "questengine/quests/QuestItem.h"
#include "questengine/subscreens/SubscreenManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "tests/game/logic/AdventureFixture.h"
#include "tests/support/XmlFiles.h"

namespace GameLogicTest {
namespace {

using Halvorn::Vector2;
using Strings = std::vector<std::string>;
using TestSupport::ClickRow;
using TestSupport::With;

// Tolerance for every float comparison in this file: SamePoints uses it per coordinate, and the
// EXPECT_NEAR checks on ring radii use it too.
constexpr float kNear = 0.001f;
// The recharges the profile's difficulty gives, told apart.
constexpr float kHintRecharge = 12.5f;
// The two recharges are given different values so that TakeRecharge shows which one a hint
// charged. Adventure hints are expected to report usedHintRecharge (7.25). Hidden-object and
// triangle-puzzle hints are expected to report hintRecharge (12.5).
constexpr float kUsedHintRecharge = 7.25f;

// The fixture's navigation, with the yard's way to the hall through `gateLayers`, and the shed as a
// location of its own.
TestSupport::NavigationFileContent Navigation(const std::string& gateLayers = "gate") {
    // The yard's way to the hall lists `gateLayers` as a "|"-separated path list. A hint for a
    // quest in the hall rings those paths. The default "gate" names one layer, while "door|chest"
    // gives two paths, of which only the last is expected to stay.
    return {std::nullopt,
            {{"hall", "house", {TestSupport::Way("yard", "door")}},
             {"yard", "yard", {TestSupport::Way("hall", gateLayers)}},
             {"yard_shed", "yard", {}},
             {"mill", "mill", {}}}};
}

// A quest file whose final quest lies in the hall, with the quests given besides.
TestSupport::QuestFileContent Quests(std::vector<TestSupport::QuestEntry> more = {}) {
    // The final quest "end" is a click on the hall's door, put in front of the extra quests. With
    // the player starting in the yard, that quest alone leads the hint to point the way to the
    // hall.
    more.insert(more.begin(), ClickRow("hall", "end", "door"));
    return {"end", std::nullopt, std::move(more)};
}

// Fixture for hint and skip presses. It sets two distinct recharge values and adds helpers to read
// the rings the UI shows.
class GameLogicHints : public AdventureFixture {
protected:
    void SetUp() override {
        AdventureFixture::SetUp();
        // Runs after the base SetUp so both recharges are in place before any test starts a game
        // or presses the hint button.
        m_profile->difficulty.hintRecharge = kHintRecharge;
        m_profile->difficulty.usedHintRecharge = kUsedHintRecharge;
    }

    // The UI's live hint effects, one per ring shown, in the order they were added.
    const std::vector<std::unique_ptr<TheGame::HintRunes>>& Effects() const { return m_hud->GetUI()->GetHintEffects(); }
    // Centres are kept in effect order, so SamePoints checks which layers were rung and also their
    // order.
    std::vector<Vector2> EffectCentres() const {
        std::vector<Vector2> centres;
        for (const auto& effect : Effects()) centres.push_back(effect->GetCentre());
        return centres;
    }
    // The centre of a layer's window in the location.
    Vector2 CentreOf(const std::string& path) const {
        // Looks the path up in the location's player, not a subscreen's, so it only suits layers
        // of the current location.
        const Halvorn::GUIWindow& window = *LayerOf(*m_logic->GetLocationPlayer(), path).GetWindow();
        const Vector2 at = window.GetAbsolutePosition();
        // Centre is the absolute top-left plus half the window size. A window at (0, 90) sized 180
        // by 140 would give (90, 160).
        return {at.x + window.size.x / 2.0f, at.y + window.size.y / 2.0f};
    }
    bool IsSolved(const std::string& quest) const {
        const QuestEngine::QuestItem* item =
            m_profile->GetCurrentLevel().GetHintSystem()->GetQuestGraph().FindQuest(quest);
        // A quest the graph does not know counts as unsolved rather than failing the test.
        return item && item->solved;
    }
    // The recharge the panel was told to run ("" for none), taken.
    std::string TakeRecharge() {
        // Reads the value and then clears the panel variable. In looped cases, each case therefore
        // sees only the recharge its own press set, and "" when nothing was charged.
        const std::string value = PanelVariable(TheGame::UI::kHintUsedVariable);
        m_hud->GetUI()->GetScene().GetVariables()->SetVariable(TheGame::UI::kHintUsedVariable, "");
        return value;
    }
};

::testing::AssertionResult SamePoints(const std::vector<Vector2>& actual, const std::vector<Vector2>& expected) {
    // Lists of different length fail at once. Otherwise the loop stops at the first point off by
    // more than kNear in x or y.
    bool same = actual.size() == expected.size();
    for (std::size_t i = 0; same && i < actual.size(); ++i)
        same = std::fabs(actual[i].x - expected[i].x) <= kNear && std::fabs(actual[i].y - expected[i].y) <= kNear;
    // On failure, both lists are printed in full, actual first, so a wrong order is as easy to
    // spot as a wrong point.
    if (same) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    for (const Vector2& point : actual) failure << "(" << point.x << ", " << point.y << ") ";
    failure << "vs ";
    for (const Vector2& point : expected) failure << "(" << point.x << ", " << point.y << ") ";
    return failure;
}

// Each case starts a new game with its own quests and navigation, presses hint and skip, then
// checks the rings, the error log, the recharge and the level variables the hint writes.
TEST_F(GameLogicHints, AnAdventureHintRingsItsLayersAndOnlyTheLastWhenItCostsNothing) {
    struct Case {
        const char* what;
        TestSupport::QuestFileContent quests;
        TestSupport::NavigationFileContent navigation;
        Strings rung;  // layers, in order
        bool charged;
        int missing;  // paths logged as not found
    };
    // The missing path "ghost" and the empty parts of "ghost|door||" are dropped while "door"
    // still rings. Only "ghost" is logged, once. A list of empty paths rings nothing and charges
    // nothing.
    const Case cases[] = {
        {"a quest in the yard uses the hint up: every path is rung",
         Quests({With(ClickRow("yard", "look", "door"), {{"highlight_layer", "door|chest"}})}),
         Navigation(),
         {"door", "chest"},
         true,
         0},
        {"the way to a quest elsewhere costs nothing: only the last path stays",
         Quests(),
         Navigation("door|chest"),
         {"chest"},
         false,
         0},
        {"a path that names nothing is logged and the others still show",
         Quests({With(ClickRow("yard", "look", "door"), {{"highlight_layer", "ghost|door||"}})}),
         Navigation(),
         {"door"},
         true,
         1},
        {"no path at all",
         Quests({With(ClickRow("yard", "look", "door"), {{"highlight_layer", "|"}})}),
         Navigation(),
         {},
         false,
         0},
    };
    // NewGame per case clears the level state that the previous press wrote, so the hint variables
    // are checked fresh each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewGame();
        UseQuests(c.quests, c.navigation);
        StartYard();
        // The error log is not reset between cases, so only the growth past this count belongs to
        // the current case.
        const int missingBefore = ErrorsWith(L"Revide: Cannot find layer 'ghost' to highlight!");
        PushHintAndSkip();

        std::vector<Vector2> expected;
        // Expected centres are built in the order the case lists its layers, matching the order
        // the rings must appear in.
        for (const std::string& layer : c.rung) expected.push_back(CentreOf(layer));
        EXPECT_TRUE(SamePoints(EffectCentres(), expected));
        for (const auto& effect : Effects())
            EXPECT_EQ(effect->GetRing().parent, m_hud->GetLayerWindow(2)) << "no subscreen is open";
        EXPECT_EQ(ErrorsWith(L"Revide: Cannot find layer 'ghost' to highlight!") - missingBefore, c.missing);
        // A charged hint leaves the used-hint recharge in the panel variable, written with
        // FloatToString at precision 6. A free hint leaves "".
        EXPECT_EQ(TakeRecharge(), c.charged ? Halvorn::FloatToString(kUsedHintRecharge, 6) : "");
        // Both markers are set in every case, even when no ring is shown or nothing is charged.
        EXPECT_EQ(LevelValue("_hint_used_on_quest_scene"), "1");
        EXPECT_EQ(LevelValue("_hint_used_on_quest_scene_name"), kAdventurePlace);
    }
}

// A plain layer's ring ends at half its diagonal plus 8. A layer with an arrow cursor shows that
// arrow, and its ring ends at half the arrow's diagonal instead.
TEST_F(GameLogicHints, ARingTakesTheLayersSizeOrTheSizeOfTheArrowItShows) {
    GameScene& yard = Scene(LocationScene(kAdventurePlace));
    // The well is 180 by 140, so its ring radius is sqrt(180² + 140²) / 2 + 8 ≈ 114.02 + 8 =
    // 122.02.
    yard.layers.push_back(Box("well", "0 90", "180 140"));
    // Its "arrow_up" cursor makes the hint show the up arrow. The gate's own 20 by 20 size then
    // plays no part in the radius.
    yard.layers.push_back(Box("gate", "240 90", "20 20", {{"cursor", "arrow_up"}}));
    UseQuests(Quests({With(ClickRow("yard", "look", "door"), {{"highlight_layer", "well|gate"}})}), Navigation());
    StartYard();
    PushHintAndSkip();

    ASSERT_TRUE(SamePoints(EffectCentres(), {CentreOf("well"), CentreOf("gate")}));
    // Matches the worked value 122.02 for the well.
    EXPECT_NEAR(Effects()[0]->GetEndRadius(), std::sqrt(180.0f * 180.0f + 140.0f * 140.0f) / 2.0f + 8.0f, kNear);
    const TheGame::HintArrowsManager& arrows = *m_hud->GetHintArrows();
    // The arrow shown must be the manager's up arrow itself, compared by address.
    EXPECT_EQ(arrows.GetCurrent(), &arrows.GetArrow(TheGame::HintArrowsManager::kUp));
    // The arrow is taken as 48 by 192: sqrt(48² + 192²) / 2 ≈ 98.95, with no 8 added.
    EXPECT_NEAR(Effects()[1]->GetEndRadius(), std::sqrt(48.0f * 48.0f + 192.0f * 192.0f) / 2.0f, kNear)
        << "half the arrow's length";
}

// With a subscreen open, the hint's rings belong to the subscreen's root window, not the HUD. The
// scene marker names the subscreen.
TEST_F(GameLogicHints, InASubscreenTheRingsHangInItsScene) {
    Scene(SubscreenScene("yard_shed")).layers.push_back(Box("tools", "100 100", "40 40"));
    UseQuests(Quests({With(ClickRow("yard_shed", "peek", "tools"), {{"highlight_layer", "tools"}})}), Navigation());
    TheGame::GameLogic& logic = StartYard();
    // Setting "_open_subscreen" asks the logic to open the shed. Two frames are played before the
    // check that it is current.
    LevelVariables().SetVariable("_open_subscreen", "yard_shed");
    PlayFrames(2);
    ASSERT_EQ(logic.GetCurrentSceneName(), "yard_shed");
    PushHintAndSkip();

    ASSERT_EQ(Effects().size(), 1u);
    EXPECT_EQ(Effects()[0]->GetRing().parent, logic.GetCurrentScenePlayer()->GetRootWindow());
    EXPECT_EQ(LevelValue("_hint_used_on_quest_scene_name"), "yard_shed");
}

// A quest naming an inventory item, or a highlight path that is an inventory subscreen, rings the
// item's slot in the bar. It also opens the bar with a slide delay of 3.
TEST_F(GameLogicHints, AHintOnAnItemRingsItsSlotAndOpensTheBar) {
    struct Case {
        const char* what;
        const char* layers;
        const char* item;    // the quest's inventory item
        const char* ringed;  // the item whose slot is rung
        bool doorRung;
    };
    const Case cases[] = {
        {"a layer and the quest's item", "door", "key", "key", true},
        {"an inventory subscreen's name without its prefix", "iss_key", "", "key", false},
        {"an inventory subscreen's name that has no prefix is the item", "map", "", "map", false},
        {"a name shorter than the prefix is an item too", "iss", "", "iss", false},
    };
    // Registers three inventory subscreens: one with the "iss_" prefix, one without it, and one as
    // short as the prefix. The cases can then resolve each name to an item.
    for (const char* name : {"iss_key", "map", "iss"}) {
        InventorySubscreens().children.push_back(SceneEntry(name, name, std::string(name) + ".xml"));
        Scene(InventorySubscreenScene(name)) = GameScene{name, SubscreenLayers(), "", {}, {}};
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewGame();
        UseQuests(Quests({With(ClickRow("yard", "look", "door"),
                               {{"highlight_layer", c.layers}, {"highlight_inventory_item", c.item}})}),
                  Navigation());
        StartYard();
        TheGame::Inventory& bar = Bar();
        // The key and the map sit among other items, so the ring's x must come from the right
        // slot.
        for (const char* item : {"item0", "item1", "key", "item2", "map"}) bar.AddItem(item);
        // The bar's lock toggle is cleared so it can slide. slideOpen is reset after two frames so
        // the check sees the hint itself open it.
        static_cast<Halvorn::GUICheckBox*>(bar.lockToggle)->checked = false;
        PlayFrames(2);
        bar.slideOpen = false;
        PushHintAndSkip();

        std::vector<Vector2> expected;
        if (c.doorRung) expected.push_back(CentreOf("door"));
        // The slot ring sits at the item's slot centre in x and at a fixed y of 45. It comes after
        // any layer ring.
        expected.push_back({bar.GetItemCentre(c.ringed).x, 45.0f});
        EXPECT_TRUE(SamePoints(EffectCentres(), expected));
        EXPECT_EQ(Effects().back()->GetRing().parent, m_hud->GetLayerWindow(2));
        EXPECT_TRUE(bar.slideOpen);
        // The hint keeps the bar open for 3 after opening it.
        EXPECT_EQ(bar.slideDelay, 3.0f);
    }
}

// A hidden-object location's hint comes from its hints file. The "_hint_used_on-hall" marker is
// set even when there is no file, and no adventure marker is written.
TEST_F(GameLogicHints, AHiddenObjectHintRingsItsPointsAndIsCountedEvenWithNothingToShow) {
    struct Case {
        const char* what;
        const char* hints;  // the hall's hints file; none when null
        std::vector<Vector2> rung;
        bool charged;
    };
    const Case cases[] = {
        {"no hints", nullptr, {}, false},
        {"a hint that uses the charge up",
         "<hints><hint condition=\"a!='1'\" is_wasted='1'><point position='100 50' radius='90'/>"
         "<point position='30 40' radius='85'/></hint></hints>",
         {{100.0f, 50.0f}, {30.0f, 40.0f}},
         true},
        {"a free hint",
         "<hints><hint condition=\"a!='1'\" is_wasted='0'><point position='100 50'/></hint></hints>",
         {{100.0f, 50.0f}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewGame();
        XmlElement& hall = Location(kHoPlace);
        // Drops any hints_file attribute the fixture's hall carries, so the "no hints" case truly
        // has none and the others add exactly one.
        std::erase_if(hall.attributes, [](const auto& attribute) { return attribute.first == "hints_file"; });
        if (c.hints) {
            hall.attributes.push_back({"hints_file", "hints.xml"});
            // The hints file is stored under the hall scene's folder, matching the bare name in
            // the attribute.
            AddFile("data\\scenes\\hall\\hints.xml", c.hints);
        }
        TheGame::GameLogic& logic = MakeLoadedGameLogic(kHoPlace);
        PlayFrames(2);
        PushHintAndSkip();

        // Ring centres are the hints file's point positions, in file order.
        EXPECT_TRUE(SamePoints(EffectCentres(), c.rung));
        for (const auto& effect : Effects())
            EXPECT_EQ(effect->GetRing().parent, logic.GetLocationPlayer()->GetRootWindow());
        // A hint marked is_wasted='1' charges the plain hint recharge (12.5), not the used-hint
        // one. is_wasted='0' charges nothing.
        EXPECT_EQ(TakeRecharge(), c.charged ? Halvorn::FloatToString(kHintRecharge, 6) : "");
        EXPECT_EQ(LevelValue("_hint_used_on-hall"), "1");
        EXPECT_EQ(LevelValue("_hint_used_on_quest_scene"), "") << "no adventure hint";
    }
}

// While the triangle puzzle runs as the hidden-object alternative, the hint rings the two pieces
// named by the puzzle's variables. A ring smaller than the smallest allowed is raised to it.
TEST_F(GameLogicHints, TheTrianglePuzzlesHintAreasBecomeRings) {
    namespace Triangle = TheGame::HoTrianglePuzzle;
    // Both puzzle shaders are registered before the puzzle scene loads.
    AddShader(Triangle::WingLight::kShaderName, SpriteTest::Page::Green, 2);
    AddShader(Triangle::Firefly::kShaderName, SpriteTest::Page::Green, 5);
    // The "pieces" box at (100, 50) holds "left" at (10, 20) sized 40 by 30, and "right" at (120,
    // 90) sized 30 by 24. Their centres are worked out below.
    const std::vector<XmlElement> board{
        Box("noctrel", "0 0", "320 240"),
        Box("pieces", "100 50", "200 150", {}, {Box("left", "10 20", "40 30"), Box("right", "120 90", "30 24")}),
        Box("parent_lights", "0 0", "10 10"),
        Box("parent_fireflies", "20 10", "100 50"),
        Box("button_instruction", "0 200", "20 20", {{"type", "button"}}),
        Box("close_button", "290 200", "20 20", {{"type", "button"}})};
    AddFile(Triangle::Puzzle::kSceneFile,
            TestSupport::BuildXml(
                XmlElement{"ho_triangle_puzzle", {}, {XmlElement{"layers", {}, board}, XmlElement{"maps", {}, {}}}}));
    TheGame::GameLogic& logic = MakeLoadedGameLogic(kHoPlace);
    // Switches the hidden-object scene to the alternative minigame. It is checked to exist after
    // two frames.
    LevelVariables().SetVariable("_ho_alternative_minigame_active", "1");
    PlayFrames(2);
    ASSERT_NE(logic.GetAlternativeMinigame(), nullptr);
    // The board's rules name the pair to hint.
    LevelVariables().SetVariable(Triangle::Puzzle::kFirstPieceVariable, "pieces/left");
    LevelVariables().SetVariable(Triangle::Puzzle::kSecondPieceVariable, "pieces/right");
    PushHintAndSkip();

    // left centre = (100 + 10 + 20, 50 + 20 + 15) = (130, 85). right centre = (100 + 120 + 15, 50
    // + 90 + 12) = (235, 152).
    EXPECT_TRUE(SamePoints(EffectCentres(), {{130.0f, 85.0f}, {235.0f, 152.0f}}));
    ASSERT_EQ(Effects().size(), 2u);
    // The left piece's half diagonal is sqrt(40² + 30²) / 2 = 25, which is below the smallest ring
    // radius of 80.
    EXPECT_NEAR(Effects()[0]->GetEndRadius(), 80.0f, kNear) << "25 units, raised to the rings' smallest";
    for (const auto& effect : Effects()) EXPECT_EQ(effect->GetRing().parent, m_hud->GetLayerWindow(2));
    EXPECT_EQ(TakeRecharge(), Halvorn::FloatToString(kHintRecharge, 6));
    EXPECT_EQ(LevelValue("_hint_used_on-hall"), "1");
}

// Covers three outcomes. A skippable mini game is completed as skipped and no hint is given. An
// unskippable one lets the same press give the hint. With skipping switched off in the difficulty,
// neither happens and a "no skip" comment shows.
TEST_F(GameLogicHints, ASkipFinishesASkippableMiniGameAndOtherwiseTheHintIsAnswered) {
    struct Case {
        const char* what;
        bool skippable;
        bool skipEnabled;
        bool skipped;
        bool hinted;
        const wchar_t* comment;
    };
    const Case cases[] = {
        {"a skippable game is completed as skipped, and the hint waits", true, true, true, false, L""},
        {"a game that cannot be skipped leaves the press to the hint button", false, true, false, true, L""},
        {"skipping switched off in the difficulty", true, false, false, false, L"no skip"},
    };
    // The mini game is added once. Each case's new game and quest file bring it back as the
    // current game.
    AddMiniGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewGame();
        UseQuests(Quests({TestSupport::MiniGameRow("yard", "play_lock", "lock")}), Navigation());
        // The difficulty flag is set before the yard starts, so the game logic sees it from the
        // first frame.
        m_profile->difficulty.skipEnabled = c.skipEnabled;
        TheGame::GameLogic& logic = StartYard();
        QuestEngine::MiniGameBase* game = logic.GetMiniGames()->GetCurrentGame();
        ASSERT_NE(game, nullptr);
        game->SetSkippable(c.skippable);
        // Clears earlier level notes, so the check below sees only what the press writes.
        TakeLevelNotes();
        PushHintAndSkip();

        EXPECT_EQ(game->IsComplete(), c.skipped);
        EXPECT_EQ(game->IsSkipped(), c.skipped);
        // A skip writes exactly one note, "lock skipped 1", and solves the mini game's quest.
        EXPECT_EQ(TakeLevelNotes(), c.skipped ? Strings{"lock skipped 1"} : Strings{});
        EXPECT_EQ(PanelVariable(TheGame::UI::kSkipUsedVariable), c.skipped ? "1" : "");
        EXPECT_EQ(IsSolved("play_lock"), c.skipped);
        EXPECT_EQ(LevelValue("_hint_used_on_quest_scene"), c.hinted ? "1" : "");
        // Only the disabled-skip case comments. The other two leave the comment empty.
        EXPECT_EQ(Comment(), c.comment);
    }
}

// With hints disabled, the press only comments. It shows no ring and sets no hint marker.
TEST_F(GameLogicHints, HintsSwitchedOffGiveAComment) {
    UseQuests(Quests({With(ClickRow("yard", "look", "door"), {{"highlight_layer", "door"}})}), Navigation());
    m_profile->difficulty.hintEnabled = false;
    StartYard();
    PushHintAndSkip();
    EXPECT_EQ(Comment(), L"no hint");
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(LevelValue("_hint_used_on_quest_scene"), "");
}

}  // namespace
}  // namespace GameLogicTest
