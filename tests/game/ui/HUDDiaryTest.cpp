// The diary: its book opened and closed with sounds and script calls, clicks passed to the scripts
// while open, the scripts' close request, the pause, and its state through the profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/ui/HUDDiary.h"
#include "questengine/profile/ProfileHOG.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "tests/game/ui/HudWindowFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace GameUiTest {
namespace {

using TheGame::HUDDiary;
using Strings = std::vector<std::string>;

const char kSceneFile[] = "data\\diary\\scene.xml";
const char kOpenSound[] = "data\\audio\\open.wav";
const char kCloseSound[] = "data\\audio\\close.wav";

// Both pages of the book, and a cover that fades in over a second from the start.
std::vector<XmlElement> BookLayers() {
    // The page layer holds two child boxes: left spans x 10 to 110 and right spans x 200 to 300,
    // both y 10 to 110. A point at (50, 50) lands on left and (250, 50) on right. The cover maps
    // the start animation, whose _init event plays appear, fading alpha from 0 to 1 over a time of
    // 1.
    return {Box("page", "0 0", "320 200", {}, {Box("left", "10 10", "100 100"), Box("right", "200 10", "100 100")}),
            Box("cover", "0 210", "320 20", {{"maps", "start"}})};
}

// ON_OPEN, ON_CLOSE and the left page's click function each leave one note. update turns the
// test's ask_close into the diary's _diary_close-diary and clears ask_close in the same call, so
// one set of ask_close raises the request for a single update.
const char kBookScript[] =
    "function ON_OPEN(s) note(s, 'open') end\n"
    "function ON_CLOSE(s) note(s, 'close') end\n"
    "function ON_CLICK_page___left(s) note(s, 'left') end\n"
    "function update(s)\n"
    "  if s:get_var('ask_close') == '1' then s:set_var('ask_close', '') s:set_var('_diary_close-diary', 'yes') end\n"
    "end\n";

class HUDDiaryTest : public HudWindowFixture {
protected:
    // The diary is built on the fixture's GUI layer, texts, keeper, sounds and variables, so it is
    // destroyed before the fixture tears them down.
    void TearDown() override {
        m_diary.reset();
        HudWindowFixture::TearDown();
    }

    // Each call rewrites the scene file with the given script, so a test can build a second diary
    // with a different book.
    HUDDiary& MakeDiary(const std::string& script = kBookScript) {
        WriteHudScene(kSceneFile, "diary", BookLayers(), script,
                      {XmlElement{"start", {}, {XmlElement{"s", {{"event", "_init"}, {"animation", "appear"}}, {}}}}},
                      {XmlElement{"appear", {}, {XmlElement{"fade", {{"alpha", "0 1"}, {"time", "1"}}, {}}}}});
        // The old diary is destroyed before the new one is built, so the two never exist at once
        // on the same GUI layer.
        m_diary.reset();
        m_diary = std::make_unique<HUDDiary>(
            TheGame::HUDDiaryDescription{"diary", kSceneFile, "sounds/ui/book_open", "sounds/ui/book_close"},
            Gui().middleLayer, m_texts.get(), &Keeper(), m_sounds.get(), &m_variables);
        return *m_diary;
    }

    // Runs one HUD frame that updates the diary. click presses the mouse during that frame.
    void Frame(bool paused = false, bool click = false) {
        HudFrame([&] { m_diary->Update(paused); }, click);
    }
    void Frames(int count, bool paused = false) {
        for (int i = 0; i < count; ++i) Frame(paused);
    }
    // Reads the cover window's alpha, which the appear fade moves from 0 toward 1.
    float CoverAlpha() const { return m_diary->GetPlayer().GetLayer("cover")->GetWindow()->alpha; }

    std::unique_ptr<HUDDiary> m_diary;
};

TEST_F(HUDDiaryTest, OpenAndClosePlayTheirSoundsAndCallTheScriptsOnce) {
    HUDDiary& diary = MakeDiary();
    Frame();
    EXPECT_EQ(Variable("_diary_state-diary"), "closed");
    EXPECT_FALSE(diary.IsOpen());

    // Opening plays the open sound and calls ON_OPEN. A second Open on an open book does neither,
    // and Close behaves the same way below.
    diary.Open();
    EXPECT_EQ(TakeStartedSounds(), Strings{kOpenSound});
    EXPECT_EQ(TakeNotes(), Strings{"open"});
    diary.Open();
    EXPECT_TRUE(TakeStartedSounds().empty());
    EXPECT_TRUE(TakeNotes().empty());
    // The state variable is checked after a frame, once the diary has updated.
    Frame();
    EXPECT_TRUE(diary.IsOpen());
    EXPECT_EQ(Variable("_diary_state-diary"), "opened");

    diary.Close();
    EXPECT_EQ(TakeStartedSounds(), Strings{kCloseSound});
    EXPECT_EQ(TakeNotes(), Strings{"close"});
    diary.Close();
    EXPECT_TRUE(TakeStartedSounds().empty());
    EXPECT_TRUE(TakeNotes().empty());
    Frame();
    EXPECT_EQ(Variable("_diary_state-diary"), "closed");
}

TEST_F(HUDDiaryTest, ABookWithoutScriptFunctionsOpensAndClosesWithItsSoundsOnly) {
    // With only update defined, the book still opens and closes with its sounds. It leaves no
    // notes and logs nothing about the missing ON_ functions.
    HUDDiary& diary = MakeDiary("function update(s) end\n");
    diary.Open();
    Frame();
    EXPECT_EQ(TakeStartedSounds(), Strings{kOpenSound});
    EXPECT_EQ(Variable("_diary_state-diary"), "opened");
    diary.Close();
    Frame();
    EXPECT_EQ(TakeStartedSounds(), Strings{kCloseSound});
    EXPECT_EQ(Variable("_diary_state-diary"), "closed");
    EXPECT_TRUE(TakeNotes().empty());
    EXPECT_TRUE(Logged(L"ON_").empty());
}

TEST_F(HUDDiaryTest, AScriptsCloseRequestLastsExactlyOneUpdate) {
    HUDDiary& diary = MakeDiary();
    diary.Open();
    Frame();
    EXPECT_FALSE(diary.IsCloseRequested());
    // The next frame's script update raises the request. By the time the test reads
    // _diary_close-diary the diary has already cleared it, and one frame later IsCloseRequested is
    // false again.
    m_variables.SetVariable("ask_close", "1");
    Frame();
    EXPECT_TRUE(diary.IsCloseRequested());
    EXPECT_EQ(Variable("_diary_close-diary"), "");
    Frame();
    EXPECT_FALSE(diary.IsCloseRequested());
    // The diary only reports the request: closing is the game logic's call.
    EXPECT_TRUE(diary.IsOpen());
}

TEST_F(HUDDiaryTest, AClickOnALayerCallsItsFunctionOnlyWhileOpenAndTakingInput) {
    const struct {
        const char* what;
        bool open;
        bool input;
        int x;
        Strings notes;
    } cases[] = {
        {"open, on the left page", true, true, 50, {"left"}},
        {"closed", false, true, 50, {}},
        {"open, the container refusing input", true, false, 50, {}},
        {"open, on a layer without a function", true, true, 250, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HUDDiary& diary = MakeDiary();
        if (c.open) diary.Open();
        // Drops the ON_OPEN note so that only click notes are compared.
        TakeNotes();
        diary.GetPlayer().GetLayers().mouseInputEnabled = c.input;
        PointAt(c.x, 50);
        // A frame without a press comes first, so the press arrives on the second frame. The frame
        // after it checks that a held press does not call the function again.
        Frame();
        Frame(false, true);
        EXPECT_EQ(TakeNotes(), c.notes);
        Frame();
        EXPECT_TRUE(TakeNotes().empty()) << "one call per press";
    }
}

TEST_F(HUDDiaryTest, WhilePausedTheBookStandsStillAndTakesNoClicks) {
    HUDDiary& diary = MakeDiary();
    diary.Open();
    TakeNotes();
    PointAt(50, 50);
    // Ten frames into the one-second fade, the cover is part way, strictly between 0 and 1.
    Frames(10);
    const float before = CoverAlpha();
    EXPECT_GT(before, 0.0f);
    EXPECT_LT(before, 1.0f);

    // Paused frames pause the player, disable the root window so it takes no clicks, and freeze
    // the fade at its value.
    Frames(10, true);
    EXPECT_EQ(diary.GetPlayer().playState, SceneTools::ScenePlayer::kPaused);
    EXPECT_FALSE(diary.GetPlayer().GetRootWindow()->enabled);
    EXPECT_FLOAT_EQ(CoverAlpha(), before);
    Frame(true, true);
    EXPECT_TRUE(TakeNotes().empty());

    // Two unpaused frames are enough to resume play and re-enable input, and the fade moves on.
    Frames(2);
    EXPECT_EQ(diary.GetPlayer().playState, SceneTools::ScenePlayer::kPlaying);
    EXPECT_TRUE(diary.GetPlayer().GetRootWindow()->enabled);
    EXPECT_GT(CoverAlpha(), before);
    Frame(false, true);
    EXPECT_EQ(TakeNotes(), Strings{"left"});
}

TEST_F(HUDDiaryTest, ASavedOpenDiaryComesBackOpenWithoutSoundOrScript) {
    TestSupport::TempDir save;
    QuestEngine::ProfileHOG profile(TestSupport::W(save.Path()), GameFramework::ProfileBase::kNewPlayer, L"Anna",
                                    false);
    HUDDiary& first = MakeDiary();
    first.Open();
    Frames(5);
    // Saving an open diary sets _diary_saved_ and _profile_diary_state_diary to "1" and writes
    // diary.scf into the profile's level folder.
    first.SaveState(profile);
    EXPECT_EQ(Variable("_diary_saved_"), "1");
    EXPECT_EQ(Variable("_profile_diary_state_diary"), "1");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(profile.GetLevelFolder()) / "diary.scf"));
    // Clears the sounds and notes left by the first diary, so the load can be shown to add none.
    TakeStartedSounds();
    TakeNotes();

    HUDDiary& second = MakeDiary();
    EXPECT_FALSE(second.IsOpen());
    // Loading opens the book without the open sound or ON_OPEN.
    second.LoadState(profile);
    EXPECT_TRUE(second.IsOpen());
    Frame();
    EXPECT_EQ(Variable("_diary_state-diary"), "opened");
    EXPECT_TRUE(TakeStartedSounds().empty());
    EXPECT_TRUE(TakeNotes().empty());

    // Saved closed, it comes back closed.
    second.Close();
    second.SaveState(profile);
    EXPECT_EQ(Variable("_profile_diary_state_diary"), "");
    HUDDiary& third = MakeDiary();
    // Opened before loading a closed save, the diary ends up closed, so LoadState overrides the
    // current state either way.
    third.Open();
    third.LoadState(profile);
    EXPECT_FALSE(third.IsOpen());
}

}  // namespace
}  // namespace GameUiTest
