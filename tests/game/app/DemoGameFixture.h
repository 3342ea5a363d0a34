// The demo game as the program runs it: the loader over the data that make_demo_data builds beside
// the game program, frames on the test's clock, read back from the window, and a player's mouse and
// keys as SDL events. Every screen of the demo has a flat colour of its own, so a pixel tells which
// one shows.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/app/Game.h"
#include "game/app/GameLoader.h"
#include "platform/d3d8/D3D8Types.h"
#include "tests/game/app/GameAppFixture.h"
#include "tests/support/EnvironmentScope.h"

namespace Halvorn {
class GUIWindow;
}

namespace DemoGame {

constexpr D3DCOLOR Rgb(unsigned r, unsigned g, unsigned b) { return (r << 16) | (g << 8) | b; }
// The colours assets.xml gives the screens.
inline constexpr D3DCOLOR kVideoLogo = Rgb(230, 140, 40);
inline constexpr D3DCOLOR kMainMenuBackground = Rgb(46, 84, 140);
inline constexpr D3DCOLOR kHall = Rgb(110, 96, 70);
inline constexpr D3DCOLOR kStudy = Rgb(70, 110, 96);
inline constexpr D3DCOLOR kDiary = Rgb(170, 140, 100);
inline constexpr D3DCOLOR kMap = Rgb(60, 130, 150);
inline constexpr D3DCOLOR kHintArrow = Rgb(250, 60, 200);
inline constexpr D3DCOLOR kMusicBox = Rgb(100, 30, 90);
inline constexpr D3DCOLOR kItemList = Rgb(60, 50, 40);
inline constexpr D3DCOLOR kPopUp = Rgb(90, 80, 60);
// Video frames pass through YCbCr; pictures through JPEG and the texture formats.
inline constexpr int kTolerance = 12;
// Longer than every logo with its fades and every step of the menus.
inline constexpr int kMaxFrames = 1500;
inline constexpr int kFrameMs = 50;

// Where make_demo_data wrote the demo beside the game program.
const std::filesystem::path& DemoRoot();

// The back buffer as the last frame left it.
class Screen {
public:
    Screen();
    D3DCOLOR Pixel(int x, int y) const;
    // The pixel under a GUI point (GUI units are the window's pixels, counted from the bottom left).
    D3DCOLOR GuiPixel(float x, float y) const;
    // The middle of the window, where the logos show, and a corner that only the main menu's
    // background covers.
    D3DCOLOR Middle() const { return Pixel(static_cast<int>(m_width / 2), static_cast<int>(m_height / 2)); }
    D3DCOLOR Corner() const { return Pixel(static_cast<int>(m_width) - 10, static_cast<int>(m_height) - 10); }

private:
    std::vector<D3DCOLOR> m_pixels;
    UINT m_width = 0;
    UINT m_height = 0;
};

// The loader over a demo root; `frame` runs after every frame with its number, and the loop ends
// when the game asks to exit (or, failing the test, after `maxFrames`).
class DemoLoader : public TheGame::GameLoader {
public:
    DemoLoader(const std::wstring& root, std::int64_t& clockNs, std::function<void(TheGame::Game&, int)> frame,
               int maxFrames = kMaxFrames);

    GameFramework::GameBase* CreateGame() override;
    bool MainLoop() override;

    // Runs once the loop is over, whether the game asked to exit or ran out of frames, while the
    // game still stands: what a test built inside it goes here.
    std::function<void(TheGame::Game&)> beforeEnd;

private:
    std::int64_t& m_clockNs;
    std::function<void(TheGame::Game&, int)> m_frame;
    int m_maxFrames;
};

// What the player does, one SDL event batch per frame, and what the test waits for in between: a
// step waits until `ready` holds, then `act` checks what shows and hands the player more to do.
struct Waypoint {
    std::string name;
    std::function<bool()> ready;
    std::function<void()> act;
};

class DemoGameFixture : public GameAppTest::GameAppFixture {
public:
    // The window's pixel under a GUI point (GUI units are the window's pixels, from the bottom left).
    static std::pair<int, int> ToPixel(float x, float y);
    // Runs `update` every frame from now on, inside the frame after the game's own screen handlers,
    // where the frame's clicks and keys are still to be seen.
    static void AddFrameHook(TheGame::Game& game, std::function<void()> update);

    static std::string Var(TheGame::Game& game, const std::string& name);
    // A layer of the main menu's scene.
    static Halvorn::GUIWindow& Layer(TheGame::Game& game, const std::string& path);
    static std::wstring Text(TheGame::Game& game, const std::string& path);
    static std::wstring Typed(TheGame::Game& game, const std::string& path);
    // Fully shown: the window's fade-in is over.
    static bool Shown(TheGame::Game& game, const std::string& path);
    static bool Shown(const Halvorn::GUIWindow& window);
    static float MusicVolume(TheGame::Game& game);
    // The profile files in the folder, each by the part of its name before the "_" and the digits
    // the profile adds to make it unique, in order.
    static std::vector<std::string> ProfileFiles(const std::filesystem::path& folder);
    static std::wstring CurrentProfile(TheGame::Game& game);
    static std::pair<int, int> CentreOf(const Halvorn::GUIWindow& window);
    static std::pair<int, int> CentreOf(TheGame::Game& game, const std::string& path) {
        return CentreOf(Layer(game, path));
    }

protected:
    void SetUp() override;
    void TearDown() override;

    // The player's hands: each entry is the input of one frame. A click is one entry, as a quick
    // click comes from the display server.
    void Move(std::pair<int, int> pixel);
    void Button(bool down);
    void ClickAt(std::pair<int, int> pixel);
    void Click(TheGame::Game& game, const std::string& path) { ClickAt(CentreOf(game, path)); }
    void Click(const Halvorn::GUIWindow& window) { ClickAt(CentreOf(window)); }
    void Key(SDL_Keycode key, SDL_Scancode position, const char* text = nullptr);
    void Type(const std::string& text);
    // Frames with no input.
    void Wait(int frames);

    // Between two runs of the loader in one test, as between two tests: the engine's singletons are
    // parked, the events dropped, the steps and hands forgotten.
    void ParkBetweenRuns();

    // Runs the loader over `root` through the steps, with `game` pointing at the running game, and
    // checks that every step was reached; `beforeEnd` runs while the game still stands. The loader's
    // exit code, or -1 when the run failed.
    int PlaySteps(const std::filesystem::path& root, std::vector<Waypoint>& steps, TheGame::Game*& game,
                  std::function<void(TheGame::Game&)> beforeEnd = {}, int maxFrames = kMaxFrames);

    // One frame of the steps: the hands first, then the step that waits.
    void RunSteps(std::vector<Waypoint>& steps);
    std::string WaitingFor(const std::vector<Waypoint>& steps) const;

    // A copy of the demo whose "data\ui\skip_menus.txt" starts the main menu in the first frame, with
    // the default player.
    std::filesystem::path SkipMenusRoot();

    // The HTML log file that the game wrote, whole; a plain message is its text and "<BR>".
    std::string LogText();
    // The lines of kinds 3 and 4 in the log file that the game wrote.
    std::string ErrorLines();

    std::deque<std::function<void()>> m_hands;
    std::size_t m_step = 0;

private:
    TestSupport::EnvironmentScope m_environment;
};

}  // namespace DemoGame
