// Presses in the fixture's hall, found hidden objects, the close of the hall's stages and the frame's
// own steps, played frame by frame over the fixture's game.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/particles/ParticleSystemManager.h"
#include "game/ui/CommentBox.h"
#include "game/ui/GiveItemPopUpWindow.h"
#include "game/ui/GroupTitleBase.h"
#include "game/ui/GroupsDisplayList.h"
#include "game/ui/HUDDiary.h"
#include "game/ui/HUDMap.h"
#include "game/ui/HoItemFly.h"
#include "game/ui/Inventory.h"
#include "game/ui/UI.h"
#include "questengine/achievements/AchievementManager.h"
#include "questengine/clicks/RapidClickManager.h"
#include "questengine/hidden_objects/GroupManager.h"
#include "questengine/hidden_objects/ProfileScene.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/profile/ProfileHOGLevel.h"
#include "questengine/quests/QuestGraph.h"
#include "questengine/quests/QuestItem.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayersGroup.h"
#include "scenetools/sounds/SceneSoundManager.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/game/logic/GameLogicFixture.h"
#include "tests/support/ParticleSystemFiles.h"
#include "tests/support/TestStrings.h"
#include "tests/support/XmlFiles.h"

namespace GameLogicTest {
namespace {

using Strings = std::vector<std::string>;
using TestSupport::Text;

// The file names the fixture's audio.xml gives to ho_good_click, ho_bad_click, rapid_click_penalty
// and door in SetUp; TakeStartedSounds returns these paths, so the tests compare against them.
constexpr const char* kGoodClick = "data\\audio\\good.wav";
constexpr const char* kBadClick = "data\\audio\\bad.wav";
constexpr const char* kPenaltySound = "data\\audio\\penalty.wav";
constexpr const char* kDoorSound = "data\\audio\\door.wav";
// Path of the edit box's text layer inside the pet-name window that DescribeHall builds in the
// hall.
constexpr const char* kPetNameLayer = "window_input_grumkin_name/controls/edit_box/text";

// GUI points over the hall's layers (the screen is 320 x 240, y up).
struct Point {
    int x;
    int y;
};
// Each point is the middle of a layer from DescribeHall; the vase lies at the objects box (220,
// 80) plus its own offset (10, 10), so it spans 230 to 250 by 90 to 110 and its middle is 240,
// 100; the cup is 30 further right, and the key is 40 higher.
constexpr Point kVase{240, 100};
constexpr Point kCup{270, 100};
constexpr Point kKey{240, 140};
constexpr Point kNothing{150, 150};  // the background alone
// The room's door, the exit, the close button's selection and the cover's noctrel sit in one row
// of 20 x 20 boxes from x 100 to 210 at y 170 to 190.
constexpr Point kRoomDoor{110, 180};
constexpr Point kExit{140, 180};
constexpr Point kCloseButton{170, 180};
constexpr Point kNoctrel{200, 180};
// The 18 x 18 boxes at y 200 to 218: hush and pointer have no_rapid_clicks, pointer shows the
// finger cursor, and sign shows the look cursor.
constexpr Point kHush{109, 209};
constexpr Point kPointer{139, 209};
constexpr Point kSign{169, 209};
// The 40 x 40 "door" at 260, 170 that accepts the key, not the room's door.
constexpr Point kQuestDoor{280, 190};

// The hall's script: it answers a close request of the list unless "answer" is "no", locks the
// scene on request once it has run, and notes the press on the room's door.
constexpr const char* kHallScript =
    "function update(s)\n"
    "  if s:get_var('_ho_list_close_request_sent_hall') == '1' and s:get_var('answer') ~= 'no' then\n"
    "    s:set_var('_can_close_ho_list_on_hall', s:get_var('_request_close_ho_list_hall'))\n"
    "  end\n"
    "  if s:get_var('lock_next') == '1' then s:set_var('lock_next', '') s:set_var('_lock_scene', '1') end\n"
    "end\n"
    "function ON_CLICK_room___door(s) note(s, 'door') end\n";

// Builds one entry of an items file; its layer is "objects/<name>", which matches the children
// that DescribeHall puts in the hall's "objects" box.
XmlElement Item(const std::string& name, const std::string& group) {
    return XmlElement{name, {{"group", group}, {"layer_full_name", "objects/" + name}}, {}};
}

// Sets up the HUD, audio, panel and hall on top of GameLogicFixture, then plays the game through
// Start and single frames.
class GameLogicPlay : public GameLogicFixture {
protected:
    void SetUp() override {
        // The base SetUp runs Describe first, so everything below replaces or adds to the
        // fixture's default hall.
        GameLogicFixture::SetUp();
        // The default imp name "imp" is what the pet-name test expects when nothing is typed.
        std::vector<XmlElement> gameplay{Text("extras_puzzle", "", {Text("default_imp_name", "imp")})};
        // The rapid-click comment text is added only when m_rapidClickTexts is set;
        // GameLogicPlayWithoutComments clears the flag so that the comment box stays empty.
        if (m_rapidClickTexts)
            gameplay.push_back(Text("comments", "", {Text("rapid_clicks", "", {Text("calm", "slow down")})}));
        std::vector<XmlElement> texts = HudTexts();
        texts.push_back(Text("gameplay", "", gameplay));
        Texts(texts);
        // audio.xml is written before the sound library is created and loaded, and it maps the
        // four sound names to the files behind kGoodClick and the other constants.
        WriteData("data\\audio\\audio.xml",
                  "<audio><sounds><ho_good_click file_name='good.wav'/><ho_bad_click file_name='bad.wav'/>"
                  "<rapid_click_penalty file_name='penalty.wav'/><door file_name='door.wav'/></sounds></audio>");
        m_sounds = std::make_unique<GameTools::SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);
        m_sounds->Load();
        WritePanel();
        DescribeHall(false);
        // The item flights' trail particle system is registered with the keeper under HoItemFly's
        // trail name.
        WriteData("data\\trail.psf", TestSupport::BuildParticleSystemFile({}));
        Keeper().AddParticleSystem(TheGame::HoItemFly::kTrailName,
                                   Halvorn::ParticleSystemManager::LoadParticleSystem("data\\trail.psf", false));
    }

    // The panel, its layers out of the way of the presses.
    void WritePanel() {
        // There are five bonus slots, bonus_0 to bonus_4, each with a "points" child, all 1 x 1 at
        // the origin so they lie far from every press point.
        std::vector<XmlElement> bonus;
        for (int i = 0; i < 5; ++i)
            bonus.push_back(Box("bonus_" + std::to_string(i), "0 0", "1 1", {}, {Box("points", "0 0", "1 1")}));
        const XmlElement buttons = Box(
            "hint_skip_button_parent", "0 0", "1 1", {},
            {Box("hint_button_parent", "0 0", "1 1", {}, {Box("hint_button", "0 0", "1 1", {{"type", "button"}})}),
             Box("skip_button_parent", "0 0", "1 1", {}, {Box("skip_button", "0 0", "1 1", {{"type", "button"}})})});
        // The UI scene holds the bonus container, the dialog text label and the hint and skip
        // buttons, all tucked into the corner.
        WriteHudScene(TheGame::UI::kSceneFile, "ui",
                      {Box("bonus_container", "0 0", "1 1", {}, bonus),
                       Box("dialog_text_parent", "0 0", "1 1", {},
                           {Box("dialog_text_area", "0 0", "1 1", {{"type", "text_label"}, {"font", "main"}})}),
                       Box("right_part_parent", "0 0", "1 1", {}, {buttons})},
                      "");
    }

    // The hall's first stage holds the vase (group "vase") and the cup and plate (group "Dishes"),
    // its second the key, which is also an inventory item.
    void DescribeHall(bool waitForFinish) {
        // The group "Dishes" is capitalised on purpose: the paused-frame test checks that its
        // availability variable uses the lower-cased name.
        XmlElement first{"items", {}, {Item("vase", "vase"), Item("cup", "Dishes"), Item("plate", "Dishes")}};
        // The wait-for-finish mode goes on the first stage's items root; the test that needs it
        // calls DescribeHall(true) again after SetUp, which overwrites the file.
        if (waitForFinish) first.attributes.push_back({"wait_for_finish_mode", "1"});
        // AddFile replaces the bytes the base Describe stored under the same name, so the hall's
        // stages become vase/dishes and key instead of the default ones.
        AddFile("data\\scenes\\hall\\items_0.xml", TestSupport::BuildXml(first));
        AddFile("data\\scenes\\hall\\items_1.xml",
                TestSupport::BuildXml(XmlElement{"items", {}, {Item("key", "key")}}));
        // Scene returns the entry the base fixture already made, so its name stays and only its
        // layers, script and animations are replaced below.
        GameScene& hall = Scene(LocationScene(kHoPlace));
        hall.layers = {Box("background", "0 0", "320 240"),
                       Box("objects", "220 80", "100 80", {},
                           {Box("vase", "10 10", "20 20"), Box("cup", "40 10", "20 20"), Box("plate", "70 10", "20 20"),
                            Box("key", "10 50", "20 20")}),
                       Box("room", "100 170", "20 20", {}, {Box("door", "0 0", "20 20")}),
                       Box("exit", "130 170", "20 20", {{"go_to", kAdventurePlace}, {"go_to_sound", "sounds/door"}}),
                       Box("close_button", "160 170", "20 20", {}, {Box("selection", "0 0", "20 20")}),
                       Box("cover", "190 170", "20 20", {}, {Box("noctrel", "0 0", "20 20")}),
                       Box("hush", "100 200", "18 18", {{"no_rapid_clicks", "1"}}),
                       Box("pointer", "130 200", "18 18", {{"no_rapid_clicks", "1"}, {"cursor", "finger"}}),
                       Box("sign", "160 200", "18 18", {{"cursor", "look"}}),
                       Box("door", "260 170", "40 40", {{"accepts_items", "key"}}),
                       Box("window_input_grumkin_name", "70 120", "20 20", {},
                           {Box("controls", "0 0", "20 20", {},
                                {Box("edit_box", "0 0", "20 20", {},
                                     {Box("text", "0 0", "20 10", {{"type", "edit_box"}, {"font", "main"}})})})})};
        hall.script = kHallScript;
        // These animations are written into the scene only because the list is not empty;
        // WriteScene skips an empty list.
        hall.animations = {
            XmlElement{"collect_item_ho_0", {}, {XmlElement{"rotate", {{"angle", "0 1"}, {"speed", "1"}}, {}}}},
            XmlElement{"collect_item_ho_1", {}, {XmlElement{"fade", {{"alpha", "1 1"}, {"time", "0.5"}}, {}}}}};
    }

    // Creates and fully loads a game logic for the place, hides the map and diary, and settles two
    // frames. It then drains the started sounds and level notes, so each test sees only what its
    // own steps cause.
    TheGame::GameLogic& Start(const std::string& place) {
        TheGame::GameLogic& logic = MakeLoadedGameLogic(place);
        // The map and the diary scenes have no scripts to hide them while they are closed.
        for (Halvorn::GUIWindow* window :
             {m_hud->GetMap()->GetPlayer().GetRootWindow(), m_hud->GetDiary()->GetPlayer().GetRootWindow()}) {
            window->visible = false;
            window->UpdateVisible();
        }
        PlayFrames(2);
        TakeStartedSounds();
        TakeLevelNotes();
        return logic;
    }

    // The cursor over the point for a frame, so that the scenes see it, then a press there.
    void ClickAt(Point point) {
        PointAt(point.x, point.y);
        PlayFrame();
        PlayFrame(true);
    }

    // Writes straight into the current level's variables; the game logic reads them on the next
    // frame.
    void SetLevel(const std::string& name, const std::string& value) { LevelVariables().SetVariable(name, value); }

    // at() throws when there is no stage with this index.
    QuestEngine::GroupManager& Stage(std::size_t index) const { return *m_logic->GetGroupManagers().at(index); }
    // Searches the stages in order and returns the first match; it throws on an unknown name, so a
    // typo fails the test instead of dereferencing null.
    QuestEngine::Item& HoItem(const std::string& name) const {
        for (const auto& stage : m_logic->GetGroupManagers())
            if (QuestEngine::Item* item = stage->FindItem(name)) return *item;
        throw std::runtime_error("no item " + name);
    }
    // Returns null when the item's group has no shown title in that stage's list, for example
    // after it is moved to the waiting list.
    TheGame::GroupTitleBase* Entry(std::size_t stage, const std::string& item) const {
        return m_hud->GetUI()->lists.at(stage)->FindTitleOfGroup(Stage(stage).FindGroupOfItem(item));
    }
    QuestEngine::RapidClickManager& RapidClicks() const { return *m_logic->GetRapidClicks(); }

    // Collects the items through "_collect_ho_item", one a frame.
    void CollectByName(const Strings& items) {
        for (const std::string& item : items) {
            SetLevel("_collect_ho_item", item);
            PlayFrame();
        }
    }

    // Read in SetUp, so a derived fixture must set it before it calls GameLogicPlay::SetUp.
    bool m_rapidClickTexts = true;
};

TEST_F(GameLogicPlay, APressInTheHallFindsItemsCountsWrongPressesOrNothing) {
    TheGame::GameLogic& logic = Start(kHoPlace);
    // The cup is marked found directly, which does not write its collected variable (checked at
    // the end).
    HoItem("cup").found = true;
    struct Case {
        const char* what;
        Point at;
        bool flight;
        Strings sounds;
        bool missed;
        std::size_t clickTimes;  // one was there before
    };
    // Each row resets the history to one time, so 0 means the press cleared the history, 1 means
    // it was left alone, and 2 means a wrong press was added; for example, a press on nothing
    // plays the bad click, sets the miss and grows the history from 1 to 2.
    const std::vector<Case> cases{
        {"a listed item", kVase, true, {kGoodClick}, false, 0},
        {"an item found already", kCup, false, {}, false, 0},
        {"a close button's selection", kCloseButton, false, {}, false, 0},
        {"the black overlay", kNoctrel, false, {}, false, 0},
        {"nothing listed", kNothing, false, {kBadClick}, true, 2},
        {"a layer without rapid clicks", kHush, false, {}, true, 1},
        {"a layer showing another cursor", kSign, false, {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The miss and the history are reset on every row so that each row's expectations stand
        // alone.
        SetLevel("_missclicked_on-hall", "");
        RapidClicks().clickTimes = {0.0};
        const std::size_t flights = logic.GetItemFlightCount();
        ClickAt(c.at);
        EXPECT_EQ(logic.GetItemFlightCount(), flights + (c.flight ? 1 : 0));
        EXPECT_EQ(TakeStartedSounds(), c.sounds);
        EXPECT_EQ(LevelValue("_missclicked_on-hall"), c.missed ? "1" : "");
        EXPECT_EQ(RapidClicks().clickTimes.size(), c.clickTimes);
    }
    // Only the vase was found by a press here, so only it has a collected variable.
    EXPECT_TRUE(HoItem("vase").found);
    EXPECT_EQ(LevelValue("_collected-hall-objects/vase"), "1");
    EXPECT_EQ(LevelValue("_collected-hall-objects/cup"), "");
}

TEST_F(GameLogicPlay, AnObjectWhoseGroupWaitsForItsPlaceInTheListIsNoWrongPress) {
    TheGame::GameLogic& logic = Start(kHoPlace);
    // The dishes wait for a place, as the groups beyond the list's capacity do.
    TheGame::GroupsDisplayList& list = *m_hud->GetUI()->lists.at(0);
    TheGame::GroupTitleBase* dishes = Entry(0, "cup");
    ASSERT_NE(dishes, nullptr);
    // This moves the dishes' title from shown to waiting and hides it, as happens to groups beyond
    // the list's capacity; the null Entry below confirms the move.
    list.shown.erase(std::find(list.shown.begin(), list.shown.end(), dishes));
    dishes->SetHidden(true);
    list.waiting.push_back(dishes);
    ASSERT_EQ(Entry(0, "cup"), nullptr);

    RapidClicks().clickTimes = {0.0};
    ClickAt(kCup);
    EXPECT_EQ(logic.GetItemFlightCount(), 0u);
    EXPECT_EQ(TakeStartedSounds(), Strings{});
    EXPECT_EQ(LevelValue("_missclicked_on-hall"), "");
    EXPECT_TRUE(RapidClicks().clickTimes.empty()) << "a press that is not wrong clears the history";
    EXPECT_FALSE(HoItem("cup").found);
    EXPECT_EQ(LevelValue("_collected-hall-objects/cup"), "");
}

TEST_F(GameLogicPlay, AFingerOnALayerWithoutRapidClicksStillCounts) {
    TheGame::GameLogic& logic = Start(kHoPlace);
    // The frame shows the layer's own cursor there; the press is judged with the default one.
    PointAt(kPointer.x, kPointer.y);
    PlayFrames(2);
    m_cursor->SetCursor("default");
    logic.OnSceneClick(*logic.GetCurrentScenePlayer());
    // The press counts as a wrong one: a bad click, one recorded time and the miss set.
    EXPECT_EQ(TakeStartedSounds(), Strings{kBadClick});
    EXPECT_EQ(RapidClicks().clickTimes.size(), 1u);
    EXPECT_EQ(LevelValue("_missclicked_on-hall"), "1");
}

TEST_F(GameLogicPlay, AWrongPressOutsideTheGuiAreaLeavesTheMissAlone) {
    Start(kHoPlace);
    // x -20 is left of the 320-wide screen: the bad click sounds and the time is recorded, but the
    // level's miss variable stays unset.
    PointAt(-20, 100);
    PlayFrame();
    PlayFrame(true);
    EXPECT_EQ(TakeStartedSounds(), Strings{kBadClick});
    EXPECT_EQ(RapidClicks().clickTimes.size(), 1u);
    EXPECT_EQ(LevelValue("_missclicked_on-hall"), "");
}

TEST_F(GameLogicPlay, APressOnALayerRunsItsEventOrWalksAway) {
    TheGame::GameLogic& logic = Start(kHoPlace);
    ClickAt(kRoomDoor);
    // The script's ON_CLICK_room___door handler wrote the note "door".
    EXPECT_EQ(TakeLevelNotes(), Strings{"door"});

    // The quest "end" comes from the level's quest graph; a press on the key door solves it.
    QuestEngine::QuestItem* quest = m_profile->GetCurrentLevel().GetHintSystem()->GetQuestGraph().FindQuest("end");
    ASSERT_NE(quest, nullptr);
    EXPECT_FALSE(quest->solved);
    ClickAt(kQuestDoor);
    EXPECT_TRUE(quest->solved) << "the hint system hears of the press";

    // Behind a blur without a close-up open, no layer acts.
    SetLevel("_blur_active", "1");
    ClickAt(kRoomDoor);
    ClickAt(kExit);
    EXPECT_TRUE(TakeLevelNotes().empty());
    EXPECT_EQ(logic.pauseState, TheGame::GameLogic::kRunning);
    SetLevel("_blur_active", "");

    // A press in the frame in which the scene locks itself is still resolved; the next is not.
    PointAt(kRoomDoor.x, kRoomDoor.y);
    PlayFrame();
    SetLevel("lock_next", "1");
    PlayFrame(true);
    EXPECT_EQ(TakeLevelNotes(), Strings{"door"});
    EXPECT_EQ(LevelValue("_lock_scene"), "1");
    ClickAt(kRoomDoor);
    EXPECT_TRUE(TakeLevelNotes().empty());
    SetLevel("_lock_scene", "");

    // Drains the sounds so that only those started by the exit press are checked below.
    TakeStartedSounds();
    ClickAt(kExit);
    // The exit's go_to ends this game logic without completing the game, and its go_to_sound is
    // passed on through _play_leave_scene_sound.
    EXPECT_EQ(logic.pauseState, TheGame::GameLogic::kFinished);
    EXPECT_FALSE(logic.IsGameCompleted());
    EXPECT_EQ(LevelValue("_play_leave_scene_sound"), "sounds/door");
    const Strings sounds = TakeStartedSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), kDoorSound), sounds.end());
}

TEST_F(GameLogicPlay, PausedFramesTestNoPressButKeepTheListVariables) {
    TheGame::GameLogic& logic = Start(kHoPlace);
    // While paused, neither press finds, flies, sounds or misses.
    logic.SetPauseState(TheGame::GameLogic::kPaused);
    ClickAt(kVase);
    ClickAt(kNothing);
    EXPECT_EQ(logic.GetItemFlightCount(), 0u);
    EXPECT_FALSE(HoItem("vase").found);
    EXPECT_TRUE(TakeStartedSounds().empty());
    EXPECT_EQ(LevelValue("_missclicked_on-hall"), "");

    // The groups' names are lower-cased whole; the hidden flag shows from the frame it changes.
    EXPECT_EQ(LevelValue("_ho_available-hall-vase"), "1");
    EXPECT_EQ(LevelValue("_ho_available-hall-dishes"), "1");
    EXPECT_EQ(LevelValue("_ho_available-hall-Dishes"), "");
    Stage(0).FindGroupOfItem("cup")->SetHidden(true);
    PlayFrame();
    // Hiding the dishes' group turns its availability variable from "1" to "0" on the next frame.
    EXPECT_EQ(LevelValue("_ho_available-hall-dishes"), "0");

    // A script's "finish_" marks the item named like the group found and the entry done.
    SetLevel("finish_hall_vase", "1");
    PlayFrame();
    EXPECT_EQ(LevelValue("finish_hall_vase"), "");
    EXPECT_TRUE(HoItem("vase").found);
    ASSERT_NE(Entry(0, "vase"), nullptr);
    EXPECT_EQ(Entry(0, "vase")->state, TheGame::GroupTitleBase::kStateDone);
}

TEST_F(GameLogicPlay, AnItemWaitingForItsFinishFliesOnceAndMayOutliveNothing) {
    // Rewrites the first stage with wait_for_finish_mode before Start loads the hall.
    DescribeHall(true);
    TheGame::GameLogic& logic = Start(kHoPlace);
    ClickAt(kVase);
    ASSERT_EQ(logic.GetItemFlightCount(), 1u);
    EXPECT_FALSE(HoItem("vase").found) << "found once the scene's scripts finish it";
    EXPECT_EQ(TakeStartedSounds(), Strings{kGoodClick});

    // Pressed again on its way, or named by a script: still one flight.
    ClickAt(kVase);
    EXPECT_EQ(logic.GetItemFlightCount(), 1u);
    EXPECT_TRUE(TakeStartedSounds().empty());
    EXPECT_EQ(LevelValue("_missclicked_on-hall"), "");
    // Naming the vase through _collect_ho_item finishes it: it is found, no new flight starts, and
    // the request variable is cleared.
    CollectByName({"vase"});
    EXPECT_EQ(logic.GetItemFlightCount(), 1u);
    EXPECT_TRUE(HoItem("vase").found);
    EXPECT_EQ(LevelValue("_collect_ho_item"), "");

    // The game logic goes while the vase flies.
    DestroyGameLogic();
    PlayFrames(3);
}

TEST_F(GameLogicPlay, ANamedItemFliesFromTheSceneThatHoldsIt) {
    TheGame::GameLogic& logic = Start(kHoPlace);
    // The second "cup" and an unknown name add nothing: one flight and one good click.
    CollectByName({"cup", "cup", "nothing_of_the_kind"});
    EXPECT_EQ(logic.GetItemFlightCount(), 1u);
    EXPECT_TRUE(HoItem("cup").found);
    EXPECT_EQ(LevelValue("_collected-hall-objects/cup"), "1");
    EXPECT_EQ(TakeStartedSounds(), Strings{kGoodClick});
    // Plays up to 200 frames until the flight ends; the flight count must then drop to zero.
    for (int i = 0; i < 200 && logic.GetItemFlightCount() > 0; ++i) PlayFrame();
    EXPECT_EQ(logic.GetItemFlightCount(), 0u) << "a finished flight is deleted";
}

TEST_F(GameLogicPlay, RapidPressesBringTheCommentAndThePenaltyOnce) {
    // Only with the profile's hiddenObjectPenalty set do rapid wrong presses start the penalty.
    m_profile->difficulty.hiddenObjectPenalty = true;
    Start(kHoPlace);
    TheGame::UI& panel = *m_hud->GetUI();
    // Five wrong presses in a row; the extra frame lets the comment and the penalty appear.
    for (int i = 0; i < 5; ++i) ClickAt(kNothing);
    PlayFrame();
    EXPECT_EQ(panel.GetCommentBox().GetText().text, L"slow down");
    EXPECT_EQ(LevelValue("_show_penalty"), "1");
    EXPECT_TRUE(panel.GetPenalty().IsPlaying());
    // The penalty clears the press history.
    EXPECT_TRUE(RapidClicks().clickTimes.empty());
    ClickAt(kNothing);  // no press counts while the penalty plays
    Strings sounds = TakeStartedSounds();
    // The sixth press, made during the penalty, adds no bad click: the bad clicks stay at five and
    // the penalty sound plays once.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), kPenaltySound), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), kBadClick), 5);
    // Plays up to 100 frames until the penalty stops; the frame after that clears _show_penalty.
    for (int i = 0; i < 100 && panel.GetPenalty().IsPlaying(); ++i) PlayFrame();
    PlayFrame();
    EXPECT_EQ(LevelValue("_show_penalty"), "");
}

// The same game, but SetUp writes no rapid_clicks comment text.
class GameLogicPlayWithoutComments : public GameLogicPlay {
protected:
    void SetUp() override {
        m_rapidClickTexts = false;
        GameLogicPlay::SetUp();
    }
};

TEST_F(GameLogicPlayWithoutComments, RapidPressesBringThePenaltyWithoutAComment) {
    m_profile->difficulty.hiddenObjectPenalty = true;
    Start(kHoPlace);
    for (int i = 0; i < 5; ++i) ClickAt(kNothing);
    PlayFrame();
    // Without the text the comment box stays empty, while the penalty itself still starts.
    EXPECT_TRUE(m_hud->GetUI()->GetCommentBox().GetText().text.empty());
    EXPECT_EQ(LevelValue("_show_penalty"), "1");
    EXPECT_TRUE(m_hud->GetUI()->GetPenalty().IsPlaying());
}

TEST_F(GameLogicPlay, TheHallClosesItsStagesOverFramesAndCompletesOnce) {
    TheGame::GameLogic& logic = Start(kHoPlace);
    // The wrong press sets the miss first, so that the completion spends it and gives no
    // no-missclick achievement.
    ClickAt(kNothing);
    ASSERT_EQ(LevelValue("_missclicked_on-hall"), "1");

    CollectByName({"vase", "cup", "plate"});
    PlayFrame();
    // After the first stage's three items, the request is sent with _request_close_ho_list_hall
    // "0", and the stage does not change yet.
    EXPECT_EQ(LevelValue("_request_close_ho_list_hall"), "0");
    EXPECT_EQ(LevelValue("_ho_list_close_request_sent_hall"), "1");
    EXPECT_EQ(logic.GetActiveStage(), 0u);
    // The script copies the request value "0" into _can_close_ho_list_on_hall, and on this frame
    // the logic moves to stage 1 and clears both variables.
    PlayFrame();  // the hall's script answers, the stage closes
    EXPECT_EQ(logic.GetActiveStage(), 1u);
    EXPECT_EQ(LevelValue("_is_puzzle_can_be_reset"), "1");
    EXPECT_EQ(LevelValue("_ho_list_close_request_sent_hall"), "");
    EXPECT_EQ(LevelValue("_can_close_ho_list_on_hall"), "");
    EXPECT_EQ(m_profile->GetCurrentLevel().FindSceneProfile(kHoPlace)->GetCurrentStage(), 1u);
    EXPECT_FALSE(logic.AreHiddenObjectsDone());

    CollectByName({"key"});
    // Two frames after the key, the last stage closes and the hall completes: the completion,
    // all-items, item-name and no-hint variables are set.
    PlayFrames(2);
    EXPECT_TRUE(logic.AreHiddenObjectsDone());
    EXPECT_EQ(LevelValue("_hidden_completed-hall"), "1");
    EXPECT_EQ(LevelValue("_all_items_collected_on-hall"), "1");
    EXPECT_EQ(LevelValue("_item_name_after_hidden_completed"), "key");
    EXPECT_EQ(LevelValue("_achievement_no_hint_on_ho"), "1");
    EXPECT_EQ(LevelValue("_achievement_no_hint_on_ho_name"), "hall");
    EXPECT_EQ(LevelValue("_missclicked_on-hall"), "") << "the miss is spent";
    EXPECT_EQ(LevelValue("_achievement_no_missclick_on_ho"), "");

    // Done stays done: no second request, no second completion, in this game logic or the next.
    for (bool again : {false, true}) {
        SCOPED_TRACE(again ? "loaded again" : "the same game logic");
        if (again) {
            EXPECT_TRUE(Start(kHoPlace).AreHiddenObjectsDone());
        }
        PlayFrames(5);
        EXPECT_TRUE(m_logic->AreHiddenObjectsDone());
        EXPECT_EQ(LevelValue("_ho_list_close_request_sent_hall"), "");
        EXPECT_EQ(LevelValue("_achievement_no_missclick_on_ho"), "");
    }

    // Back in an adventure scene the item the hall left is given with the pop-up.
    Start(kAdventurePlace);
    TheGame::Inventory& bar = *m_hud->GetInventory();
    EXPECT_NE(bar.FindSlotByItemName("key"), nullptr);
    EXPECT_TRUE(bar.popUp->open);
    EXPECT_EQ(LevelValue("_item_name_after_hidden_completed"), "");
    EXPECT_EQ(LevelValue("_no_hint_on_ho-hall"), "1");
    EXPECT_EQ(LevelValue("_achievement-no_hint_on_ho"), "1");
    EXPECT_EQ(LevelValue("_achievement-no_hint_on_ho-id"), "hall");
    EXPECT_EQ(LevelValue("_achievement_no_hint_on_ho"), "");
    EXPECT_EQ(LevelValue("_achievement_no_hint_on_ho_name"), "");
}

TEST_F(GameLogicPlay, ALastStageLeftBeforeItsListClosedStillClosesWhenPlayedAgain) {
    Start(kHoPlace);
    CollectByName({"vase", "cup", "plate"});
    PlayFrames(2);
    // With answer "no" the script never grants the close, so after the key the request stays
    // pending and the hall is not completed.
    SetLevel("answer", "no");
    CollectByName({"key"});
    PlayFrames(3);
    EXPECT_EQ(LevelValue("_ho_list_close_request_sent_hall"), "1");
    EXPECT_EQ(LevelValue("_hidden_completed-hall"), "");

    SetLevel("answer", "");
    // A fresh game logic with the answer cleared finishes the pending close; no miss was made, so
    // the no-missclick achievement is given.
    Start(kHoPlace);
    PlayFrames(3);
    EXPECT_TRUE(m_logic->AreHiddenObjectsDone());
    EXPECT_EQ(LevelValue("_hidden_completed-hall"), "1");
    EXPECT_EQ(LevelValue("_achievement_no_missclick_on_ho"), "1");
}

TEST_F(GameLogicPlay, SoundGroupCommandsReachEveryScene) {
    TheGame::GameLogic& logic = Start(kHoPlace);
    // True only when every scene knows the group and has it muted; a scene that lacks the group
    // makes it false.
    const auto muted = [&logic](std::int32_t group) {
        bool all = true;
        for (const auto& player : logic.GetPlayersGroup()->GetPlayers()) {
            const auto& groups = player->GetSounds().GetGroups();
            const auto it = groups.find(group);
            all = all && it != groups.end() && it->second.muted;
        }
        return all;
    };
    // The scenes know the groups they have set (the scripts' volume multiplier) or played in.
    for (const auto& player : logic.GetPlayersGroup()->GetPlayers())
        for (const std::int32_t group : {3, 0}) player->GetSounds().SetGroupVolumeMultiplier(group, 1.0f);
    struct Case {
        const char* command;
        const char* value;
        std::int32_t group;
        bool muted;
    };
    // The rows run in order: 3 is muted and then unmuted, and "loud" ends with group 0 muted; each
    // command is cleared once handled.
    for (const Case& c : {Case{"_mute_sound_groups", "3", 3, true}, Case{"_unmute_sound_groups", "3", 3, false},
                          Case{"_mute_sound_groups", "loud", 0, true}}) {
        SCOPED_TRACE(std::string(c.command) + " " + c.value);
        SetLevel(c.command, c.value);
        PlayFrame();
        EXPECT_EQ(muted(c.group), c.muted);
        EXPECT_EQ(LevelValue(c.command), "");
    }
    // Numbers past the groups, and a group that no scene has: one error each, and nothing changes.
    for (const auto& [command, value] :
         std::vector<std::pair<const char*, const char*>>{{"_mute_sound_groups", "4294967296"},
                                                          {"_mute_sound_groups", "2147483648"},
                                                          {"_mute_sound_groups", "-3"},
                                                          {"_mute_sound_groups", "99"},
                                                          {"_unmute_sound_groups", "99"}}) {
        SCOPED_TRACE(std::string(command) + " " + value);
        const std::wstring error = L"Sound group '" + TestSupport::W(value) + L"' does not exist";
        const std::size_t errors = Logged(error).size();
        SetLevel(command, value);
        PlayFrame();
        EXPECT_EQ(LevelValue(command), "");
        EXPECT_EQ(Logged(error).size(), errors + 1);
        for (const auto& player : logic.GetPlayersGroup()->GetPlayers()) {
            EXPECT_EQ(player->GetSounds().GetGroups().size(), 2u) << "only groups 3 and 0 are known";
            EXPECT_FALSE(player->GetSounds().GetGroups().at(3).muted);
        }
    }
    // Group 0 is still muted from the "loud" row.
    EXPECT_TRUE(muted(0));
}

TEST_F(GameLogicPlay, ThePetNameWindowGivesTheProfileItsImpsName) {
    TheGame::GameLogic& logic = Start(kHoPlace);
    // The edit box is the window of the pet-name text layer in the location scene.
    auto& box = dynamic_cast<Halvorn::GUIEditBox&>(*logic.GetLocationPlayer()->GetLayer(kPetNameLayer)->GetWindow());
    struct Case {
        const char* request;
        std::wstring typed;
        std::wstring name;
        const char* left;
    };
    const std::wstring longName(300, L'a');
    // "later" keeps the request and sets no name; "ok" takes the typed text, falls back to the
    // default "imp" when nothing is typed, and cuts a 300-character name to 254.
    for (const Case& c : {Case{"later", L"Rex", L"", "later"}, Case{"ok", L"Rex", L"Rex", ""},
                          Case{"ok", L"", L"imp", ""}, Case{"ok", longName, std::wstring(254, L'a'), ""}}) {
        SCOPED_TRACE(c.request);
        m_profile->impName.clear();
        box.SetText(c.typed);
        SetLevel("_engine_track_imp_name_window", c.request);
        PlayFrame();
        EXPECT_EQ(m_profile->impName, c.name);
        EXPECT_EQ(LevelValue("_engine_track_imp_name_window"), c.left);
    }

    // The yard has no pet-name window, so "ok" is left unanswered there.
    Start(kAdventurePlace);
    SetLevel("_engine_track_imp_name_window", "ok");
    PlayFrame();
    EXPECT_EQ(LevelValue("_engine_track_imp_name_window"), "ok") << "no window in the yard: still asked";
}

TEST_F(GameLogicPlay, TheFrameKeepsTheAchievementsAndEndsTheGame) {
    QuestEngine::AchievementManager& achievements = *m_profile->GetAchievements();
    // The profile gets "first" with progress "x" and "achievment_10" before the logic starts;
    // after Start, "achievment_10" is unlocked and _all_achievements_received is "1".
    achievements.AddAchievement("first", 1);
    achievements.SetProgress("first", "x");
    achievements.AddAchievement("achievment_10", 1);
    TheGame::GameLogic& logic = Start(kHoPlace);
    EXPECT_TRUE(achievements.FindAchievement("achievment_10")->unlocked);
    EXPECT_EQ(LevelValue("_all_achievements_received"), "1");

    // Game over ends the logic as completed, with the first stage's name "se" as the
    // congratulations text; it rewrites _game_is_over to "check", asks the app to start in the
    // main menu, marks stage se completed and counts one completed gameplay.
    SetLevel("_game_is_over", "1");
    PlayFrame();
    EXPECT_EQ(logic.pauseState, TheGame::GameLogic::kFinished);
    EXPECT_TRUE(logic.IsGameCompleted());
    EXPECT_EQ(logic.GetCongratulationsText(), L"se");
    EXPECT_EQ(LevelValue("_game_is_over"), "check");
    EXPECT_EQ(*m_appVariables.GetVariable("main_menu_init_on_startup"), "1");
    EXPECT_EQ(*m_appVariables.GetVariable("_activate_main_menu"), "1");
    EXPECT_TRUE(m_profile->GetLevelSE().completed);
    EXPECT_EQ(m_profile->gameplayCompleted, 1u);
}

}  // namespace
}  // namespace GameLogicTest
