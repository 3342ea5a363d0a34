// The screensaver in this process under the offscreen driver: a saver window whose procedure is
// ScreenSaverProc (behind a recorder of the messages it gets), made as the screen-saver library makes
// it, over a program file that carries the tests' pack, with its ".ini" file in a temporary
// configuration folder. Ending the process is recorded instead.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui_sound/sound/SoundSystem.h"
#include "platform/win32/base/Win32Geometry.h"
#include "platform/win32/window/Win32Window.h"
#include "tests/support/SdlEventInjection.h"
#include "tests/support/TempDir.h"

namespace ScenePlayer {
class Game;
}

namespace ScreenSaverTest {

// The sound back ends the program of the tests lists; emptied after each test.
std::vector<Halvorn::SoundSystemBackEnd>& SoundBackEnds();

class ScreenSaverFixture : public ::testing::Test, protected TestSupport::SdlEventInjection {
public:
    // What the saver window's procedure received, as "saver <message>" (" late" when the engine's
    // window had handled the key first), and what recording procedures of the tests add.
    static std::vector<std::string>& Received();

protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override;
    void TearDown() override;

    // The displays (the first is the primary) and the saver window over `area`, which WM_CREATE
    // fills with the game.
    void Start(std::vector<RECT> displays = {RECT{0, 0, kWidth, kHeight}}, RECT area = RECT{0, 0, kWidth, kHeight});
    // One timer message, as the library's loop delivers it.
    void Tick();
    ScenePlayer::Game& TheGame() const;
    HWND EngineHandle() const;

    // The log's queue as it stands.
    static std::vector<std::wstring> LogLines();

    TestSupport::TempDir m_dir;
    HWND m_saver = nullptr;
    // Exit codes the callbacks asked for.
    std::vector<int> m_ends;
    // Whether ending the process parks the engine there and then, as the saver's window is about to
    // take the engine's window with it (the process would have ended before).
    bool m_parkOnEnd = false;

private:
    std::string m_oldConfigHome;
    bool m_hadConfigHome = false;
};

}  // namespace ScreenSaverTest
