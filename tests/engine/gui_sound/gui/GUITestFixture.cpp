/*
 * Builds a fresh set of engine singletons for each GUI test screen, and tears them down so that
 * the GUI's widgets never outlive the managers they refer to. ReleaseGui empties the held GUI
 * manager of its layers, widgets, sub-managers and camera while those managers still exist. Start
 * calls ReleaseGui before it replaces every singleton, and TearDown calls it before the render
 * system goes. Frame updates the cameras, runs the GUI's input and visuals passes, then clears the
 * pressed keys. A test therefore sets the cursor and button first and calls Frame after.
 */
#include "tests/engine/gui_sound/gui/GUITestFixture.h"

#include <vector>

#include "engine/core/files/FileManager.h"
#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIScrollArea.h"
#include "engine/gui_sound/gui/GUISlider.h"
#include "engine/gui_sound/gui/GUISoundManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUITextLabelGroupManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/light/Light.h"
#include "engine/render/light/LightManager.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/texture/TextureInfoBox.h"
#include "platform/win32/window/Win32Cursor.h"
#include "tests/support/TestStrings.h"

namespace GUITest {

using namespace Halvorn;

// Returns at once when no GUI manager is held, as before a test's first Start.
void ReleaseGui() {
    GUIManager* gui = GUIManager::Instance();
    if (!gui) return;
    // The layer and window pointers are cleared before any widget is deleted, so the manager holds
    // no pointer to a freed window afterwards.
    gui->topWindows.clear();
    gui->rootWindow = gui->frontLayer = gui->middleLayer = gui->backLayer = nullptr;
    gui->bars.clear();
    // A widget leaves its list as it is destroyed, so each list is walked in a copy.
    const auto empty = [](auto& list) {
        // The copy is deduced from the list's object container, so the loop never walks the list
        // it is changing.
        for (auto* widget : std::vector(list.Objects())) {
            list.Remove(widget);
            delete widget;
        }
    };
    // Windows are emptied last, after every other widget list.
    empty(gui->scrollAreas);
    empty(gui->sliders);
    empty(gui->editBoxes);
    empty(gui->textLabels);
    empty(gui->checkBoxes);
    empty(gui->buttons);
    empty(gui->windows);
    // The label group, font and sound managers are reset only once no widget is left.
    gui->labelGroupManager.reset();
    gui->fontManager.reset();
    gui->soundManager.reset();
    // The camera is taken out only if a camera manager still exists; the pointer is then cleared,
    // so a second ReleaseGui finds nothing to remove.
    if (CameraManager* cameras = CameraManager::Instance()) cameras->RemoveCamera(gui->camera);
    gui->camera = nullptr;
}

void GUIFixture::Start(const RenderTest::Screen& screen) {
    ReleaseGui();
    // A test may start several screens in turn: the previous window and device are parked first.
    RenderSystemTest::TearDown();
    Open(screen);
    TimerManager::Instance(new TimerManager);
    // The file manager is rooted in the test's temporary directory, so files written under
    // m_dir/root are the ones the managers load.
    FileManager::Instance(new FileManager(TestSupport::W(m_dir / "root"), L"", false));
    TextureInfoBox::Instance(new TextureInfoBox);
    ShaderManager::Instance(new ShaderManager);
    CameraManager::Instance(new CameraManager);
    LightManager::Instance(new LightManager);
    ModelManager::Instance(new ModelManager);
    Controls::Instance(new Controls);
    GUIManager::Instance(new GUIManager);
    // The screen's design size becomes the GUI extent; the default Start gives 1024 by 768.
    Gui().SetGUIExtent(static_cast<float>(screen.designWidth), static_cast<float>(screen.designHeight));
    UpdateCameras();
    // Messages logged while starting are cleared, so a test's log checks see only what the test
    // itself logs.
    MessageManager::Instance()->ClearMessages();
}

void GUIFixture::Start() {
    RenderTest::Screen screen;
    screen.designWidth = 1024;
    screen.designHeight = 768;
    Start(screen);
}

void GUIFixture::TearDown() {
    ReleaseGui();
    LightManager::Instance(new LightManager);
    RenderSystemTest::TearDown();
}

GUIManager& GUIFixture::Gui() { return *GUIManager::Instance(); }

Controls& GUIFixture::Input() { return *Controls::Instance(); }

void GUIFixture::UpdateCameras() {
    CameraManager::Instance()->Update();
    CameraManager::Instance()->Update();
}

void GUIFixture::MoveCursorTo(int x, int y) {
    Input().SetCursorPosition(Vector2{static_cast<float>(x), static_cast<float>(y)});
}

void GUIFixture::SetMouseButton(bool down) { Input().SetKeyState(Key::Mouse1, down); }

void GUIFixture::Frame() {
    CameraManager::Instance()->Update();
    Gui().Update();
    Gui().UpdateVisuals();
    // Pressed states are cleared only after both GUI passes, so a press set before Frame is seen
    // in exactly one frame.
    Input().ResetPressed();
}

void GUIFixture::Draw() {
    // Update runs before Render each time, so models changed since the last draw are brought up to
    // date before they are drawn.
    ModelManager::Instance()->Update();
    ModelManager::Instance()->Render();
}

}  // namespace GUITest
