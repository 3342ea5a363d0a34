// The sprite manager's frame steps over its list (hidden sprites skipped while their clocks run,
// removal moving the last sprite), sprites left alive deleted by the manager, before the GUI manager
// at process exit, and the cursor area's sampled hover test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "gametools/sprites/CursorArea.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/sprites/SpriteManager.h"
#include "gametools/sprites/TexturePack.h"
#include "gametools/xml/XMLNode.h"
#include "tests/gametools/sprites/SpriteFixture.h"

namespace SpriteTest {
namespace {

using namespace Halvorn;
using GameTools::CursorArea;
using GameTools::Sprite2D;
using GameTools::SpriteManager;
using TestSupport::PackFrame;
using TestSupport::PackLayer;
using TestSupport::TexturePackFile;

TexturePackFile Blinking() {
    PackFrame red;
    PackFrame green;
    green.page = 1;
    TexturePackFile pack;
    pack.layers = {PackLayer{"blink", 2.0f, {red, green}, {}}};
    return pack;
}

// Counts the hit tests it is given.
class CountingWindow : public GUIWindow {
public:
    using GUIWindow::GUIWindow;
    bool Update(const Vector2& point, bool held, bool pressed) override {
        ++calls;
        return GUIWindow::Update(point, held, pressed);
    }
    int calls = 0;
};

class SpriteManagers : public SpriteFixture {
protected:
    // A container window in the GUI's window list, which owns it.
    CountingWindow* Widget(Vector2 position, Vector2 size, std::int32_t priority = 0) {
        auto* window = new CountingWindow(nullptr, nullptr, Gui().camera, position, size, nullptr);
        window->clickPriority = priority;
        Gui().windows.Add(window);
        return window;
    }
    // The GUI's input pass and the sprite manager's hit tests with the cursor on the GUI point,
    // the widgets' counts cleared, then the area's step.
    void StepArea(CursorArea& area, float x, float y) {
        CursorAt(x, y);
        Tick(0.001);
        CameraManager::Instance()->Update();
        Gui().Update();
        Manager().UpdateHitTests();
        for (GUIWindow* window : Gui().windows.Objects())
            if (auto* counting = dynamic_cast<CountingWindow*>(window)) counting->calls = 0;
        area.Step();
    }
};

TEST_F(SpriteManagers, AHiddenSpriteKeepsItsFrameWhileItsClockRuns) {
    Manager();
    GameTools::TexturePack* pack = AddPack("blink", Blinking(), {Page::Red, Page::Green});
    Sprite2D sprite(pack, "blink");
    sprite.SetPosition({40, 40});
    sprite.SetAlpha(0.0f);
    for (int i = 0; i < 5; ++i) RunFrame(0.1);
    EXPECT_EQ(sprite.frame_clock->currentFrame, 1u) << "the clock runs in the hit tests";
    EXPECT_EQ(sprite.pack_frame_shown, 0) << "the frame waits until the sprite is shown";
    sprite.SetAlpha(0.00001f);
    RunFrame();
    EXPECT_EQ(sprite.pack_frame_shown, 1) << "any alpha above 0 counts as shown";
}

TEST_F(SpriteManagers, RemovalMovesTheLastSpriteIntoTheGap) {
    Manager();
    GameTools::TexturePack* pack = AddPack("blink", Blinking(), {Page::Red, Page::Green});
    ShaderDescriptor plain;
    auto first = std::make_unique<Sprite2D>(&plain, Vector2{0, 0}, Vector2{4, 4}, Vector2{1, 1});
    auto middle = std::make_unique<Sprite2D>(&plain, Vector2{0, 0}, Vector2{4, 4}, Vector2{1, 1});
    auto last = std::make_unique<Sprite2D>(pack, "blink");
    ASSERT_EQ(Manager().sprites.Count(), 3u);
    middle.reset();
    ASSERT_EQ(Manager().sprites.Count(), 2u);
    EXPECT_EQ(Manager().sprites[0], first.get());
    EXPECT_EQ(Manager().sprites[1], last.get());
    for (int i = 0; i < 5; ++i) RunFrame(0.1);
    EXPECT_EQ(last->pack_frame_shown, 1) << "the moved sprite is visited at its new place";
}

TEST_F(SpriteManagers, TheManagerDeletesTheSpritesLeftInItsList) {
    Manager();
    GameTools::TexturePack* pack = AddPack("blink", Blinking(), {Page::Red, Page::Green});
    const std::size_t windows = Gui().windows.Count();
    ShaderDescriptor plain;
    new Sprite2D(pack, "blink");
    Sprite2D* parent = new Sprite2D(&plain, Vector2{0, 0}, Vector2{4, 4}, Vector2{1, 1});
    auto node = std::make_unique<GameTools::XMLNode<char>>("sprite", nullptr);
    GameTools::XMLNode<char>::AddAttribute(node.get(), "clip", "1");
    GameTools::XMLNode<char>::AddAttribute(node.get(), "size", "8 8");
    Sprite2D* clipping = new Sprite2D(node.get(), Keeper());
    parent->SetParent(clipping);
    EXPECT_EQ(Gui().windows.Count(), windows + 3);
    SpriteManager::Instance(new SpriteManager);
    EXPECT_EQ(Gui().windows.Count(), windows) << "each sprite took its window with it";
}

// Runs in a process of its own: sprites left alive at exit are deleted by the sprite manager's exit
// handler while the GUI manager still exists, since the manager's holder was first used after it.
void ExitWithSpritesAlive(GameTools::DataKeeper& keeper, GameTools::TexturePack* pack) {
    static std::size_t s_windows = GUIManager::Instance()->windows.Count();
    static std::size_t s_buttons = GUIManager::Instance()->buttons.Count();
    std::atexit([] {
        // Exit handlers run in reverse order: this one after the sprite manager's, before the GUI's.
        const GUIManager* gui = GUIManager::Instance();
        if (gui && gui->windows.Count() == s_windows && gui->buttons.Count() == s_buttons)
            std::fputs("sprites released before the GUI manager\n", stderr);
        else
            std::fputs("sprites outlived the GUI manager\n", stderr);
        // What follows is the other singletons' exit, which this test is not about.
        _exit(0);
    });
    SpriteManager::Instance(new SpriteManager);
    static ShaderDescriptor plain;
    new Sprite2D(pack, "blink");
    new Sprite2D(&plain, Vector2{10, 10}, Vector2{4, 4}, Vector2{1, 1});
    auto node = std::make_unique<GameTools::XMLNode<char>>("sprite", nullptr);
    GameTools::XMLNode<char>::AddAttribute(node.get(), "type", "button");
    new Sprite2D(node.get(), keeper);
    std::exit(0);
}

TEST_F(SpriteManagers, SpritesAliveAtExitGoBeforeTheGuiManager) {
    // A fresh process, so that this test alone decides which holders were used first.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GameTools::TexturePack* pack = AddPack("blink", Blinking(), {Page::Red, Page::Green});
    EXPECT_EXIT(ExitWithSpritesAlive(Keeper(), pack), ::testing::ExitedWithCode(0),
                "sprites released before the GUI manager");
}

TEST_F(SpriteManagers, TheCursorAreaSamplesAGridAroundTheCursor) {
    Manager();
    CursorArea area;
    CountingWindow* far = Widget({250, 200}, {20, 20});
    StepArea(area, 100, 100);
    EXPECT_EQ(far->calls, 0) << "disabled: nothing happens";

    area.enabled = true;
    StepArea(area, 100, 100);
    EXPECT_EQ(area.columns, 10);
    EXPECT_EQ(area.rows, 10);
    EXPECT_FLOAT_EQ(area.origin.x, 75.0f);
    EXPECT_EQ(far->calls, 100) << "10 x 10 points for a widget never hovered";

    CountingWindow* near = Widget({118, 60}, {30, 80});
    StepArea(area, 100, 100);
    EXPECT_TRUE(near->hovered);
    EXPECT_EQ(near->calls, 10) << "the first row stops at its last point, the first over the widget (x 120)";

    area.step = {0, 5};
    StepArea(area, 100, 100);
    EXPECT_EQ(area.columns, 0);
    EXPECT_EQ(far->calls, 0) << "a step of 0 samples nothing";
    EXPECT_EQ(near->calls, 0);
}

TEST_F(SpriteManagers, TheHoveredWidgetOfHighestPriorityKeepsTheHover) {
    Manager();
    CursorArea area;
    area.enabled = true;
    CountingWindow* left = Widget({70, 70}, {20, 60});
    CountingWindow* right = Widget({110, 70}, {20, 60});
    StepArea(area, 100, 100);
    EXPECT_TRUE(left->hovered);
    EXPECT_TRUE(right->hovered) << "priority 0 wins nothing, so every hover found stays";

    left->clickPriority = 1;
    right->clickPriority = 2;
    CountingWindow* owned = Widget({95, 95}, {10, 10}, 5);
    owned->hoverLocked = true;  // its owner decides; it is never hovered here
    StepArea(area, 100, 100);
    EXPECT_FALSE(left->hovered);
    EXPECT_TRUE(right->hovered) << "priority 2 beats 1";

    owned->hovered = true;
    StepArea(area, 100, 100);
    EXPECT_TRUE(owned->hovered) << "the owner's flag is kept";
    EXPECT_FALSE(right->hovered) << "priority 5 wins, and takes no hover it did not have";
}

TEST_F(SpriteManagers, PackSpritesInTheAreaHoverWhereAnySampleHitsTheirMask) {
    Manager();
    PackFrame masked;
    masked.maskWidth = 16;
    masked.maskHeight = 16;
    masked.mask.assign(32, 0);
    for (int row = 0; row < 16; ++row) masked.mask[2 * row] = 0x01;  // column 0 only
    TexturePackFile file;
    file.layers = {PackLayer{"dot", 0.0f, {masked}, {}}};
    GameTools::TexturePack* pack = AddPack("dot", file, {Page::Red});
    Sprite2D sprite(pack, "dot");
    sprite.SetPosition({100, 100});
    CursorArea area;
    area.enabled = true;
    area.size = {4, 4};
    area.step = {1, 1};
    StepArea(area, 103, 110);
    EXPECT_FALSE(sprite.window->hovered) << "the grid spans x 101 to 104: no sample on column 0";
    area.size = {8, 4};
    StepArea(area, 103, 110);
    EXPECT_TRUE(sprite.window->hovered) << "the grid from x 99 reaches column 0";
}

}  // namespace
}  // namespace SpriteTest
