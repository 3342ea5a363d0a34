// The engine object built from settings and run frame by frame: what it creates and in which order,
// the title, the ".ini" file, the print-screen key and "exit".
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/config/Config.h"
#include "engine/core/input/Controls_DI8.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Random.h"
#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/bass/SoundSystem_BASS.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "engine/render/device/RenderSystem_D3D8.h"
#include "tests/engine/gui_sound/engine/EngineFixture.h"
#include "tests/support/TestStrings.h"

namespace {

using namespace Halvorn;
using EngineObjectTest::EngineFixture;

// True when `expected` occur in `lines` in this order, other lines between them allowed.
bool InOrder(const std::vector<std::wstring>& lines, const std::vector<std::wstring>& expected) {
    auto at = lines.begin();
    for (const std::wstring& line : expected) {
        // Each search starts just past the previous match, so a repeated expected line needs a
        // repeated occurrence. For lines {A, B, A}, the expected {A, A} holds but {B, A, B} does
        // not.
        at = std::find(at, lines.end(), line);
        if (at == lines.end()) return false;
        ++at;
    }
    return true;
}

class EngineTest : public EngineFixture {};

// The seed is set before Start, so the check at the end sees the value the start derives from 1.
TEST_F(EngineTest, StartsEveryManagerInOrderAndSeedsTheRandomGenerator) {
    randomSeed = 1;
    Start();
    EXPECT_TRUE(InOrder(
        LogLines(),
        {L"Initialization of File Manager...", L"Window creation:", L"\nInitialization of Direct3D subsystem...",
         L"Initialization of DirectInput devices...", L"\nInitialization of BASS Subsystem:"}));
    EXPECT_NE(dynamic_cast<Window_WinOS*>(Window::Instance()), nullptr);
    EXPECT_NE(dynamic_cast<RenderSystem_D3D8*>(RenderSystem::Instance()), nullptr);
    EXPECT_NE(dynamic_cast<Controls_DI8*>(Controls::Instance()), nullptr);
    EXPECT_NE(dynamic_cast<SoundSystem_BASS*>(SoundSystem::Instance()), nullptr);
    // The texture registry is missing from the root, which does not stop the start.
    EXPECT_EQ(randomSeed, 1235u);
}

TEST_F(EngineTest, TheTitleShowsTheVersionAndAnEmptyNameIsTheEngineOwn) {
    struct Case {
        std::wstring name;
        std::int32_t version;
        std::wstring title;
    };
    // The version counts hundredths: 105 shows as "v1.05" and 1200 as "v12.00".
    const Case cases[] = {
        {L"", 1200, L"Halvorn v0.74"},
        {L"Game", 105, L"Game v1.05"},
        {L"Game", 1200, L"Game v12.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title.begin(), c.title.end()));
        settings.applicationName = c.name;
        settings.version = c.version;
        // Cleared so that the ".ini" file's name falls back to the engine's default.
        settings.configName.clear();
        // With logging on, the log has a file path to check.
        settings.logEnabled = true;
        Start();
        EXPECT_EQ(engine->GetTitle(), c.title);
        EXPECT_EQ(Window::Instance()->title, c.title);
        // Without names of their own the log and the ".ini" file take the engine's name.
        const std::wstring stem = c.name.empty() ? L"Halvorn" : c.name;
        EXPECT_EQ(std::filesystem::path(MessageManager::Instance()->GetPath()).filename(), stem + L".html");
        EXPECT_EQ(std::filesystem::path(Config::Instance()->GetIniPath()).filename(), L"Halvorn.ini");
        // Each case builds a new engine in the same process, so the holders are parked between
        // cases.
        Stop();
        EngineObjectTest::ParkEngine();
    }
}

TEST_F(EngineTest, TheIniFileDecidesFullScreenUnlessTheSettingsResetIt) {
    // The ".ini" file turns full screen off while the settings default it on, and the file wins.
    m_dir.Write("config/Test.ini", "v_fullscreen 0\r\n");
    settings.fullScreenDefault = true;
    Start();
    EXPECT_FALSE(Window::Instance()->fullScreen);
    EXPECT_FALSE(*Config::Instance()->GetEngineVariables()->fullScreen);
}

TEST_F(EngineTest, ExitEndsTheLoopLogsEveryFrameAndTheIniIsSavedWhenAsked) {
    for (bool save : {false, true}) {
        SCOPED_TRACE(save);
        // Removed each round, so that the existence check below reflects only this round's save
        // setting.
        std::filesystem::remove(m_dir / "config/Test.ini");
        settings.saveConfigOnExit = save;
        Start();
        int frames = 0;
        while (!engine->IsExitRequested()) {
            // Ends the test if the exit request never stops the loop.
            ASSERT_LT(frames, 10);
            Frame();
            const std::vector<std::wstring> lines = LogLines();
            EXPECT_EQ(std::count(lines.begin(), lines.end(), L"\nExiting...\n"), 0);
            // Exit is asked after the third frame, and the loop then ends on IsExitRequested.
            if (++frames == 3) engine->RequestExit();
        }
        EXPECT_EQ(frames, 3);
        // Each of two more frames must leave exactly one "Exiting" line in the log queue.
        for (int i = 0; i < 2; ++i) {
            Frame();
            const std::vector<std::wstring> lines = LogLines();
            EXPECT_EQ(std::count(lines.begin(), lines.end(), L"\nExiting...\n"), 1);
        }
        EXPECT_TRUE(engine->IsExitRequested());
        Stop();
        // After Stop the window holder still holds the window, which is now marked as closing.
        EXPECT_TRUE(Window::Instance()->closing);
        EXPECT_EQ(std::filesystem::exists(m_dir / "config/Test.ini"), save);
        if (save) {
            EXPECT_NE(TestSupport::TempDir::Read(m_dir / "config/Test.ini").find("v_fullscreen 0"), std::string::npos);
        }
        EngineObjectTest::ParkEngine();
    }
}

TEST_F(EngineTest, ClosingTheWindowEndsTheLoop) {
    Start();
    Frame();
    // An injected close event, as the display server sends it, is handled in the next frame.
    PushWindowEvent(Handle(), SDL_WINDOWEVENT_CLOSE);
    Frame();
    EXPECT_TRUE(engine->IsExitRequested());
}

TEST_F(EngineTest, PrintScreenKeepsThePresentedFrameAndExecutesItsCommand) {
    Start();
    // A green clear colour, so that the screenshot's centre can be checked.
    RenderSystem::Instance()->clearColor = Color{0.0f, 1.0f, 0.0f, 1.0f};
    Frame();
    // Before the key is pressed, no screenshot exists and the command is idle.
    EXPECT_TRUE(engine->GetScreenshot().empty);
    EXPECT_TRUE(Config::Instance()->IsCommandIdle("sc_take_screenshot"));

    PushKey(Handle(), SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, true);
    Frame();
    PushKey(Handle(), SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, false);
    // After the key-down frame, the command is no longer idle and the shot holds the presented
    // frame, while exit stays unrequested.
    EXPECT_FALSE(Config::Instance()->IsCommandIdle("sc_take_screenshot"));
    EXPECT_FALSE(engine->IsExitRequested());
    const Image& shot = engine->GetScreenshot();
    ASSERT_FALSE(shot.empty);
    ASSERT_GE(shot.bitsPerPixel, 24u);
    const std::uint8_t* centre =
        shot.data + (shot.height / 2) * shot.RowBytes() + (shot.width / 2) * shot.BytesPerPixel();
    // Green is the middle of the first three bytes, so this check holds for either red-first or
    // blue-first byte order.
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 255);
    EXPECT_EQ(centre[2], 0);
    Frame();
}

}  // namespace
