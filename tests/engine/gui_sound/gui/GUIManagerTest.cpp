// The GUI manager: its camera, root and layer windows, the cover bars for full-screen desktops of
// another aspect, the cursor in GUI units, the widgets' input pass with top windows, and drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/input/Controls.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIScrollArea.h"
#include "engine/gui_sound/gui/GUISlider.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUITextLabelGroupManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelManager.h"
#include "tests/engine/gui_sound/gui/GUITestFixture.h"

namespace GUITest {
namespace {

using namespace Halvorn;

// Builds a screen for the 1024 x 768 design shown full screen on a desktop of the given size; the
// tests turn `fullScreen` off on a copy to get the same desktop in a window.
RenderTest::Screen FullScreen(std::uint32_t desktopWidth, std::uint32_t desktopHeight) {
    RenderTest::Screen screen;
    screen.designWidth = 1024;
    screen.designHeight = 768;
    screen.desktopWidth = desktopWidth;
    screen.desktopHeight = desktopHeight;
    screen.fullScreen = true;
    return screen;
}

class GUIManagerTest : public GUIFixture {};

// Start with no screen builds the manager; the checks cover the orthographic camera one design
// wide, the root, the three layer windows under it and the two bars left outside the tree.
TEST_F(GUIManagerTest, ConstructionMakesTheCameraLayersAndHiddenBars) {
    Start();
    GUIManager& gui = Gui();
    ASSERT_NE(gui.camera, nullptr);
    EXPECT_TRUE(gui.camera->orthographic);
    EXPECT_FLOAT_EQ(gui.camera->nearPlane, 1500.0f);
    EXPECT_FLOAT_EQ(gui.camera->farPlane, -1500.0f);
    EXPECT_FLOAT_EQ(gui.camera->orthoWidth, 1024.0f);

    // The layers sit deeper the higher their depth layer: front 22500 at -400, middle 7500 at
    // -250, back -7500 at -100, all beyond the root's -175.
    EXPECT_FLOAT_EQ(gui.rootWindow->depth, -175.0f);
    EXPECT_EQ(gui.rootWindow->model, nullptr);
    const struct {
        GUIWindow* layer;
        std::int32_t depthLayer;
        float depth;
    } layers[] = {{gui.frontLayer, 22500, -400.0f}, {gui.middleLayer, 7500, -250.0f}, {gui.backLayer, -7500, -100.0f}};
    for (const auto& l : layers) {
        EXPECT_EQ(l.layer->parent, gui.rootWindow);
        EXPECT_EQ(l.layer->depthLayer, l.depthLayer);
        EXPECT_NEAR(l.layer->depth, l.depth, 0.001f);
    }
    ASSERT_EQ(gui.bars.size(), 2u);
    for (GUIWindow* bar : gui.bars) {
        EXPECT_EQ(bar->parent, nullptr);
        ASSERT_NE(bar->model, nullptr);
        EXPECT_FALSE(bar->effectiveVisible);
    }
    EXPECT_EQ(gui.windows.Count(), 6u) << "root, three layers, two bars";
    // Eleven cursor points are kept; until the first update each is a new point at the origin.
    EXPECT_EQ(gui.cursorPoints.size(), 11u);
    EXPECT_FLOAT_EQ(gui.GetCursorPosition().x, 0.0f) << "a new point until the first update";

    // With no points left the position falls back to (-10000, -10000).
    gui.cursorPoints.clear();
    EXPECT_FLOAT_EQ(gui.GetCursorPosition().x, -10000.0f);
    EXPECT_FLOAT_EQ(gui.GetCursorPosition().y, -10000.0f);
}

// Each case restarts the manager on its screen and runs one frame, then checks both bars'
// visibility, placement and depth key.
TEST_F(GUIManagerTest, BarsCoverWhatTheDesktopShowsBesideTheDesign) {
    struct Case {
        const char* what;
        RenderTest::Screen screen;
        bool visible;
        float position[2][2];
        float size[2][2];
    };
    // Half the extra width in design units: 1024 * (1.7778 / 1.3333 - 1) / 2 = 170.67. Each side
    // bar is k + 2 wide, from -k - 1 to 1 on the left and from 1023 to 1024 + k + 1 on the right,
    // so it overlaps the design by one unit.
    const float k = 1024.0f * ((1920.0f / 1080.0f) / (1024.0f / 768.0f) - 1.0f) * 0.5f;  // 170.666...
    // Half the extra height for a taller 5:4 desktop: 768 * (1.3333 / 1.25 - 1) / 2 = 25.6; the
    // bottom bar spans -t - 1 to 0 and the top one 768 to 768 + t + 1.
    const float t = 768.0f * ((1024.0f / 768.0f) / (1280.0f / 1024.0f) - 1.0f) * 0.5f;   // 25.6
    RenderTest::Screen windowed = FullScreen(1920, 1080);
    windowed.fullScreen = false;
    // A windowed 16:9 desktop places the bars as full screen does but hides them; a 4:3 desktop
    // matches the design, so the bars stay hidden and unsized.
    const Case cases[] = {
        {"16:9 full screen", FullScreen(1920, 1080), true, {{-k - 1, 0}, {1023, 0}}, {{k + 2, 768}, {k + 2, 768}}},
        {"16:9 in a window", windowed, false, {{-k - 1, 0}, {1023, 0}}, {{k + 2, 768}, {k + 2, 768}}},
        {"5:4 full screen", FullScreen(1280, 1024), true, {{0, -t - 1}, {0, 768}}, {{1024, t + 1}, {1024, t + 1}}},
        {"4:3 full screen", FullScreen(1600, 1200), false, {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.screen);
        Frame();
        for (int i = 0; i < 2; ++i) {
            const GUIWindow& bar = *Gui().bars[i];
            EXPECT_EQ(bar.effectiveVisible, c.visible) << i;
            EXPECT_NEAR(bar.position.x, c.position[i][0], 1e-3f) << i;
            EXPECT_NEAR(bar.position.y, c.position[i][1], 1e-3f) << i;
            EXPECT_NEAR(bar.size.x, c.size[i][0], 1e-3f) << i;
            EXPECT_NEAR(bar.size.y, c.size[i][1], 1e-3f) << i;
            // Every bar draws at depth key -401, one beyond the front layer's -400.
            EXPECT_FLOAT_EQ(bar.model->depthKey, -401.0f);
        }
    }
}

// Draws a real frame and reads back pixels, so the bars' black must cover the white screen window
// outside the design.
TEST_F(GUIManagerTest, FullScreenBarsDrawBlackColumnsBesideTheDesign) {
    Start(FullScreen(1920, 1080));
    ShaderDescriptor plain;
    // A white window wider than everything the camera shows, under the root like a game's screen.
    GUIWindow* screen = Gui().CreateWindow({-400, 0}, {1824, 768}, nullptr, &plain, Gui().rootWindow);
    screen->SetColor({1, 1, 1, 1});
    Frame();
    EXPECT_NEAR(Gui().GetGUILeft(), -170.6667f, 1e-3f);
    EXPECT_NEAR(Gui().GetGUIRight(), 1194.6667f, 1e-3f);
    Draw();
    const auto [width, height] = BackBufferSize();
    ASSERT_EQ(width, 1920u);
    ASSERT_EQ(height, 1080u);
    // 1024 units span 1440 pixels from column 240; each bar overlaps the design by one unit (1.4 px).
    for (int x : {0, 120, 238, 1682, 1800, 1919}) EXPECT_EQ(Pixel(x, 540) & 0xFFFFFF, 0u) << "column " << x;
    for (int x : {243, 960, 1677}) EXPECT_EQ(Pixel(x, 540) & 0xFFFFFF, 0xFFFFFFu) << "column " << x;
}

// Pixel rows run down and GUI y runs up, so row 0 becomes y 767 and the bottom row y 0; the
// results are whole numbers.
TEST_F(GUIManagerTest, CursorPixelsMapToWholeGUIUnits) {
    struct Point {
        int px, py;
        float x, y;
    };
    struct Case {
        const char* what;
        RenderTest::Screen screen;
        std::uint32_t clientWidth, clientHeight;
        std::vector<Point> points;
    };
    RenderTest::Screen windowed = FullScreen(1920, 1080);
    windowed.fullScreen = false;
    // Full screen: 1365.33 units across 1920 pixels, from -170.67; 768 units down 1080 pixels.
    const Case cases[] = {
        {"16:9 full screen",
         FullScreen(1920, 1080),
         1920,
         1080,
         {{0, 0, -170, 767}, {240, 540, 0, 383}, {960, 540, 512, 383}, {1680, 1079, 1024, 0}, {1919, 1079, 1194, 0}}},
        {"a 1024 x 768 window", windowed, 1024, 768, {{0, 0, 0, 767}, {1023, 767, 1023, 0}, {512, 384, 512, 383}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.screen);
        // Sets the client area the cursor pixels are measured in; the 1024 x 768 window maps one
        // pixel to one unit.
        Win().SetVideoMode(c.clientWidth, c.clientHeight, c.screen.fullScreen, false);
        for (const Point& p : c.points) {
            MoveCursorTo(p.px, p.py);
            Frame();
            EXPECT_FLOAT_EQ(Gui().GetCursorPosition().x, p.x) << p.px << "," << p.py;
            EXPECT_FLOAT_EQ(Gui().GetCursorPosition().y, p.y) << p.px << "," << p.py;
        }
    }
}

// A position set by the program is reported at once and pushed to the system cursor; the next
// update clears the flag and reads the same point back.
TEST_F(GUIManagerTest, AProgramSetCursorHoldsUntilTheNextUpdate) {
    Start();
    MoveCursorTo(10, 10);
    Frame();
    Gui().SetCursorPosition({256, 192});
    EXPECT_TRUE(Gui().cursorSetByProgram);
    EXPECT_FLOAT_EQ(Gui().GetCursorPosition().x, 256.0f);
    EXPECT_FLOAT_EQ(Gui().GetCursorPosition().y, 192.0f);
    const Vector2 pixel = Input().GetCursorPosition();
    EXPECT_FLOAT_EQ(pixel.x, 256.0f);
    // The system cursor gets the flipped row: 768 - 192 - 1 = 575.
    EXPECT_FLOAT_EQ(pixel.y, 575.0f) << "768 - 192 - 1";
    Frame();
    EXPECT_FALSE(Gui().cursorSetByProgram);
    EXPECT_FLOAT_EQ(Gui().GetCursorPosition().x, 256.0f) << "read back from the system cursor";
    EXPECT_FLOAT_EQ(Gui().GetCursorPosition().y, 192.0f);
}

TEST_F(GUIManagerTest, TopWindowsAloneSeeTheCursorAndTheButton) {
    Start();
    const ShaderDescriptor plain;
    GUIWindow* below = Gui().CreateWindow({0, 0}, {1024, 768}, nullptr, &plain, Gui().rootWindow);
    GUIWindow* dialog = Gui().CreateWindow({100, 100}, {200, 200}, nullptr, &plain, Gui().frontLayer);
    // Row 568 flips to y 199, so the point (200, 199) lies inside both the full-screen window and
    // the dialog spanning 100 to 300.
    MoveCursorTo(200, 568);  // (200, 199) in GUI units
    SetMouseButton(true);
    Frame();
    EXPECT_TRUE(Gui().mouseHeld);
    EXPECT_TRUE(Gui().mousePressed);
    EXPECT_TRUE(below->hovered);
    EXPECT_TRUE(dialog->hovered);

    // Once the dialog is a top window, only it and what lies in it take the cursor; every other
    // widget is shown a point far outside.
    Gui().AddTopWindow(dialog);
    EXPECT_TRUE(dialog->inTopList);
    Frame();
    EXPECT_TRUE(Gui().mouseHeld);
    // The button stays held, but a press counts only in its first frame.
    EXPECT_FALSE(Gui().mousePressed) << "pressed only in the frame it went down";
    EXPECT_FALSE(below->hovered) << "every other widget loses its hover";
    EXPECT_FALSE(below->localCursor.x < 5000.0f) << "it saw the point far outside";
    EXPECT_TRUE(dialog->hovered);

    Gui().RemoveTopWindow(dialog);
    // Removing a window that is not listed, or null, changes nothing.
    Gui().RemoveTopWindow(nullptr);
    EXPECT_FALSE(dialog->inTopList);
    EXPECT_TRUE(Gui().topWindows.empty());
    Frame();
    EXPECT_TRUE(below->hovered);
}

// Whether any list of the manager still holds the object at this address.
bool Listed(GUIManager& gui, const void* widget) {
    // Compares addresses as `void*`, since the lists hold different widget classes; the top-window
    // list is searched too.
    bool found = false;
    const auto search = [&](const auto& list) {
        for (const auto* entry : list.Objects()) found = found || static_cast<const void*>(entry) == widget;
    };
    search(gui.windows);
    search(gui.buttons);
    search(gui.checkBoxes);
    search(gui.textLabels);
    search(gui.editBoxes);
    search(gui.sliders);
    search(gui.scrollAreas);
    for (const GUIWindow* top : gui.topWindows) found = found || static_cast<const void*>(top) == widget;
    return found;
}

// Each widget is made top and seen in a frame, then deleted through its window pointer; its
// destructor must take it out of every list so the next frame touches nothing freed.
TEST_F(GUIManagerTest, AWidgetDeletedWhileListedLeavesEveryListOfTheManager) {
    Start();
    const ShaderDescriptor plain;
    GUIManager& gui = Gui();
    struct Case {
        const char* what;
        // Makes the widget; gives its address as its own class sees it and as a window.
        std::function<std::pair<const void*, GUIWindow*>()> make;
    };
    // Keeps the address both as the widget's own class and as a `GUIWindow*`, since with
    // inheritance the two conversions need not give the same address and the lists store the
    // class's own pointer.
    const auto both = [](auto* widget) { return std::pair<const void*, GUIWindow*>{widget, widget}; };
    const Case cases[] = {
        {"window",
         [&] {
             return both(gui.CreateWindow({10, 10}, {50, 50}, nullptr, &plain, gui.middleLayer));
         }},
        {"button",
         [&] {
             return both(gui.CreateButton({10, 10}, {50, 50}, nullptr, &plain));
         }},
        {"check box",
         [&] {
             return both(gui.CreateCheckBox({10, 10}, {50, 50}, nullptr, &plain));
         }},
        {"slider",
         [&] {
             return both(gui.CreateSlider({10, 10}, {50, 50}, nullptr, &plain));
         }},
        {"text label",
         [&] {
             return both(gui.CreateTextLabel({10, 10}, {50, 50}, nullptr, &plain, gui.rootWindow));
         }},
        {"edit box",
         [&] {
             return both(gui.CreateEditBox({10, 10}, {50, 50}, nullptr, &plain, gui.rootWindow));
         }},
        {"scroll area",
         [&] {
             return both(gui.CreateScrollArea({10, 10}, {50, 50}, nullptr, &plain));
         }},
        {"the manager's front layer", [&] { return both(gui.frontLayer); }},
    };
    // Row 738 flips to y 29, putting the cursor over the widgets placed at (10, 10) with size (50,
    // 50).
    MoveCursorTo(30, 738);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [address, window] = c.make();
        gui.AddTopWindow(window);
        Frame();
        ASSERT_TRUE(Listed(gui, address));
        delete window;
        EXPECT_FALSE(Listed(gui, address));
        Frame();  // reaches no freed widget
    }
    // The last case deletes the front layer, and the manager's own pointer to it is cleared.
    EXPECT_EQ(gui.frontLayer, nullptr) << "the manager forgets its own window too";
}

// A client area with zero width or height, as when minimised, leaves the cursor point of the last
// normal frame unchanged.
TEST_F(GUIManagerTest, AMinimisedWindowKeepsTheLastCursorPoint) {
    Start();
    MoveCursorTo(512, 384);
    Frame();
    const Vector2 before = Gui().GetCursorPosition();
    const struct { std::uint32_t width, height; } sizes[] = {{0, 0}, {0, 768}, {1024, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        Win().width = size.width;
        Win().height = size.height;
        Frame();
        EXPECT_FLOAT_EQ(Gui().GetCursorPosition().x, before.x);
        EXPECT_FLOAT_EQ(Gui().GetCursorPosition().y, before.y);
    }
    // Restores the window size so later frames measure the cursor again.
    Win().width = 1024;
    Win().height = 768;
}

TEST_F(GUIManagerTest, DestructionGivesBackTheCameraAndEveryWidgetModel) {
    Start();
    const ShaderDescriptor plain;
    GUIWindow* window = Gui().CreateWindow({0, 0}, {10, 10}, nullptr, &plain, Gui().middleLayer);
    Gui().CreateContainerWindow(window);
    const std::size_t models = ModelManager::Instance()->models.Count();
    const std::size_t cameras = CameraManager::Instance()->activeSlots.size();
    // Replacing the instance destroys the old manager: its camera slot is freed as the new one
    // takes one, and the window's model goes while the new bars replace the old ones.
    GUIManager::Instance(new GUIManager);
    EXPECT_EQ(CameraManager::Instance()->activeSlots.size(), cameras) << "the old camera went, the new one came";
    EXPECT_EQ(ModelManager::Instance()->models.Count(), models - 1) << "the window's quad went; new bars replaced old";
}

// Line-break settings reach labels made before and after the call; `hardLineBreak` is read when a
// label is created.
TEST_F(GUIManagerTest, LabelsTakeTheLineBreakSettingsAndLeaveTheirGroupWhenDestroyed) {
    Start();
    GUIManager& gui = Gui();
    GUITextLabel* early = gui.CreateTextLabel({0, 0}, {100, 20}, nullptr, nullptr, gui.rootWindow);
    EXPECT_FALSE(early->hardLineBreak);
    gui.SetNoBreakLinesLetters(L".,!");
    EXPECT_EQ(early->noBreakLetters, L".,!") << "a label made before the call gets the letters";
    gui.hardLineBreak = true;
    // A label made with no parent still takes the manager's font and group managers.
    GUITextLabel* late = gui.CreateTextLabel({0, 0}, {100, 20}, nullptr, nullptr, nullptr);
    EXPECT_EQ(late->noBreakLetters, L".,!");
    EXPECT_TRUE(late->hardLineBreak);
    EXPECT_EQ(late->fontManager, gui.fontManager.get());
    EXPECT_EQ(late->groupManager, gui.labelGroupManager.get());

    late->SetInscribableGroup("titles");
    early->SetInscribableGroup("titles");
    gui.AddTopWindow(late);
    // Destroying a label takes it out of its group, the top list and the label list; the other
    // label in "titles" stays.
    gui.DestroyTextLabel(late);
    EXPECT_EQ(gui.labelGroupManager->GetGroup("titles"), std::vector<GUITextLabel*>{early});
    EXPECT_TRUE(gui.topWindows.empty());
    EXPECT_EQ(gui.textLabels.Count(), 1u);

    // Null is ignored.
    gui.DestroyTextLabel(nullptr);
    // A label the manager did not make is left to its owner.
    GUITextLabel own(nullptr, nullptr, nullptr, {0, 0}, {1, 1}, nullptr, gui.fontManager.get(), nullptr);
    gui.DestroyTextLabel(&own);
    EXPECT_EQ(gui.textLabels.Count(), 1u);
}

// Edit boxes ignore the line-break settings, join no label group and take the sound manager; input
// letters reach boxes made before and after `SetInputLetters`.
TEST_F(GUIManagerTest, EditBoxesTakeTheInputLettersButNoLineBreakSettings) {
    Start();
    GUIManager& gui = Gui();
    gui.SetNoBreakLinesLetters(L".,");
    gui.hardLineBreak = true;
    GUIEditBox* early = gui.CreateEditBox({0, 0}, {100, 20}, nullptr, nullptr, gui.rootWindow);
    EXPECT_TRUE(early->noBreakLetters.empty());
    EXPECT_FALSE(early->hardLineBreak);
    EXPECT_EQ(early->groupManager, nullptr);
    EXPECT_EQ(early->soundManager, gui.soundManager.get());
    gui.SetInputLetters(L"abc");
    EXPECT_EQ(early->allowedLetters, L"abc") << "a box made before the call gets the letters";
    GUIEditBox* late = gui.CreateEditBox({0, 0}, {100, 20}, nullptr, nullptr, nullptr);
    EXPECT_EQ(late->allowedLetters, L"abc");
    gui.SetNoBreakLinesLetters(L"!");
    EXPECT_TRUE(late->noBreakLetters.empty());
    EXPECT_EQ(gui.editBoxes.Count(), 2u);
    // Edit boxes count only in the edit-box list, not the label list.
    EXPECT_EQ(gui.textLabels.Count(), 0u) << "each widget is in the list of its own class only";
}

}  // namespace
}  // namespace GUITest
