/*
 * Checks InventoryItem, the model window that shows one inventory item, and InventoryItemIcon, the
 * icon with a count label and plus markers, frame by frame through InventoryFixture. ModelWindows
 * registers a red page and a green page and one item "key" with two parts. It builds a fresh item
 * in each test and runs frames of a fixed length that each call Update, so every expected fade,
 * move, position and animation range follows from counting frames. Icons builds map items with any
 * number of pieces and checks the icon's windows, label text, markers and container fade, reading
 * drawn pixels through GuiPixel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/model/Model.h"
#include "gametools/sprites/Sprite2D.h"
#include "questengine/inventory/InventoryItem.h"
#include "questengine/inventory/InventoryItemIcon.h"
#include "tests/questengine/inventory/InventoryFixture.h"

namespace InventoryTest {
namespace {

using Halvorn::Vector2;
using QuestEngine::InventoryItem;
using QuestEngine::InventoryItemIcon;
using SpriteTest::kGreen;
using SpriteTest::kRed;
using SpriteTest::Page;

// The red channel of a pixel.
std::uint32_t Red(std::uint32_t pixel) { return pixel >> 16 & 0xFF; }

// Pixel checks need the item's window under the GUI middle layer, which Parent returns.
class ModelWindows : public InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        // Only "key_big" and "key_tooth" get pages, red and green, so a pixel's colour tells which
        // shader an item window shows.
        AddShader("key_big", Page::Red);
        AddShader("key_tooth", Page::Green);
        // The item's attributes set its animation speed to 25 and put its offset point at the
        // middle of a 100-unit quad; its two parts are the names Make can be given.
        m_key = Info(Item("key", {{"shader", "key"}, {"big_item_animation_speed", "25"}, {"offset_point", "50 50"}},
                          {List("parts", {XmlElement{"key_tooth", {{"shader", "key_tooth"}}, {}},
                                          XmlElement{"key_bow", {{"shader", "key_bow"}}, {}}})}));
    }

    // An empty part, like the item's own name, shows the whole item's shader, as the shader test
    // checks.
    std::unique_ptr<InventoryItem> Make(const std::string& part = "") {
        return std::make_unique<InventoryItem>(*m_key, part, Keeper());
    }
    Halvorn::GUIWindow* Parent() { return Gui().middleLayer; }
    // Frames of `seconds` each with the item's update.
    void Run(InventoryItem& item, int frames, double seconds = 0.05) {
        // With the default 0.05 s, two frames make a tenth of a second and twenty make one second;
        // the timings in the tests below are counted this way.
        for (int i = 0; i < frames; ++i) Frame(seconds, [&] { item.Update(); });
    }

    // Made in SetUp and shared by every item a test builds.
    std::unique_ptr<QuestEngine::InventoryItemInfo> m_key;
};

// A new item starts fully transparent but visible, scaled to 0.6, still and not animating; its
// animation takes the speed 25 from the item and gets four frame ranges.
TEST_F(ModelWindows, AreMadeHiddenAtSixTenthsWithFourRanges) {
    const auto item = Make();
    const Halvorn::GUIWindow& window = *item->GetWindow();
    EXPECT_FLOAT_EQ(item->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(window.alpha, 0.0f);
    EXPECT_TRUE(window.visible);
    EXPECT_FLOAT_EQ(window.size.x, 0.6f);
    EXPECT_FLOAT_EQ(window.size.y, 0.6f);
    EXPECT_FLOAT_EQ(item->fadeSpeed, 10.0f);
    EXPECT_EQ(item->moveMode, InventoryItem::MoveStill);
    EXPECT_EQ(item->animationState, InventoryItem::AnimationNone);

    const Halvorn::AnimationControl& frames = *item->model->model_animation;
    EXPECT_EQ(frames.frameCount, kModelFrames);
    EXPECT_FLOAT_EQ(frames.speed, 25.0f);
    using Range = std::pair<std::uint32_t, std::uint32_t>;
    EXPECT_EQ(frames.ranges.at(0), Range(10, 20));
    EXPECT_EQ(frames.ranges.at(1), Range(20, 30));
    // Range 2 starts above its end, so PlayRange2 plays from 30 back down to 20.
    EXPECT_EQ(frames.ranges.at(2), Range(30, 20));
    EXPECT_EQ(frames.ranges.at(3), Range(0, 10));
}

// The empty part and the part named like the item show the red "key_big" page, and the part
// "key_tooth" shows its own green page.
TEST_F(ModelWindows, ShowTheBigShaderOrThePartsShaderAroundTheOffsetPoint) {
    struct Row {
        const char* part;
        std::uint32_t colour;
    };
    for (const Row& row : {Row{"", kRed}, Row{"key", kRed}, Row{"key_tooth", kGreen}}) {
        SCOPED_TRACE(row.part);
        const auto item = Make(row.part);
        item->SetPosition({100, 100});
        // Fading in at 10 a second over three frames of 0.05 s reaches full alpha, so the pixels
        // show the full colour.
        item->StartFade(true, 10.0f);
        item->GetWindow()->SetParent(Parent());
        Run(*item, 3);
        ASSERT_FLOAT_EQ(item->GetAlpha(), 1.0f);
        // The 100-unit quad at 0.6 with its origin at its middle: from (70, 70) to (130, 130).
        EXPECT_EQ(GuiPixel(100, 100), row.colour);
        EXPECT_EQ(GuiPixel(75, 75), row.colour);
        EXPECT_EQ(GuiPixel(125, 125), row.colour);
        EXPECT_EQ(GuiPixel(65, 100), 0u);
        EXPECT_EQ(GuiPixel(135, 100), 0u);
        EXPECT_NEAR(item->GetFirstCorner().x, 70.0f, 0.001f);
        EXPECT_NEAR(item->GetSecondCorner().y, 130.0f, 0.001f);
    }
    // "key_ring" is not among the item's parts; the test expects exactly one log line for it.
    const auto unlisted = Make("key_ring");
    EXPECT_EQ(Logged(L"There is no '' resource").size(), 1u) << "a part the item does not list";
}

// Fade speed 10 with frames of 0.05 s adds 0.5 alpha per frame: 0.5 after one frame and 1.0 after
// two. The window sits on depth layer 1 while hidden and on layer 100 while shown.
TEST_F(ModelWindows, FadeInAtTenInATenthOfASecondInFrontOfTheirParent) {
    const auto item = Make();
    item->GetWindow()->SetParent(Parent());
    Run(*item, 1);
    EXPECT_EQ(item->GetWindow()->depthLayer, 1) << "hidden";
    item->StartFade(true, 10.0f);
    Run(*item, 1);
    EXPECT_NEAR(item->GetAlpha(), 0.5f, 0.001f);
    EXPECT_EQ(item->GetWindow()->depthLayer, 100);
    Run(*item, 1);
    EXPECT_FLOAT_EQ(item->GetAlpha(), 1.0f);
    EXPECT_TRUE(item->fading) << "the fade ends on the frame after it reached 1";
    Run(*item, 1);
    EXPECT_FALSE(item->fading);

    // Fading out takes the same two frames and puts the window back on layer 1.
    item->StartFade(false, 10.0f);
    Run(*item, 2);
    EXPECT_FLOAT_EQ(item->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(item->GetWindow()->alpha, 0.0f);
    EXPECT_EQ(item->GetWindow()->depthLayer, 1);
}

// From x = -400 to x = 600 is 1000 units, which takes 0.5 s at 2000 units a second, or ten frames
// of 0.05 s. After five frames x is -400 + 500 = 100.
TEST_F(ModelWindows, MoveInAStraightLineAtTwoThousandUnitsASecond) {
    const auto item = Make();
    // StartMove reparents the window, raises it to layer 200 and places it on the start point at
    // once.
    item->StartMove(Parent(), {-400, 50}, {512, 386}, {600, 50});
    EXPECT_EQ(item->GetWindow()->parent, Parent());
    EXPECT_EQ(item->GetWindow()->depthLayer, 200);
    EXPECT_EQ(item->moveMode, InventoryItem::MoveLine);
    EXPECT_FLOAT_EQ(item->GetPosition().x, -400.0f);

    Run(*item, 5);
    EXPECT_EQ(item->moveMode, InventoryItem::MoveLine);
    EXPECT_NEAR(item->GetPosition().x, 100.0f, 0.01f) << "halfway after 0.25 s; the middle point is not used";
    EXPECT_NEAR(item->GetPosition().y, 50.0f, 0.01f);
    // Nine frames make 0.45 s, short of the 0.5 s the move needs, so it is still running.
    Run(*item, 4);
    EXPECT_EQ(item->moveMode, InventoryItem::MoveLine);
    Run(*item, 1);
    EXPECT_EQ(item->moveMode, InventoryItem::MoveStill) << "ended after 0.5 s";
    EXPECT_NEAR(item->GetPosition().x, 600.0f, 0.01f);
    EXPECT_NEAR(item->GetPosition().y, 50.0f, 0.01f);
}

// The start and the target are the same, so StartMove sets no line move and the progress already
// reads 1.
TEST_F(ModelWindows, AMoveOfNoLengthEndsAtOnceOnItsTarget) {
    const auto item = Make();
    item->StartMove(Parent(), {30, 40}, {512, 386}, {30, 40});
    EXPECT_EQ(item->moveMode, InventoryItem::MoveStill);
    // Even over a frame of no time.
    Halvorn::TimerManager::Instance()->frameTime = 0.0f;
    item->Update();
    EXPECT_EQ(item->moveMode, InventoryItem::MoveStill);
    EXPECT_FLOAT_EQ(item->GetPosition().x, 30.0f);
    EXPECT_FLOAT_EQ(item->GetPosition().y, 40.0f);
    EXPECT_FLOAT_EQ(item->moveProgress, 1.0f);
}

// A position with kUnplaced as x counts as not placed, so the item keeps the last placed x; 9999
// is a real position.
TEST_F(ModelWindows, RememberTheirLastPlacedPosition) {
    const auto item = Make();
    item->SetPosition({20, 30});
    item->SetPosition({InventoryItem::kUnplaced, 30});
    EXPECT_FLOAT_EQ(item->GetPosition().x, 20.0f) << "a window out at 10000 was not placed";
    item->SetPosition({9999, 30});
    EXPECT_FLOAT_EQ(item->GetPosition().x, 9999.0f);
}

// The position is the cursor plus the offset given to FollowCursor, so cursor (100, 80) with
// offset (5, -5) gives (105, 75). The item keeps tracking the cursor on later frames.
TEST_F(ModelWindows, FollowTheCursor) {
    const auto item = Make();
    CursorAt(100, 80);
    Run(*item, 1);
    item->FollowCursor(Parent(), {5, -5});
    EXPECT_EQ(item->moveMode, InventoryItem::MoveWithCursor);
    EXPECT_EQ(item->GetWindow()->parent, Parent());
    EXPECT_NEAR(item->GetPosition().x, 105.0f, 1.0f);
    EXPECT_NEAR(item->GetPosition().y, 75.0f, 1.0f);
    CursorAt(200, 150);
    Run(*item, 2);
    EXPECT_NEAR(item->GetPosition().x, 205.0f, 1.0f);
    EXPECT_NEAR(item->GetPosition().y, 145.0f, 1.0f);
}

// PlayRange1 plays the range (20, 30) at 40 frames a second, so its ten frames take 0.25 s. After
// four frames of 0.05 s (0.2 s) it is still running; after two more (0.3 s) it has ended on frame
// 30.
TEST_F(ModelWindows, PlayTheirRangesOnceAndRangeZeroPutsTheCursorBack) {
    const auto item = Make();
    item->GetWindow()->SetParent(Parent());
    item->FollowCursor(Parent(), {0, 0});
    // Starting a range ends the cursor-following move started just before it.
    item->PlayRange1();
    EXPECT_EQ(item->moveMode, InventoryItem::MoveStill) << "a range stops the move";
    EXPECT_EQ(item->animationState, InventoryItem::AnimationRange1);
    const Halvorn::AnimationControl& frames = *item->model->model_animation;
    EXPECT_EQ(frames.range, 1);
    EXPECT_FLOAT_EQ(frames.speed, 40.0f);
    // Ten frames at 40 frames per second.
    Run(*item, 4, 0.05);
    EXPECT_EQ(item->animationState, InventoryItem::AnimationRange1);
    Run(*item, 2, 0.05);
    EXPECT_EQ(item->animationState, InventoryItem::AnimationNone);
    EXPECT_EQ(frames.currentFrame, 30u);

    // Range 2 goes from 30 down to 20 and its time restarts at 0; one frame in, the current frame
    // lies between the two ends.
    item->PlayRange2();
    EXPECT_FLOAT_EQ(frames.time, 0.0f) << "from the range's first frame";
    Run(*item, 1, 0.05);
    EXPECT_LT(frames.currentFrame, 30u) << "backwards from 30";
    EXPECT_GT(frames.currentFrame, 20u);
    Run(*item, 5, 0.05);
    EXPECT_EQ(item->animationState, InventoryItem::AnimationNone);

    // PlayRange0 keeps the cursor point it had when the range began, (100, 80). A cursor move
    // during the range stays in effect, and one frame after the range ends the cursor is put back
    // on the kept point.
    CursorAt(100, 80);
    Run(*item, 1);
    item->PlayRange0();
    EXPECT_EQ(item->animationState, InventoryItem::AnimationRange0);
    CursorAt(200, 150);
    Run(*item, 2);
    EXPECT_NEAR(Gui().GetCursorPosition().x, 200.0f, 1.0f);
    Run(*item, 4);
    EXPECT_EQ(item->animationState, InventoryItem::AnimationNone);
    Run(*item, 1);
    EXPECT_NEAR(Gui().GetCursorPosition().x, 100.0f, 1.0f) << "the cursor is back";
    EXPECT_NEAR(Gui().GetCursorPosition().y, 80.0f, 1.0f);
}

// The map's own shader is red and its two-piece icon "map_2" is green, while both plus markers
// share the blue page.
class Icons : public InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        AddShader("map", Page::Red);
        AddShader("map_2", Page::Green);
        AddShader("inventory/items/plus_on", Page::Blue);
        AddShader("inventory/items/plus_off", Page::Blue);
    }
    // An item of `pieces` parts whose icon for two pieces is "map_2".
    std::unique_ptr<QuestEngine::InventoryItemInfo> Map(std::uint32_t pieces, const std::string& interactive = "0") {
        // The loop runs only for more than one piece, so Map(1) gets no "parts" list at all; each
        // part uses the red "map" shader.
        std::vector<XmlElement> parts;
        for (std::uint32_t i = 0; i < pieces && pieces > 1; ++i)
            parts.push_back(XmlElement{"map_" + std::to_string(i), {{"shader", "map"}}, {}});
        std::vector<XmlElement> children = {
            List("icon", {XmlElement{"two", {{"count", "2"}, {"shader", "map_2"}}, {}}})};
        if (!parts.empty()) children.push_back(List("parts", parts));
        return Info(Item("map", {{"shader", "map"}, {"interactive", interactive}}, children));
    }
    GameTools::XMLNode<char>& LabelNode() {
        // A text label node at (40, 2), 24 by 12 in size, which the icon uses for its count label.
        return Node(XmlElement{"count_label", {{"type", "text_label"}, {"position", "40 2"}, {"size", "24 12"}}, {}});
    }
};

// Five pieces give a count label on depth layer 10 beside a 64-unit icon, both inside a container
// that starts transparent. UpdateCountLabel with 2 writes "2/5" and rebuilds the icon inside the
// same container.
TEST_F(Icons, AnItemOfSeveralPiecesCountsThemOnItsLabel) {
    const auto map = Map(5);
    InventoryItemIcon icon(*map, Keeper(), &LabelNode());
    ASSERT_NE(icon.label, nullptr);
    EXPECT_EQ(icon.countLabel->window->parent, icon.container);
    EXPECT_EQ(icon.countLabel->window->depthLayer, 10);
    EXPECT_EQ(icon.icon->window->parent, icon.container);
    EXPECT_FLOAT_EQ(icon.icon->window->size.x, 64.0f);
    EXPECT_FLOAT_EQ(icon.icon->window->size.y, 64.0f);
    EXPECT_FLOAT_EQ(icon.container->alpha, 0.0f);

    icon.UpdateCountLabel(m_variables, 2);
    EXPECT_EQ(icon.label->text, L"2/5");
    EXPECT_TRUE(icon.countLabel->window->visible);
    EXPECT_EQ(icon.icon->window->parent, icon.container) << "the rebuilt icon";

    // Map(1) has no parts list, so the icon gets no count label even with a label node, and
    // updating the count still leaves the icon in its container.
    const auto key = Map(1);
    InventoryItemIcon single(*key, Keeper(), &LabelNode());
    EXPECT_EQ(single.countLabel, nullptr) << "an item of one piece has no label";
    EXPECT_EQ(single.label, nullptr);
    single.UpdateCountLabel(m_variables, 1);
    EXPECT_EQ(single.icon->window->parent, single.container);
}

// An interactive item gets both plus markers even without a label node, with plusOff shown and
// plusOn hidden. Each pass checks that both markers sit under the icon window at (0, -16): first
// as built, then after RefreshIcon and after UpdateCountLabel rebuild the icon.
TEST_F(Icons, AnInteractiveItemShowsItsPlusMarkerOnEveryIcon) {
    const auto map = Map(5, "1");
    InventoryItemIcon icon(*map, Keeper(), nullptr);
    EXPECT_EQ(icon.countLabel, nullptr) << "no label node";
    ASSERT_NE(icon.plusOn, nullptr);
    ASSERT_NE(icon.plusOff, nullptr);
    EXPECT_TRUE(icon.plusOff->window->visible);
    EXPECT_FALSE(icon.plusOn->window->visible);
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        for (const GameTools::Sprite2D* marker : {icon.plusOn.get(), icon.plusOff.get()}) {
            EXPECT_EQ(marker->window->parent, icon.icon->window);
            EXPECT_FLOAT_EQ(marker->window->position.x, 0.0f);
            EXPECT_FLOAT_EQ(marker->window->position.y, -16.0f);
        }
        if (pass == 0) icon.RefreshIcon(2, m_variables);
        if (pass == 1) icon.UpdateCountLabel(m_variables, 3);
    }

    // Map(1) is built with interactive "0", so it gets no markers.
    const auto plain = Map(1);
    InventoryItemIcon none(*plain, Keeper(), nullptr);
    EXPECT_EQ(none.plusOn, nullptr);
    EXPECT_EQ(none.plusOff, nullptr);
}

// UpdateFade moves the container's alpha toward 1 while `show` is set and toward 0 otherwise, by
// 10 a second, clamped between 0 and 1.
TEST_F(Icons, TheContainerFadesByTenASecond) {
    const auto map = Map(5);
    InventoryItemIcon icon(*map, Keeper(), nullptr);
    icon.container->SetParent(Gui().middleLayer);
    icon.container->SetPosition({100, 100});
    const auto frame = [&](double seconds) { Frame(seconds, [&] { icon.UpdateFade(); }); };

    frame(0.05);
    EXPECT_EQ(GuiPixel(130, 130), 0u) << "hidden";
    icon.show = true;
    frame(0.05);
    EXPECT_NEAR(icon.container->alpha, 0.5f, 0.001f);
    // Half alpha over a black background halves the red channel, giving about 0x80 of 0xFF, within
    // 0x10.
    EXPECT_NEAR(Red(GuiPixel(130, 130)), 0x80, 0x10);
    frame(0.05);
    EXPECT_FLOAT_EQ(icon.container->alpha, 1.0f);
    EXPECT_EQ(GuiPixel(130, 130), kRed);
    // The container is placed at (100, 100), so x = 130 falls on the 64-unit icon and x = 170 lies
    // past it.
    EXPECT_EQ(GuiPixel(170, 130), 0u) << "64 units wide";
    frame(0.5);
    EXPECT_FLOAT_EQ(icon.container->alpha, 1.0f) << "clamped";

    // Two pieces switch the icon to the green "map_2". The 0.001 s frame leaves the alpha clamped
    // at 1.
    icon.UpdateCountLabel(m_variables, 2);
    frame(0.001);
    EXPECT_EQ(GuiPixel(130, 130), kGreen) << "the icon for two pieces";

    icon.show = false;
    // Fading out at 10 a second, 0.02 s takes off 0.2 and leaves 0.8. The next 0.1 s would take
    // off 1.0, so the alpha stops at 0.
    frame(0.02);
    EXPECT_NEAR(icon.container->alpha, 0.8f, 0.001f);
    frame(0.1);
    EXPECT_FLOAT_EQ(icon.container->alpha, 0.0f);
    EXPECT_EQ(GuiPixel(130, 130), 0u);
}

}  // namespace
}  // namespace InventoryTest
