// Buttons driven frame by frame with the cursor and the mouse button: clicks only for a press and a
// release over the button, the states and frames shown, and the sounds of entering and pressing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Vector3.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/model/ClipBox.h"
#include "tests/engine/gui_sound/gui/WidgetFixture.h"

namespace RenderTest {
namespace {

using namespace Halvorn;
using Names = std::vector<std::string>;

// The button lies from (10, 10) to (30, 30).
const Vector2 kOver{15.0f, 15.0f};
// A point outside the button.
const Vector2 kOff{50.0f, 50.0f};

// One frame of input: the cursor point, whether the mouse button is held, and whether it went down
// this frame.
struct Frame {
    Vector2 point;
    bool held;
    bool pressed;  // went down in this frame
};
// The frames of a press and release as the input reports them.
Frame Press(const Vector2& at) { return {at, true, true}; }
Frame Hold(const Vector2& at) { return {at, true, false}; }
// Release and Move give the same frame; the names only tell which part of a sequence it is.
Frame Release(const Vector2& at) { return {at, false, false}; }
Frame Move(const Vector2& at) { return {at, false, false}; }

// Every button lies from (10, 10) and is 20 by 20, with the fixture's GUI sounds.
class Buttons : public WidgetTest {
protected:
    std::unique_ptr<GUIButton> Make(const ShaderDescriptor* descriptor = nullptr) {
        return std::make_unique<GUIButton>(Vector2{10.0f, 10.0f}, Vector2{20.0f, 20.0f}, guiSounds.get(), nullptr,
                                           nullptr, descriptor);
    }
};

// States are 0 normal, 1 hovered and 2 pressed; a click comes only when the press began over the
// button and the release ends over it, on the release frame.
TEST_F(Buttons, ClicksOnlyForAPressAndAReleaseOverTheButton) {
    const struct {
        const char* what;
        std::vector<Frame> frames;
        std::vector<int> states;  // after each frame
        int clickedFrame;         // -1: never
        Names sounds;
    } cases[] = {
        {"press and release over",
         {Move(kOff), Move(kOver), Press(kOver), Hold(kOver), Release(kOver), Move(kOver)},
         {0, 1, 2, 2, 1, 1},
         4,
         {"gui_default_button_select", "gui_default_button_click"}},
        {"press outside, release over",
         {Move(kOff), Press(kOff), Hold(kOver), Release(kOver)},
         {0, 0, 1, 1},
         -1,
         {"gui_default_button_select"}},
        {"dragged off and back",
         {Move(kOff), Move(kOver), Press(kOver), Hold(kOff), Hold(kOver), Release(kOver)},
         {0, 1, 2, 0, 2, 1},
         5,
         {"gui_default_button_select", "gui_default_button_click"}},
        {"dragged off and released outside",
         {Move(kOff), Move(kOver), Press(kOver), Hold(kOff), Release(kOff), Move(kOver)},
         {0, 1, 2, 0, 0, 1},
         -1,
         {"gui_default_button_select", "gui_default_button_click", "gui_default_button_select"}},
        {"pressed and released within one frame",
         {Move(kOff), {kOver, false, true}, Move(kOver)},
         {0, 1, 1},
         1,
         {"gui_default_button_click", "gui_default_button_select"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto button = Make();
        // Drains any sounds queued before the case, so only the case's own sounds are collected.
        Heard();
        Names heard;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE(i);
            const Frame& f = c.frames[i];
            // Each frame here is handled, so Update returns true.
            EXPECT_TRUE(button->Update(f.point, f.held, f.pressed));
            EXPECT_EQ(button->state, c.states[i]);
            // clicked holds for the click's frame only.
            EXPECT_EQ(button->clicked, static_cast<int>(i) == c.clickedFrame);
            for (std::string& name : Heard()) heard.push_back(std::move(name));
        }
        EXPECT_EQ(heard, c.sounds);
    }
}

// A new button counts as hovered before its first update, so appearing under the cursor makes no
// sound.
TEST_F(Buttons, ANewButtonUnderTheCursorIsSilentAndMutedButtonsStillClick) {
    const auto button = Make();
    button->Update(kOver, false, false);
    EXPECT_EQ(button->state, GUIButton::kHovered);
    EXPECT_TRUE(Heard().empty()) << "a new button counts as hovered before";

    // A muted button still clicks but makes no sound.
    button->muted = true;
    button->Update(kOff, false, false);
    button->Update(kOver, false, false);
    button->Update(kOver, true, true);
    button->Update(kOver, false, false);
    EXPECT_TRUE(button->clicked);
    EXPECT_TRUE(Heard().empty());

    // With other sound groups set, pressing when coming from off the button gives only the click
    // sound.
    button->muted = false;
    button->selectSound = "gui_default_check_box_select";
    button->clickSound = "gui_default_check_box_click";
    button->Update(kOff, false, false);
    button->Update(kOver, true, true);
    EXPECT_EQ(Heard(), (Names{"gui_default_check_box_click"})) << "no select sound while a press is under way";
    // An unknown group name plays nothing.
    button->selectSound = "no such group";
    button->Update(kOff, false, false);
    button->Update(kOver, false, false);
    EXPECT_TRUE(Heard().empty());
}

// Hiding or disabling a button mid-press resets it to normal; Update then returns false, and the
// visual state is 0 when hidden or 3 when disabled.
TEST_F(Buttons, HidingOrDisablingEndsAPressWithoutAClick) {
    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hidden" : "disabled");
        const auto button = Make();
        button->Update(kOver, true, true);
        ASSERT_TRUE(button->pressing);
        (hide ? button->visible : button->enabled) = false;
        hide ? button->UpdateVisible() : button->UpdateEnabled();
        EXPECT_EQ(button->state, GUIButton::kNormal) << "a change of the effective state resets it";
        EXPECT_FALSE(button->Update(kOver, false, false));
        EXPECT_FALSE(button->pressing);
        EXPECT_FALSE(button->clicked);
        EXPECT_EQ(button->GetVisualState(), hide ? 0 : 3);

        (hide ? button->visible : button->enabled) = true;
        hide ? button->UpdateVisible() : button->UpdateEnabled();
        button->Update(kOver, false, false);
        EXPECT_FALSE(button->clicked) << "the press did not survive";
    }

    // A parent disabled takes its buttons with it.
    GUIWindow parent(nullptr, nullptr, nullptr, {}, {100.0f, 100.0f}, nullptr);
    const auto child = Make();
    child->SetParent(&parent);
    parent.enabled = false;
    parent.UpdateEnabled();
    EXPECT_FALSE(child->Update(kOver, true, true));
    EXPECT_EQ(child->GetVisualState(), 3);
    child->SetParent(nullptr);
}

// The area at (100, 100) sized 50 hovers at (120, 120); the button, with the cursor off it, takes
// its hover from the area and can start a press through it.
TEST_F(Buttons, AHoverSourceLendsItsHoverUnlessTheButtonIsClipped) {
    GUIWindow area(nullptr, nullptr, nullptr, {100.0f, 100.0f}, {50.0f, 50.0f}, nullptr);
    const ShaderDescriptor plain;
    const auto button = Make(&plain);
    button->hoverSource = &area;
    area.Update({120.0f, 120.0f}, false, false);
    button->Update(kOff, true, true);
    EXPECT_TRUE(button->hovered);
    EXPECT_TRUE(button->pressing) << "pressed through the source";
    // Releasing while the area is not hovered gives no click.
    area.Update(kOff, false, false);
    button->Update(kOver, false, false);
    EXPECT_FALSE(button->clicked) << "released off the source";

    // With a clip box set, the source's hover no longer carries over to the button.
    ClipBox clip(BoundingBox(Vector3{0.0f, 0.0f, 0.0f}, Vector3{200.0f, 200.0f, 0.0f}));
    button->SetClipBox(&clip);
    area.Update({120.0f, 120.0f}, false, false);
    button->Update(kOff, false, false);
    EXPECT_FALSE(button->hovered);
    button->SetClipBox(nullptr);
}

// States map to animation frames where the frame exists and fall back to 0 otherwise: with three
// frames disabled shows 0, with two frames pressed and disabled do.
TEST_F(Buttons, TheFrameShowsTheStateWithinTheAnimation) {
    const struct {
        std::uint16_t frames;
        int expected[4];  // normal, hovered, pressed, disabled
    } cases[] = {{4, {0, 1, 2, 3}}, {3, {0, 1, 2, 0}}, {2, {0, 1, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        const ShaderDescriptor descriptor = Frames("button" + std::to_string(c.frames) + "_", c.frames);
        const auto button = Make(&descriptor);
        AnimationControl* frames = button->GetStateAnimation();
        ASSERT_NE(frames, nullptr);
        const Frame steps[] = {Move(kOff), Move(kOver), Press(kOver)};
        for (int i = 0; i < 3; ++i) {
            button->Update(steps[i].point, steps[i].held, steps[i].pressed);
            // Setting 99 first shows that UpdateVisuals wrote the frame.
            frames->currentFrame = 99;
            button->UpdateVisuals();
            EXPECT_EQ(frames->currentFrame, static_cast<std::uint32_t>(c.expected[i]));
        }
        button->enabled = false;
        button->UpdateEnabled();
        button->UpdateVisuals();
        EXPECT_EQ(frames->currentFrame, static_cast<std::uint32_t>(c.expected[3]));

        // A hidden button's visual update leaves the frame as it was set.
        button->visible = false;
        button->UpdateVisible();
        frames->currentFrame = 99;
        button->UpdateVisuals();
        EXPECT_EQ(frames->currentFrame, 99u) << "a hidden button leaves its frame alone";
    }
}

}  // namespace
}  // namespace RenderTest
