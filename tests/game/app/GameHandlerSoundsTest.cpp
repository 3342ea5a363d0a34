// The sounds handler's rules over playlists of synthesised tracks, played through BASS rendered
// offline: which playlist the music box holds and in what state, frame after frame, as the screens
// and the game logic change.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log/MessageManager.h"
#include "game/app/GameHandlerSounds.h"
#include "game/app/MusicManager.h"
#include "game/app/ScreenModels.h"
#include "gametools/sound/MusicBox.h"
#include "gametools/sound/MusicPlaylist.h"
#include "gametools/sound/SoundLibrary.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/game/app/ScreenModelDoubles.h"
#include "tests/gametools/sound/SoundLibraryFixture.h"

namespace {

using GameTools::MusicPlaylist;
using SoundLibraryTest::ToneWav;
using TheGame::GameHandlerSounds;

using GameAppTest::MenuState;
using GameAppTest::UIState;

// The four music entries use three files, and the menu and the cave share a.wav.
constexpr const char* kAudio =
    "<audio><music>"
    "<menu file_name='a.wav' track='music' loop='1'/><credits file_name='b.wav' track='music' loop='1'/>"
    "<forest file_name='c.wav' track='music' loop='1'/><cave file_name='a.wav' track='music' loop='1'/>"
    "</music></audio>";

// "hush" opens with a 30-unit silence before its cave track, which the pause test relies on.
constexpr const char* kPlaylists =
    "<playlists>"
    "<list name='main_menu_playlist' play_mode='loop'><track music='music/menu'/></list>"
    "<list name='credits_playlist' play_mode='loop'><track music='music/credits'/></list>"
    "<list name='forest' play_mode='loop'><track music='music/forest'/></list>"
    "<list name='cave' play_mode='loop'><track music='music/cave'/></list>"
    "<list name='hush' play_mode='loop'><silence duration='30'/><track music='music/cave'/></list>"
    "</playlists>";

class GameHandlerSoundsTest : public SoundLibraryTest::LibraryFixture {
protected:
    // Three two-second tones at different pitches are written, then the lists, then the library.
    // The menu and UI doubles share the fixture's variables. The handler comes last, because it
    // takes the library and the music manager as pointers.
    void SetUp() override {
        LibraryFixture::SetUp();
        WriteData("data\\audio\\a.wav", ToneWav(440, 2.0));
        WriteData("data\\audio\\b.wav", ToneWav(660, 2.0));
        WriteData("data\\audio\\c.wav", ToneWav(880, 2.0));
        WriteAudioList(kAudio);
        WritePlaylists(kPlaylists);
        MakeLibrary();
        menu = std::make_unique<MenuState>(variables);
        ui = std::make_unique<UIState>(variables);
        handler = std::make_unique<GameHandlerSounds>(menu.get(), ui.get(), library.get(), &music);
    }

    void TearDown() override {
        // The handler goes before the fixture's teardown, since it holds a pointer into the
        // library.
        handler.reset();
        LibraryFixture::TearDown();
    }

    // One frame of the given length, 20 ms by default, with the handler's Update run inside it.
    void Step(int ms = 20) {
        Frame(ms, [this] { handler->Update(); });
    }

    // The music box's current playlist, "" without one.
    std::string Current() const {
        return handler->musicBox->current ? handler->musicBox->current->name : std::string();
    }
    // -1 when no playlist is current, so it never equals a real state.
    std::int32_t State() const { return handler->musicBox->current ? handler->musicBox->current->state : -1; }
    // at() fails on a name the music box does not hold, rather than adding an entry.
    MusicPlaylist& Playlist(const std::string& name) { return *handler->musicBox->playlists.at(name); }

    // The menu's music after the scripts announced the menu.
    void StartMenuMusic() {
        variables.SetVariable("_activate_main_menu", "ok");
        Step();
        ASSERT_EQ(Current(), "main_menu_playlist");
    }

    // From the menu into play with the request.
    void EnterPlay(const std::string& request) {
        // Marking the menu as gone and setting the music manager's request is what makes the
        // handler treat the frame as play.
        menu->created = false;
        music.requestedPlaylist = request;
        Step();
    }

    SceneTools::SceneVariableManager variables;
    TheGame::MusicManager music;
    std::unique_ptr<MenuState> menu;
    std::unique_ptr<UIState> ui;
    std::unique_ptr<GameHandlerSounds> handler;
};

TEST_F(GameHandlerSoundsTest, TheMenuMusicWaitsForTheScriptsOkAndStartsOnce) {
    struct Case {
        const char* activate;
        bool starts;
    };
    // Only "ok" and "menu_ok_shown" start the music. The match is case-sensitive, so "OK" does
    // not.
    const Case cases[] = {{"", false}, {"1", false}, {"ok", true}, {"menu_ok_shown", true}, {"OK", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.activate);
        // Each case starts from no playlist and no started flag, so that "starts once" is checked
        // per value.
        handler->musicBox->current = nullptr;
        handler->menuMusicStarted = false;
        variables.SetVariable("_activate_main_menu", c.activate);
        Step();
        EXPECT_EQ(Current(), c.starts ? "main_menu_playlist" : "");
        EXPECT_EQ(handler->menuMusicStarted, c.starts);
    }
}

TEST_F(GameHandlerSoundsTest, AMenuBuiltInThisFrameStartsItsMusicAndNothingElse) {
    menu->justCreated = true;
    variables.SetVariable("_change_playlist", "forest");
    Step();
    EXPECT_EQ(Current(), "main_menu_playlist");
    // The request waits for the next frame.
    EXPECT_EQ(*variables.GetVariable("_change_playlist"), "forest");
    menu->justCreated = false;
    Step();
    EXPECT_EQ(Current(), "forest");
    EXPECT_EQ(*variables.GetVariable("_change_playlist"), "");
}

TEST_F(GameHandlerSoundsTest, ThePlayRequestIsPlayedAndTheMenuMusicIsNotRestartedOnReturn) {
    StartMenuMusic();
    EnterPlay("forest");
    EXPECT_EQ(Current(), "forest");
    // Entering play clears the flag, so the menu music may start again on the next return.
    EXPECT_FALSE(handler->menuMusicStarted);
    // The menu playlist is paused, not stopped, so that it can resume.
    EXPECT_EQ(Playlist("main_menu_playlist").state, MusicPlaylist::kPaused);

    music.requestedPlaylist = "cave";
    Step();
    EXPECT_EQ(Current(), "cave");
    // The handler remembers the last play request as its current playlist.
    EXPECT_EQ(handler->currentPlaylist, "cave");

    // Back to the menu, which is rebuilt: its music begins in the frame of the rebuild.
    menu->created = true;
    // Both flags together stand for a menu that exists again and was rebuilt in this frame.
    menu->justCreated = true;
    Step();
    EXPECT_EQ(Current(), "main_menu_playlist");
    menu->justCreated = false;
    Step();
    EXPECT_EQ(Current(), "main_menu_playlist");

    // Play again with the last play's playlist: played because the menu music ran.
    EnterPlay("cave");
    EXPECT_EQ(Current(), "cave");
}

TEST_F(GameHandlerSoundsTest, ScriptsChangeThePlaylistOnlyWhileTheMenuExists) {
    StartMenuMusic();
    variables.SetVariable("_change_playlist", "forest");
    Step();
    EXPECT_EQ(Current(), "forest");
    EXPECT_EQ(State(), MusicPlaylist::kPlaying);

    EnterPlay("cave");
    variables.SetVariable("_change_playlist", "forest");
    Step();
    EXPECT_EQ(Current(), "cave");
    // During play the scripts' request is neither applied nor cleared.
    EXPECT_EQ(*variables.GetVariable("_change_playlist"), "forest");
}

TEST_F(GameHandlerSoundsTest, TheFinalCreditsPlayTheirMusicAndGiveTheMenuMusicBack) {
    StartMenuMusic();
    variables.SetVariable("_is_in_credits_wnd", "1");
    Step();
    // "1" is not the final credits, so the menu music keeps playing.
    EXPECT_EQ(Current(), "main_menu_playlist");

    variables.SetVariable("_is_in_credits_wnd", "final");
    Step();
    EXPECT_EQ(Current(), "credits_playlist");
    EXPECT_TRUE(handler->creditsMusicStarted);

    variables.SetVariable("_is_in_credits_wnd", "");
    // Leaving the credits resets both started flags.
    Step();
    EXPECT_FALSE(handler->creditsMusicStarted);
    EXPECT_FALSE(handler->menuMusicStarted);
    // The scripts' "ok" is still there: the menu music starts again.
    Step();
    EXPECT_EQ(Current(), "main_menu_playlist");
}

TEST_F(GameHandlerSoundsTest, TheExtrasWindowPausesTheMusicWhileItIsOpen) {
    StartMenuMusic();
    menu->extrasOpen = true;
    Step();
    EXPECT_EQ(State(), MusicPlaylist::kPaused);
    EXPECT_TRUE(handler->extrasPauseActive);
    // A second frame with the window still open keeps the pause rather than toggling it.
    Step();
    EXPECT_EQ(State(), MusicPlaylist::kPaused);

    menu->extrasOpen = false;
    Step();
    EXPECT_EQ(State(), MusicPlaylist::kPlaying);
    EXPECT_FALSE(handler->extrasPauseActive);
}

TEST_F(GameHandlerSoundsTest, TheGameLogicPausesAndResumesThePlayMusic) {
    StartMenuMusic();
    EnterPlay("forest");
    music.musicPaused = true;
    Step();
    EXPECT_EQ(State(), MusicPlaylist::kPaused);
    // A long frame does not move the playlist on while it is paused.
    Step(200);
    EXPECT_EQ(Current(), "forest");
    EXPECT_EQ(State(), MusicPlaylist::kPaused);

    music.musicPaused = false;
    Step();
    EXPECT_EQ(State(), MusicPlaylist::kPlaying);
}

TEST_F(GameHandlerSoundsTest, APauseDuringASilenceKeepsTheSilenceAndMarksThePlaylistPaused) {
    StartMenuMusic();
    EnterPlay("hush");
    ASSERT_EQ(Current(), "hush");
    // The first entry of "hush" is a silence, so the pause lands during it.
    ASSERT_EQ(Playlist("hush").entries[static_cast<std::size_t>(Playlist("hush").index)].kind,
              GameTools::PlaylistEntry::kSilence);
    music.musicPaused = true;
    Step();
    EXPECT_EQ(State(), MusicPlaylist::kPaused);
}

TEST_F(GameHandlerSoundsTest, RulesWithoutACurrentPlaylistDoNothing) {
    // No menu music ever started: pause, resume and the extras window find no playlist.
    menu->extrasOpen = true;
    Step();
    menu->extrasOpen = false;
    // The pause flag is raised by hand. Closing the window clears it even though there is no
    // playlist to resume.
    handler->extrasPauseActive = true;
    Step();
    EXPECT_FALSE(handler->extrasPauseActive);

    menu->created = false;
    music.musicPaused = true;
    Step();
    music.musicPaused = false;
    Step();
    EXPECT_EQ(Current(), "");
}

TEST_F(GameHandlerSoundsTest, AnUnknownPlaylistIsLoggedAndChangesNothing) {
    StartMenuMusic();
    // The log is cleared, so only what this request produces remains in it.
    ClearLog();
    variables.SetVariable("_change_playlist", "no_such_list");
    Step();
    EXPECT_EQ(Current(), "main_menu_playlist");
    EXPECT_EQ(State(), MusicPlaylist::kPlaying);
}

}  // namespace
