// The current scene, subscreens and inventory subscreens, walking to places, the diary, map and
// collection-piece windows of the panel and the triangle puzzle, played over the fixture's game.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/logic/HoTrianglePuzzle.h"
#include "game/logic/HoTrianglePuzzleFirefly.h"
#include "game/logic/HoTrianglePuzzleWingLight.h"
#include "game/logic/InventorySubscreenManager.h"
#include "game/ui/HUDDiary.h"
#include "game/ui/HUDMap.h"
#include "game/ui/Inventory.h"
#include "questengine/hidden_objects/GroupManager.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/profile/ProfileHOGLevel.h"
#include "questengine/subscreens/SubscreenManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "tests/game/logic/OpenScreenFixture.h"
#include "tests/support/TestStrings.h"
#include "tests/support/XmlFiles.h"

namespace GameLogicTest {
namespace {

using TheGame::HoTrianglePuzzle::Puzzle;

// Shortcuts to the two subscreen managers and the inventory bar of the loaded game logic.
class Places : public OpenScreenFixture {
protected:
    QuestEngine::SubscreenManager& SubscreenManager() const { return *m_logic->GetSubscreens(); }
    TheGame::InventorySubscreenManager& InventoryManager() const { return *m_logic->GetInventorySubscreens(); }
    TheGame::Inventory& Bar() const { return *m_hud->GetInventory(); }
    // The bar reports a click on an interactive item in the frame that follows.
    void ClickInteractiveItem(const std::string& item) {
        Bar().interactiveClick = item;
        PlayFrame();
    }
    // Dereferences the found subscreen without a check, so the name must exist in the location.
    bool TakesMouse(const std::string& subscreen) const {
        return SubscreenManager().FindSubscreen(subscreen)->player->GetLayers().mouseInputEnabled;
    }
};

TEST_F(Places, TheCurrentSceneIsTheInventorySubscreenBeforeTheSubscreenBeforeTheLocation) {
    // The box of the yard lies inside its shed.
    XmlElement& tree = Subscreens(kAdventurePlace);
    // Nests the third entry, the box, under the first, the shed; pop_back removes the original
    // only while it is the last entry.
    tree.children[0].children.push_back(tree.children[2]);
    tree.children.pop_back();
    TheGame::GameLogic& logic = MakeLoadedGameLogic(kAdventurePlace);
    // One frame so the current-scene variable is written.
    PlayFrame();
    EXPECT_EQ(logic.GetCurrentSceneName(), kAdventurePlace);
    EXPECT_EQ(logic.GetCurrentScenePlayer(), logic.GetLocationPlayer());
    EXPECT_EQ(Get("_current_scene"), kAdventurePlace);

    // A subscreen opens in one frame and is current from the next.
    Set("_open_subscreen", "yard_shed");
    // Two frames: the subscreen opens in the first and is current in the second.
    PlayFrames(2);
    EXPECT_EQ(Get("_open_subscreen"), "");
    EXPECT_EQ(logic.GetCurrentSceneName(), "yard_shed");
    EXPECT_EQ(logic.GetCurrentScenePlayer(), SubscreenManager().FindSubscreen("yard_shed")->player);
    EXPECT_FALSE(logic.GetLocationPlayer()->GetLayers().mouseInputEnabled);
    EXPECT_EQ(Get("_current_scene"), "yard_shed");

    Set("_open_subscreen", "yard_box");
    PlayFrames(2);
    EXPECT_EQ(logic.GetCurrentSceneName(), "yard_box");
    EXPECT_FALSE(TakesMouse("yard_shed")) << "the parent of the current subscreen";
    EXPECT_FALSE(logic.GetLocationPlayer()->GetLayers().mouseInputEnabled);

    // An inventory subscreen closes the location's subscreens and wins over one opened after it.
    ClickInteractiveItem("letter");
    EXPECT_EQ(Get("_interactive_subscreen_opened"), "iss_letter");
    EXPECT_EQ(SubscreenManager().current, nullptr);
    // A subscreen opened while the inventory subscreen is open does open, but the inventory
    // subscreen stays current.
    Set("_open_subscreen", "yard_well");
    PlayFrames(2);
    EXPECT_EQ(SubscreenManager().current->name, "yard_well");
    EXPECT_EQ(logic.GetCurrentSceneName(), "iss_letter");
    EXPECT_EQ(logic.GetCurrentScenePlayer(), InventoryManager().FindSubscreen("iss_letter")->player);
    EXPECT_EQ(Get("_current_scene"), "iss_letter");

    // Its scripts close it: the subscreen is current again, then the location.
    Set("close_inventory_sub", "1");
    PlayFrames(2);
    EXPECT_EQ(Get("_interactive_subscreen_opened"), "");
    EXPECT_EQ(logic.GetCurrentSceneName(), "yard_well");
    Set("_close_subscreen", "yard_well");
    PlayFrames(2);
    EXPECT_EQ(Get("_close_subscreen"), "");
    EXPECT_EQ(logic.GetCurrentSceneName(), kAdventurePlace);
    EXPECT_TRUE(logic.GetLocationPlayer()->GetLayers().mouseInputEnabled);
    EXPECT_EQ(Get("_current_scene"), kAdventurePlace);
}

TEST_F(Places, APressOnASubscreenLayerWinsOverTheRequestedOne) {
    // The door spans 240 to 280 across and 130 to 170 down, so the point (260, 150) is inside it.
    Scene(LocationScene(kAdventurePlace))
        .layers.push_back(Box("shed_door", "240 130", "40 40", {{"subscreen", "yard_shed"}}));
    MakeLoadedGameLogic(kAdventurePlace);
    PointAt(260, 150);
    // Two frames so the pointer position is registered before the press.
    PlayFrames(2);
    Set("_open_subscreen", "yard_well");
    // The press frame: the layer's subscreen opens instead of the requested one, and the request
    // is cleared.
    PlayFrame(true);
    ASSERT_NE(SubscreenManager().current, nullptr);
    EXPECT_EQ(SubscreenManager().current->name, "yard_shed");
    EXPECT_FALSE(SubscreenManager().FindSubscreen("yard_well")->opened);
    EXPECT_EQ(Get("_open_subscreen"), "");
    PlayFrame();
    EXPECT_EQ(SubscreenManager().current->name, "yard_shed") << "the request was emptied with the press";
}

TEST_F(Places, ClosingASubscreenTheLocationLacksIsFatal) {
    MakeLoadedGameLogic(kAdventurePlace);
    Set("_close_subscreen", "yard_barn");
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { PlayFrame(); }),
              L"CloseSubscreen: Cannot find subscreen 'yard_barn'!");
}

TEST_F(Places, AnInventoryItemOpensItsSubscreenOrQueuesItBehindTheOpenOne) {
    MakeLoadedGameLogic(kAdventurePlace);
    // Only the box is in the bar; the two frames settle it and taking the notes empties them.
    Bar().AddItem("box");
    PlayFrames(2);
    TakeLevelNotes();

    // Either refusal leaves everything closed.
    for (const char* refusal : {"_disable_open_inventory_subscreen", "_disable_open_iss_letter"}) {
        SCOPED_TRACE(refusal);
        Set(refusal, "1");
        ClickInteractiveItem("letter");
        EXPECT_EQ(InventoryManager().current, nullptr);
        EXPECT_EQ(Get("_interactive_subscreen_opened"), "");
        Set(refusal, "");
    }

    // A location subscreen opens first, so the letter's opening shows it being closed.
    Set("_open_subscreen", "yard_shed");
    PlayFrame();
    ClickInteractiveItem("letter");
    EXPECT_FALSE(SubscreenManager().FindSubscreen("yard_shed")->opened);
    ASSERT_NE(InventoryManager().current, nullptr);
    EXPECT_EQ(InventoryManager().current->name, "iss_letter");
    // "open 0 0": the letter is not in the bar, so it has no bar position to open at.
    EXPECT_EQ(TakeLevelNotes(), std::vector<std::string>{"open 0 0"}) << "the letter is not in the bar";

    // The box's subscreen waits for the letter's, which is asked to close.
    const Halvorn::Vector2 box = Bar().GetItemCentre("box");
    ClickInteractiveItem("box");
    EXPECT_EQ(InventoryManager().current->name, "iss_letter");
    ASSERT_NE(InventoryManager().pending, nullptr);
    EXPECT_EQ(InventoryManager().pending->name, "iss_box");
    EXPECT_EQ(TakeLevelNotes(), std::vector<std::string>{"close"});
    EXPECT_EQ(m_logic->GetCurrentSceneName(), "iss_letter");

    // Clicking the already open subscreen's item again writes no note.
    ClickInteractiveItem("letter");
    EXPECT_EQ(TakeLevelNotes(), std::vector<std::string>{}) << "the open one again: nothing happens";

    Set("close_inventory_sub", "1");
    PlayFrames(2);
    EXPECT_EQ(InventoryManager().current->name, "iss_box");
    EXPECT_EQ(m_logic->GetCurrentSceneName(), "iss_box");
    // It opens where the letter's did: the position of a queued subscreen does not change.
    EXPECT_EQ(TakeLevelNotes(), std::vector<std::string>{"open 0 0"});

    // Opened at once, it takes the item's place in the bar.
    Set("close_inventory_sub", "1");
    PlayFrames(2);
    ClickInteractiveItem("box");
    // Opened with nothing queued, it opens at the box's centre, rounded to whole numbers.
    EXPECT_EQ(TakeLevelNotes(), (std::vector<std::string>{"open " + std::to_string(std::lround(box.x)) + " " +
                                                          std::to_string(std::lround(box.y))}));
}

// The subscreen name is "iss_" plus the item, and no such entry exists for the coin.
TEST_F(Places, AnInventorySubscreenMissingFromItsListIsFatal) {
    MakeLoadedGameLogic(kAdventurePlace);
    Bar().interactiveClick = "coin";
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { PlayFrame(); }),
              L"Cannot open subscreen 'iss_coin'. Subscreen does not exist in levels.xml!");
}

TEST_F(Places, WalkingToAPlaceFinishesTheGameLogicForTheNextOne) {
    struct Case {
        const char* from;
        const char* to;
        std::uint32_t location;
    };
    // Location is the index the record stores: the hall is 0 and the yard is 1.
    for (const Case& c : {Case{kAdventurePlace, kAdventurePlace, 1}, Case{kAdventurePlace, kHoPlace, 0}}) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        TheGame::GameLogic& logic = MakeLoadedGameLogic(c.from);
        PlayFrame();
        TakeStartedSounds();
        // A leave sound, an active alternative mini game and a subscreen request are all set in
        // the same frame as the walk.
        Set("_play_leave_scene_sound", "sounds/ui/book_close");
        Set("_ho_alternative_minigame_active", "1");
        Set("_open_subscreen", "yard_shed");
        Set("_go_to_place", c.to);
        PlayFrame();
        // The walk finishes the game logic in that frame without completing the game.
        EXPECT_EQ(logic.pauseState, TheGame::GameLogic::kFinished);
        EXPECT_FALSE(logic.IsGameCompleted());
        EXPECT_EQ(m_profile->GetCurrentLevel().locationSecond, static_cast<std::int32_t>(c.location));
        EXPECT_EQ(Get("_go_to_place"), "");
        EXPECT_EQ(Get("_ho_alternative_minigame_active"), "");
        EXPECT_EQ(SubscreenManager().current, nullptr) << "the subscreen opened in that frame is closed again";
        EXPECT_EQ(TakeStartedSounds(), std::vector<std::string>{"data\\audio\\close.wav"});
        DestroyGameLogic();
    }
}

TEST_F(Places, AnUnknownPlaceIsLoggedAndPlayGoesOn) {
    TheGame::GameLogic& logic = MakeLoadedGameLogic(kAdventurePlace);
    Set("_open_subscreen", "yard_shed");
    PlayFrame();
    Set("_go_to_place", "attic");
    PlayFrame();
    EXPECT_EQ(logic.pauseState, TheGame::GameLogic::kRunning);
    // Logged exactly once, and the walk request is cleared.
    EXPECT_EQ(Logged(L"Can't find level by place name 'attic'!").size(), 1u);
    EXPECT_EQ(Get("_go_to_place"), "");
    EXPECT_EQ(m_profile->GetCurrentLevel().locationSecond, 1);
    EXPECT_TRUE(SubscreenManager().FindSubscreen("yard_shed")->opened)
        << "nothing changes for a walk that goes nowhere";
    // Three more frames show the game logic keeps running.
    PlayFrames(3);
    EXPECT_EQ(logic.pauseState, TheGame::GameLogic::kRunning);
}

TEST_F(Places, TheMapWalksToTheEntryItNames) {
    TheGame::GameLogic& logic = MakeLoadedGameLogic(kHoPlace);
    TheGame::HUDMap& map = *m_hud->GetMap();
    // The map's entries: "house", "yard" and "mill"; only a whole number of one of them walks.
    for (const char* value : {"0", "4", "99", "-1", "2.0", "two", " 2"}) {
        SCOPED_TRACE(value);
        Set("_map_go_to_place", value);
        PlayFrames(3);
        EXPECT_EQ(logic.pauseState, TheGame::GameLogic::kRunning);
        EXPECT_EQ(Get("_map_go_to_place"), value) << "stays as the scripts wrote it";
        EXPECT_EQ(Logged(L"Map: '" + TestSupport::W(value) + L"' names no map entry").size(), 1u);
    }
    // The map is opened before the valid request.
    Set("_click_on_map", "1");
    PlayFrame();
    ASSERT_TRUE(map.IsOpen());
    Set("_map_go_to_place", "2");
    PlayFrame();
    EXPECT_EQ(logic.pauseState, TheGame::GameLogic::kFinished);
    // "2" names the second entry, the yard, which the record stores as location 1.
    EXPECT_EQ(m_profile->GetCurrentLevel().locationSecond, 1);
    EXPECT_EQ(Get("_map_go_to_place"), "");
    EXPECT_FALSE(map.IsOpen());
}

TEST_F(Places, TheDiaryButtonOpensAndClosesTheDiaryAndTheMapGivesWay) {
    TheGame::GameLogic& logic = MakeLoadedGameLogic(kAdventurePlace);
    TheGame::HUDDiary& diary = *m_hud->GetDiary();
    TheGame::HUDMap& map = *m_hud->GetMap();
    PlayFrame();
    TakeStartedSounds();

    // The same variable opens the diary and, set again, closes it.
    Set("_ui_open_diary", "1");
    PlayFrame();
    EXPECT_TRUE(diary.IsOpen());
    EXPECT_EQ(TakeStartedSounds(), std::vector<std::string>{"data\\audio\\open.wav"});
    Set("_ui_open_diary", "1");
    PlayFrame();
    EXPECT_FALSE(diary.IsOpen());
    EXPECT_EQ(TakeStartedSounds(), std::vector<std::string>{"data\\audio\\close.wav"});

    // The map button opens the map unless the scene is locked.
    Set("_lock_scene", "1");
    Set("_click_on_map", "1");
    PlayFrame();
    EXPECT_FALSE(map.IsOpen());
    Set("_lock_scene", "");
    Set("_click_on_map", "1");
    PlayFrame();
    EXPECT_TRUE(map.IsOpen());

    // The diary opens over it and the map closes in the same frame.
    Set("_ui_open_diary", "1");
    PlayFrame();
    EXPECT_TRUE(diary.IsOpen());
    EXPECT_FALSE(map.IsOpen());
    // The map's closing is also written to the map state variable.
    EXPECT_EQ(Get("_map_state"), "closed");
    (void)logic;
}

TEST_F(Places, ACollectionPieceFliesAndThenAnnouncesItsIndex) {
    Scene(LocationScene(kAdventurePlace)).layers.push_back(Box("piece", "250 140", "20 20"));
    TheGame::GameLogic& logic = MakeLoadedGameLogic(kAdventurePlace);
    // The index and the layer name are set together; the layer name is cleared in the first frame.
    Set("_collect_collection_piece_index", "7");
    Set("_collect_collection_piece_layer_name", "piece");
    PlayFrame();
    EXPECT_EQ(Get("_collect_collection_piece_layer_name"), "");
    SceneTools::SceneLayer* piece = logic.GetLocationPlayer()->GetLayer("piece");
    ASSERT_NE(piece, nullptr);
    const Halvorn::Vector2 start = piece->GetWindow()->GetAbsolutePosition();
    // After 20 frames the piece is still flying and nothing is announced; after 60 more the index
    // is announced and cleared.
    PlayFrames(20);
    EXPECT_NE(piece->GetWindow()->GetAbsolutePosition().x, start.x) << "on its way";
    EXPECT_EQ(Get("_collection_new_piece_found"), "");
    PlayFrames(60);
    EXPECT_EQ(Get("_collection_new_piece_found"), "7");
    EXPECT_EQ(Get("_collect_collection_piece_index"), "");

    // A layer name that the scene lacks is fatal.
    Set("_collect_collection_piece_layer_name", "lost_piece");
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { PlayFrame(); }),
              L"Collecting collection piece: Cannot find layer lost_piece");
}

// The triangle puzzle over the hall, whose first stage is three single-item groups here.
class TrianglePuzzleInTheHall : public Places {
protected:
    void SetUp() override {
        Places::SetUp();
        // The first stage becomes three single-item groups, which gives six puzzle pieces.
        AddFile("data\\scenes\\hall\\items_0.xml",
                TestSupport::BuildXml(
                    XmlElement{"items",
                               {},
                               {XmlElement{"vase", {{"group", "vase"}, {"layer_full_name", "objects/vase"}}, {}},
                                XmlElement{"cup", {{"group", "cup"}, {"layer_full_name", "objects/cup"}}, {}},
                                XmlElement{"plate", {{"group", "plate"}, {"layer_full_name", "objects/plate"}}, {}}}}));
        GameScene& hall = Scene(LocationScene(kHoPlace));
        // The collect animation fades an item's alpha from 1 to 0 over half a second.
        hall.animations = {
            XmlElement{"collect_item_ho_1", {}, {XmlElement{"fade", {{"alpha", "1 0"}, {"time", "0.5"}}, {}}}}};
        hall.script = "function ON_ITEM_ANIMATION_COMPLETE(scene, item) note(scene, 'complete ' .. item) end\n";
        AddShader(TheGame::HoTrianglePuzzle::WingLight::kShaderName, SpriteTest::Page::Green, 2);
        AddShader(TheGame::HoTrianglePuzzle::Firefly::kShaderName, SpriteTest::Page::Green, 5);
        // The board scene's layers, written as the puzzle's scene file.
        const std::vector<XmlElement> board{Box("noctrel", "0 0", "320 240"), Box("parent_lights", "0 0", "10 10"),
                                            Box("parent_fireflies", "20 10", "100 50"),
                                            Box("button_instruction", "0 200", "20 20", {{"type", "button"}}),
                                            Box("close_button", "290 200", "20 20", {{"type", "button"}})};
        AddFile(Puzzle::kSceneFile,
                TestSupport::BuildXml(XmlElement{
                    "ho_triangle_puzzle", {}, {XmlElement{"layers", {}, board}, XmlElement{"maps", {}, {}}}}));
    }

    // Frames until the puzzle has credited a pair (the test fails after 200).
    void PlayUntilCredited(const QuestEngine::GroupManager& stage) {
        // Stops as soon as the remaining item count drops, or after 200 frames, where the
        // assertion fails.
        const std::uint32_t before = stage.GetRemainingItemCount();
        for (int i = 0; i < 200 && stage.GetRemainingItemCount() == before; ++i) PlayFrame();
        ASSERT_LT(stage.GetRemainingItemCount(), before);
    }
    // Names of every found item in the stage, in group order.
    std::vector<std::string> FoundItems(const QuestEngine::GroupManager& stage) const {
        std::vector<std::string> found;
        for (const auto& group : stage.groups)
            for (const auto& item : group->items)
                if (item->found) found.push_back(item->name);
        return found;
    }
};

TEST_F(TrianglePuzzleInTheHall, AShownPairCollectsAnItemAndAFinishedPuzzleIsSaved) {
    TheGame::GameLogic& logic = MakeLoadedGameLogic(kHoPlace);
    const QuestEngine::GroupManager& stage = *logic.GetGroupManagers()[0];
    PlayFrame();
    EXPECT_EQ(logic.GetAlternativeMinigame(), nullptr);
    Set("_ho_alternative_minigame_active", "1");
    PlayFrame();
    ASSERT_NE(logic.GetAlternativeMinigame(), nullptr);
    EXPECT_EQ(Get(Puzzle::kPiecesVariable), "6") << "three groups left, two pieces each";
    TakeLevelNotes();

    // The board's rules count two pieces picked.
    Set(Puzzle::kCounterVariable, "2");
    PlayUntilCredited(stage);
    const std::vector<std::string> found = FoundItems(stage);
    ASSERT_EQ(found.size(), 1u);
    const std::string item = found[0];
    EXPECT_EQ(TakeLevelNotes(), std::vector<std::string>{"complete " + item});
    // The credited item's collected mark uses its layer path.
    EXPECT_EQ(Get("_collected-hall-objects/" + item), "1");
    EXPECT_NE(Get("_ho_item_position_" + item), "");
    const Halvorn::GUIWindow* layer = logic.GetLocationPlayer()->GetLayer("objects/" + item)->GetWindow();
    PlayFrames(10);
    EXPECT_LT(layer->alpha, 1.0f) << "the item plays \"collect_item_ho_1\"";
    EXPECT_NE(logic.GetAlternativeMinigame(), nullptr);

    // The board completes with a last pair; the puzzle fades out, is saved and leaves.
    Set(Puzzle::kCompleteVariable, "1");
    Set(Puzzle::kCounterVariable, "2");
    for (int i = 0; i < 200 && logic.GetAlternativeMinigame(); ++i) PlayFrame();
    EXPECT_EQ(logic.GetAlternativeMinigame(), nullptr);
    EXPECT_EQ(Get(Puzzle::kActiveVariable), "");
    // Items remain in the stage although the puzzle ended.
    EXPECT_GT(stage.GetRemainingItemCount(), 0u);
    ASSERT_TRUE(m_profile->Save());
    // The finished puzzle's state is written into the level folder on save.
    const std::filesystem::path saved(m_profile->GetCurrentLevel().GetFilePath(L"ho_alternative_state_hall.hst"));
    EXPECT_TRUE(std::filesystem::is_regular_file(saved));
}

TEST_F(TrianglePuzzleInTheHall, WithoutItsBoardTheLocationIsPlayedWithoutThePuzzle) {
    // Removing the board file makes the puzzle unavailable.
    m_files.erase(Puzzle::kSceneFile);
    TheGame::GameLogic& logic = MakeLoadedGameLogic(kHoPlace);
    PlayFrame();
    Set("_ho_alternative_minigame_active", "1");
    PlayFrame();
    EXPECT_EQ(logic.GetAlternativeMinigame(), nullptr);
    EXPECT_EQ(Get("_ho_alternative_minigame_active"), "");
    EXPECT_EQ(Logged(L"HoTrianglePuzzle: Can't find 'data\\ho_triangle_puzzle\\ho_triangle_puzzle.xml'; the location "
                     L"'hall' is played without the puzzle")
                  .size(),
              1u);
    PlayFrame();
    // The failure is logged once and not retried on later frames.
    EXPECT_EQ(Logged(L"played without the puzzle").size(), 1u) << "not tried again";
}

TEST_F(TrianglePuzzleInTheHall, AStageWithNothingLeftEndsThePuzzle) {
    TheGame::GameLogic& logic = MakeLoadedGameLogic(kHoPlace);
    Set("_ho_alternative_minigame_active", "1");
    PlayFrame();
    ASSERT_NE(logic.GetAlternativeMinigame(), nullptr);
    // Every item of the first stage is marked found directly, bypassing the puzzle.
    for (const auto& group : logic.GetGroupManagers()[0]->groups)
        for (const auto& item : group->items) item->found = true;
    PlayFrame();
    EXPECT_EQ(logic.GetAlternativeMinigame(), nullptr);
    EXPECT_EQ(Get(Puzzle::kActiveVariable), "");
    PlayFrame();
    EXPECT_EQ(logic.GetAlternativeMinigame(), nullptr) << "not made again";
}

}  // namespace
}  // namespace GameLogicTest
