// Dialogs, full-screen videos, comments, camera moves, the cursor with the location title and the
// concept export, driven by the command variables over the fixture's game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files/FileManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/camera/Camera.h"
#include "game/app/GUIGameCursor.h"
#include "game/app/VideoManager.h"
#include "game/ui/CommentBox.h"
#include "game/ui/Dialog.h"
#include "game/ui/HUDDiary.h"
#include "game/ui/HUDManager.h"
#include "game/ui/Inventory.h"
#include "game/ui/UI.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/video/VideoPlayer.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/subscreens/SubscreenManager.h"
#include "scenetools/camera/SceneCameraAnimation.h"
#include "tests/game/logic/OpenScreenFixture.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/ModelFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"
#include "tests/support/TheoraWriter.h"
#include "tests/support/XmlFiles.h"

namespace GameLogicTest {
namespace {

namespace fs = std::filesystem;
using TestSupport::Text;

// The path is written with backslashes, as the game's data paths are; the video test encodes a
// clip to this path, while the failure test uses other names on purpose.
constexpr const char* kVideo = "data\\videos\\cut.ogv";
// Command variable that takes requests such as "start fade loop" or "stop"; the game writes
// "playing" or "stopped" back into it, and the tests read that as the video's state.
constexpr const char* kVideoState = "_fullscreen_video_state";
// A layer of the yard with its own cursor and the place it leads to, out of everything else's way.
constexpr int kSignX = 260;
// The sign box added in SetUp starts at 240,130 and is 40 by 40, so it covers x 240 to 280 and y
// 130 to 170; 260,150 is its middle.
constexpr int kSignY = 150;

// Adds comment texts and the sign layer to the fixture's game data before any test builds its game
// logic, and gives short access to sound groups, the video manager and the comment box.
class Presentation : public OpenScreenFixture {
protected:
    void SetUp() override {
        OpenScreenFixture::SetUp();
        // The texts come back as a copy; the comments go under the "gameplay" element, so "gate"
        // shows as "a gate" and "rain" has two children, a and b, for the random-comment test to
        // pick between.
        std::vector<XmlElement> texts = HudTexts();
        for (XmlElement& top : texts)
            if (top.name == "gameplay")
                top.children.push_back(
                    Text("comments", "",
                         {Text("scenes", "",
                               {Text("gate", "a gate"), Text("rain", "", {Text("a", "drip"), Text("b", "drop")})})}));
        // Handing the edited copy back is what puts the new entries in place; the loop above
        // changed only the local vector.
        Texts(texts);
        // The sign carries a "hand" cursor and the navigation text "house", which the cursor and
        // title tests read back.
        Scene(LocationScene(kAdventurePlace))
            .layers.push_back(Box("sign", "240 130", "40 40", {{"cursor", "hand"}, {"navigation_text", "house"}}));
    }

    // Finds the group by name and reads the volume it fades to: 0.75 while a dialog shows and 1.0
    // once none does.
    float GroupFade(const char* group) const { return m_sounds->groups[m_sounds->FindGroup(group)]->fadeTo; }
    TheGame::VideoManager& Videos() const { return *m_hud->GetVideo(); }
    TheGame::CommentBox& Comments() const { return m_hud->GetUI()->GetCommentBox(); }
};

// Only one dialog runs at a time: a modal request waits in its variable until the plain dialog
// ends, and the sound groups and menu buttons follow whether any dialog shows.
TEST_F(Presentation, DialogsStartOneAtATimeAndTheGameSoundsMakeRoomForThem) {
    MakeLoadedGameLogic(kAdventurePlace);
    PlayFrame();
    TheGame::Dialog& dialog = *m_hud->GetDialog();
    // The buttons must be available before the request, so the later false check shows the
    // dialog's effect.
    ASSERT_TRUE(m_gameUI->AreMenuButtonsAvailable());

    // Both asked in one frame: the plain one starts, the modal one waits.
    Set("_start_dialog", "talk");
    Set("_start_dialog_modal", "talk");
    PlayFrame();
    EXPECT_TRUE(dialog.IsActive());
    EXPECT_FALSE(dialog.IsModal());
    // Logged returns the matching log entries, so counting them shows the start happened exactly
    // once.
    EXPECT_EQ(Logged(L"Starting dialog talk").size(), 1u);
    EXPECT_FLOAT_EQ(GroupFade("music"), 0.75f);
    EXPECT_FLOAT_EQ(GroupFade("sounds"), 0.75f);
    EXPECT_FALSE(m_gameUI->AreMenuButtonsAvailable()) << "moved out while the dialog shows";
    // Three more frames do not start the waiting modal request; its variable keeps "talk" while
    // the plain dialog runs.
    PlayFrames(3);
    EXPECT_FALSE(dialog.IsModal());
    EXPECT_EQ(Get("_start_dialog_modal"), "talk");

    // A stop that names another dialog still stops the running one; the modal request still waits.
    Set("_stop_dialog", "song");
    PlayFrame();
    EXPECT_EQ(Logged(L"Stopping dialog song ,but current dialog is talk").size(), 1u);
    for (const char* variable : {"_stop_dialog", "_start_dialog"}) EXPECT_EQ(Get(variable), "");
    EXPECT_EQ(Get("_start_dialog_modal"), "talk");
    // Bounded at 100 frames so a dialog that never ends fails the test instead of hanging it; the
    // loop leaves in the first frame the modal dialog is active.
    for (int i = 0; i < 100 && !dialog.IsModal(); ++i) PlayFrame();
    EXPECT_EQ(Logged(L"Stopping dialog talk").size(), 1u);
    // It starts in the frame the plain one ends.
    EXPECT_TRUE(dialog.IsActive());
    EXPECT_TRUE(dialog.IsModal());
    EXPECT_EQ(Logged(L"Starting modal dialog talk").size(), 1u);
    // The modal dialog lowers the music just as the plain one did.
    EXPECT_FLOAT_EQ(GroupFade("music"), 0.75f);

    // Once the modal one has ended nothing else waits.
    Set("_stop_dialog", "talk");
    // The same bound, this time waiting for the modal dialog to close.
    for (int i = 0; i < 100 && dialog.IsActive(); ++i) PlayFrame();
    PlayFrame();
    EXPECT_FALSE(dialog.IsActive());
    EXPECT_EQ(Logged(L"Stopping dialog talk").size(), 2u);
    for (const char* variable : {"_stop_dialog", "_start_dialog", "_start_dialog_modal"}) EXPECT_EQ(Get(variable), "");
    EXPECT_FLOAT_EQ(GroupFade("music"), 1.0f);
    EXPECT_FLOAT_EQ(GroupFade("sounds"), 1.0f);
    EXPECT_TRUE(m_gameUI->AreMenuButtonsAvailable());
    // Each start message is still logged once, so the ended modal request was not started a second
    // time.
    EXPECT_EQ(Logged(L"Starting modal dialog talk").size(), 1u);
    EXPECT_EQ(Logged(L"Starting dialog talk").size(), 1u);
}

TEST_F(Presentation, AFullScreenVideoCoversTheScenesWhileItPlays) {
    // Eight frames at ten a second make a 0.8 s clip, all one colour.
    TestSupport::TheoraVideoLayout layout;  // 64 x 48, ten frames a second
    layout.frames.assign(8, TestSupport::Rgb{200, 40, 40});
    const TestSupport::EncodedVideo video = TestSupport::EncodeTheora(layout);
    WriteData(kVideo, video.bytes);
    // The key-frame index sits beside the video under the same name with the ".vkf" ending.
    WriteData("data\\videos\\cut.vkf", TestSupport::BuildKeyFrameIndex(video.keyFrames));
    TheGame::GameLogic& logic = MakeLoadedGameLogic(kAdventurePlace);
    // A subscreen is opened first so the test can see the video hide both it and the location
    // beneath it.
    Set("_open_subscreen", "yard_shed");
    PlayFrame();
    const Halvorn::GUIWindow& shed = *logic.GetSubscreens()->FindSubscreen("yard_shed")->player->GetRootWindow();
    const Halvorn::GUIWindow& yard = *logic.GetLocationPlayer()->GetRootWindow();

    Set("_full_screen_video_file_name", kVideo);
    // The words after "start" are options: "fade" sets fadingIn with the window nearly
    // transparent, "loop" sets the player's loop flag.
    Set(kVideoState, "start fade loop");
    PlayFrame();
    EXPECT_EQ(Get(kVideoState), "playing");
    ASSERT_NE(Videos().player, nullptr);
    EXPECT_TRUE(Videos().player->loop);
    EXPECT_TRUE(Videos().fadingIn);
    EXPECT_LT(Videos().player->window->alpha, 0.1f) << "fading in";
    // While the video is still fading in, the scenes under it stay visible.
    EXPECT_TRUE(shed.visible);
    EXPECT_FALSE(m_gameUI->AreMenuButtonsAvailable());
    PlayFrames(60);  // past the video's 0.8 s
    EXPECT_FLOAT_EQ(Videos().player->window->alpha, 1.0f);
    // The loop keeps the video playing after its 0.8 s have run out.
    EXPECT_TRUE(Videos().IsPlaying());
    EXPECT_EQ(Get(kVideoState), "playing");
    // Scenes are hidden only once the video is fully opaque.
    EXPECT_FALSE(shed.visible) << "nothing shows through an opaque video";
    EXPECT_FALSE(yard.visible) << "not even the location under its open subscreen";

    // Stopped without "fade" it is gone at once.
    Set(kVideoState, "stop");
    PlayFrame();
    // After the stop the player object is still there; only its window has gone transparent.
    EXPECT_EQ(Videos().player->window->alpha, 0.0f);
    EXPECT_EQ(Get(kVideoState), "stopped");
    EXPECT_TRUE(shed.visible);
    EXPECT_TRUE(yard.visible);
    EXPECT_TRUE(m_gameUI->AreMenuButtonsAvailable());
}

// Each name fails to play: one climbs out of the data folder, one names no file, one is an
// absolute path.
TEST_F(Presentation, AVideoThatCannotPlayIsReportedAndCountsAsStopped) {
    MakeLoadedGameLogic(kAdventurePlace);
    PlayFrame();
    for (const char* name : {"..\\x.ogv", "data\\videos\\none.ogv", "/tmp/x.ogv"}) {
        SCOPED_TRACE(name);
        // The count is taken before each try so every name must add its own report.
        const std::size_t before = Logged(L"VideoManager: ").size();
        Set("_full_screen_video_file_name", name);
        Set(kVideoState, "start");
        PlayFrame();
        EXPECT_EQ(Get(kVideoState), "stopped");
        EXPECT_EQ(Videos().player, nullptr);
        EXPECT_GT(Logged(L"VideoManager: ").size(), before);
        // A second frame leaves the state at "stopped", so the failed start is not retried.
        PlayFrame();
        EXPECT_EQ(Get(kVideoState), "stopped") << "tried once";
        EXPECT_TRUE(m_gameUI->AreMenuButtonsAvailable());
    }
}

TEST_F(Presentation, CommentsShowTheirTextForTheTimeAsked) {
    MakeLoadedGameLogic(kAdventurePlace);
    PlayFrame();
    // Each case pairs a _set_comment_time value with the base seconds expected; anything that is
    // not a finite number falls back to 3 s.
    struct Case {
        const char* time;
        float baseTime;
    };
    // "a gate": 6 characters at 0.05 s each after the base time.
    for (const Case& c : {Case{"", 3.0f}, Case{"5", 5.0f}, Case{"nan", 3.0f}, Case{"inf", 3.0f}, Case{"1e999", 3.0f}}) {
        SCOPED_TRACE(c.time);
        Set("_set_comment_time", c.time);
        // With skipping disabled the comment box reports the comment as not skippable.
        Set("_disable_comment_skip", "1");
        Set("_show_comment", "gate");
        PlayFrame();
        EXPECT_EQ(Comments().GetText().text, L"a gate");
        // For "5": 5 + 6 × 0.05 = 5.3 s; for the empty value and the non-finite ones: 3 + 0.3 =
        // 3.3 s.
        EXPECT_NEAR(Comments().GetRemainingTime(), c.baseTime + 0.3f, 1e-4f);
        EXPECT_FALSE(Comments().IsSkippable());
        // All three variables are cleared after one frame, so each case starts from empty ones.
        for (const char* variable : {"_show_comment", "_set_comment_time", "_disable_comment_skip"})
            EXPECT_EQ(Get(variable), "");
    }

    // The random comment picks one child of "rain"; it is skippable again because the disable flag
    // was cleared with the last case.
    Set("_show_random_comment", "rain");
    PlayFrame();
    const std::wstring random = Comments().GetText().text;
    EXPECT_TRUE(random == L"drip" || random == L"drop") << Halvorn::ToNarrow(random);
    EXPECT_TRUE(Comments().IsSkippable());
    EXPECT_EQ(Get("_show_random_comment"), "");

    // The inventory bar's remark.
    m_hud->GetInventory()->commentText = L"not whole";
    // Setting the inventory's commentText shows it in the box on the next frame and empties the
    // field, so the remark shows once.
    PlayFrame();
    EXPECT_EQ(Comments().GetText().text, L"not whole");
    EXPECT_TRUE(m_hud->GetInventory()->commentText.empty());
}

TEST_F(Presentation, TheCameraAnimationFollowsItsCommands) {
    WriteData("data\\models\\walker.mlf", TestSupport::BuildModelFile(TestSupport::WalkerModel(40)));
    // The model is queued and loaded before the game logic is built, so the animation command can
    // find it by the name "walker".
    Keeper().QueueModel("walker", "data\\models\\walker.mlf", true, false, -1.0f, false, true);
    ASSERT_TRUE(Keeper().LoadPending(-1, 0.0));
    TheGame::GameLogic& logic = MakeLoadedGameLogic(kAdventurePlace);
    SceneTools::SceneCameraAnimation& animation = *logic.GetCameraAnimation();

    // The three variables are set together and all consumed in the same frame.
    Set("_scene_animation", "walker");
    Set("_scene_animation_state", "loop");
    Set("_scene_animation_speed", "20");
    PlayFrame();
    for (const char* variable : {"_scene_animation", "_scene_animation_state", "_scene_animation_speed"})
        EXPECT_EQ(Get(variable), "");
    ASSERT_NE(animation.control, nullptr);
    EXPECT_EQ(animation.modelName, "walker");
    EXPECT_FLOAT_EQ(animation.speed, 20.0f);
    EXPECT_FLOAT_EQ(animation.control->speed, 20.0f);
    // The running state is reported back through _scene_animation_playing, which the stop below
    // empties.
    EXPECT_EQ(Get("_scene_animation_playing"), "playing");
    PlayFrames(5);
    const Halvorn::Camera& camera = *animation.camera;
    EXPECT_TRUE(camera.useExtraTransform);
    // Only this one element of the extra transform is compared: first that it left zero, then that
    // it holds still while paused.
    const float moved = camera.extraTransform.m[3];
    EXPECT_GT(moved, 0.0f) << "the camera takes the walker's pose";

    // A speed that is no finite number is not taken.
    for (const char* speed : {"nan", "inf", "-inf", "1e999"}) {
        Set("_scene_animation_speed", speed);
        PlayFrame();
        EXPECT_EQ(Get("_scene_animation_speed"), "");
        // Each rejected speed is still cleared from its variable, but the control keeps the
        // earlier 20.
        EXPECT_FLOAT_EQ(animation.control->speed, 20.0f) << speed;
    }

    // Paused, the camera stands.
    logic.SetPauseState(TheGame::GameLogic::kPaused);
    PlayFrame();
    // Read after one paused frame, then compared after three more.
    const float paused = camera.extraTransform.m[3];
    PlayFrames(3);
    EXPECT_EQ(camera.extraTransform.m[3], paused);
    logic.SetPauseState(TheGame::GameLogic::kRunning);

    Set("_scene_animation_state", "stop");
    PlayFrame();
    EXPECT_EQ(Get("_scene_animation_playing"), "");
}

// Adds red shaders and 20 by 20 entries for the "hand" and "book" cursors plus a diary page with
// the "book" cursor; the page covers x 100 to 160 and y 180 to 220, so 130,200 is its middle.
class CursorTable : public Presentation {
protected:
    void SetUp() override {
        Presentation::SetUp();
        for (const char* kind : {"hand", "book"}) AddShader(std::string("ui/cursors/") + kind, SpriteTest::Page::Red);
        WriteData(TheGame::GUIGameCursor::kCursorFile,
                  TestSupport::BuildXml(XmlElement{
                      "cursors",
                      {},
                      {XmlElement{"default", {{"size", "20 20"}}, {}}, XmlElement{"hand", {{"size", "20 20"}}, {}},
                       XmlElement{"book", {{"size", "20 20"}}, {}}}}));
        // The open book's page, away from the yard's sign.
        WriteHudScene(TheGame::HUDManager::kDiaryScene, "diary",
                      {Box("page", "100 180", "60 40", {{"cursor", "book"}})}, "");
    }
    std::string Cursor() const { return m_cursor->GetCursorName(); }
    bool CursorShown() const { return m_cursor->IsCursorShown(); }
    // Moves the pointer and plays two frames before the cursor is read.
    void PointAndPlay(int x, int y) {
        PointAt(x, y);
        PlayFrames(2);
    }
};

// Walks the cursor rules in turn: the hide flag, the pause, the inventory bar, an item in hand and
// the open diary.
TEST_F(CursorTable, TheCursorKindComesFromTheFirstRuleThatApplies) {
    TheGame::GameLogic& logic = MakeLoadedGameLogic(kAdventurePlace);
    TheGame::Inventory& bar = *m_hud->GetInventory();
    bar.AddItem("key");
    PointAndPlay(kSignX, kSignY);
    EXPECT_EQ(Cursor(), "hand");
    EXPECT_TRUE(CursorShown());
    // The pointer position is published as decimal strings in _cursor_x and _cursor_y.
    EXPECT_EQ(Get("_cursor_x"), std::to_string(kSignX));
    EXPECT_EQ(Get("_cursor_y"), std::to_string(kSignY));
    Set("_hide_cursor", "1");
    PlayFrame();
    // Hiding keeps the chosen kind; only the shown flag changes.
    EXPECT_EQ(Cursor(), "hand");
    EXPECT_FALSE(CursorShown());
    // Cleared so the hide flag does not hide the cursor in the checks below.
    Set("_hide_cursor", "");

    logic.SetPauseState(TheGame::GameLogic::kPaused);
    PlayFrame();
    // While paused the default cursor shows, even over the sign.
    EXPECT_EQ(Cursor(), "default");
    EXPECT_TRUE(CursorShown());
    logic.SetPauseState(TheGame::GameLogic::kRunning);

    // Over the bar, the bar's cursor: its item asks for the finger.
    const Halvorn::Vector2 slot = bar.GetItemCentre("key");
    PointAndPlay(static_cast<int>(slot.x), static_cast<int>(slot.y));
    ASSERT_TRUE(bar.IsCursorOverPanel());
    // Over the bar the cursor takes the bar's mode name, which here is "finger".
    EXPECT_EQ(Cursor(), bar.GetModeName());
    EXPECT_EQ(Cursor(), "finger");

    // An item in hand hides the cursor over the scene, but not over the open diary.
    bar.PickItem(bar.FindSlotByItemName("key"));
    PointAndPlay(kSignX, kSignY);
    ASSERT_TRUE(bar.CanInteract());
    EXPECT_EQ(Cursor(), "default");
    EXPECT_FALSE(CursorShown());
    Set("_ui_open_diary", "1");
    // The middle of the diary page.
    PointAndPlay(130, 200);
    ASSERT_TRUE(m_hud->GetDiary()->IsOpen());
    EXPECT_EQ(Cursor(), "book");
    EXPECT_TRUE(CursorShown());
}

TEST_F(CursorTable, ACurrentMiniGameThatAsksForItsCursorComesAfterTheWindowsAndBeforeTheItemInHand) {
    // A mini game "lock" of type "script_stub" is added with a 15 by 15 box at 240,120.
    Location(kAdventurePlace)
        .children.push_back(XmlElement{"mini_games", {}, {XmlElement{"lock", {{"type", "script_stub"}}, {}}}});
    Scene(LocationScene(kAdventurePlace))
        .layers.push_back(Box("lock", "240 120", "15 15", {{"mini_game_name", "lock"}}));
    TheGame::GameLogic& logic = MakeLoadedGameLogic(kAdventurePlace);
    PointAndPlay(kSignX, kSignY);
    QuestEngine::MiniGameBase* game = logic.GetMiniGames()->GetCurrentGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(Cursor(), "hand") << "a game asks for no cursor of its own until it does";

    const struct {
        const char* name;
        bool shown;
        const char* cursor;
        bool cursorShown;
    } asks[] = {{"book", false, "book", false}, {"book", true, "book", true}, {"", false, "default", true}};
    for (const auto& ask : asks) {
        SCOPED_TRACE(std::string(ask.name) + (ask.shown ? " shown" : " hidden"));
        game->AskForCursor(ask.name, ask.shown);
        PlayFrame();
        EXPECT_EQ(Cursor(), ask.cursor);
        EXPECT_EQ(CursorShown(), ask.cursorShown);
    }

    // The game's cursor wins over the item in hand; the open diary wins over the game's.
    TheGame::Inventory& bar = *m_hud->GetInventory();
    bar.AddItem("key");
    bar.PickItem(bar.FindSlotByItemName("key"));
    game->AskForCursor("hand", true);
    PointAndPlay(kSignX, kSignY);
    ASSERT_TRUE(bar.CanInteract());
    EXPECT_EQ(Cursor(), "hand");
    EXPECT_TRUE(CursorShown());
    // Once the game stops asking, the rules below it decide again, so the item in hand hides the
    // cursor.
    game->StopAskingForCursor();
    PlayFrame();
    EXPECT_FALSE(CursorShown()) << "the item in hand hides the cursor again";
    game->AskForCursor("hand", true);
    Set("_ui_open_diary", "1");
    PointAndPlay(130, 200);
    ASSERT_TRUE(m_hud->GetDiary()->IsOpen());
    EXPECT_EQ(Cursor(), "book");
}

TEST_F(CursorTable, TheLocationTitleNamesThePlaceUnderTheCursor) {
    MakeLoadedGameLogic(kAdventurePlace);
    PointAndPlay(kSignX, kSignY);
    // The sign's navigation_text becomes both the scene_name variable and the text of the
    // scene-name label.
    EXPECT_EQ(Get("scene_name"), "house");
    const auto* label = dynamic_cast<const Halvorn::GUITextLabel*>(m_hud->GetSceneNameWindow());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, L"house");
    EXPECT_GT(std::stof(Get("scene_name_long")), 0.0f);
    // scene_name_long holds a number greater than zero written with six digits after the point.
    EXPECT_EQ(Get("scene_name_long").substr(Get("scene_name_long").find('.') + 1).size(), 6u);

    // 300,220 lies outside the sign's box, so the title empties.
    PointAndPlay(300, 220);
    EXPECT_EQ(Get("scene_name"), "");
}

// Points HOME and XDG_CONFIG_HOME into a temporary folder so the export lands under m_home instead
// of the user's own documents.
class ConceptExport : public Presentation {
protected:
    void SetUp() override {
        Presentation::SetUp();
        m_environment.Set("HOME", m_home / "home");
        m_environment.Set("XDG_CONFIG_HOME", m_home / "config");
        fs::create_directories(m_home / "home");
    }
    // Builds a path inside the export folder; with an empty name it gives the folder itself.
    std::string Exported(const std::string& name) const {
        return m_home / ("home/Documents/Quennowen Vorsaline CE/" + name);
    }

    TestSupport::TempDir m_home;
    TestSupport::EnvironmentScope m_environment;
};

TEST_F(ConceptExport, TheDocumentsAreCopiedAndOneThatCannotBeReadIsReported) {
    WriteData("extras\\concept_doc\\first.doc", "first");
    WriteData("extras\\concept_doc\\second.doc", "second");
    // A document whose bytes are gone, between the two.
    const fs::path root(Halvorn::ToNarrow(Halvorn::FileManager::Instance()->GetRootFolder()));
    // A link to a file that does not exist, so the document is listed but its bytes cannot be
    // read.
    fs::create_symlink(root / "nowhere.doc", root / "extras/concept_doc/lost.doc");
    MakeLoadedGameLogic(kAdventurePlace);
    PlayFrame();
    // Nothing is exported before the command is given.
    EXPECT_FALSE(fs::exists(Exported("")));

    Set("_copy_concept_files", "1");
    PlayFrame();
    EXPECT_EQ(TestSupport::TempDir::Read(Exported("first.doc")), "first");
    EXPECT_EQ(TestSupport::TempDir::Read(Exported("second.doc")), "second");
    // The unreadable document is skipped and reported once, while the ones around it are still
    // copied.
    EXPECT_FALSE(fs::exists(Exported("lost.doc")));
    EXPECT_EQ(Logged(L"lost.doc").size(), 1u);
    EXPECT_EQ(Get("_copy_concept_files"), "");
    // After the copy the game is running again, not left paused.
    EXPECT_EQ(m_logic->pauseState, TheGame::GameLogic::kRunning);
}

}  // namespace
}  // namespace GameLogicTest
