// The button, check-box, slider and scroll-area kinds: configured by their layer's element, wired to
// the other layers they name (a click on a slider's increase button steps it), elements for a
// control the layer lacks, and names of layers that are not there.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIScrollArea.h"
#include "engine/gui_sound/gui/GUISlider.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/scenetools/animations/WidgetAnimationFixture.h"
#include "tests/support/TestStrings.h"

namespace SceneAnimationTest {
namespace {

using Halvorn::GUIButton;
using TestSupport::ThrownText;

class WidgetSubAnimations : public WidgetAnimationFixture {
protected:
    template <class Control>
    Control& ControlOf(const Scene& scene, const std::string& path) {
        // The layer's window is cast to the control type asked for; a miss is recorded and then
        // thrown, so the test stops instead of going on with a null reference.
        auto* control = dynamic_cast<Control*>(Find(*scene.layers, path).GetWindow());
        EXPECT_NE(control, nullptr) << path;
        if (!control) throw std::runtime_error("no such control at " + path);
        return *control;
    }
    // The text of the fatal report that loading the layers gives.
    std::wstring LoadingFault(std::vector<XmlElement> layers) {
        // The written scene is loaded by a container built here with the fixture's context,
        // keeper, variables and the GUI's middle layer, not through LoadScene, so the fault of its
        // first load step can be caught.
        GameTools::XMLNode<char>* root = WriteScene(std::move(layers));
        SceneTools::SceneLayerContainer container(&m_animationContext, root, &Keeper(), &m_variables,
                                                  Gui().middleLayer);
        return ThrownText<Halvorn::FatalError>([&] { container.LoadStep(); });
    }
    static XmlElement Button(const std::string& name, const std::string& position, Attributes more = {}) {
        // The type goes first, ahead of the caller's attributes; every button is 10 x 20.
        more.insert(more.begin(), {"type", "button"});
        return Box(name, position, "10 20", std::move(more));
    }
};

TEST_F(WidgetSubAnimations, AButtonTakesTheWindowOfItsSelectionLayer) {
    // The button names "sel" as its selection; the two are then linked both ways.
    Scene& scene = LoadScene({Button("b", "0 0", {{"selection", "sel"}}), Box("sel", "0 0", "30 30")}, {});
    const SceneTools::SceneLayer& selection = Find(*scene.layers, "sel");
    EXPECT_EQ(ControlOf<GUIButton>(scene, "b").hoverSource, selection.GetWindow());
    EXPECT_EQ(selection.GetSelectionOwner(), &Find(*scene.layers, "b"));

    // The fault names the button by its full path, "a/b", since it sits inside layer "a".
    EXPECT_EQ(LoadingFault({Layer("a", {}, {Button("b", "0 0", {{"selection", "nope"}})})}),
              L"Layer 'a/b': Cannot find layer 'nope'!");
}

TEST_F(WidgetSubAnimations, ACheckBoxIsTickedDirectlyAndOnlyOnACheckBox) {
    // Two check boxes and a plain button; only "box" starts ticked.
    Scene& scene = LoadScene({Box("box", "0 0", "10 10", {{"type", "check_box"}, {"checked", "1"}}),
                              Button("plain", "20 0"), Box("other", "40 0", "10 10", {{"type", "check_box"}})},
                             {});
    EXPECT_TRUE(ControlOf<Halvorn::GUICheckBox>(scene, "box").checked);
    EXPECT_FALSE(ControlOf<Halvorn::GUICheckBox>(scene, "other").checked);
    Apply(scene, "box", XmlElement{"check_box", {{"checked", "0"}}, {}});
    EXPECT_FALSE(ControlOf<Halvorn::GUICheckBox>(scene, "box").checked);
    // A check_box element that names only a selection leaves the tick as it was and sets the hover
    // source, as a button element would.
    Apply(scene, "box", XmlElement{"check_box", {{"selection", "other"}}, {}});
    EXPECT_FALSE(ControlOf<Halvorn::GUICheckBox>(scene, "box").checked) << "a change without it keeps it";
    EXPECT_EQ(ControlOf<Halvorn::GUICheckBox>(scene, "box").hoverSource, Find(*scene.layers, "other").GetWindow())
        << "the button's change runs first";

    // No unsuitable-animation report exists before the two wrong elements.
    EXPECT_TRUE(Logged(L"it's not suitable animation").empty());
    // A check_box element on a plain button and a button element on a check box are each rejected
    // and logged, giving two reports.
    Apply(scene, "plain", XmlElement{"check_box", {{"checked", "1"}}, {}});
    Apply(scene, "box", XmlElement{"button", {{"selection", "plain"}}, {}});
    EXPECT_EQ(Logged(L"(SceneAnimation::Change): it's not suitable animation").size(), 2u)
        << "a plain button has no check box, a check box no plain button";
}

TEST_F(WidgetSubAnimations, SliderTicksStayWithinTheCount) {
    // Counts below 2 become 2, and a tick past the end is clamped to count minus 1: 7 of 5 gives
    // 4, 8 after the count drops to 4 gives 3, and with no tick_count the count is 2, so even the
    // largest unsigned tick ends as 1.
    const struct Case {
        Attributes layer;
        Attributes change;
        std::uint32_t count;
        std::uint32_t tick;
    } cases[] = {
        {{{"tick_count", "1"}}, {}, 2, 0},
        {{{"tick_count", "0"}}, {}, 2, 0},
        {{{"tick_count", "5"}, {"tick", "7"}}, {}, 5, 4},
        {{{"tick_count", "5"}, {"tick", "3"}}, {}, 5, 3},
        {{{"tick_count", "10"}, {"tick", "8"}}, {{"tick_count", "4"}}, 4, 3},
        {{{"tick_count", "10"}, {"tick", "8"}}, {{"tick_count", "10"}, {"tick", "9"}}, 10, 9},
        {{{"tick", "1"}}, {{"tick", "4294967295"}}, 2, 1},
    };
    for (const Case& c : cases) {
        // The layer attributes are copied so "type" can be put first without touching the case
        // table.
        Attributes layer = c.layer;
        layer.insert(layer.begin(), {"type", "slider"});
        Scene& scene = LoadScene({Box("s", "0 0", "100 20", layer)}, {});
        // A change is applied only when the case has one; the clamp then runs against the new
        // count.
        if (!c.change.empty()) Apply(scene, "s", XmlElement{"slider", c.change, {}});
        const Halvorn::GUISlider& slider = ControlOf<Halvorn::GUISlider>(scene, "s");
        EXPECT_EQ(slider.tickCount, c.count) << testing::PrintToString(c.layer);
        EXPECT_EQ(slider.tick, c.tick) << testing::PrintToString(c.layer);
        // Reset ends each case so the next scene loads alone.
        Reset();
    }
}

TEST_F(WidgetSubAnimations, ASliderWorksTheLayersItNames) {
    // The slider's parts are named by paths relative to it; the three buttons are its children.
    Scene& scene = LoadScene({Box("s", "50 50", "100 20",
                                  {{"type", "slider"},
                                   {"toddler", "./thumb"},
                                   {"increase_button", "./inc"},
                                   {"decrease_button", "./dec"},
                                   {"navigation_buttons_power", "2"},
                                   {"toddler_min_position", "0 0"},
                                   {"toddler_max_position", "90 0"},
                                   {"tick_count", "5"}},
                                  {Button("thumb", "0 0"), Button("inc", "110 0"), Button("dec", "-20 0")})},
                             {});
    const Halvorn::GUISlider& slider = ControlOf<Halvorn::GUISlider>(scene, "s");
    EXPECT_EQ(slider.thumb, &ControlOf<GUIButton>(scene, "s/thumb"));
    EXPECT_EQ(slider.increaseButton, &ControlOf<GUIButton>(scene, "s/inc"));
    EXPECT_EQ(slider.decreaseButton, &ControlOf<GUIButton>(scene, "s/dec"));
    EXPECT_EQ(slider.thumb->selectSound, "gui_default_slider_toddler_select");
    EXPECT_EQ(slider.increaseButton->clickSound, "gui_default_scroll_navigation_click");
    // navigation_buttons_power 2 is the step one button click moves; trackEnd.x comes from
    // toddler_max_position.
    EXPECT_EQ(slider.step, 2u);
    EXPECT_FLOAT_EQ(slider.trackEnd.x, 90.0f);
    EXPECT_FALSE(slider.reversed);

    // One click on the increase button: one step of two ticks, the thumb half way along.
    CursorAt(165, 60);
    // (165, 60) lies inside the increase button, which the slider's (50, 50) plus its offset (110,
    // 0) puts at 160 to 170 across and 50 to 70 down; press, release and one more frame make tick
    // 2 of 0 to 4, which puts the thumb at 2/4 of 90, that is 45.
    SetMouseButton(true);
    RunFrame(kFrame);
    SetMouseButton(false);
    RunFrame(kFrame);
    RunFrame(kFrame);
    EXPECT_EQ(slider.tick, 2u);
    EXPECT_FLOAT_EQ(slider.thumb->position.x, 45.0f);

    Apply(scene, "s", XmlElement{"slider", {{"inverted", "1"}, {"enabled", "0"}}, {}});
    EXPECT_TRUE(slider.reversed);
    EXPECT_FALSE(slider.effectiveEnabled);
    EXPECT_EQ(slider.step, 2u) << "what the change does not name stays";

    // A relative path that names no child is fatal at load, reported as written.
    EXPECT_EQ(LoadingFault({Box("s", "0 0", "100 20", {{"type", "slider"}, {"toddler", "./nope"}})}),
              L"Layer 's': Cannot find layer './nope'!");
}

TEST_F(WidgetSubAnimations, AScrollAreaTakesItsBarsAndContentFromLayers) {
    // The bar layer's parts are found by their fixed names up, down, toddler and background; no
    // horizontal bar is named, so hUp stays null.
    Scene& scene = LoadScene({Box("area", "10 10", "50 50",
                                  {{"type", "scroll_area"}, {"scroll_bar_v", "./bar"}, {"content_window", "./content"}},
                                  {Box("content", "0 0", "50 200"),
                                   Layer("bar", {},
                                         {Button("up", "50 30"), Button("down", "50 0"), Button("toddler", "50 20"),
                                          Box("background", "50 0", "10 50")})})},
                             {});
    const Halvorn::GUIScrollArea& area = ControlOf<Halvorn::GUIScrollArea>(scene, "area");
    EXPECT_EQ(area.vUp, &ControlOf<GUIButton>(scene, "area/bar/up"));
    EXPECT_EQ(area.vDown, &ControlOf<GUIButton>(scene, "area/bar/down"));
    EXPECT_EQ(area.vThumb, &ControlOf<GUIButton>(scene, "area/bar/toddler"));
    EXPECT_EQ(area.vBackground, Find(*scene.layers, "area/bar/background").GetWindow());
    EXPECT_EQ(area.hUp, nullptr);
    EXPECT_EQ(area.contentWindow, Find(*scene.layers, "area/content").GetWindow());
    // The content size comes from the content layer, 200 high, taller than the 50-high area, and
    // the vertical bar is active.
    EXPECT_FLOAT_EQ(area.contentSize.y, 200.0f);
    EXPECT_TRUE(area.verticalActive);

    // A later change sets the sizes directly and keeps the content window found at load.
    Apply(scene, "area", XmlElement{"scroll_area", {{"content_size", "50 300"}, {"size", "50 40"}}, {}});
    EXPECT_FLOAT_EQ(area.contentSize.y, 300.0f);
    EXPECT_FLOAT_EQ(area.size.y, 40.0f);
    EXPECT_EQ(area.contentWindow, Find(*scene.layers, "area/content").GetWindow());

    // The parts are looked up in the order up, down, toddler, background.
    EXPECT_EQ(LoadingFault({Box("area", "0 0", "50 50", {{"type", "scroll_area"}, {"scroll_bar_h", "./bar"}},
                                {Layer("bar", {}, {Button("toddler", "0 0")})})}),
              L"Layer 'area': Cannot find layer './bar/up'!");
}

}  // namespace
}  // namespace SceneAnimationTest
