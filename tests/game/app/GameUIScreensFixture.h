// The strategy guide and the credits roll over a game UI whose scene the test writes: the five
// containers, the strategy window (chapter buttons, picture icons, texts, arrows, back button), a
// cursor with the "default" and "loupe" kinds and the menu screens' font of white squares, also
// registered as "credits_line" and "credits_title". Frames run the game UI, the guide, the cursor and the credits
// in the game's order, the clock moved by the step the test gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/app/GUIGameCursor.h"
#include "game/app/GUIGameUI.h"
#include "game/app/GameHandlerGameCredits.h"
#include "game/app/GameHandlerGameStrategy.h"
#include "tests/game/app/MenuScreensFixture.h"

namespace GameAppTest {

// Where the windows lie on the 320 x 240 screen (GUI units, y up). The strategy window starts at
// (-150, -150), so that its inner menu begins at the screen's corner and the enlarged picture,
// (200, 170) inside it, covers the screen from (50, 20).
namespace GuideLayout {
inline constexpr int kChapterButtonY = 225;  // buttons 30 wide, 40 apart from x = 0
inline constexpr int kIconX[] = {0, 160};    // icons 150 x 150 from y = 60
inline constexpr int kIconY = 60;
inline constexpr int kThumbnailInset[] = {16, 13};  // the picture's corner inside its icon
inline constexpr int kArrowLeft[] = {5, 35};        // centres of the 20 x 20 arrows
inline constexpr int kArrowRight[] = {315, 35};
inline constexpr int kBack[] = {305, 225};
inline constexpr int kZoomCorner[] = {50, 20};
}  // namespace GuideLayout

// The strategy window as the game UI's scene holds it, with `chapterButtons` buttons and `icons`
// picture icons.
XmlElement StrategyWindowLayer(std::size_t chapterButtons, std::size_t icons);

class GameUIScreensFixture : public MenuScreensFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The GUI scene with the strategy window given; the credits container's layer lies at
    // (-500, 0), so that a roll at (560, 30) starts at (60, 30) on the screen.
    void WriteGuiScene(std::size_t chapterButtons = 3, std::size_t icons = 2);
    // The game UI and the cursor, then the handlers over them.
    void Start();
    // One frame of `seconds`; with `mouseDown` the mouse's button is down through it.
    void Step(double seconds = 0.02, bool mouseDown = false);
    // The pointer onto the GUI point, a frame to see it, a frame with the button down and one with
    // it up.
    void ClickAt(int x, int y);
    // Draws the frame as it stands and reads the pixel at a GUI point.
    std::uint32_t DrawnPixel(int x, int y);
    // A flat-coloured 32 x 32 JPEG picture under the root.
    void WritePicture(const std::string& name, std::uint8_t r, std::uint8_t g, std::uint8_t b);

    std::unique_ptr<TheGame::GUIGameUI> ui;
    std::unique_ptr<TheGame::GUIGameCursor> cursor;
    std::unique_ptr<TheGame::GameHandlerGameStrategy> strategy;
    std::unique_ptr<TheGame::GameHandlerGameCredits> credits;
};

}  // namespace GameAppTest
