// The GUI manager over the engine singletons it reaches (window, render system, cameras, models,
// shaders, timers, input), with a screen of the test's choosing, and helpers that run frames.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/math/Vector2.h"
#include "tests/engine/render/RenderTestFixture.h"
#include "tests/support/TempDir.h"

namespace Halvorn {
class CameraManager;
class Controls;
class GUIManager;
}  // namespace Halvorn

namespace GUITest {

// What the GUI manager's destructor would do, done while the managers it reaches still exist: the
// held manager is then an empty shell that refers to nothing a later test's managers could reuse.
void ReleaseGui();

class GUIFixture : public RenderTest::RenderSystemTest {
protected:
    void TearDown() override;

    // Opens the window and the render system on the screen, then the managers below the GUI, the
    // input and the GUI manager with the design's extent.
    void Start(const RenderTest::Screen& screen);
    // The defaults of the engine's window: 1024 x 768, windowed.
    void Start();

    Halvorn::GUIManager& Gui();
    Halvorn::Controls& Input();
    // Updates the cameras twice, so that the device projection follows the GUI camera.
    void UpdateCameras();
    // Puts the system cursor on a pixel of the client area.
    void MoveCursorTo(int x, int y);
    // The mouse's primary button as the input back end would report it this frame.
    void SetMouseButton(bool down);
    // One frame of the GUI: its input pass (after the cameras), its visuals pass, then the end of the frame.
    void Frame();
    // Draws every registered model in one scene.
    void Draw();

    TestSupport::TempDir m_dir;
};

}  // namespace GUITest
