/*
 * Tests the sound library over offline BASS output: how the XML list becomes records and groups,
 * the count limit, fatal load errors, the turn-taking and burst guard of starts, unknown names,
 * fades on stop, pause and group, volume clamping and its link to config variables, and the play
 * state before the manager acts. Each test writes its data files, builds the library through
 * MakeLibrary and then drives it with Frame. Many tests compare the RMS of a frame's last 20 ms
 * with kToneRms or with a level measured earlier in the same test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/config/Config.h"
#include "engine/core/log/MessageManager.h"
#include "engine/gui_sound/bass/Sound_BASS.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "gametools/sound/SoundLibrary.h"
#include "tests/gametools/sound/SoundLibraryFixture.h"
#include "tests/platform/bass/BassTestFiles.h"

namespace {

using namespace Halvorn;
using GameTools::SoundLibrary;
using GameTools::SoundRecord;
using SoundLibraryTest::kToneRms;
using SoundLibraryTest::LibraryFixture;
using SoundLibraryTest::ToneWav;

// Reads the BASS mixer channel behind a record. It is 0 before the record is first started, and a
// new value after a frame marks a new start.
std::uint32_t Channel(const SoundRecord* record) { return static_cast<Sound_BASS*>(record->sound)->channel; }

class SoundLibraryTest : public LibraryFixture {};

TEST_F(SoundLibraryTest, ListNamesSoundsByTheirElementPathAndMakesTheirInstances) {
    // Only the widget's sound gets a real file here; the listed sounds are checked through their
    // records and are never played.
    WriteData("data\\audio\\gui_click.wav", ToneWav(440, 0.1));
    // book_open with count 3 gives three records, nested elements give slash-joined names, count 0
    // and an element with no file give no record, and the unknown track 'machines' adds a group.
    WriteAudioList(
        "<audio>"
        "<ui><book_open file_name='book.wav' count='3' memory='1'/><menu><hover file_name='hover.wav'/></menu></ui>"
        "<rain file_name='rain.wav' loop='1' save_state='1' track='environment'/>"
        "<hum file_name='hum.wav' track='machines'/>"
        "<none file_name='none.wav' count='0'/>"
        "<empty_folder/>"
        "</audio>");
    // A sound a widget made before the library exists joins the GUI group under its file name.
    Sound* guiSound = SoundManager::Instance()->CreateSound("data\\audio\\gui_click.wav", true, false);
    // The library is built after the widget's sound exists, so that sound comes first in its list.
    MakeLibrary();

    struct Expected {
        std::string name;
        std::string group;
        std::string file;
        bool loop, memory, saveState;
    };
    // Records follow list order after the GUI sound; memory='1' shows up as isSample, save_state
    // as flagB, and loop on both the record and the sound.
    const std::vector<Expected> expected = {
        {"data\\audio\\gui_click.wav", "_GUI_SOUNDS", "data\\audio\\gui_click.wav", false, true, false},
        {"ui/book_open", "sounds", "data\\audio\\book.wav", false, true, false},
        {"ui/book_open", "sounds", "data\\audio\\book.wav", false, true, false},
        {"ui/book_open", "sounds", "data\\audio\\book.wav", false, true, false},
        {"ui/menu/hover", "sounds", "data\\audio\\hover.wav", false, false, false},
        {"rain", "environment", "data\\audio\\rain.wav", true, false, true},
        {"hum", "machines", "data\\audio\\hum.wav", false, false, false},
    };
    ASSERT_EQ(library->sounds.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const SoundRecord& record = *library->sounds[i];
        const auto& sound = static_cast<const Sound_BASS&>(*record.sound);
        EXPECT_EQ(record.name, expected[i].name);
        EXPECT_EQ(library->groups[record.group]->name, expected[i].group);
        EXPECT_EQ(sound.name, expected[i].file);
        EXPECT_EQ(record.loop, expected[i].loop);
        EXPECT_EQ(sound.looped, expected[i].loop);
        EXPECT_EQ(sound.isSample, expected[i].memory);
        EXPECT_EQ(sound.flagB, expected[i].saveState);
    }
    // The library adopts the widget's Sound object itself instead of making a second one.
    EXPECT_EQ(library->sounds[0]->sound, guiSound);
    // The fixed groups first, a new one after them.
    const std::vector<std::string> groups = {"_GUI_SOUNDS", "voices", "sounds", "music", "environment", "machines"};
    ASSERT_EQ(library->groups.size(), groups.size());
    // FindGroup returns the index in groups; 'none' is only a sound element, never a track, so it
    // gives -1.
    for (std::size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(library->FindGroup(groups[i]), static_cast<int>(i));
    EXPECT_EQ(library->FindGroup("none"), -1);
    // Every sound starts at its group's level; the GUI group follows the effects level.
    EXPECT_FLOAT_EQ(guiSound->volume, 0.7f);
    EXPECT_FLOAT_EQ(library->sounds[5]->sound->volume, 0.5f);
}

// 6400 is cut to kMaxCount with a warning that names the element and the count. A count of 64 also
// gives kMaxCount records but no warning, so only the first element counts as above the limit.
TEST_F(SoundLibraryTest, CountAboveTheLimitIsLoggedAndLimited) {
    WriteAudioList("<audio><typo file_name='a.wav' count='6400'/><max file_name='b.wav' count='64'/></audio>");
    ClearLog();
    MakeLibrary();
    EXPECT_EQ(Records("typo").size(), SoundLibrary::kMaxCount);
    EXPECT_EQ(Records("max").size(), SoundLibrary::kMaxCount);
    const auto warnings = LogLines(MessageManager::KindWarning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(L"'typo'"), std::wstring::npos);
    EXPECT_NE(warnings[0].find(L"6400"), std::wstring::npos);
}

TEST_F(SoundLibraryTest, MissingOrMalformedListEndsTheProgram) {
    // A null entry writes no file, so the first pass loads with no list at all; the second pass
    // loads an element that is never closed.
    for (const char* text : {static_cast<const char*>(nullptr), "<audio><a file_name='a.wav'></audio>"}) {
        SCOPED_TRACE(text ? text : "missing");
        if (text) WriteAudioList(text);
        GameTools::SoundLibrary doomed(1, 1, 1, 1);
        EXPECT_THROW(doomed.Load(), FatalError);
        // Each failed Load logs exactly one fatal line; ClearLog resets that count for the next
        // pass.
        EXPECT_EQ(LogLines(MessageManager::KindFatal).size(), 1u);
        ClearLog();
    }
}

TEST_F(SoundLibraryTest, InstancesAreStartedInTurnAndABurstStartsOne) {
    WriteData("data\\audio\\knock.wav", ToneWav(440, 2.0));
    WriteAudioList("<audio><knock file_name='knock.wav' count='3' memory='1'/></audio>");
    MakeLibrary();
    const std::vector<SoundRecord*> records = Records("knock");
    ASSERT_EQ(records.size(), 3u);

    // Every record was last started at time 0, so nothing starts within the first 0.02 s.
    SetGlobalSeconds(0.0);
    Frame(10, [&] { library->PlaySound("knock", false, 0); });
    for (const SoundRecord* record : records) EXPECT_EQ(Channel(record), 0u);

    // Which record's mixer channel is new after each play, 0.1 s apart.
    std::vector<int> started;
    // Each round plays three times: twice in a 100 ms frame and once in a 10 ms frame, all within
    // 0.02 s. Only the first play starts a record, so each round changes one channel.
    for (int play = 0; play < 4; ++play) {
        std::vector<std::uint32_t> before;
        for (const SoundRecord* record : records) before.push_back(Channel(record));
        Frame(100, [&] {
            library->PlaySound("knock", false, 0);
            // Within 0.02 s of that start: the same frame, and a frame 10 ms on.
            library->PlaySound("knock", false, 0);
        });
        Frame(10, [&] { library->PlaySound("knock", false, 0); });
        for (std::size_t i = 0; i < records.size(); ++i)
            if (Channel(records[i]) != before[i]) started.push_back(static_cast<int>(i) + 1);
    }
    // Four rounds over three records go 1, 2, 3 and back to 1.
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3, 1}));
    EXPECT_TRUE(LogErrors().empty());
}

// Only PlaySound logs an unknown name; pausing, stopping, seeking and the two group calls do
// nothing without a message.
TEST_F(SoundLibraryTest, UnknownNamesAreLoggedByPlayAndIgnoredByTheRest) {
    WriteAudioList("<audio/>");
    MakeLibrary();
    ClearLog();
    Frame(100, [&] {
        library->PlaySound("ghost", true, 1);
        library->PauseSound("ghost", true, 1);
        library->StopSound("ghost", false, 0);
        library->SetSoundTime("ghost", 3);
        library->SetGroupVolume("ghosts", 0.1f);
        library->FadeGroupVolume("ghosts", 0.1f, 1);
    });
    // The log's error form adds its own line break and mark.
    EXPECT_EQ(LogErrors(), std::vector<std::wstring>{L"\nCan't find sound 'ghost'!!"});
    // The queries fall back to stopped, time 0 and a null record.
    EXPECT_EQ(library->GetSoundState("ghost"), SoundLibrary::kStopped);
    EXPECT_EQ(library->GetSoundTime("ghost"), 0.0f);
    EXPECT_EQ(library->FindSound("ghost"), nullptr);
}

// Left-channel RMS over the last 20 ms of a frame's output.
double TailRms(const std::vector<std::int16_t>& frame) {
    // The output is interleaved stereo, so frames are half the samples; 882 frames is 20 ms at
    // 44.1 kHz, taken from the end.
    const std::size_t frames = frame.size() / 2;
    return BassTest::Rms(frame, frames - 882, 882);
}

TEST_F(SoundLibraryTest, StopWithAFadeLowersTheLevelLinearlyThenStopsAndTheNextStartIsFull) {
    WriteData("data\\audio\\theme.wav", ToneWav(441, 6.0));
    WriteAudioList("<audio><theme file_name='theme.wav' track='music'/></audio>");
    MakeLibrary();
    // With the group at 1 the output level is the tone's own level, so full can be compared with
    // kToneRms.
    library->SetGroupVolume("music", 1.0f);
    SetGlobalSeconds(10.0);
    Frame(100, [&] { library->PlaySound("theme", false, 0); });
    // Measured in the frame after the start, so the whole tail is playing.
    const double full = TailRms(Frame(100));
    EXPECT_NEAR(full, kToneRms, kToneRms * 0.02);

    Frame(100, [&] { library->StopSound("theme", true, 2.0f); });
    // The stop's own frame counts the first step of the fade at the next update.
    double elapsed = 0.0;
    // Five 100 ms frames are 0.5 s of the 2 s fade, so the level should be 0.75, 0.5 and then 0.25
    // of full, within 1%.
    for (int step = 1; step <= 3; ++step) {
        std::vector<std::int16_t> out;
        for (int i = 0; i < 5; ++i) out = Frame(100);
        elapsed += 0.5;
        EXPECT_NEAR(TailRms(out) / full, 1.0 - elapsed / 2.0, 0.01) << "after " << elapsed << " s";
        EXPECT_EQ(library->GetSoundState("theme"), SoundLibrary::kPlaying);
    }
    // The fourth half second finishes the fade: the sound stops and its output is silent.
    std::vector<std::int16_t> out;
    for (int i = 0; i < 5; ++i) out = Frame(100);
    EXPECT_EQ(library->GetSoundState("theme"), SoundLibrary::kStopped);
    EXPECT_EQ(TailRms(out), 0.0);
    // fadeVolume is reset to 1 when the faded stop ends, which lets the next start play at full
    // level.
    EXPECT_FLOAT_EQ(library->FindSound("theme")->fadeVolume, 1.0f);

    Frame(100, [&] { library->PlaySound("theme", false, 0); });
    EXPECT_NEAR(TailRms(Frame(100)), full, full * 0.01);

    // A fade of no length ends at the next update.
    library->StopSound("theme", true, 0.0f);
    EXPECT_EQ(library->GetSoundState("theme"), SoundLibrary::kPlaying);
    Frame(100);
    EXPECT_EQ(library->GetSoundState("theme"), SoundLibrary::kStopped);
    EXPECT_EQ(TailRms(Frame(100)), 0.0);
}

TEST_F(SoundLibraryTest, AppliedVolumeStaysNearTheProductAndInsideTheRange) {
    WriteAudioList("<audio><step file_name='step.wav'/></audio>");
    MakeLibrary();
    SoundRecord& record = *library->FindSound("step");
    struct Case {
        float group, scene, fade;
    };
    // A case holds a group level, a scene factor and a fade factor. For example, 1.0 × 2.0 × 1.0 =
    // 2.0 must show as 1.0, and 0.3 × 1.0 × 0.0 must show as 0.
    for (const Case& c : {Case{1.0f, 1.0f, 1.0f}, Case{0.0f, 1.0f, 1.0f}, Case{0.5f, 0.5f, 1.0f},
                          Case{1.0f, 2.0f, 1.0f}, Case{0.3f, 1.0f, 0.0f}}) {
        library->SetGroupVolume("sounds", c.group);
        record.sceneVolumeFactor = c.scene;
        record.fadeVolume = c.fade;
        const float product = c.group * c.scene * c.fade;
        for (int i = 0; i < 50; ++i) {
            Frame(20);
            const float applied = record.sound->volume;
            EXPECT_GE(applied, 0.0f);
            EXPECT_LE(applied, 1.0f);
            // Over 50 frames of 20 ms the applied volume may differ from the capped product by at
            // most 0.0005.
            EXPECT_LE(std::fabs(applied - std::min(product, 1.0f)), 0.0005f + 1e-6f) << product;
        }
    }
}

// Group levels are clamped at once: 1.7 becomes 1 and -0.3 becomes 0. The matching config variable
// is read after a frame and holds the clamped value.
TEST_F(SoundLibraryTest, GroupVolumesAreClampedAndFollowedByTheConfiguration) {
    WriteAudioList("<audio/>");
    MakeLibrary();
    struct Case {
        const char* group;
        const char* variable;
        float level, expected;
    };
    for (const Case& c : {Case{"music", "g_music_volume", 1.7f, 1.0f}, Case{"music", "g_music_volume", -0.3f, 0.0f},
                          Case{"voices", "g_voice_volume", 0.25f, 0.25f}, Case{"sounds", "g_sound_volume", 2.0f, 1.0f},
                          Case{"environment", "g_environment_volume", 0.5f, 0.5f}}) {
        SCOPED_TRACE(c.group);
        library->SetGroupVolume(c.group, c.level);
        EXPECT_EQ(library->groups[library->FindGroup(c.group)]->volume, c.expected);
        Frame(20);
        EXPECT_FLOAT_EQ(std::stof(Config::Instance()->GetValueText(c.variable)), c.expected);
    }
    // Each getter reports the last level set for its group, so music reads 0 from the second music
    // case.
    EXPECT_FLOAT_EQ(library->GetMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(library->GetVoiceVolume(), 0.25f);
    EXPECT_FLOAT_EQ(library->GetEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(library->GetEnvironmentVolume(), 0.5f);
}

TEST_F(SoundLibraryTest, DefaultsAreRegisteredAndTheValuesOfNowAreLockedAtTheEnd) {
    WriteAudioList("<audio/>");
    MakeLibrary();
    // The constructor defaults are registered as each variable's default text, written with six
    // decimals.
    EXPECT_EQ(Config::Instance()->GetDefaultText("g_music_volume"), "0.800000");
    EXPECT_EQ(Config::Instance()->GetDefaultText("g_environment_volume"), "0.500000");
    // With no config value set, voices starts at the 0.6 given to the constructor.
    EXPECT_FLOAT_EQ(library->groups[library->FindGroup("voices")]->volume, 0.6f);
    library->SetGroupVolume("music", 0.3f);
    Frame(20);
    library.reset();
    // Locked: console lines no longer reach the variable, the ".ini" keeps the value.
    EXPECT_EQ(Config::Instance()->ExecuteLine("g_music_volume 0.9"), Config::LineUnknown);
    bool saved = false;
    // substr(15) skips "g_music_volume " (14 characters plus the space), leaving the saved number.
    for (const std::string& line : Config::Instance()->MakeSaveLines())
        if (line.rfind("g_music_volume ", 0) == 0) saved = std::stof(line.substr(15)) == 0.3f;
    EXPECT_TRUE(saved);
}

TEST_F(SoundLibraryTest, AGroupFadeScalesItsSoundsUntilItEnds) {
    WriteAudioList("<audio><theme file_name='theme.wav' track='music'/></audio>");
    MakeLibrary();
    library->SetGroupVolume("music", 1.0f);
    SoundRecord& record = *library->FindSound("theme");
    // Fades the music group from 1.0 to 0.2 over 1 s. After five 100 ms frames it is halfway: 1 −
    // 0.8 × 0.5 = 0.6.
    library->FadeGroupVolume("music", 0.2f, 1.0f);
    Frame(100);
    Frame(100);
    Frame(100);
    Frame(100);
    Frame(100);
    EXPECT_NEAR(record.sound->volume, 0.6f, 0.001f);
    for (int i = 0; i < 10; ++i) Frame(100);
    // Ten more frames go past the 1 s fade, and the group's fadeFactor stays at 0.2.
    EXPECT_FLOAT_EQ(library->groups[library->FindGroup("music")]->fadeFactor, 0.2f);
    EXPECT_NEAR(record.sound->volume, 0.2f, 0.0006f);
}

TEST_F(SoundLibraryTest, PlayCountsAsPlayingUntilTheManagerHasCarriedItOut) {
    WriteData("data\\audio\\door.wav", ToneWav(440, 1.0));
    // broken names a file that is never written, so the manager cannot load it.
    WriteAudioList("<audio><door file_name='door.wav'/><broken file_name='missing.wav'/></audio>");
    MakeLibrary();
    SoundManager& manager = *SoundManager::Instance();
    Frame(100);
    for (const char* name : {"door", "broken"}) {
        SCOPED_TRACE(name);
        // Right after PlaySound both names read playing, because the request has not yet been
        // carried out.
        library->PlaySound(name, false, 0);
        EXPECT_EQ(library->GetSoundState(name), SoundLibrary::kPlaying);
        // An inactive update holds the play.
        manager.Update(false);
        EXPECT_EQ(library->GetSoundState(name), SoundLibrary::kPlaying);
        // An active update carries out the play. After that the state comes from the sound itself.
        manager.Update(true);
        // Carried out: the sound's own state holds, so a file that cannot load reads stopped.
        EXPECT_EQ(library->GetSoundState(name),
                  std::string(name) == "door" ? SoundLibrary::kPlaying : SoundLibrary::kStopped);
    }
}

TEST_F(SoundLibraryTest, PauseWithAFadeEndsPausedAndPlayResumes) {
    WriteData("data\\audio\\song.wav", ToneWav(441, 4.0));
    WriteAudioList("<audio><song file_name='song.wav' track='music'/></audio>");
    MakeLibrary();
    library->SetGroupVolume("music", 1.0f);
    Frame(100, [&] { library->PlaySound("song", false, 0); });
    Frame(100);
    // The 0.2 s pause fade has ended by the second of the two 100 ms frames that follow.
    Frame(100, [&] { library->PauseSound("song", true, 0.2f); });
    Frame(100);
    Frame(100);
    EXPECT_EQ(library->GetSoundState("song"), SoundLibrary::kPaused);
    const float pausedAt = library->GetSoundTime("song");
    EXPECT_EQ(TailRms(Frame(100)), 0.0);
    // Resumes with a 0.5 s fade. Six frames later the fade is over, the play position is more than
    // 0.4 s past the pause point, and the tail is back at tone level.
    Frame(100, [&] { library->PlaySound("song", true, 0.5f); });
    for (int i = 0; i < 6; ++i) Frame(100);
    EXPECT_EQ(library->GetSoundState("song"), SoundLibrary::kPlaying);
    EXPECT_GT(library->GetSoundTime("song"), pausedAt + 0.4f);
    EXPECT_NEAR(TailRms(Frame(100)), kToneRms, kToneRms * 0.02);

    // Without a fade the pause waits for the manager, like a play.
    library->PauseSound("song", false, 0);
    EXPECT_EQ(library->GetSoundState("song"), SoundLibrary::kPlaying);
    Frame(100);
    EXPECT_EQ(library->GetSoundState("song"), SoundLibrary::kPaused);
}

TEST_F(SoundLibraryTest, SoundsStillStartAfterThirtyHours) {
    WriteData("data\\audio\\bell.wav", ToneWav(440, 1.0));
    WriteAudioList("<audio><bell file_name='bell.wav' count='2' memory='1'/></audio>");
    MakeLibrary();
    // Past 100000 s, and every instance was started there already.
    SetGlobalSeconds(30.0 * 3600);
    // 30 hours is 108000 s, past the 100000 s point named above.
    const std::vector<SoundRecord*> records = Records("bell");
    // Plays take turns between the two records (i % 2). Each play is stopped again, so the next
    // play needs a new start, and its lastStart must pass the start time.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Frame(100, [&] { library->PlaySound("bell", false, 0); });
        EXPECT_EQ(records[i % 2]->sound->GetState(), Sound::kPlaying);
        EXPECT_GT(records[i % 2]->lastStart, 30.0 * 3600);
        library->StopSound("bell", false, 0);
    }
    // A burst is still one start: the guard compares in double precision.
    Frame(100, [&] { library->PlaySound("bell", false, 0); });
    // lastStart of the burst's first play, on whichever record started it.
    const double first = std::max(records[0]->lastStart, records[1]->lastStart);
    // 10 ms after that start is within 0.02 s, so no record's lastStart moves.
    Frame(10, [&] { library->PlaySound("bell", false, 0); });
    EXPECT_EQ(std::max(records[0]->lastStart, records[1]->lastStart), first);
    // This play comes 30 ms after the first, past the 0.02 s window, so a record starts again.
    Frame(20, [&] { library->PlaySound("bell", false, 0); });
    EXPECT_GT(std::max(records[0]->lastStart, records[1]->lastStart), first);
}

}  // namespace
