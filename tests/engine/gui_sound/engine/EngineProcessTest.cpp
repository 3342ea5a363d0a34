// The engine in a process of its own, from start to exit: only there do the holders start empty, and
// only there do they delete their managers, at process exit, in the reverse order of first use.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log/MessageManager.h"
#include "engine/gui_sound/bass/SoundSystem_BASS.h"
#include "engine/gui_sound/engine/Engine.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "tests/engine/gui_sound/engine/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace Halvorn;

TestSupport::TempDir* g_dir = nullptr;

// Registered before the engine's first use of any holder, so it runs after every holder has deleted
// its manager: the log file is then complete, and goes to standard error for the parent to match.
void PrintLogAtExit() {
    const std::string log = TestSupport::TempDir::Read(*g_dir / "log.html");
    std::fputs(log.c_str(), stderr);
    delete g_dir;
}

// Runs a few frames, asks for exit and ends the process the way the game's loader does.
[[noreturn]] void RunEngineAndExit(std::vector<SoundSystemBackEnd> backEnds, bool expectSound) {
    g_dir = new TestSupport::TempDir();
    std::atexit(&PrintLogAtExit);
    EngineSettings settings = EngineObjectTest::TestSettings(*g_dir);
    settings.logEnabled = true;
    settings.logName = L"log";
    SetSoundSystemBackEnds(std::move(backEnds));
    {
        Engine engine(settings);
        if ((SoundSystem::Instance() != nullptr) != expectSound ||
            (SoundManager::Instance() != nullptr) != expectSound) {
            std::fputs("the sound holders do not match the device\n", stderr);
            std::exit(2);
        }
        for (int frame = 0; !engine.IsExitRequested(); ++frame) {
            if (frame == 3) engine.RequestExit();
            engine.Update();
            engine.UpdateObjects();
            engine.Draw();
            engine.EndFrame();
        }
    }
    std::exit(0);
}

class EngineProcess : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(EngineProcess, StartsInCreationOrderAndTheManagersGoInReverseAtExit) {
    EXPECT_EXIT(RunEngineAndExit({EngineObjectTest::kOfflineBass}, true), ::testing::ExitedWithCode(0),
                "Initialization of File Manager.*Window creation:.*Initialization of Direct3D subsystem.*"
                "Initialization of DirectInput devices.*Initialization of BASS Subsystem:.*Exiting.*"
                "BASS Subsystem destroying:.*DirectInput devices destroying:.*Direct3D Subsystem destroying:.*"
                "Window destroying:.*Log end:");
}

TEST_F(EngineProcess, WithoutAnAudioDeviceTheEngineRunsSilentlyAndTheLogSaysWhy) {
    // SDL knows no such driver, so BASS finds no device, as on a machine without a sound card.
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
            RunEngineAndExit({kSoundSystemBackEnd_BASS}, false);
        },
        ::testing::ExitedWithCode(0),
        "Initialization of BASS Subsystem:.*Creating a BASS device.*"
        "No sound device could be opened \\(SDL: [^)]*no_such_driver[^)]*\\)!.*BASS Subsystem destroying:.*"
        "No sound system started: the program goes on silent!.*Exiting.*DirectInput devices destroying:");
}

}  // namespace
