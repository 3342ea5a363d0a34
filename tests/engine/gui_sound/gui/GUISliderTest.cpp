// Sliders: the tick under a dragged thumb, the auto-repeat of held step buttons, reversed sliders,
// the thumb's place on the track and the slider's own frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUISlider.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/shader/Shader.h"
#include "tests/engine/gui_sound/gui/WidgetFixture.h"

namespace RenderTest {
namespace {

using namespace Halvorn;
using Names = std::vector<std::string>;

// The slider lies at (100, 50); its thumb is 20 x 20 and starts at the slider's corner. The step
// buttons sit below the track.
const Vector2 kOrigin{100.0f, 50.0f};
// The thumb's centre: the slider's corner plus half of the 20 x 20 thumb.
const Vector2 kOnThumb{110.0f, 60.0f};
// The centres of the step buttons: the increase button covers x 200 to 210 and the decrease button
// x 90 to 100, both at y 30 to 40, below the slider's own rectangle.
const Vector2 kOnIncrease{205.0f, 35.0f};
const Vector2 kOnDecrease{95.0f, 35.0f};
const Vector2 kNowhere{500.0f, 500.0f};

// Each test gets a fresh slider with three child buttons and an 11-tick track 100 units long, so
// neighbouring ticks lie 10 units apart along x.
class Sliders : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        slider =
            std::make_unique<GUISlider>(kOrigin, Vector2{140.0f, 20.0f}, guiSounds.get(), nullptr, nullptr, nullptr);
        // The buttons take the slider as parent, so the slider must be made first and their
        // positions are relative to its corner.
        thumb = MakeButton({0.0f, 0.0f}, {20.0f, 20.0f});
        increase = MakeButton({100.0f, -20.0f}, {10.0f, 10.0f});
        decrease = MakeButton({-10.0f, -20.0f}, {10.0f, 10.0f});
        slider->SetThumb(thumb.get());
        slider->SetIncreaseButton(increase.get());
        slider->SetDecreaseButton(decrease.get());
        // With trackStart left at its default and tickCount 11, tick n sits n * 10 units along x,
        // as the thumb places in ReversedSlidersSwapTheButtonsAndTheTrack show.
        slider->trackEnd = {100.0f, 0.0f};
        slider->tickCount = 11;
        // The repeat test counts frames at this rate: 9 frames make 0.15 s.
        TimerManager::Instance()->frameTime = 1.0f / 60.0f;
    }
    void TearDown() override {
        // The buttons, whose parent is the slider, are released before the slider itself.
        thumb.reset();
        increase.reset();
        decrease.reset();
        slider.reset();
        WidgetTest::TearDown();
    }

    std::unique_ptr<GUIButton> MakeButton(const Vector2& position, const Vector2& size) {
        auto button = std::make_unique<GUIButton>(position, size, guiSounds.get(), nullptr, nullptr, nullptr);
        button->SetParent(slider.get());
        return button;
    }

    // One frame as the GUI manager runs it: the buttons, then the slider.
    bool Frame(const Vector2& point, bool held, bool pressed) {
        // The buttons go first so the slider reads the pressing and hover state they took from
        // this same cursor and mouse state.
        for (GUIButton* button : {thumb.get(), increase.get(), decrease.get()}) button->Update(point, held, pressed);
        return slider->Update(point, held, pressed);
    }
    // Holds the mouse button on the point for the frames; the tick after each frame.
    std::vector<std::uint32_t> Hold(const Vector2& point, int frames) {
        std::vector<std::uint32_t> ticks;
        for (int i = 0; i < frames; ++i) {
            // Only the first frame carries the press; the rest are held, which is what lets a step
            // button repeat.
            Frame(point, true, i == 0);
            ticks.push_back(slider->tick);
        }
        return ticks;
    }

    std::unique_ptr<GUISlider> slider;
    std::unique_ptr<GUIButton> thumb, increase, decrease;
};

TEST_F(Sliders, TheDraggedThumbGivesTheNearestTick) {
    const struct {
        float x;  // from the slider's left edge
        std::uint32_t tick;
    } cases[] = {{10.0f, 0}, {60.0f, 5}, {200.0f, 10}, {-50.0f, 0}, {35.0f, 3}, {34.9f, 2}, {105.0f, 10}, {104.9f, 9}};
    // The press must land on the thumb to start a drag; the later frames hold at y 500, off the
    // thumb and the slider.
    Frame(kOnThumb, true, true);
    ASSERT_TRUE(thumb->pressing);
    EXPECT_TRUE(slider->IsActive());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // The tick is rounded from the cursor less half the thumb, over 10 units per tick: x 35
        // gives 2.5 and tick 3, while x 34.9 gives 2.49 and tick 2. Past either end it is held at
        // 0 or 10.
        Frame({kOrigin.x + c.x, 500.0f}, true, false);
        EXPECT_EQ(slider->tick, c.tick) << "the drag goes on off the slider and off the thumb";
    }
    EXPECT_FALSE(slider->IsActive()) << "the thumb is held but not under the cursor";
    Frame({kOrigin.x + 60.0f, 60.0f}, false, false);
    // Tick 9 is what the last case, x 104.9, left.
    EXPECT_EQ(slider->tick, 9u) << "the release ends the drag before it moves";
    Frame({kOrigin.x + 10.0f, 60.0f}, false, false);
    EXPECT_EQ(slider->tick, 9u);

    // Without a press on the thumb nothing drags.
    slider->tick = 0;
    // This press lands on the track at x 60, not on the thumb, so the held frame after it leaves
    // the tick alone.
    Frame({kOrigin.x + 60.0f, 60.0f}, true, true);
    Frame({kOrigin.x + 90.0f, 60.0f}, true, false);
    EXPECT_EQ(slider->tick, 0u);
}

TEST_F(Sliders, TheThumbFollowsTheAxisTheTrackRunsAlongEitherWay) {
    const struct {
        const char* what;
        Vector2 start, end;
        bool reversed;
        Vector2 offset;  // of the cursor from the slider's corner
        std::uint32_t tick;
    } cases[] = {
        {"rising, half way", {0.0f, 0.0f}, {0.0f, 100.0f}, false, {500.0f, 60.0f}, 5},
        {"rising, at the top", {0.0f, 0.0f}, {0.0f, 100.0f}, false, {0.0f, 300.0f}, 10},
        {"falling, half way down", {0.0f, 100.0f}, {0.0f, 0.0f}, false, {500.0f, 60.0f}, 5},
        {"falling, past its lower end", {0.0f, 100.0f}, {0.0f, 0.0f}, false, {-500.0f, -300.0f}, 10},
        {"falling, above its start", {0.0f, 100.0f}, {0.0f, 0.0f}, false, {10.0f, 300.0f}, 0},
        {"running left, half way", {100.0f, 0.0f}, {0.0f, 0.0f}, false, {60.0f, 500.0f}, 5},
        {"mostly down, by y", {0.0f, 100.0f}, {30.0f, 0.0f}, false, {0.0f, 80.0f}, 3},
        {"reversed, a tenth along", {0.0f, 0.0f}, {100.0f, 0.0f}, true, {20.0f, 0.0f}, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        slider->trackStart = c.start;
        slider->trackEnd = c.end;
        slider->reversed = c.reversed;
        slider->tick = 0;
        // Tick 0 after UpdateVisuals puts the thumb at the track's start, so the press below hits
        // its centre.
        slider->UpdateVisuals();
        const Vector2 thumbAt = thumb->GetAbsolutePosition();
        Frame({thumbAt.x + 10.0f, thumbAt.y + 10.0f}, true, true);
        ASSERT_TRUE(thumb->pressing);
        // The axis with the larger extent decides: for start (0, 100) and end (30, 0) it is y, and
        // a cursor at y 80 less half the thumb is 70, 30 below the start, so tick 3. Reversed, x
        // 20 gives tick 1 and then 10 - 1 = 9.
        Frame({kOrigin.x + c.offset.x, kOrigin.y + c.offset.y}, true, false);
        EXPECT_EQ(slider->tick, c.tick);
        // Releasing off every part ends the drag, so the next case starts with nothing pressed.
        Frame(kNowhere, false, false);
    }
}

TEST_F(Sliders, AHeldStepButtonRepeatsEveryPeriod) {
    // Half a second at 60 frames per second: at once, then after about 0.15, 0.30 and 0.45 s.
    const std::vector<std::uint32_t> ticks = Hold(kOnIncrease, 30);
    // Frame numbers counted from 1 at which the tick changed: 1 for the press, then every 9
    // frames, that is every 0.15 s.
    std::vector<int> movedAt;
    for (int i = 0; i < 30; ++i)
        if (ticks[i] != (i == 0 ? 0u : ticks[i - 1])) movedAt.push_back(i + 1);
    EXPECT_EQ(movedAt, (std::vector<int>{1, 10, 19, 28}));
    EXPECT_EQ(slider->tick, 4u);
    EXPECT_TRUE(slider->IsActive());

    // Letting go, or sliding off the button, stops the repeat and forgets the time.
    Frame(kOnIncrease, false, false);
    // The release resets the repeat timer, so the next press starts a fresh period.
    EXPECT_EQ(slider->repeatTimer, 0.0f);
    // A new press steps at once, from 4 to 5.
    Frame(kOnIncrease, true, true);
    EXPECT_EQ(slider->tick, 5u);
    Frame(kNowhere, true, false);
    EXPECT_EQ(slider->repeatTimer, 0.0f);
    EXPECT_EQ(slider->tick, 5u);
    EXPECT_TRUE(slider->IsActive()) << "still pressing, though off the button";
    Frame(kNowhere, false, false);

    // A long frame steps as often as it lasted, within the ticks.
    TimerManager::Instance()->frameTime = 0.5f;
    // From tick 5, this single press frame of 0.5 s ends on tick 9.
    Frame(kOnIncrease, true, true);
    EXPECT_EQ(slider->tick, 9u);
    Frame(kOnIncrease, true, false);
    // Tick 9 plus any further step would pass 10.
    EXPECT_EQ(slider->tick, 10u) << "never past the last tick";
    Frame(kNowhere, false, false);

    // Steps bigger than one stop at zero.
    TimerManager::Instance()->frameTime = 1.0f / 60.0f;
    // Tick 1 minus a step of 3 would fall below zero in the unsigned tick; it ends at 0 instead,
    // and a further step from 0 stays there.
    slider->step = 3;
    slider->tick = 1;
    Hold(kOnDecrease, 1);
    EXPECT_EQ(slider->tick, 0u);
    Hold(kOnDecrease, 1);
    EXPECT_EQ(slider->tick, 0u);
}

TEST_F(Sliders, ReversedSlidersSwapTheButtonsAndTheTrack) {
    slider->reversed = true;
    slider->tick = 5;
    // Reversed, the increase button lowers the tick and the decrease button raises it.
    Hold(kOnIncrease, 1);
    EXPECT_EQ(slider->tick, 4u);
    Frame(kNowhere, false, false);
    Hold(kOnDecrease, 1);
    EXPECT_EQ(slider->tick, 5u);
    Frame(kNowhere, false, false);

    const struct {
        bool reversed;
        std::uint32_t tick;
        float x;
    } places[] = {{true, 0, 100.0f}, {true, 10, 0.0f}, {false, 0, 0.0f}, {false, 5, 50.0f}, {false, 10, 100.0f}};
    for (const auto& p : places) {
        slider->reversed = p.reversed;
        slider->tick = p.tick;
        slider->UpdateVisuals();
        EXPECT_FLOAT_EQ(thumb->position.x, p.x) << p.reversed << " " << p.tick;
        EXPECT_FLOAT_EQ(thumb->position.y, 0.0f);
    }
}

TEST_F(Sliders, ThumbAndStepButtonsPlayTheirGroupsOnce) {
    Frame(kNowhere, false, false);
    // Clears what the first frame played, so each check below sees only the sounds of its own
    // frames.
    Heard();
    Frame(kOnThumb, false, false);
    EXPECT_EQ(Heard(), (Names{"gui_default_slider_toddler_select"})) << "updated twice, heard once";
    Frame(kOnThumb, true, true);
    EXPECT_EQ(Heard(), (Names{"gui_default_slider_toddler_click"}));
    Frame(kOnThumb, false, false);
    Frame(kOnIncrease, false, false);
    EXPECT_EQ(Heard(), (Names{"gui_default_scroll_navigation_select"}));
    Frame(kOnIncrease, true, true);
    EXPECT_EQ(Heard(), (Names{"gui_default_scroll_navigation_click"}));
    Frame(kOnIncrease, true, false);
    EXPECT_TRUE(Heard().empty()) << "the repeat is silent";

    // Removing the thumb clears the slider's pointer to it; the step buttons still work.
    slider->SetThumb(nullptr);
    EXPECT_EQ(slider->thumb, nullptr);
    EXPECT_TRUE(Frame(kOnThumb, true, true)) << "a slider without a thumb still steps";
}

TEST_F(Sliders, HiddenOrDisabledSlidersDoNothing) {
    slider->enabled = false;
    // UpdateEnabled carries the flag down to the buttons, so the increase button takes no press
    // and the tick stays at 0.
    slider->UpdateEnabled();
    EXPECT_FALSE(Frame(kOnIncrease, true, true));
    EXPECT_EQ(slider->tick, 0u);
    EXPECT_FALSE(slider->IsActive()) << "the disabled step button does not press";
    slider->enabled = true;
    slider->UpdateEnabled();

    // A thumb that cannot take part stops the slider too.
    thumb->visible = false;
    // A hidden thumb makes Update return false as a disabled slider does, with no step and no
    // repeat time.
    thumb->UpdateVisible();
    EXPECT_FALSE(Frame(kOnIncrease, true, true));
    EXPECT_EQ(slider->repeatTimer, 0.0f);
    EXPECT_EQ(slider->tick, 0u);
}

TEST_F(Sliders, ATickCountBelowTwoIsOnePosition) {
    // With one tick or none there is a single place: the thumb stays at 0, and neither a drag to x
    // 90 nor a step moves the tick.
    for (const std::uint32_t count : {1u, 0u}) {
        SCOPED_TRACE(count);
        slider->tickCount = count;
        slider->tick = 0;
        slider->UpdateVisuals();
        EXPECT_FLOAT_EQ(thumb->position.x, 0.0f);
        Frame(kOnThumb, true, true);
        Frame({kOrigin.x + 90.0f, 60.0f}, true, false);
        EXPECT_EQ(slider->tick, 0u);
        Frame(kNowhere, false, false);
        Hold(kOnIncrease, 1);
        EXPECT_EQ(slider->tick, 0u);
        Frame(kNowhere, false, false);
        slider->UpdateVisuals();
        EXPECT_FLOAT_EQ(thumb->position.x, 0.0f);
    }
}

TEST_F(Sliders, TheSliderShowsHoverAndDisabledFrames) {
    for (const std::uint16_t count : {3, 2}) {
        SCOPED_TRACE(count);
        // Frames gives a descriptor with `count` frames: 0 normal, 1 hovered and, with 3, 2
        // disabled.
        const ShaderDescriptor descriptor = Frames("slider" + std::to_string(count) + "_", count);
        GUISlider framed(kOrigin, {140.0f, 20.0f}, guiSounds.get(), nullptr, nullptr, &descriptor);
        Shader& shader = *framed.model->shader;
        // The visual step, then the shader's own update of the next frame, which picks the texture
        // that is drawn.
        const auto drawn = [&] {
            framed.UpdateVisuals();
            shader.UpdateAnimation();
            return shader.layerStates.front()->frame;
        };
        // The point (150, 60) lies inside the slider's 140 x 20 rectangle, so the slider is
        // hovered and its visual state is 1.
        framed.Update({150.0f, 60.0f}, false, false);
        EXPECT_EQ(framed.visualState, 1);
        EXPECT_EQ(drawn(), 1u);
        framed.Update(kNowhere, false, false);
        EXPECT_EQ(drawn(), 0u);
        framed.Update({150.0f, 60.0f}, false, false);
        framed.enabled = false;
        // Disabled, the visual state drops to 0 even under the cursor; the drawn frame is 2 only
        // when a third frame exists, and 0 otherwise.
        framed.UpdateEnabled();
        EXPECT_EQ(framed.visualState, 0);
        EXPECT_EQ(drawn(), count == 3 ? 2u : 0u);
    }
}

}  // namespace
}  // namespace RenderTest
