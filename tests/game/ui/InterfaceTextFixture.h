// The in-game interface's pieces over the scene player tests' screen (320 x 240, one GUI unit a
// pixel, y up): a text table read from the texts the test gives, and one font of white squares
// (10 units high, drawn 8 wide and 9 apart; "a" to "z", a space 5 wide) registered as "main" and as
// "comment_box". Steps run a frame as the game runs it, with the interface's updates in it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "gametools/gui/GUITextTool.h"
#include "tests/scenetools/player/PlayerFixture.h"

namespace GameUiTest {

using ScenePlayerTest::Box;
using ScenePlayerTest::kFrame;
using ScenePlayerTest::XmlElement;

class InterfaceTextFixture : public ScenePlayerTest::PlayerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "data\texts\texts.xml" with the elements (see TestSupport::Text) and reads the table.
    GUITools::GUITextTool& Texts(const std::vector<XmlElement>& texts);
    // Registers the font under both names with the GUI manager of the moment.
    void RegisterFonts();
    // Restarts on a 1024 x 768 design shown full screen at 16:9, wider than the design, and registers
    // the fonts again. What used the old screen's resources must be made again.
    void StartWideScreen();
    // One frame of kFrame: timers, cameras, the GUI's input pass, the sprites, `update`, the GUI's
    // visuals and the end of the frame's input. With `click` the mouse's button goes down in it.
    void Step(const std::function<void()>& update, bool click = false);
    // Steps `count` frames without clicks.
    void Steps(int count, const std::function<void()>& update);
    // Draws the frame as it stands, for reading pixels back.
    void DrawNow();

    std::unique_ptr<GUITools::GUITextTool> m_texts;
};

}  // namespace GameUiTest
