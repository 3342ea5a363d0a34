// The game's loader in this process: it creates the game over the fixture's root and runs frames
// until "exit"; its exit code says how the run ended.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/window/Window.h"
#include "engine/core/window/Window_WinOS.h"
#include "game/app/Game.h"
#include "game/app/GameLoader.h"
#include "platform/win32/base/Win32Module.h"
#include "platform/win32/window/Win32Window.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/game/app/GameAppFixture.h"

namespace {

// The loader with the fixture's root; `prepare` runs on the new game before the first frame.
class TestLoader : public TheGame::GameLoader {
public:
    TestLoader(const std::wstring& root, HWND (*handle)(), std::function<void(TheGame::Game&)> prepare)
        : GameLoader("-window", GetModuleHandleW(nullptr), nullptr, 1),
          m_handle(handle),
          m_prepare(std::move(prepare)) {
        rootFolder = root;
    }

    GameFramework::GameBase* CreateGame() override {
        Halvorn::SetSoundSystemBackEnds({EngineObjectTest::kOfflineBass});
        GameLoader::CreateGame();
        Halvorn::Window* window = Halvorn::Window::Instance();
        window->SetVideoMode(window->width, window->height, window->fullScreen, true);
        SetForegroundWindow(m_handle());
        m_prepare(static_cast<TheGame::Game&>(*game));
        return game.get();
    }

private:
    HWND (*m_handle)();
    std::function<void(TheGame::Game&)> m_prepare;
};

class GameLoaderTest : public GameAppTest::GameAppFixture {
protected:
    void SetUp() override {
        GameAppFixture::SetUp();
        // The single-instance guard's lock lies in the runtime folder: one of the test's own, so that
        // tests running at the same time never meet as two instances of the game.
        if (const char* old = std::getenv(kRuntime)) m_oldRuntime = old;
        std::filesystem::create_directories(m_dir / "runtime");
        setenv(kRuntime, (m_dir / "runtime").c_str(), 1);
        // The main loop's frames wait for the clock to move: here it moves each time it is read.
        Platform::TimeSource source;
        source.nanoseconds = [this] { return clockNs += 2'000'000; };
        Platform::SetTimeSource(source);
    }

    void TearDown() override {
        if (m_oldRuntime)
            setenv(kRuntime, m_oldRuntime->c_str(), 1);
        else
            unsetenv(kRuntime);
        GameAppFixture::TearDown();
    }

    static constexpr const char* kRuntime = "XDG_RUNTIME_DIR";
    std::optional<std::string> m_oldRuntime;

    static HWND WindowHandle() { return static_cast<Halvorn::Window_WinOS*>(Halvorn::Window::Instance())->handle; }
};

TEST_F(GameLoaderTest, TheScriptsExitEndsTheRunWithZero) {
    TestLoader loader(Root(), &WindowHandle,
                      [](TheGame::Game& game) { game.variables->SetVariable("_engine_game_exit", "1"); });
    EXPECT_EQ(loader.title, L"Quennowen Vorsaline CE");
    EXPECT_EQ(loader.maker, L"Tessaly Games");
    EXPECT_EQ(loader.commandLine, "-window");
    EXPECT_FALSE(loader.IsGameCreated());
    EXPECT_TRUE(loader.RunGuarded());
    EXPECT_TRUE(loader.IsGameCreated());
    EXPECT_EQ(loader.GetGame(), nullptr);
    EXPECT_EQ(loader.ExitCode(), 0);
}

TEST_F(GameLoaderTest, AFatalDataErrorIsShownAndEndsTheRunWithOne) {
    WriteData("data\\inventory_scenes\\inventory_subscreens.xml", "<subscreens><lamp/></subscreens>");
    TestLoader loader(Root(), &WindowHandle, [](TheGame::Game&) {});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loader.RunGuarded());
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Fatal Error: Cannot find 'scene_folder' for inventory subscreen"), std::string::npos)
        << shown;
    EXPECT_FALSE(loader.IsGameCreated());
    EXPECT_EQ(loader.ExitCode(), 1);
}

}  // namespace
