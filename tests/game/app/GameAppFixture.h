// The game object over a small root written by the test: the texts of the title, the console font,
// one music track in the menu's playlist, a level list, two cursor kinds, an empty inventory
// description, empty resource lists and no inventory subscreens; a ".ini" file that asks for a small window. The engine
// clock is the test's: every frame moves it by the step the test gives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/app/Game.h"
#include "platform/d3d8/D3D8Types.h"
#include "platform/win32/base/Win32Time.h"
#include "tests/engine/gui_sound/engine/EngineFixture.h"

namespace GameAppTest {

inline constexpr const char* kGameTitleText = "Quennowen";
inline constexpr const char* kFullTitleText = "Quennowen Collector's";
inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;

class GameAppFixture : public EngineObjectTest::EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a data file under the root; `name` uses backslashes as data names do.
    void WriteData(const std::string& name, const std::string& bytes);
    // A flat-coloured JPEG picture under the root.
    void WritePicture(const std::string& name, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    std::wstring Root() const;
    std::string SaveFolder() const;

    // Builds the game, shows its window and gives it the focus, as the loader does.
    TheGame::Game& StartGame();
    void StopGame();
    // One frame `ms` of the clock after the previous one.
    void Step(int ms = 50);
    // The back buffer's pixel, from the top-left corner.
    D3DCOLOR Pixel(int x, int y);
    std::string Variable(const std::string& name);
    // The log's lines that begin with the text, as the queue holds them now.
    std::vector<std::wstring> LinesStartingWith(const std::wstring& text) const;

    std::unique_ptr<TheGame::Game> game;
    std::int64_t clockNs = 1'000'000'000;

private:
    std::string m_oldDataHome;
    bool m_hadDataHome = false;
    Platform::TimeSource m_previousTime;
};

}  // namespace GameAppTest
