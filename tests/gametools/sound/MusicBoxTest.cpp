/*
 * Tests reading music playlists and playing them through a sound library fed with generated tones.
 * Load writes three tone files of known lengths plus the audio and playlist lists, then builds the
 * library, a MusicBox on it, and loads the playlists. MusicFrame advances one frame and, as the
 * game does, updates the current playlist inside it. Tests check what the library reports playing
 * each frame, the rendered samples and the playlists' fields, reached directly through the box's
 * playlist map.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Random.h"
#include "engine/core/time/TimerManager.h"
#include "gametools/sound/MusicBox.h"
#include "gametools/sound/SoundLibrary.h"
#include "tests/gametools/sound/SoundLibraryFixture.h"
#include "tests/platform/bass/BassTestFiles.h"

namespace {

using namespace Halvorn;
using GameTools::MusicBox;
using GameTools::MusicPlaylist;
using GameTools::PlaylistEntry;
using GameTools::SoundLibrary;
using SoundLibraryTest::ToneWav;

// These define four music sounds under the track 'music', named "music/a" and so on; "endless"
// reuses a.wav with looping on.
constexpr const char* kAudio =
    "<audio><music>"
    "<a file_name='a.wav' track='music'/><b file_name='b.wav' track='music'/><c file_name='c.wav' track='music'/>"
    "<endless file_name='a.wav' track='music' loop='1'/>"
    "</music></audio>";

// The text of the fatal error the call ends with.
std::wstring FatalText(const std::function<void()>& call) {
    // Returns empty when nothing fatal is thrown; other exceptions pass through.
    try {
        call();
    } catch (const FatalError& error) {
        return error.GetText();
    }
    return L"";
}

class MusicBoxTest : public SoundLibraryTest::LibraryFixture {
protected:
    // Tracks of 0.3 s, 0.2 s and 0.25 s, and a looping one.
    void Load(const std::string& playlists) {
        // The tone lengths set the timing the playback tests count in 50 ms frames: a is six
        // frames, b four and c five.
        WriteData("data\\audio\\a.wav", ToneWav(440, 0.3));
        WriteData("data\\audio\\b.wav", ToneWav(660, 0.2));
        WriteData("data\\audio\\c.wav", ToneWav(880, 0.25));
        WriteAudioList(kAudio);
        WritePlaylists(playlists);
        MakeLibrary();
        // The box is built on the library's raw pointer, so tests that reload reset the box before
        // the library.
        box = std::make_unique<MusicBox>(library.get());
        box->LoadPlaylists();
        // Errors logged while loading are cleared, so each test sees only its own.
        ClearLog();
    }

    // at throws for an unknown name, which fails the test instead of reading nothing.
    MusicPlaylist& Playlist(const std::string& name) { return *box->playlists.at(name); }

    // A frame in which the game updates the current playlist, as the sounds handler does; `before`
    // runs ahead of that update.
    std::vector<std::int16_t> MusicFrame(int ms, const std::function<void()>& before = {}) {
        // Running `before` ahead of the update lets a Play call and the playlist's first Update
        // share one frame.
        return Frame(ms, [&] {
            if (before) before();
            if (box->current) box->current->Update();
        });
    }

    std::unique_ptr<MusicBox> box;
};

TEST_F(MusicBoxTest, PlaylistsAreReadWithTheirModesSilencesAndEntries) {
    Load(
        "<playlists>"
        "<list name='menu' play_mode='loop' insert_silence='2.5'>"
        "<track music='music/a'/><silence duration='4'/><comment text='x'/><track music='music/b'/></list>"
        "<other name='random' play_mode='shuffle'><track music='music/c'/></other>"
        "<list name='credits' play_mode='twice' insert_silence='-1'/>"
        "</playlists>");
    // The second list counts though its element is not named "list". The comment entry is ignored
    // rather than kept as an entry.
    ASSERT_EQ(box->playlists.size(), 3u);
    const MusicPlaylist& menu = Playlist("menu");
    EXPECT_EQ(menu.name, "menu");
    EXPECT_EQ(menu.mode, MusicPlaylist::kLoop);
    EXPECT_TRUE(menu.insertSilence);
    EXPECT_FLOAT_EQ(menu.silenceLength, 2.5f);
    ASSERT_EQ(menu.entries.size(), 3u);
    EXPECT_EQ(menu.entries[0].kind, PlaylistEntry::kTrack);
    EXPECT_EQ(menu.entries[0].music, "music/a");
    EXPECT_EQ(menu.entries[1].kind, PlaylistEntry::kSilence);
    EXPECT_FLOAT_EQ(menu.entries[1].duration, 4.0f);
    EXPECT_EQ(menu.entries[2].music, "music/b");
    EXPECT_FALSE(menu.empty);
    EXPECT_EQ(Playlist("random").mode, MusicPlaylist::kShuffle);
    // An unrecognised play mode falls back to once.
    EXPECT_EQ(Playlist("credits").mode, MusicPlaylist::kOnce);
    // A negative silence length turns insertion off.
    EXPECT_FALSE(Playlist("credits").insertSilence);
    EXPECT_TRUE(Playlist("credits").empty);
    // Loading chooses no current playlist.
    EXPECT_EQ(box->current, nullptr);
}

TEST_F(MusicBoxTest, EntriesWithoutTheirAttributeAreLoggedAndSkipped) {
    Load(
        "<playlists>"
        "<list play_mode='loop'><track music='music/a'/></list>"
        "<list name='menu'><track/><track music='music/a'/><silence/><silence duration='1'/></list>"
        "</playlists>");
    // The nameless list is dropped, and so are the track without music and the silence without
    // duration.
    EXPECT_EQ(box->playlists.size(), 1u);
    const MusicPlaylist& menu = Playlist("menu");
    ASSERT_EQ(menu.entries.size(), 2u);
    EXPECT_EQ(menu.entries[0].music, "music/a");
    EXPECT_EQ(menu.entries[1].kind, PlaylistEntry::kSilence);
    // Logged while loading, before the fixture cleared the log: load again to see them.
    MusicBox again(library.get());
    again.LoadPlaylists();
    // Three errors are logged: the nameless list and the two bad entries.
    EXPECT_EQ(LogErrors().size(), 3u);
}

TEST_F(MusicBoxTest, MissingMalformedOrDuplicatedPlaylistsEndTheProgram) {
    WriteAudioList(kAudio);
    MakeLibrary();
    ClearLog();
    // The first pass writes no playlist file at all, and the later passes write an unclosed
    // element and then a repeated name. Each pass must log exactly one fatal message and throw.
    for (const char* text : {static_cast<const char*>(nullptr), "<playlists><list name='a'></playlists>",
                             "<playlists><list name='a'/><list name='a'/></playlists>"}) {
        SCOPED_TRACE(text ? text : "missing");
        if (text) WritePlaylists(text);
        MusicBox doomed(library.get());
        EXPECT_THROW(doomed.LoadPlaylists(), FatalError);
        ASSERT_EQ(LogLines(MessageManager::KindFatal).size(), 1u);
        ClearLog();
    }
    // The duplicate-name file from the last pass is still on disk.
    EXPECT_EQ(FatalText([&] { MusicBox(library.get()).LoadPlaylists(); }),
              L"MusicBox: Playlist with name 'a' is already exist!");
}

TEST_F(MusicBoxTest, UnknownPlaylistIsLoggedAndTheCurrentOneGoesOn) {
    Load("<playlists><list name='menu' play_mode='loop'><track music='music/a'/></list></playlists>");
    MusicFrame(50, [&] { box->Play("menu", {}); });
    MusicFrame(50, [&] { box->Play("nowhere", {}); });
    EXPECT_EQ(LogErrors(), std::vector<std::wstring>{L"\nMusicBox: Cannot find playlist 'nowhere'!"});
    EXPECT_EQ(box->current, &Playlist("menu"));
    EXPECT_EQ(Playing(), std::vector<std::string>{"music/a"});
}

TEST_F(MusicBoxTest, LoopPlaylistPlaysOneTrackAtATimeInOrder) {
    Load(
        "<playlists><list name='menu' play_mode='loop'>"
        "<track music='music/a'/><track music='music/b'/><track music='music/c'/></list></playlists>");
    // Started and updated in the same frame: the queued play counts as playing, nothing else starts.
    MusicFrame(50, [&] { box->Play("menu", {}); });
    std::vector<std::string> order;
    int silentFrames = 0;
    // Forty 50 ms frames make 2 s, which covers the 0.75 s cycle of a, b and c plus the gaps: two
    // full cycles and then a again.
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<std::string> playing = Playing();
        ASSERT_LE(playing.size(), 1u);
        if (playing.empty())
            ++silentFrames;
        else if (order.empty() || order.back() != playing[0])
            order.push_back(playing[0]);
        MusicFrame(50);
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"music/a", "music/b", "music/c", "music/a", "music/b", "music/c", "music/a"}));
    // The one frame per change in which the sound manager has found the old track's end and the
    // playlist has not yet seen it.
    EXPECT_EQ(silentFrames, static_cast<int>(order.size()) - 1);
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(MusicBoxTest, OncePlaylistPlaysItsTrackToTheEndAndStops) {
    Load("<playlists><list name='intro'><track music='music/a'/><track music='music/b'/></list></playlists>");
    double heard = 0.0;
    for (int frame = 0; frame < 20; ++frame) {
        const std::vector<std::int16_t> out = MusicFrame(50, [&] {
            if (frame == 0) box->Play("intro", {});
        });
        // A frame counts as heard when the first half of its samples has any level. a lasts 0.3 s,
        // six frames, and the tolerance allows one frame either way.
        if (BassTest::Rms(out, 0, out.size() / 2) > 0) {
            heard += 0.05;
            EXPECT_EQ(Playlist("intro").state, MusicPlaylist::kPlaying) << frame;
        }
        // b never starts, because a once list stops after its track.
        EXPECT_NE(Playing(), std::vector<std::string>{"music/b"});
    }
    EXPECT_NEAR(heard, 0.3, 0.051);
    EXPECT_EQ(Playlist("intro").state, MusicPlaylist::kStopped);
    EXPECT_EQ(Playlist("intro").index, 0);
}

TEST_F(MusicBoxTest, LeadingSilenceComesFirstAndSkipsEntryZeroUntilTheWrap) {
    struct Case {
        const char* list;
        std::vector<std::string> expected;  // tracks heard in order after the silence
    };
    // Entry 0 is skipped after the leading silence and reached only when the list wraps. With one
    // entry, the next pick is that same entry. A once list with silence plays nothing.
    const Case cases[] = {
        {"<list name='p' play_mode='loop' insert_silence='0.5'><track music='music/a'/><track "
         "music='music/b'/></list>",
         {"music/b", "music/a", "music/b"}},
        {"<list name='p' play_mode='loop' insert_silence='0.5'><track music='music/c'/></list>",
         {"music/c", "music/c"}},
        {"<list name='p' insert_silence='0.5'><track music='music/a'/></list>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        Load(std::string("<playlists>") + c.list + "</playlists>");
        MusicFrame(50, [&] { box->Play("p", {}); });
        // The Play frame plus nine more make up the 0.5 s silence of ten 50 ms frames, and all of
        // them are quiet.
        for (int frame = 0; frame < 9; ++frame) {
            EXPECT_TRUE(Playing().empty()) << frame;
            MusicFrame(50);
        }
        std::vector<std::string> order;
        std::string last;
        for (int frame = 0; frame < 22; ++frame) {
            MusicFrame(50);
            const std::vector<std::string> playing = Playing();
            ASSERT_LE(playing.size(), 1u);
            const std::string now = playing.empty() ? "" : playing[0];
            // A track that plays again right away shows one silent frame between its plays.
            if (!now.empty() && now != last) order.push_back(now);
            last = now;
        }
        // Only as many tracks as the case expects are compared; later ones depend on how far 22
        // frames reach.
        order.resize(std::min(order.size(), c.expected.size()));
        EXPECT_EQ(order, c.expected);
        if (c.expected.empty()) {
            EXPECT_EQ(Playlist("p").state, MusicPlaylist::kStopped);
        }
        // Both are reset before the next case's Load, the box ahead of the library it was built
        // on.
        box.reset();
        library.reset();
    }
}

TEST_F(MusicBoxTest, ShuffleDrawsFromAllEntriesWithTheSharedGenerator) {
    Load(
        "<playlists><list name='mix' play_mode='shuffle'><track music='music/b'/><track music='music/c'/></list>"
        "</playlists>");
    MusicPlaylist& mix = Playlist("mix");
    MusicFrame(50, [&] { box->Play("mix", {}); });
    std::vector<int> indices;
    for (int frame = 0; frame < 120; ++frame) {
        Frame(50, [&] {
            // The seed is read before Update, because the update's draw moves it.
            const std::uint32_t seed = randomSeed;
            // Only an update that sees the current track stopped changes entry, so this is checked
            // before Update runs.
            const bool finished = library->GetSoundState(mix.entries[mix.index].music) == SoundLibrary::kStopped;
            mix.Update();
            if (!finished) return;
            // The change draws first: the generator's next state, its bits 16 to 30, modulo the count.
            EXPECT_EQ(mix.index, static_cast<int>((((seed * 1664525u + 1013904223u) >> 16) & 0x7FFFu) % 2u));
            indices.push_back(mix.index);
        });
    }
    ASSERT_GE(indices.size(), 10u);
    int repeats = 0;
    for (std::size_t i = 1; i < indices.size(); ++i) repeats += indices[i] == indices[i - 1];
    // Some draw picks the entry just played, so the draw does not exclude the current one.
    EXPECT_GT(repeats, 0);
}

TEST_F(MusicBoxTest, PlayOfTheCurrentPlaylistChangesNothing) {
    Load(
        "<playlists><list name='menu' play_mode='loop'><track music='music/a'/><track music='music/b'/></list>"
        "</playlists>");
    MusicPlaylist& menu = Playlist("menu");
    MusicFrame(50, [&] { box->Play("menu", {}); });
    // After the Play, the state, the sounds playing and, for a paused list, the track position all
    // stay as they were.
    for (const std::int32_t state : {MusicPlaylist::kPlaying, MusicPlaylist::kPaused, MusicPlaylist::kStopped}) {
        SCOPED_TRACE(state);
        if (state == MusicPlaylist::kPaused) menu.Pause(0);
        if (state == MusicPlaylist::kStopped) menu.Stop(0);
        MusicFrame(50);
        const std::vector<std::string> playing = Playing();
        const float time = library->GetSoundTime("music/a");
        MusicFrame(50, [&] { box->Play("menu", {false, true}); });
        EXPECT_EQ(menu.state, state);
        EXPECT_EQ(Playing(), playing);
        if (state == MusicPlaylist::kPaused) {
            EXPECT_EQ(library->GetSoundTime("music/a"), time);
        }
    }
}

TEST_F(MusicBoxTest, ChangesFadeTheOldPlaylistOutAndTheNewOneIn) {
    Load(
        "<playlists><list name='menu' play_mode='loop'><track music='music/endless'/></list>"
        "<list name='game' play_mode='loop'><track music='music/c'/></list></playlists>");
    GameTools::SoundRecord& menuTrack = *library->FindSound("music/endless");
    GameTools::SoundRecord& gameTrack = *library->FindSound("music/c");

    // Immediate: the old track is cut at once, the new one starts at full level.
    MusicFrame(50, [&] { box->Play("menu", {false, true}); });
    EXPECT_FALSE(menuTrack.fading);
    MusicFrame(50, [&] { box->Play("game", {false, true}); });
    EXPECT_EQ(Playing(), std::vector<std::string>{"music/c"});
    EXPECT_FALSE(gameTrack.fading);
    EXPECT_EQ(Playlist("menu").state, MusicPlaylist::kStopped);

    // Otherwise the old playlist fades out over 5 s and the new one in over 10 s; a paused playlist
    // keeps its place and resumes with a fade-in when it is chosen again.
    MusicFrame(50, [&] { box->Play("menu", {true, false}); });
    EXPECT_TRUE(gameTrack.fading);
    EXPECT_TRUE(gameTrack.pauseAtFadeEnd);
    EXPECT_FLOAT_EQ(gameTrack.fadeDuration, 5.0f);
    EXPECT_TRUE(menuTrack.fading);
    EXPECT_FLOAT_EQ(menuTrack.fadeDuration, 10.0f);
    EXPECT_FLOAT_EQ(menuTrack.fadeTo, 1.0f);
    EXPECT_EQ(Playlist("game").state, MusicPlaylist::kPaused);
}

TEST_F(MusicBoxTest, LoopingTrackNeverFinishes) {
    Load(
        "<playlists><list name='menu' play_mode='loop'><track music='music/endless'/><track music='music/b'/></list>"
        "</playlists>");
    MusicFrame(50, [&] { box->Play("menu", {}); });
    // 2 s is far past a.wav's 0.3 s, yet the looping sound never stops, so the list stays on entry
    // 0.
    for (int frame = 0; frame < 40; ++frame) MusicFrame(50);
    EXPECT_EQ(Playing(), std::vector<std::string>{"music/endless"});
    EXPECT_EQ(Playlist("menu").index, 0);
}

TEST_F(MusicBoxTest, PlaylistWithoutEntriesIgnoresEverything) {
    Load("<playlists><list name='none' play_mode='loop' insert_silence='1'/></playlists>");
    MusicPlaylist& none = Playlist("none");
    MusicFrame(50, [&] { box->Play("none", {}); });
    // Play makes the empty list current but leaves it stopped.
    EXPECT_EQ(none.state, MusicPlaylist::kStopped);
    none.Pause(1);
    EXPECT_EQ(none.state, MusicPlaylist::kStopped);
    // Even when forced to playing, Stop and Update leave the list as it is: an empty list ignores
    // every call.
    none.state = MusicPlaylist::kPlaying;
    none.Stop(1);
    none.Update();
    EXPECT_EQ(none.state, MusicPlaylist::kPlaying);
    EXPECT_FALSE(none.inSilence);
    EXPECT_EQ(box->current, &none);
}

TEST_F(MusicBoxTest, MissingTrackIsSkippedAtTheNextUpdate) {
    Load(
        "<playlists><list name='menu' play_mode='loop'><track music='music/gone'/><track music='music/a'/></list>"
        "</playlists>");
    // One frame passes with no current playlist. Play outside a frame then logs the missing sound
    // at once but keeps index 0.
    MusicFrame(50);
    box->Play("menu", {});
    EXPECT_EQ(LogErrors(), std::vector<std::wstring>{L"\nCan't find sound 'music/gone'!!"});
    EXPECT_EQ(Playlist("menu").index, 0);
    MusicFrame(50);
    // The next update finds the entry not playing and moves on.
    EXPECT_EQ(Playlist("menu").index, 1);
    EXPECT_EQ(Playing(), std::vector<std::string>{"music/a"});
}

TEST_F(MusicBoxTest, SilenceEndsAfterItsLengthEvenAfterThirtyHours) {
    // The silence must last 4 s both when global time is 10 s and when it is just over 30 hours.
    for (const double start : {10.0, 30.0 * 3600 + 0.5}) {
        SCOPED_TRACE(start);
        Load(
            "<playlists><list name='quiet' play_mode='loop'><silence duration='4'/><track music='music/a'/></list>"
            "</playlists>");
        MusicPlaylist& quiet = Playlist("quiet");
        SetGlobalSeconds(start);
        // Steps of 0.15 s: the 26th is 3.9 s on, the 27th 4.05 s.
        MusicFrame(150, [&] { box->Play("quiet", {}); });
        const double began = TimerManager::Instance()->globalTimer->time;
        int frames = 0;
        // Updates are counted until the list leaves its silence entry, capped at 100 so a silence
        // that never ends fails instead of hanging.
        while (quiet.index == 0 && frames < 100) {
            MusicFrame(150);
            ++frames;
        }
        // The first update more than 4 s after the start.
        EXPECT_EQ(frames, 27);
        EXPECT_GT(TimerManager::Instance()->globalTimer->time - began, 4.0);
        EXPECT_EQ(Playing(), std::vector<std::string>{"music/a"});
        box.reset();
        library.reset();
    }
}

}  // namespace
