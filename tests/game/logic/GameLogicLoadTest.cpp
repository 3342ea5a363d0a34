// The game logic of a location built and loaded over the fixture's game: what construction sets
// up, how many passes each load takes, the hidden-object stages, the per-scene setup, the saved
// states it restores, and the data and profile faults it meets.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/model/Model.h"
#include "game/app/GUIGameCursor.h"
#include "game/app/GUIGameUI.h"
#include "game/app/Profile.h"
#include "game/app/VideoManager.h"
#include "game/logic/InventorySubscreenManager.h"
#include "game/ui/GroupTitleBase.h"
#include "game/ui/GroupsDisplayList.h"
#include "game/ui/Inventory.h"
#include "game/ui/UI.h"
#include "gametools/video/VideoPlayer.h"
#include "questengine/achievements/AchievementManager.h"
#include "questengine/hidden_objects/Group.h"
#include "questengine/hidden_objects/GroupManager.h"
#include "questengine/hidden_objects/ProfileScene.h"
#include "questengine/locations/LocationInfo.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/profile/ProfileHOGLevel.h"
#include "questengine/subscreens/SubscreenManager.h"
#include "questengine/zones/DropZone.h"
#include "scenetools/camera/SceneCameraAnimation.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayersGroup.h"
#include "tests/game/logic/GameLogicFixture.h"
#include "tests/support/TestLocale.h"
#include "tests/support/TestStrings.h"

namespace GameLogicTest {
namespace {

using TheGame::GameLogic;

// Copies the group names in the manager's own order, so a test can compare the order in which a
// stage's groups were laid out.
std::vector<std::string> GroupNames(const QuestEngine::GroupManager& manager) {
    std::vector<std::string> names;
    for (const auto& group : manager.groups) names.push_back(group->groupName);
    return names;
}

// Every file under the folder, by path.
std::set<std::string> FilesUnder(const std::string& folder) {
    // A set, so two snapshots compare equal whatever order the directory walk visits files in; the
    // iterator throws if the folder does not exist.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.insert(entry.path().string());
    return files;
}

// Shortcuts into the fixture's profile, which the game logic reads and writes through its current
// level record.
class GameLogicLoad : public GameLogicFixture {
protected:
    QuestEngine::ProfileHOGLevel& Record() const { return m_profile->GetCurrentLevel(); }
    // Dereferences the hall's scene profile without a check, so it needs a record that holds one
    // for kHoPlace.
    QuestEngine::ProfileScene& HallProgress() const { return *Record().GetSceneProfile(kHoPlace); }
};

// The difficulty and two achievements are set before construction so the test sees construction
// copy them; the states text captured here is the value expected in all three achievement
// variables.
TEST_F(GameLogicLoad, ConstructionTakesTheRecordAndSetsThePlaceVariables) {
    m_profile->difficulty.skipRecharge = 17.0f;
    m_profile->GetAchievements()->AddAchievement("finder", 3);
    m_profile->GetAchievements()->AddAchievement("walker", 0);
    const std::string states = m_profile->GetAchievements()->GetStatesText();
    // Only constructs: nothing is loaded yet, which is why the load step is 0, the click outcome
    // is the pre-frame one and no location player exists.
    GameLogic& logic = MakeGameLogic(kHoPlace);

    EXPECT_EQ(logic.GetPlace(), kHoPlace);
    EXPECT_TRUE(logic.IsHiddenObjectScene());
    EXPECT_FALSE(logic.AreHiddenObjectsDone());
    EXPECT_FALSE(logic.IsLoaded());
    EXPECT_EQ(logic.GetLoadStep(), 0);
    EXPECT_EQ(logic.GetClickOutcome(), GameLogic::kBeforeFirstFrame);
    // Compared by address: the game logic works on the record's own variables object.
    EXPECT_EQ(logic.GetVariables(), &LevelVariables()) << "the active record's variables";
    EXPECT_EQ(m_hud->GetDifficulty()->skipRecharge, 17.0f) << "the HUD's copy follows the profile";
    EXPECT_EQ(LevelValue("_current_place"), kHoPlace);
    EXPECT_EQ(LevelValue("_map_location"), "house") << "the hall's place on the map";
    EXPECT_EQ(LevelValue("_scene_startup"), "1");
    for (const char* name : {"_current_achievements_state", "_new_achievements_state", "_old_achievements_state"})
        EXPECT_EQ(LevelValue(name), states) << name;
    // Construction moves the cursor's text label into the game logic's upper window.
    EXPECT_EQ(m_cursor->textLabel->parent, m_gameUI->windowGameLogicUpper);
    EXPECT_EQ(logic.GetLocationInfo().place, kHoPlace);
    // Two item files, one per stage of the hall; they become the two group managers checked in
    // later tests.
    EXPECT_EQ(logic.GetLocationInfo().itemFiles.size(), 2u);
    ASSERT_NE(logic.GetCameraAnimation(), nullptr);
    EXPECT_EQ(logic.GetCameraAnimation()->speed, 10.0f);
    EXPECT_EQ(logic.GetLocationPlayer(), nullptr) << "the scenes are made while loading";

    // Another place, and the playlist the location names.
    DestroyGameLogic();
    // The yard gets a playlist attribute before it is built, so the music request follows the
    // location's attribute.
    Location(kAdventurePlace).attributes.push_back({"playlist", "yard_tunes"});
    MakeGameLogic(kAdventurePlace);
    EXPECT_EQ(LevelValue("_map_location"), "yard");
    EXPECT_EQ(m_music.requestedPlaylist, "yard_tunes");
    // The hall has no playlist attribute, so the request falls back to the default playlist.
    MakeGameLogic(kHoPlace);
    EXPECT_EQ(m_music.requestedPlaylist, "game_playlist_default");
}

// Only a hidden-completed mark of exactly "1" is turned into an all-items-collected mark, and only
// for the place being built.
TEST_F(GameLogicLoad, AHiddenCompletedMarkBecomesAllItemsCollectedOnlyWhenThatIsUnset) {
    struct Case {
        const char* hidden;
        const char* all;
        const char* hiddenAfter;
        const char* allAfter;
    };
    // Traced: "1" with nothing set clears the hidden mark and sets all-items to "1"; "1" with
    // "yes" already set leaves both; "2" is not the mark and stays; empty stays empty.
    for (const Case& c :
         {Case{"1", "", "", "1"}, Case{"1", "yes", "1", "yes"}, Case{"2", "", "2", ""}, Case{"", "", "", ""}}) {
        SCOPED_TRACE(std::string(c.hidden) + "/" + c.all);
        DestroyGameLogic();
        LevelVariables().SetVariable("_hidden_completed-hall", c.hidden);
        LevelVariables().SetVariable("_all_items_collected_on-hall", c.all);
        // The yard's mark is set to show the conversion touches only the constructed place's
        // variables.
        LevelVariables().SetVariable("_hidden_completed-yard", "1");
        MakeGameLogic(kHoPlace);
        EXPECT_EQ(LevelValue("_hidden_completed-hall"), c.hiddenAfter);
        EXPECT_EQ(LevelValue("_all_items_collected_on-hall"), c.allAfter);
        EXPECT_EQ(LevelValue("_hidden_completed-yard"), "1") << "another place's mark stays";
    }
}

// The steps after each pass: step 3 waits a pass per subscreen, then a pass per inventory
// subscreen; steps 8 and 9 take a pass each, and the finishing pass leaves -1.
TEST_F(GameLogicLoad, EachSubscreenAndInventorySubscreenTakesAPass) {
    // The expected load step read after every pass, for a place with or without inventory
    // subscreens.
    struct Case {
        const char* place;
        bool inventorySubscreens;
        std::vector<std::int32_t> steps;
    };
    // Reading across the table: turning inventory subscreens on adds one step-3 pass for every
    // place, the yard takes two step-3 passes more than the hall and the bonus place, and every
    // load ends with 8, 9, 10 and -1.
    const std::vector<Case> cases{
        {kHoPlace, false, {8, 9, 10, -1}},    {kAdventurePlace, false, {3, 3, 8, 9, 10, -1}},
        {kHoPlace, true, {3, 8, 9, 10, -1}},  {kAdventurePlace, true, {3, 3, 3, 8, 9, 10, -1}},
        {kBonusPlace, false, {8, 9, 10, -1}}, {kBonusPlace, true, {3, 8, 9, 10, -1}},
    };
    // A copy of the fixture's inventory subscreen list, restored before each case so a case that
    // cleared it does not affect the next.
    const XmlElement inventory = InventorySubscreens();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.place) + (c.inventorySubscreens ? " with" : " without"));
        DestroyGameLogic();
        InventorySubscreens() = inventory;
        if (!c.inventorySubscreens) InventorySubscreens().children.clear();
        GameLogic& logic = MakeGameLogic(c.place);
        std::vector<std::int32_t> steps;
        bool done = false;
        // The cap of 20 passes keeps a load that never finishes from hanging the test.
        while (!done && steps.size() < 20) {
            done = LoadPass();
            steps.push_back(logic.GetLoadStep());
            // IsLoaded turns true on the same pass that LoadPass reports done, never earlier.
            EXPECT_EQ(logic.IsLoaded(), done);
            if (done) break;
            // The handler does not run the game logic before it has loaded; if it did, nothing
            // would happen.
            LevelVariables().SetVariable("_show_comment", "hello");
            logic.Update();
            EXPECT_EQ(logic.GetClickOutcome(), GameLogic::kBeforeFirstFrame);
            EXPECT_EQ(LevelValue("_show_comment"), "hello");
        }
        EXPECT_EQ(steps, c.steps);
        // Calling Load again after the finishing pass returns true and does not restart the steps.
        EXPECT_TRUE(logic.Load()) << "a loaded game logic stays loaded";
        EXPECT_EQ(logic.GetLoadStep(), -1);
    }
}

// With nothing stored in the profile, each stage keeps the file's group order and that order is
// written into the hall's scene profile for both stages.
TEST_F(GameLogicLoad, ANewStageKeepsTheFileOrderAndStoresIt) {
    GameLogic& logic = MakeLoadedGameLogic(kHoPlace);
    ASSERT_EQ(logic.GetGroupManagers().size(), 2u);
    EXPECT_EQ(GroupNames(*logic.GetGroupManagers()[0]), (std::vector<std::string>{"vase", "dishes"}));
    EXPECT_EQ(GroupNames(*logic.GetGroupManagers()[1]), (std::vector<std::string>{"clock"}));
    EXPECT_EQ(HallProgress().GetGroupNames(0), (std::vector<std::string>{"vase", "dishes"}));
    EXPECT_EQ(HallProgress().GetGroupNames(1), (std::vector<std::string>{"clock"}));
    // Three records for the first stage: vase, cup and plate, the items of its two groups.
    EXPECT_EQ(HallProgress().GetItemRecords(0).size(), 3u);
    EXPECT_EQ(logic.GetActiveStage(), 0u);
}

// The stored first-stage order is the reverse of the file's, so the test shows the profile wins;
// the tutorial attribute names the second stage's only group.
TEST_F(GameLogicLoad, AStoredOrderIsAppliedAndATutorialItemMovesOnlyInANewStage) {
    Location(kHoPlace).attributes.push_back({"tutorial_item", "clock"});
    QuestEngine::ProfileScene& progress = HallProgress();
    progress.GetGroupNames(0) = {"dishes", "vase"};
    // Found flags come back from the records: cup found, plate not.
    progress.GetItemRecords(0) = {{"cup", true}, {"plate", false}, {"vase", false}};
    GameLogic& logic = MakeLoadedGameLogic(kHoPlace);

    const QuestEngine::GroupManager& first = *logic.GetGroupManagers()[0];
    EXPECT_EQ(GroupNames(first), (std::vector<std::string>{"dishes", "vase"}));
    EXPECT_TRUE(first.FindItem("cup")->found);
    EXPECT_FALSE(first.FindItem("plate")->found);
    // The second stage had nothing stored: the tutorial group would go to the eleventh place, which
    // a list this short does not have, so it keeps the file's order (logged) and stores it.
    EXPECT_EQ(GroupNames(*logic.GetGroupManagers()[1]), (std::vector<std::string>{"clock"}));
    EXPECT_EQ(HallProgress().GetGroupNames(1), (std::vector<std::string>{"clock"}));
    EXPECT_FALSE(Logged(L"has no slot 10").empty());
}

// Each case writes complete progress for both stages and picks the current stage, then checks
// which list is shown and whether the hidden objects count as done.
TEST_F(GameLogicLoad, AFinishedStageHidesTheListAndOnlyTheLastOneCompletesTheHiddenObjects) {
    struct Case {
        std::uint32_t stage;
        bool found;  // every item of the stage
        bool listShown;
        bool done;
    };
    // Traced: stage 0 all found hides its list but is not done, since stage 1 remains; stage 1 all
    // found hides its list and is done; an open stage keeps its list shown.
    for (const Case& c : {Case{0, false, true, false}, Case{0, true, false, false}, Case{1, false, true, false},
                          Case{1, true, false, true}}) {
        SCOPED_TRACE(std::to_string(c.stage) + (c.found ? " found" : " open"));
        DestroyGameLogic();
        QuestEngine::ProfileScene& progress = HallProgress();
        // The scene profile is reset first so records from the previous case are not carried over.
        progress = QuestEngine::ProfileScene(kHoPlace);
        progress.GetGroupNames(0) = {"vase", "dishes"};
        progress.GetItemRecords(0) = {{"vase", c.found}, {"cup", c.found}, {"plate", c.found}};
        progress.GetGroupNames(1) = {"clock"};
        progress.GetItemRecords(1) = {{"clock", c.found}};
        progress.SetCurrentStage(c.stage);
        GameLogic& logic = MakeLoadedGameLogic(kHoPlace);

        EXPECT_EQ(logic.GetActiveStage(), c.stage);
        TheGame::UI& panel = *m_hud->GetUI();
        ASSERT_EQ(panel.lists.size(), 2u);
        EXPECT_EQ(panel.currentList, c.stage);
        EXPECT_EQ(panel.lists[c.stage]->visible, c.listShown);
        // 1 - stage names the other of the two lists, which holds because the list count was just
        // asserted to be two.
        EXPECT_FALSE(panel.lists[1 - c.stage]->visible);
        // The inventory bar hides itself exactly when the stage's list is not shown.
        EXPECT_EQ(m_hud->GetInventory()->autoHide, !c.listShown);
        EXPECT_EQ(logic.AreHiddenObjectsDone(), c.done);
    }
}

// The hall is built first and the yard second without destroying in between, so the yard's checks
// also show the hall's lists are dropped.
TEST_F(GameLogicLoad, OnlyAHiddenObjectLocationHasGroupsListsHintsAndRapidClicks) {
    for (const char* place : {kHoPlace, kAdventurePlace}) {
        SCOPED_TRACE(place);
        GameLogic& logic = MakeLoadedGameLogic(place);
        // The hidden-object flag is derived by name: only kHoPlace is expected to be a
        // hidden-object scene.
        const bool ho = std::string(place) == kHoPlace;
        EXPECT_EQ(logic.IsHiddenObjectScene(), ho);
        EXPECT_EQ(logic.GetGroupManagers().size(), ho ? 2u : 0u);
        EXPECT_EQ(m_hud->GetUI()->lists.size(), ho ? 2u : 0u) << "the last location's lists are replaced";
        EXPECT_EQ(logic.GetHiddenObjectHints() != nullptr, ho);
        EXPECT_EQ(logic.GetRapidClicks() != nullptr, ho);
        EXPECT_NE(logic.GetGlints(), nullptr);
        EXPECT_FALSE(logic.AreHiddenObjectsDone());
        // Without a stage to play the item list is away and the bar hides itself.
        EXPECT_EQ(m_hud->GetInventory()->autoHide, !ho);
    }
}

// The number lists read "." as the decimal point also where the process locale has a comma.
TEST_F(GameLogicLoad, TheItemsFileLaysItsListOut) {
    // The second stage's items file gets layout attributes; "40,5" and "x12.5" exercise how the
    // number reader handles a comma and a leading letter.
    AddFile("data\\scenes\\hall\\items_1.xml",
            TestSupport::BuildXml(XmlElement{
                "items",
                {{"columns_count", "2"}, {"rows_count", "1"}, {"size", "150.5 40,5"}, {"position", "x12.5 -3"}},
                {XmlElement{"clock", {{"group", "clock"}, {"layer_full_name", "objects/clock"}}, {}}}}));
    MakeGameLogic(kHoPlace);
    // A null argument only queries the current locale, so it can be put back after loading.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // setlocale can return null; the "C" locale is used as the fallback to restore.
    const std::string saved = previous ? previous : "C";
    // The comma locale is set only where the system has it; elsewhere the test still checks
    // parsing under the current locale.
    if (TestSupport::LocaleAvailable(TestSupport::kCommaLocale)) {
        ASSERT_NE(std::setlocale(LC_ALL, TestSupport::kCommaLocale), nullptr);
    }
    LoadToEnd();
    // Restored right after loading so later tests run under the previous locale.
    std::setlocale(LC_ALL, saved.c_str());

    // The first list comes from the stage 0 file with no layout, the second from the file written
    // above.
    const TheGame::GroupsDisplayList& plain = *m_hud->GetUI()->lists[0];
    const TheGame::GroupsDisplayList& laidOut = *m_hud->GetUI()->lists[1];
    EXPECT_EQ(laidOut.columns, 2u);
    EXPECT_EQ(laidOut.rows, 1u);
    EXPECT_EQ(laidOut.titlesSize.x, 150.5f);
    // Traced: "40,5" reads 40 and stops at the comma, so the half is lost.
    EXPECT_EQ(laidOut.titlesSize.y, 40.0f) << "a run ends at a character that is no part of a number";
    // Traced: "x12.5" begins with a letter, so x is 0 while the next run "-3" still reads as -3.
    EXPECT_EQ(laidOut.titlesPosition.x, 0.0f) << "a run that is no number reads as 0";
    EXPECT_EQ(laidOut.titlesPosition.y, -3.0f);
    EXPECT_EQ(plain.columns, 4u) << "the list scene's defaults";
    EXPECT_EQ(plain.rows, 3u);
}

TEST_F(GameLogicLoad, TheScenesLayersBecomeDropZonesListsMiniGamesAndTheBothItem) {
    // Three script_stub mini games in this order; the configurations are expected in the same
    // order.
    Location(kHoPlace).children.push_back(XmlElement{
        "mini_games",
        {},
        {XmlElement{"lock", {{"type", "script_stub"}}, {}}, XmlElement{"safe", {{"type", "script_stub"}}, {}},
         XmlElement{"chest", {{"type", "script_stub"}}, {}}}});
    GameScene& hall = Scene(LocationScene(kHoPlace));
    // Inserted at the front so the shelf's drop zone comes before the door's.
    hall.layers.insert(hall.layers.begin(), Box("shelf", "0 200", "50 20", {{"accepts_items", "box"}}));
    // The expectations below show "1", "2" and "-1" switch these flags on, while "0" and "yes" do
    // not: only key lands in the rapid-click and always-allow lists, only rug in the
    // do-not-discard list.
    hall.layers.push_back(Box("key", "200 200", "20 20", {{"no_rapid_clicks", "1"}, {"always_allow_clicks", "2"}}));
    hall.layers.push_back(Box("rug", "0 0", "20 20", {{"do_not_discard_item", "-1"}, {"no_rapid_clicks", "0"}}));
    hall.layers.push_back(Box("mat", "0 0", "20 20", {{"always_allow_clicks", "yes"}}));
    // The drawer subscreen's mini games: lock names a click area, safe names none, chest names a
    // layer that does not exist.
    GameScene& drawer = Scene(SubscreenScene(kHoSubscreen));
    drawer.layers.push_back(
        Box("lock", "100 100", "20 20",
            {{"mini_game_name", "lock"}, {"mini_game_click_area_layer", "handle"}, {"accepts_items", "key"}}));
    drawer.layers.push_back(Box("handle", "120 100", "10 10"));
    drawer.layers.push_back(Box("safe", "140 100", "20 20", {{"mini_game_name", "safe"}}));
    drawer.layers.push_back(
        Box("chest", "160 100", "20 20", {{"mini_game_name", "chest"}, {"mini_game_click_area_layer", "nowhere"}}));
    // Key is both a hidden object here and an inventory item, which makes it the both item.
    AddFile("data\\scenes\\hall\\items_1.xml",
            TestSupport::BuildXml(
                XmlElement{"items",
                           {},
                           {XmlElement{"clock", {{"group", "clock"}, {"layer_full_name", "objects/clock"}}, {}},
                            XmlElement{"key", {{"group", "clock"}, {"layer_full_name", "key"}}, {}}}}));
    GameLogic& logic = MakeLoadedGameLogic(kHoPlace);
    SceneTools::ScenePlayer& room = *logic.GetLocationPlayer();
    SceneTools::ScenePlayer& inside = PlayerNamed(kHoSubscreen);

    std::vector<std::string> zones;
    for (const auto& zone : logic.GetDropZones()) zones.push_back(zone->layer->GetFullPath());
    // Location zones come first, then the subscreen's; the door's zone from the fixture's scene
    // accepts the key.
    EXPECT_EQ(zones, (std::vector<std::string>{"shelf", "door", "lock"})) << "the location's, then the subscreen's";
    EXPECT_EQ(logic.GetDropZones()[1]->acceptedItems, std::vector<std::string>{"key"});

    using Layers = std::vector<SceneTools::SceneLayer*>;
    // Vectors of layer pointers, so both the order and the exact layers are compared.
    EXPECT_EQ(logic.GetNoRapidClicks(), Layers{&LayerOf(room, "key")});
    EXPECT_EQ(logic.GetAlwaysAllowClicks(), Layers{&LayerOf(room, "key")});
    EXPECT_EQ(logic.GetDoNotDiscardItem(), Layers{&LayerOf(room, "rug")});
    EXPECT_EQ(logic.GetBothItem(), "key") << "an inventory item that is a hidden object too";

    const auto& games = logic.GetMiniGames()->GetConfigurations();
    ASSERT_EQ(games.size(), 3u);
    struct Expected {
        const char* name;
        const char* clickArea;
    };
    // Without a click-area layer, or with one that cannot be found, a mini game's click area is
    // its own layer.
    const Expected expected[] = {{"lock", "handle"}, {"safe", "safe"}, {"chest", "chest"}};
    for (std::size_t i = 0; i < games.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(games[i]->name, expected[i].name);
        EXPECT_EQ(games[i]->kind, "script_stub");
        EXPECT_EQ(games[i]->scene, &inside);
        EXPECT_EQ(games[i]->clickArea, &LayerOf(inside, expected[i].clickArea));
        EXPECT_EQ(games[i]->value, &LayerOf(inside, expected[i].name));
    }
}

TEST_F(GameLogicLoad, InventoryItemsAlreadyTakenFromASceneStayHiddenAndDisabled) {
    GameScene& yard = Scene(LocationScene(kAdventurePlace));
    // Three yard layers whose collected marks differ below.
    for (const char* name : {"key", "box", "map_a"}) yard.layers.push_back(Box(name, "100 100", "20 20"));
    GameScene& shed = Scene(SubscreenScene("yard_shed"));
    // The shed's tools layer holds a child box, reached by the path "tools/box".
    shed.layers.push_back(Box("tools", "0 0", "20 20", {}, {Box("box", "0 0", "10 10")}));
    LevelVariables().SetVariable("_collected-yard-key", "1");
    LevelVariables().SetVariable("_collected-yard-gate", "1");  // no inventory item
    // An empty mark counts as not taken.
    LevelVariables().SetVariable("_collected-yard-box", "");
    LevelVariables().SetVariable("_collected-yard-map_a", "1");  // a part of the map
    // The nested layer is matched by its full path, and "yes" counts as taken.
    LevelVariables().SetVariable("_collected-yard_shed-tools/box", "yes");
    GameLogic& logic = MakeLoadedGameLogic(kAdventurePlace);
    SceneTools::ScenePlayer& yardPlayer = *logic.GetLocationPlayer();
    SceneTools::ScenePlayer& shedPlayer = PlayerNamed("yard_shed");

    struct Case {
        SceneTools::ScenePlayer* player;
        const char* path;
        bool taken;
    };
    // Traced: key, map_a and tools/box are taken; gate has no layer of its own here, box's mark is
    // empty, and the parent tools stays.
    for (const Case& c :
         {Case{&yardPlayer, "key", true}, Case{&yardPlayer, "gate", false}, Case{&yardPlayer, "box", false},
          Case{&yardPlayer, "map_a", true}, Case{&shedPlayer, "tools/box", true}, Case{&shedPlayer, "tools", false}}) {
        SCOPED_TRACE(c.path);
        const Halvorn::GUIWindow& window = *LayerOf(*c.player, c.path).GetWindow();
        EXPECT_EQ(window.visible, !c.taken);
        EXPECT_EQ(window.enabled, !c.taken);
        // A taken layer is hidden, disabled and fully transparent; the others stay fully opaque.
        EXPECT_EQ(window.alpha, c.taken ? 0.0f : 1.0f);
    }
}

TEST_F(GameLogicLoad, ItemsFoundInTheActiveStageAreHiddenAndAnnouncedWithTheirListPlace) {
    // The script writes a note per item animation, so the notes list which found items were
    // announced.
    Scene(LocationScene(kHoPlace)).script =
        "function ON_ITEM_ANIMATION_COMPLETE(s, item) note(s, 'landed ' .. item) end\n";
    LevelVariables().SetVariable("_collected-hall-vase", "1");
    LevelVariables().SetVariable("_collected-hall-plate", "1");
    LevelVariables().SetVariable("_collected-hall-clock", "1");  // another stage's item
    GameLogic& logic = MakeLoadedGameLogic(kHoPlace);
    SceneTools::ScenePlayer& room = *logic.GetLocationPlayer();

    const TheGame::GroupsDisplayList& list = *m_hud->GetUI()->lists[0];
    const QuestEngine::GroupManager& stage = *logic.GetGroupManagers()[0];
    // For each found first-stage item, its layer is hidden and its position variable holds the x
    // of its group's list title.
    for (const char* item : {"vase", "plate"}) {
        SCOPED_TRACE(item);
        EXPECT_FALSE(LayerOf(room, std::string("objects/") + item).GetWindow()->visible);
        const TheGame::GroupTitleBase* title = list.FindTitleOfGroup(stage.FindGroupOfItem(item));
        ASSERT_NE(title, nullptr);
        // The cast truncates the global x toward zero before it is written as text.
        EXPECT_EQ(LevelValue(std::string("_ho_item_position_") + item),
                  Halvorn::IntToString(static_cast<std::int32_t>(title->window->GetGlobalPosition().x)));
    }
    EXPECT_TRUE(LayerOf(room, "objects/cup").GetWindow()->visible);
    EXPECT_TRUE(LayerOf(room, "objects/clock").GetWindow()->visible) << "stage 2 is not played yet";
    EXPECT_EQ(LevelValue("_ho_item_position_cup"), "");
    EXPECT_EQ(LevelValue("_ho_item_position_clock"), "");
    // One note per found item of the active stage; the clock, of stage 2, gets none.
    EXPECT_EQ(TakeLevelNotes(), (std::vector<std::string>{"landed vase", "landed plate"}));
}

TEST_F(GameLogicLoad, TheSavedSceneStatesAndOpenSubscreensComeBack) {
    GameLogic& first = MakeLoadedGameLogic(kHoPlace);
    // States are changed, saved into the profile and the game logic destroyed; then the record's
    // subscreen states are set before rebuilding.
    LayerOf(*first.GetLocationPlayer(), "door").GetWindow()->SetPosition({10.0f, 20.0f});
    LayerOf(PlayerNamed("inv_box"), "noctrel").GetWindow()->SetPosition({3.0f, 4.0f});
    m_profile->SaveSceneState(first.GetLocationPlayer(), L"hall");
    m_profile->SaveSceneState(&PlayerNamed("inv_box"), L"inv_box");
    DestroyGameLogic();
    // State A drives the location's subscreens and state B the inventory subscreens, as the checks
    // on the two managers below show.
    Record().GetSubscreenStateA()->currentName = kHoSubscreen;
    QuestEngine::SubscreenManagerState& inventory = *Record().GetSubscreenStateB();
    inventory.currentName = "inv_box";
    // The stored position comes back as the inventory subscreen's open position.
    inventory.positionX = 55.0f;
    inventory.positionY = 66.0f;

    GameLogic& logic = MakeLoadedGameLogic(kHoPlace);
    EXPECT_EQ(LayerOf(*logic.GetLocationPlayer(), "door").GetWindow()->position.x, 10.0f);
    EXPECT_EQ(LayerOf(*logic.GetLocationPlayer(), "door").GetWindow()->position.y, 20.0f);
    EXPECT_EQ(LayerOf(PlayerNamed("inv_box"), "noctrel").GetWindow()->position.x, 3.0f);
    const QuestEngine::SubscreenManager& subscreens = *logic.GetSubscreens();
    ASSERT_NE(subscreens.current, nullptr);
    EXPECT_EQ(subscreens.current->name, kHoSubscreen);
    EXPECT_TRUE(subscreens.current->opened);
    const TheGame::InventorySubscreenManager& open = *logic.GetInventorySubscreens();
    ASSERT_NE(open.current, nullptr);
    EXPECT_EQ(open.current->name, "inv_box");
    EXPECT_TRUE(open.current->opened);
    EXPECT_EQ(open.openX, 55.0f);
    EXPECT_EQ(open.openY, 66.0f);
}

// A profile saved by a game whose data has changed since names subscreens this location no longer
// has: the load goes on with nothing open, so the profile stays playable.
TEST_F(GameLogicLoad, ASavedSubscreenTheLocationNoLongerHasIsLoggedAndOpensNothing) {
    // Which saved name and parent to store, whether in the inventory state, and the message the
    // load must log.
    struct Case {
        const char* current;
        const char* parent;
        bool inventory;
        const wchar_t* logged;
    };
    // Traced: an unknown subscreen; a known subscreen with an unknown parent; an unknown inventory
    // subscreen; inv_box with a parent that is not its parent.
    const Case cases[] = {
        {"hall_cellar", "", false,
         L"SubscreenManager::LoadState: Current scene does not contain subscreen 'hall_cellar'!"},
        {kHoSubscreen, "hall_attic", false,
         L"SubscreenManager::LoadState: Current scene does not contain subscreen (parent) 'hall_attic'!"},
        {"inv_gone", "", true, L"SubscreenManager::LoadState: Current scene does not contain subscreen 'inv_gone'!"},
        {"inv_box", "inv_letter", true,
         L"SubscreenManager::LoadState: Subscreen 'inv_letter' is not the parent of subscreen 'inv_box'!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        DestroyGameLogic();
        QuestEngine::SubscreenManagerState& state =
            c.inventory ? *Record().GetSubscreenStateB() : *Record().GetSubscreenStateA();
        state.currentName = c.current;
        state.parentName = c.parent;
        GameLogic& logic = MakeGameLogic(kHoPlace);
        // At least four passes: the load still runs to the end.
        EXPECT_GE(LoadToEnd(), 4);
        EXPECT_EQ(logic.GetSubscreens()->current, nullptr);
        EXPECT_EQ(logic.GetInventorySubscreens()->current, nullptr);
        // Every location subscreen stays closed, not only the current one.
        for (const auto& subscreen : logic.GetSubscreens()->subscreens) EXPECT_FALSE(subscreen->opened);
        EXPECT_FALSE(Logged(c.logged).empty());
        DestroyGameLogic();
        // The state is reset after destroying so the next case starts with nothing stored.
        state = QuestEngine::SubscreenManagerState();
    }
}

TEST_F(GameLogicLoad, ADamagedCameraOrVideoStateIsLoggedAndSkipped) {
    struct Case {
        const char* what;
        std::string bytes;
        bool folder;
    };
    // Damaged contents for each state file, an empty video state file, and a folder in place of
    // either file.
    const std::vector<Case> cases{
        {"Camera animation state", std::string("\x01", 1), false},
        {"Camera animation state",
         std::string("\x00\x05\x00"
                     "ab",
                     5),
         false},
        {"Full-screen video state", std::string("\x01\x00\x07\x00\x00", 5), false},
        {"Full-screen video state", std::string(), false},
        {"Camera animation state", std::string(), true},
        {"Full-screen video state", std::string(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " of " + std::to_string(c.bytes.size()) + " bytes");
        GameLogic& logic = MakeGameLogic(kAdventurePlace);
        // The case's label picks which state file is written.
        const bool camera = std::string(c.what).starts_with("Camera");
        const std::filesystem::path path(camera ? logic.GetCameraAnimationFilePath() : logic.GetVideoStateFilePath());
        // The level folder may not exist before the first load, so its folders are created first.
        std::filesystem::create_directories(path.parent_path());
        if (c.folder) {
            std::filesystem::create_directory(path);
        } else {
            std::ofstream(path, std::ios::binary) << c.bytes;
        }
        // Counted before the load so messages from earlier cases do not count.
        const std::size_t before = Logged(TestSupport::W(c.what)).size();
        EXPECT_GE(LoadToEnd(), 4);
        EXPECT_TRUE(logic.IsLoaded());
        const std::size_t logged = Logged(TestSupport::W(c.what)).size() - before;
        if (c.folder)
            EXPECT_EQ(logged, 0u) << "a folder is no state file";
        else
            EXPECT_GT(logged, 0u);
        // A rejected file creates neither a camera model nor a video player.
        EXPECT_EQ(logic.GetCameraAnimation()->model, nullptr);
        EXPECT_EQ(m_hud->GetVideo()->player, nullptr);
        // Deleting the game logic writes both files anew.
        const std::filesystem::path other(camera ? logic.GetVideoStateFilePath() : logic.GetCameraAnimationFilePath());
        DestroyGameLogic();
        std::filesystem::remove_all(path);
        std::filesystem::remove_all(other);
    }
}

TEST_F(GameLogicLoad, TheStateFilesLieInTheLevelFolderOfTheActiveRecord) {
    GameLogic& logic = MakeGameLogic(kAdventurePlace);
    // Both file names carry the yard's place.
    EXPECT_EQ(logic.GetCameraAnimationFilePath(), Record().GetFilePath(L"yard_animation.caf"));
    EXPECT_EQ(logic.GetVideoStateFilePath(), Record().GetFilePath(L"full_screen_video_state_yard.fvs"));
    EXPECT_EQ(Record().GetName(), L"se");
}

TEST_F(GameLogicLoad, TheScenesDrawThroughTheGameLogicsCameraWhichGoesWithIt) {
    GameLogic& logic = MakeLoadedGameLogic(kHoPlace);
    const Halvorn::Camera* camera = logic.GetLocationPlayer()->GetLayers().GetCamera();
    ASSERT_NE(camera, nullptr);
    for (const auto& player : logic.GetPlayersGroup()->GetPlayers())
        EXPECT_EQ(player->GetLayers().GetCamera(), camera) << player->GetName();
    EXPECT_EQ(LayerOf(*logic.GetLocationPlayer(), "door").GetWindow()->camera, camera);
    // An orthographic camera with near plane 1500 and far plane -1500.
    EXPECT_EQ(camera->nearPlane, 1500.0f);
    EXPECT_EQ(camera->farPlane, -1500.0f);
    EXPECT_TRUE(camera->orthographic);

    // Finds the camera among the manager's cameras by pointer only, so the check after destroying
    // never dereferences it.
    const auto listed = [](const Halvorn::Camera* wanted) {
        for (const auto& made : Halvorn::CameraManager::Instance()->cameras)
            if (made.get() == wanted) return true;
        return false;
    };
    EXPECT_TRUE(listed(camera)) << "the camera manager keeps it up to date";
    // Destroying the game logic removes its camera from the manager.
    DestroyGameLogic();
    EXPECT_FALSE(listed(camera));
}

TEST_F(GameLogicLoad, ANameThatCouldLeaveTheLevelFolderIsRefusedBeforeAnyFileIsWritten) {
    struct Case {
        const char* place;
        const char* subscreen;
        const char* inventorySubscreen;
        const wchar_t* text;
    };
    // Traced: a parent step, a backslash, an empty place, and ".." inside a subscreen and an
    // inventory subscreen name.
    const Case cases[] = {
        {"../x", nullptr, nullptr, L"Place '../x' cannot name a file"},
        {"a\\b", nullptr, nullptr, L"Place 'a\\b' cannot name a file"},
        {"", nullptr, nullptr, L"Place '' cannot name a file"},
        {nullptr, "up..stairs", nullptr, L"Subscreen 'up..stairs' cannot name a file"},
        {nullptr, nullptr, "inv..x", L"Inventory subscreen 'inv..x' cannot name a file"},
    };
    // Copies so every case starts from the unmodified level list and inventory list.
    const XmlElement levels = m_levelList;
    const XmlElement inventory = InventorySubscreens();
    for (const Case& c : cases) {
        SCOPED_TRACE(Halvorn::ToNarrow(c.text));
        // A game logic whose construction failed leaves a HUD that never loaded: the next starts anew.
        m_hud.reset();
        m_levelList = levels;
        InventorySubscreens() = inventory;
        XmlElement& hall = Location(kHoPlace);
        // Adds a subscreen entry to the hall with the odd name.
        if (c.subscreen) Subscreens(kHoPlace).children.push_back(SceneEntry(c.subscreen, kHoSubscreen, "x.xml"));
        if (c.inventorySubscreen)
            InventorySubscreens().children.push_back(SceneEntry(c.inventorySubscreen, "inv_box", "inv_box.xml"));
        // Replaces the hall's first attribute, which the expected text shows is read as its place.
        if (c.place) hall.attributes.front().second = c.place;
        WriteGame();
        // Snapshot of the save folder; after the failure it must hold the same files.
        const std::set<std::string> before = FilesUnder(m_save.Path());
        // Runs the body and returns the text of the FatalError it throws.
        const std::wstring text = TestSupport::ThrownText<Halvorn::FatalError>([&] {
            if (c.place) {
                // The level list holds the odd place; the handler finds the location by its index.
                m_levels->FindLevelByPlace(c.place);
                MakeGameLogic(c.place);
            } else {
                MakeGameLogic(kHoPlace);
            }
            LoadToEnd();
        });
        EXPECT_NE(text.find(c.text), std::wstring::npos) << Halvorn::ToNarrow(text);
        // The same files as before: the refusal came before anything was written.
        EXPECT_EQ(FilesUnder(m_save.Path()), before);
        DestroyGameLogic();
    }
}

}  // namespace
}  // namespace GameLogicTest
