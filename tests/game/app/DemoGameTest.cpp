// The demo game as the program runs it: the loader over the data that make_demo_data builds beside
// the game program, frames on the test's clock, read back from the window. Every screen of the demo
// has a flat colour of its own, so a pixel tells which one shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/log/MessageManager.h"
#include "engine/core/window/Window.h"
#include "engine/core/window/Window_WinOS.h"
#include "game/app/Game.h"
#include "game/app/GameLoader.h"
#include "gametools/script/LuaScript.h"
#include "platform/win32/base/Win32Module.h"
#include "platform/win32/window/Win32Window.h"
#include "scenetools/scripts/SceneScriptBindings.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/engine/render/RenderTestFixture.h"
#include "tests/game/app/GameAppFixture.h"
#include "tests/support/TestStrings.h"

namespace {

// The colours assets.xml gives the screens.
constexpr D3DCOLOR Rgb(unsigned r, unsigned g, unsigned b) { return (r << 16) | (g << 8) | b; }
const D3DCOLOR kVideoLogo = Rgb(230, 140, 40);
const D3DCOLOR kMainMenuBackground = Rgb(46, 84, 140);
// Video frames pass through YCbCr; pictures through JPEG and the texture formats.
constexpr int kTolerance = 12;
// Longer than every logo with its fades.
constexpr int kMaxFrames = 600;
constexpr int kFrameMs = 50;

// The loader over a demo root; `frame` runs after every frame with its number, and the loop ends
// when the game asks to exit (or, failing the test, after kMaxFrames).
class DemoLoader : public TheGame::GameLoader {
public:
    DemoLoader(const std::wstring& root, std::int64_t& clockNs, std::function<void(TheGame::Game&, int)> frame)
        : GameLoader("-window", GetModuleHandleW(nullptr), nullptr, 1), m_clockNs(clockNs), m_frame(std::move(frame)) {
        rootFolder = root;
    }

    GameFramework::GameBase* CreateGame() override {
        Halvorn::SetSoundSystemBackEnds({EngineObjectTest::kOfflineBass});
        GameTools::LuaScript::SetSceneScriptBindings(&SceneTools::SceneScriptBindings);
        GameLoader::CreateGame();
        Halvorn::Window* window = Halvorn::Window::Instance();
        window->SetVideoMode(window->width, window->height, window->fullScreen, true);
        SetForegroundWindow(static_cast<Halvorn::Window_WinOS*>(window)->handle);
        return game.get();
    }

    bool MainLoop() override {
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            m_clockNs += std::int64_t{kFrameMs} * 1'000'000;
            game->Frame();
            m_frame(static_cast<TheGame::Game&>(*game), frame);
            if (game->engine->IsExitRequested()) return false;
        }
        ADD_FAILURE() << "the game did not end";
        return false;
    }

private:
    std::int64_t& m_clockNs;
    std::function<void(TheGame::Game&, int)> m_frame;
};

class DemoGameTest : public GameAppTest::GameAppFixture {
protected:
    void SetUp() override {
        GameAppFixture::SetUp();
        // The registry and the single-instance lock in folders of the test's own.
        for (const char* name : {kRuntime, kConfig}) {
            if (const char* old = std::getenv(name)) m_old.emplace_back(name, old);
            const std::filesystem::path folder = m_dir / name;
            std::filesystem::create_directories(folder);
            setenv(name, folder.c_str(), 1);
        }
    }

    void TearDown() override {
        unsetenv(kRuntime);
        unsetenv(kConfig);
        for (const auto& [name, value] : m_old) setenv(name.c_str(), value.c_str(), 1);
        GameAppFixture::TearDown();
    }

    static std::string Var(TheGame::Game& game, const std::string& name) {
        const std::string* value = game.variables->GetVariable(name);
        return value ? *value : std::string();
    }

    // The middle of the window, where the logos show, and a corner that only the main menu's
    // background covers.
    D3DCOLOR Middle() { return Pixel(GameAppTest::kWidth / 2, GameAppTest::kHeight / 2); }
    D3DCOLOR Corner() { return Pixel(GameAppTest::kWidth - 10, GameAppTest::kHeight - 10); }

    // The lines of kinds 3 and 4 in the log file that the game wrote.
    std::string ErrorLines() {
        std::ifstream in(SaveFolder() + "/Quennowen Vorsaline CE.html");
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_FALSE(text.str().empty()) << "the game wrote no log";
        const std::wstring colour = Halvorn::MessageManager::ColorToHtml(1.0f, 0.0f, 0.0f);
        const std::string red = "<FONT color=\"" + std::string(colour.begin(), colour.end()) + "\">";
        std::string errors;
        for (std::size_t at = text.str().find(red); at != std::string::npos; at = text.str().find(red, at + 1))
            errors += text.str().substr(at, text.str().find("</FONT>", at) - at) + "\n";
        return errors;
    }

    static constexpr const char* kRuntime = "XDG_RUNTIME_DIR";
    static constexpr const char* kConfig = "XDG_CONFIG_HOME";
    std::vector<std::pair<std::string, std::string>> m_old;
};

const std::filesystem::path kDemoRoot = DEMO_ROOT;

TEST_F(DemoGameTest, TheLogosLeadToTheMainMenuAndExitEndsTheRunWithZero) {
    int activatedFrame = -1;
    int menuFrame = -1;
    DemoLoader loader(TestSupport::W(kDemoRoot), clockNs, [&](TheGame::Game& game, int frame) {
        if (activatedFrame < 0) {
            if (!Var(game, "_activate_main_menu").empty()) activatedFrame = frame;
            return;
        }
        if (menuFrame < 0 && RenderTest::ColorNear(Corner(), kMainMenuBackground, kTolerance)) {
            menuFrame = frame;
            // The steps of the welcome window, the profiles and the options screens come here.
            game.variables->SetVariable("_engine_game_exit", "1");
        }
    });
    EXPECT_TRUE(loader.RunGuarded());
    // The video logo alone lasts 1.2 s with its fades around it.
    EXPECT_GT(activatedFrame, 1200 / kFrameMs) << "the logos handed over to the main menu too early";
    EXPECT_GE(menuFrame, 0) << "the main menu's background never showed";
    EXPECT_EQ(loader.ExitCode(), 0);
    EXPECT_EQ(ErrorLines(), "");
}

TEST_F(DemoGameTest, SkipMenusStartsTheMainMenuInTheFirstFrame) {
    const std::filesystem::path root = m_dir / "demo";
    std::filesystem::create_directories(root);
    for (const char* folder : {"data", "logos"})
        std::filesystem::copy(kDemoRoot / folder, root / folder, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(root / "data/ui");  // loose beside the packs
    std::ofstream(root / "data/ui/skip_menus.txt") << "1\n";

    bool firstFrameChecked = false;
    DemoLoader loader(TestSupport::W(root), clockNs, [&](TheGame::Game& game, int frame) {
        if (frame != 0) return;
        firstFrameChecked = true;
        EXPECT_FALSE(RenderTest::ColorNear(Middle(), kVideoLogo, kTolerance)) << "a logo showed";
        EXPECT_FALSE(Var(game, "_activate_main_menu").empty()) << "the main menu did not start";
        game.variables->SetVariable("_engine_game_exit", "1");
    });
    EXPECT_TRUE(loader.RunGuarded());
    EXPECT_TRUE(firstFrameChecked);
    EXPECT_EQ(loader.ExitCode(), 0);
    EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
