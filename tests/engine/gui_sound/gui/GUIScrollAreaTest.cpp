// The scroll area: offset ranges for the content and the area, the bars shown when needed, clicks
// on the bar buttons, the glide at 600 units per second, dragging a thumb, and clipping of what it
// draws and what it lets the cursor hit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIScrollArea.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/ClipBox.h"
#include "engine/render/model/Model.h"
#include "tests/engine/gui_sound/gui/GUITestFixture.h"

namespace GUITest {
namespace {

using namespace Halvorn;

class GUIScrollAreaTest : public GUIFixture {
protected:
    // An area of 100 x 200 at (100, 100), with content of the given size under it.
    GUIScrollArea& Area(const Vector2& content) {
        Start();
        area = Gui().CreateScrollArea({100, 100}, {100, 200}, nullptr, &plain);
        this->content = Gui().CreateWindow({0, 0}, content, nullptr, &plain, area);
        this->content->SetColor({1, 1, 1, 1});
        return *area;
    }
    // Buttons 20 wide: the thumb `thumbHeight` high, the arrows 20 high.
    void VerticalBar(float thumbHeight = 40.0f) {
        area->SetVerticalScrollBar(Gui().CreateButton({0, 0}, {20, thumbHeight}, nullptr, &plain),
                                   Gui().CreateButton({0, 0}, {20, 20}, nullptr, &plain),
                                   Gui().CreateButton({0, 0}, {20, 20}, nullptr, &plain), nullptr);
    }
    void HorizontalBar() {
        area->SetHorizontalScrollBar(Gui().CreateButton({0, 0}, {40, 20}, nullptr, &plain),
                                     Gui().CreateButton({0, 0}, {20, 20}, nullptr, &plain),
                                     Gui().CreateButton({0, 0}, {20, 20}, nullptr, &plain), nullptr);
    }
    // The cursor on a point in GUI units of the 1024 x 768 window.
    void Point(float x, float y) { MoveCursorTo(static_cast<int>(x), static_cast<int>(767.0f - y)); }
    void Seconds(float frameTime) { TimerManager::Instance()->frameTime = frameTime; }
    // A press and a release over the centre of the button, in frames without time.
    void Click(const GUIWindow& button) {
        Seconds(0.0f);
        const Vector2 low = button.GetAbsolutePosition();
        Point(low.x + button.size.x / 2, low.y + button.size.y / 2);
        SetMouseButton(true);
        Frame();
        SetMouseButton(false);
        Frame();
    }
    std::vector<std::wstring> Errors() const { return LogErrors(); }

    ShaderDescriptor plain;
    GUIScrollArea* area = nullptr;
    GUIWindow* content = nullptr;
};

TEST_F(GUIScrollAreaTest, RangesFollowTheContentAndShowOnlyTheBarsNeeded) {
    struct Case {
        const char* what;
        Vector2 content;
        Vector2 contentSize;  // (0, 0): the content window's own size
        bool vertical, horizontal;
        float xStart, xEnd, yStart, yEnd;
    };
    const Case cases[] = {
        {"taller", {100, 500}, {}, true, false, 0, 0, -300, 0},
        {"taller with a margin of 20", {100, 520}, {100, 500}, true, false, 0, 0, -320, -20},
        {"exactly as wide, lower", {100, 150}, {}, false, false, 0, 0, 50, 0},
        {"wider", {300, 150}, {}, false, true, 0, -200, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GUIScrollArea& a = Area(c.content);
        VerticalBar();
        HorizontalBar();
        a.SetContentWindow(content);
        if (c.contentSize.x > 0) a.SetContentSize(c.contentSize.x, c.contentSize.y);
        EXPECT_EQ(a.verticalActive, c.vertical);
        EXPECT_EQ(a.horizontalActive, c.horizontal);
        EXPECT_FLOAT_EQ(a.xStart, c.xStart);
        EXPECT_FLOAT_EQ(a.xEnd, c.xEnd);
        EXPECT_FLOAT_EQ(a.yStart, c.yStart);
        EXPECT_FLOAT_EQ(a.yEnd, c.yEnd);
        EXPECT_FLOAT_EQ(a.scroll.y, c.yStart) << "every range update starts at the start";
        EXPECT_TRUE(Errors().empty());
        for (GUIButton* part : {a.vThumb, a.vDown, a.vUp}) {
            EXPECT_EQ(part->parent, &a);
            EXPECT_EQ(part->depthLayer, 100);
            EXPECT_EQ(part->effectiveEnabled, c.vertical);
            EXPECT_FLOAT_EQ(part->alpha, c.vertical ? 1.0f : 0.0f);
        }
        for (GUIButton* part : {a.hThumb, a.hDown, a.hUp}) EXPECT_EQ(part->effectiveEnabled, c.horizontal);
        Frame();
        EXPECT_FLOAT_EQ(content->position.y, c.yStart);
        if (c.vertical) {
            EXPECT_FLOAT_EQ(a.vUp->position.x, 80.0f);
            EXPECT_FLOAT_EQ(a.vUp->position.y, 180.0f);
            EXPECT_FLOAT_EQ(a.vDown->position.y, 0.0f);
            EXPECT_FLOAT_EQ(a.vThumb->position.y, 140.0f) << "at the top at the start";
        }
        if (c.horizontal) {
            EXPECT_FLOAT_EQ(a.hDown->position.x, 80.0f);
            EXPECT_FLOAT_EQ(a.hUp->position.x, 0.0f);
            EXPECT_FLOAT_EQ(a.hThumb->position.x, 20.0f) << "at the left at the start";
        }
    }
}

TEST_F(GUIScrollAreaTest, ANeededBarWithoutButtonsIsLoggedOnEveryRangeUpdate) {
    GUIScrollArea& a = Area({300, 500});
    a.SetContentWindow(content);
    a.UpdateScrollRanges();
    // Once for the update that setting the content makes, once for the update asked for here.
    const std::wstring horizontal = L"\nGUIScrollArea: cannot add horizontal scroll - no buttons set!";
    const std::wstring vertical = L"\nGUIScrollArea: cannot add vertical scroll - no buttons set!";
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{horizontal, vertical, horizontal, vertical}));
    EXPECT_FALSE(a.verticalActive);
    EXPECT_FALSE(a.horizontalActive);
    EXPECT_NE(a.ownClipBox, nullptr) << "the area still clips";
}

TEST_F(GUIScrollAreaTest, ArrowClicksSetTheTargetAndTheContentGlidesAt600UnitsASecond) {
    GUIScrollArea& a = Area({100, 500});
    VerticalBar();
    a.SetContentWindow(content);
    Frame();

    Click(*a.vDown);
    EXPECT_FLOAT_EQ(a.targetScroll.y, -100.0f);
    EXPECT_FLOAT_EQ(a.scroll.y, -300.0f) << "no time has passed";
    Seconds(0.1f);
    for (float expected : {-240.0f, -180.0f, -120.0f, -100.0f, -100.0f}) {
        Frame();
        EXPECT_FLOAT_EQ(a.scroll.y, expected);
        EXPECT_FLOAT_EQ(content->position.y, expected);
    }
    Click(*a.vDown);
    EXPECT_FLOAT_EQ(a.targetScroll.y, 0.0f);
    Click(*a.vDown);
    EXPECT_FLOAT_EQ(a.targetScroll.y, 0.0f) << "never past the end";
    Click(*a.vUp);
    EXPECT_FLOAT_EQ(a.targetScroll.y, -200.0f);

    // At 1000 frames a second a step is 0.6 units: the content still moves and lands on the target.
    Seconds(0.001f);
    Frame();
    EXPECT_NEAR(a.scroll.y, -100.6f, 0.001f);
    for (int frame = 0; frame < 170; ++frame) Frame();
    EXPECT_FLOAT_EQ(a.scroll.y, -200.0f);
    EXPECT_FLOAT_EQ(content->position.y, -200.0f);
}

TEST_F(GUIScrollAreaTest, DraggingTheThumbShowsTheEndAtTheBottomAndTheStartAtTheTop) {
    GUIScrollArea& a = Area({100, 500});
    VerticalBar();
    a.SetContentWindow(content);
    Frame();
    // The thumb's centre starts at y 260; the track runs from 140 to 260 in the screen.
    Point(190, 260);
    SetMouseButton(true);
    Frame();
    for (float y = 250; y >= 130; y -= 10) {
        Point(190, y);
        Frame();
    }
    EXPECT_FLOAT_EQ(a.scroll.y, 0.0f) << "the end of the content";
    EXPECT_FLOAT_EQ(a.targetScroll.y, 0.0f);
    EXPECT_FLOAT_EQ(a.vThumb->position.y, 20.0f) << "at the bottom";
    for (float y = 140; y <= 270; y += 10) {
        Point(190, y);
        Frame();
    }
    EXPECT_FLOAT_EQ(a.scroll.y, -300.0f) << "the start";
    EXPECT_FLOAT_EQ(a.vThumb->position.y, 140.0f);
    SetMouseButton(false);
}

TEST_F(GUIScrollAreaTest, AThumbThatFillsTheTrackDoesNotScroll) {
    GUIScrollArea& a = Area({100, 500});
    VerticalBar(160.0f);
    a.SetContentWindow(content);
    Frame();
    Point(190, 200);
    SetMouseButton(true);
    for (float y : {200.0f, 190.0f, 150.0f}) {
        Point(190, y);
        Frame();
        EXPECT_TRUE(a.vThumb->hovered);
        EXPECT_FLOAT_EQ(a.scroll.y, -300.0f);
        EXPECT_FLOAT_EQ(a.targetScroll.y, -300.0f);
        EXPECT_FALSE(std::isnan(content->position.y));
        EXPECT_FLOAT_EQ(a.vThumb->position.y, 20.0f);
    }
    SetMouseButton(false);
}

TEST_F(GUIScrollAreaTest, ContentIsDrawnAndHitOnlyInsideTheArea) {
    GUIScrollArea& a = Area({100, 500});
    a.SetContentWindow(content);
    MessageManager::Instance()->ClearMessages();
    // The content reaches from y -200 to 300 in the screen; the area from 100 to 300.
    Point(150, 50);
    Frame();
    EXPECT_FALSE(content->hovered) << "the content lies under the cursor, but outside the area";
    Point(150, 150);
    Frame();
    EXPECT_TRUE(content->hovered);
    Draw();
    EXPECT_EQ(Pixel(150, 767 - 150) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Pixel(150, 767 - 295) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Pixel(150, 767 - 50) & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixel(150, 767 - 95) & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixel(250, 767 - 150) & 0xFFFFFF, 0u);

    // The content outlives the area without its clip box.
    ASSERT_TRUE(Gui().scrollAreas.Remove(&a));
    Gui().RemoveTopWindow(&a);
    delete &a;
    EXPECT_EQ(content->parent, nullptr);
    EXPECT_EQ(content->clipBox, nullptr);
    EXPECT_EQ(content->model->clipBox, nullptr);
}

// Windows that leave the area, or whose parent inside it goes, lose its clip box, so deleting the
// area leaves no window reading it; an area keeps its own box wherever it moves.
TEST_F(GUIScrollAreaTest, WindowsThatLeaveTheAreaLeaveItsClipBoxBehind) {
    GUIScrollArea& a = Area({100, 500});
    a.SetContentWindow(content);
    ClipBox* box = a.ownClipBox.get();
    ASSERT_EQ(content->clipBox, box);
    GUIWindow* outside = Gui().CreateWindow({400, 100}, {100, 100}, nullptr, &plain, nullptr);
    GUIWindow* moved = Gui().CreateWindow({0, 0}, {10, 10}, nullptr, &plain, content);
    GUIWindow* detached = Gui().CreateWindow({0, 0}, {10, 10}, nullptr, &plain, content);
    GUIWindow* middle = Gui().CreateWindow({0, 0}, {10, 10}, nullptr, &plain, content);
    GUIWindow* orphan = Gui().CreateWindow({0, 0}, {10, 10}, nullptr, &plain, middle);
    ASSERT_EQ(orphan->clipBox, box);

    moved->SetParent(outside);
    detached->SetParent(nullptr);
    ASSERT_TRUE(Gui().windows.Remove(middle));
    delete middle;
    for (const GUIWindow* w : {moved, detached, orphan}) {
        EXPECT_EQ(w->clipBox, nullptr);
        EXPECT_EQ(w->model->clipBox, nullptr);
    }

    a.SetParent(outside);
    EXPECT_EQ(a.clipBox, box) << "a moved area still clips its content";
    EXPECT_EQ(content->clipBox, box);

    content->SetParent(outside);
    a.SetParent(nullptr);
    ASSERT_TRUE(Gui().scrollAreas.Remove(&a));
    Gui().RemoveTopWindow(&a);
    delete &a;
    // Every window left is hit-tested after the area is gone.
    Point(450, 150);
    Frame();
    EXPECT_TRUE(content->hovered);
}

}  // namespace
}  // namespace GUITest
