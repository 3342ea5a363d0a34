// One layer's own behaviour: its attributes, snapping to its parent's or the screen's edges,
// spreading its children, its external selection layer and its enabled flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUISlider.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/scenetools/layers/LayerFixture.h"
#include "tests/support/TestStrings.h"

namespace SceneLayerTest {
namespace {

using Halvorn::FatalError;
using Halvorn::GUIWindow;
using Halvorn::Vector2;
using SceneTools::SceneLayer;
using SceneTools::SceneLayerContainer;
using TestSupport::ThrownText;

// Adds a loader for the parent-and-child layout the snapping tests share.
class SceneLayers : public LayerFixture {
protected:
    // A 100 x 50 parent at (10, 20) holding the 30 x 10 layer "R" at (5, 5) with the attributes.
    SceneLayerContainer& ParentAndChild(const Attributes& attributes, const std::string& parentSize = "100 50") {
        // R's position and size are its local values inside P; each snap case starts from them.
        return Load({Box("P", "10 20", parentSize, {}, {Box("R", "5 5", "30 10", attributes)})});
    }
};

// Covers the defaults on a bare layer, values read from attributes on another, and one spelling
// that the click offset type does not know.
TEST_F(SceneLayers, AttributesAndTheirDefaults) {
    SceneLayerContainer& container = Load({Layer("plain"),
                                           Layer("set", {{"cursor", "hand"},
                                                         {"camera_ignored", "2"},
                                                         {"click_offset", "3.5, -4"},
                                                         {"click_offset_type", "bottomleft"},
                                                         {"hsnap", "left_absolute"},
                                                         {"vsnap", "bottom_absolute"},
                                                         {"children_hsnap", "center"},
                                                         {"children_vsnap", "top"}}),
                                           Layer("other_type", {{"click_offset_type", "BottomLeft"}})});
    const SceneLayer& plain = Find(container, "plain");
    EXPECT_EQ(plain.GetName(), "plain");
    EXPECT_EQ(plain.cursor, "");
    EXPECT_FALSE(plain.cameraIgnored);
    EXPECT_EQ(plain.clickOffset.x, 0.0f);
    EXPECT_EQ(plain.clickOffsetType, SceneLayer::kClickOffsetCenter);
    EXPECT_EQ(plain.horizontalSnap, SceneLayer::kSnapNone);
    // A layer requests the player state close unless told otherwise.
    EXPECT_EQ(plain.requestedPlayerState, "close");
    // The sprite takes the layer's name.
    EXPECT_EQ(plain.GetSprite()->name, "plain");

    const SceneLayer& set = Find(container, "set");
    EXPECT_EQ(set.cursor, "hand");
    // camera_ignored is true for 2 as well as for 1.
    EXPECT_TRUE(set.cameraIgnored);
    // click_offset accepts a comma between its two numbers.
    EXPECT_FLOAT_EQ(set.clickOffset.x, 3.5f);
    EXPECT_FLOAT_EQ(set.clickOffset.y, -4.0f);
    EXPECT_EQ(set.clickOffsetType, SceneLayer::kClickOffsetBottomLeft);
    EXPECT_EQ(set.horizontalSnap, SceneLayer::kSnapLeftAbsolute);
    EXPECT_EQ(set.verticalSnap, SceneLayer::kSnapBottomAbsolute);
    EXPECT_EQ(set.childrenHorizontalSnap, SceneLayer::kSnapCenter);
    EXPECT_EQ(set.childrenVerticalSnap, SceneLayer::kSnapTop);
    // Matching is case-sensitive: BottomLeft falls back to the centre default rather than failing
    // the load.
    EXPECT_EQ(Find(container, "other_type").clickOffsetType, SceneLayer::kClickOffsetCenter);
}

// Snap values match exactly, so a capital letter, a trailing space or an empty string is fatal
// while the container is constructed, and no window survives.
TEST_F(SceneLayers, AnUnknownSnappingValueIsFatalAtLoad) {
    struct Case {
        const char* attribute;
        const char* value;
        const wchar_t* text;
    };
    // The children_ attributes report their errors under the plain hsnap and vsnap names.
    const Case cases[] = {
        {"hsnap", "Right", L"Wrong value for attribute hsnap=\"Right\""},
        {"vsnap", "top ", L"Wrong value for attribute vsnap=\"top \""},
        {"children_hsnap", "", L"Wrong value for attribute hsnap=\"\""},
        {"children_vsnap", "left", L"Wrong value for attribute vsnap=\"left\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        // The scene is written before the windows are counted, so only what the constructor makes
        // is measured.
        GameTools::XMLNode<char>* root = WriteScene({Layer("A", {{c.attribute, c.value}})});
        const std::size_t windows = Gui().windows.Count();
        EXPECT_EQ(
            ThrownText<FatalError>([&] { SceneLayerContainer container(root, &Keeper(), nullptr, Gui().middleLayer); }),
            c.text);
        EXPECT_EQ(Gui().windows.Count(), windows);
    }
}

// Snapping is applied on every Update, not once at load. With the 30 x 10 R inside the 100 x 50
// parent, right gives 100 − 30 = 70, center 35, top 50 − 10 = 40 since y grows upward, and middle
// 20. The _absolute values use the screen instead: right_absolute gives 320 − 30 = 290, while y
// stays 20 + 5 = 25 in GUI space.
TEST_F(SceneLayers, SnappingPlacesTheLayerEveryFrame) {
    struct Case {
        const char* what;
        Attributes attributes;
        Vector2 local;  // in the parent
        bool absolute;  // `local` is a GUI position instead
    };
    // The screen is 320 x 240; the parent lies at (10, 20).
    const Case cases[] = {
        {"left", {{"hsnap", "left"}}, {0, 5}, false},
        {"right", {{"hsnap", "right"}}, {70, 5}, false},
        {"center", {{"hsnap", "center"}}, {35, 5}, false},
        {"top", {{"vsnap", "top"}}, {5, 40}, false},
        {"bottom", {{"vsnap", "bottom"}}, {5, 0}, false},
        {"middle", {{"vsnap", "center"}}, {5, 20}, false},
        {"right and top", {{"hsnap", "right"}, {"vsnap", "top"}}, {70, 40}, false},
        {"none", {{"hsnap", "none"}, {"vsnap", "none"}}, {5, 5}, false},
        {"left_absolute", {{"hsnap", "left_absolute"}}, {0, 25}, true},
        {"right_absolute", {{"hsnap", "right_absolute"}}, {290, 25}, true},
        {"top_absolute", {{"vsnap", "top_absolute"}}, {15, 230}, true},
        {"bottom_absolute", {{"vsnap", "bottom_absolute"}}, {15, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneLayerContainer& container = ParentAndChild(c.attributes);
        GameTools::Sprite2D& sprite = *Find(container, "P/R").GetSprite();
        for (int frame = 0; frame < 2; ++frame) {
            container.Update();
            // Absolute cases are checked in GUI coordinates, the others in the parent's.
            const Vector2 placed = c.absolute ? sprite.GetAbsolutePosition() : *sprite.GetPosition();
            EXPECT_FLOAT_EQ(placed.x, c.local.x) << "frame " << frame;
            EXPECT_FLOAT_EQ(placed.y, c.local.y) << "frame " << frame;
            // Whatever moves the layer in between, the next update snaps it back.
            sprite.SetPosition({5.0f, 5.0f});
        }
        DestroyContainers();
    }
}

// Snaps the layer cannot honour fail on the first Update, not at load. A top-level layer has no
// parent to snap to, and right, top and center need a parent width or height above zero.
TEST_F(SceneLayers, SnappingTheLayerItCannotHonourIsFatalInTheFirstUpdate) {
    struct Case {
        const char* what;
        std::vector<TestSupport::XmlElement> layers;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"hsnap on a top-level layer",
         {Box("R", "0 0", "5 5", {{"hsnap", "left"}})},
         L"Cannot hsnap root layer 'R'!!!"},
        {"vsnap on a top-level layer",
         {Box("R", "0 0", "5 5", {{"vsnap", "bottom"}})},
         L"Cannot vsnap root layer 'R'!!!"},
        {"right in a zero-wide parent",
         {Box("P", "0 0", "0 50", {}, {Box("R", "0 0", "5 5", {{"hsnap", "right"}})})},
         L"hsnap=\"right\" failed! Layer: 'P/R', parent layer zero width"},
        {"center in a zero-wide parent",
         {Box("P", "0 0", "0 50", {}, {Box("R", "0 0", "5 5", {{"hsnap", "center"}})})},
         L"hsnap=\"center\" failed! Layer: 'P/R', parent layer zero width"},
        {"top in a zero-high parent",
         {Box("P", "0 0", "50 0", {}, {Box("R", "0 0", "5 5", {{"vsnap", "top"}})})},
         L"vsnap=\"top\" failed! Layer: 'P/R', parent layer zero height"},
        {"center in a zero-high parent",
         {Box("P", "0 0", "50 0", {}, {Box("R", "0 0", "5 5", {{"vsnap", "center"}})})},
         L"vsnap=\"center\" failed! Layer: 'P/R', parent layer zero height"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneLayerContainer& container = Load(c.layers);
        // Load succeeds here; the error comes from the first Update.
        EXPECT_EQ(ThrownText<FatalError>([&] { container.Update(); }), c.text);
        DestroyContainers();
    }
    // Values that need no parent size are fine on a top-level layer and in an empty parent.
    SceneLayerContainer& container =
        Load({Box("T", "3 3", "5 5", {{"hsnap", "right_absolute"}, {"vsnap", "top_absolute"}}),
              Box("P", "0 0", "0 0", {}, {Box("R", "4 4", "5 5", {{"hsnap", "left"}, {"vsnap", "bottom"}})})});
    EXPECT_NO_THROW(container.Update());
    // left places R at 0 even though its parent is 0 wide.
    EXPECT_FLOAT_EQ(Find(container, "P/R").GetSprite()->GetPosition()->x, 0.0f);
}

// Centre spreading splits the width the included children leave unused into equal gaps, one more
// than there are children. Here 100 − 30 = 70 gives gaps of 17.5, so a sits at 17.5, b at 17.5 +
// 10 + 17.5 = 45 and c at 72.5.
TEST_F(SceneLayers, CenteredChildrenSpreadOverTheWidthSkippingHiddenAndDisabledOnes) {
    const auto load = [&] {
        return &Load({Box("P", "0 0", "100 40", {{"children_hsnap", "center"}},
                          {Box("a", "0 0", "10 10"), Box("b", "0 0", "10 20"), Box("c", "0 0", "10 10")})});
    };
    struct Case {
        const char* what;
        const char* change;  // the child hidden or disabled, or none
        bool hide;
        std::vector<float> x;  // a, b, c; a child left out keeps x 0
    };
    // With one child left out, the other two leave 80 units for three gaps.
    const float third = 80.0f / 3.0f;
    const Case cases[] = {
        {"all three", nullptr, false, {17.5f, 45.0f, 72.5f}},
        {"the middle one hidden", "P/b", true, {third, 0.0f, 2 * third + 10.0f}},
        {"the first one disabled", "P/a", false, {0.0f, third, 2 * third + 10.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneLayerContainer& container = *load();
        // Hiding goes through the window's visible flag and UpdateVisible; disabling goes through
        // the layer's SetEnabled.
        if (c.change) {
            GUIWindow* window = Find(container, c.change).GetWindow();
            if (c.hide) {
                window->visible = false;
                window->UpdateVisible();
            } else {
                Find(container, c.change).SetEnabled(false);
            }
        }
        container.Update();
        const char* const names[] = {"P/a", "P/b", "P/c"};
        for (int i = 0; i < 3; ++i) {
            const GUIWindow* window = Find(container, names[i]).GetWindow();
            EXPECT_NEAR(window->position.x, c.x[i], 1e-4f) << names[i];
            const bool left = c.change && std::string(c.change) == names[i];
            // Included children also end up centred vertically, (40 − 20) / 2 = 10 for b, while
            // the child left out keeps y 0.
            EXPECT_FLOAT_EQ(window->position.y, left ? 0.0f : (40.0f - window->size.y) * 0.5f) << names[i];
        }
        DestroyContainers();
    }
}

// external_selection paths resolve like FindLayer with the layer as base: sel names the sibling
// a/sel, ./sel the child a/b/sel, and both /sel and ../sel the top-level sel.
TEST_F(SceneLayers, ExternalSelectionResolvesRelativeToTheLayer) {
    struct Case {
        const char* value;
        const char* target;
    };
    const Case cases[] = {{"sel", "a/sel"}, {"./sel", "a/b/sel"}, {"/sel", "sel"}, {"../sel", "sel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SceneLayerContainer& container =
            Load({Layer("a", {}, {Layer("b", {{"external_selection", c.value}}, {Layer("sel")}), Layer("sel")}),
                  Layer("sel")});
        SceneLayer& owner = Find(container, "a/b");
        SceneLayer& target = Find(container, c.target);
        // The owner points to the target's window and the target points back; the owner has no
        // owner of its own.
        EXPECT_EQ(owner.GetSelectionWindow(), target.GetWindow());
        EXPECT_EQ(target.GetSelectionOwner(), &owner);
        EXPECT_EQ(owner.GetSelectionOwner(), nullptr);
        // The owner's clickability is the selection window's.
        owner.SetEnabled(false);
        // SetEnabled on the owner reaches the selection window and leaves the owner's own window
        // enabled.
        EXPECT_FALSE(target.GetWindow()->enabled);
        EXPECT_TRUE(owner.GetWindow()->enabled);
        DestroyContainers();
    }
    // A name that resolves to no layer does not stop construction; the FatalError comes from
    // LoadStep.
    GameTools::XMLNode<char>* root = WriteScene({Layer("a", {}, {Layer("b", {{"external_selection", "nope"}})})});
    SceneLayerContainer container(root, &Keeper(), nullptr, Gui().middleLayer);
    EXPECT_EQ(ThrownText<FatalError>([&] { container.LoadStep(); }),
              L"Layer 'a/b': Cannot set selection layer with name 'nope'!");
}

// A layer's window hangs under its parent layer's window and is visible from the start. A slider
// layer is listed in GetSliders under its full path.
TEST_F(SceneLayers, SpritesHangUnderTheirParentLayersVisibleAtTheirBaseDepth) {
    SceneLayerContainer& container =
        Load({Layer("A", {{"type", "slider"}}, {Box("A1", "1 2", "3 4")}), Layer("B", {{"type", "text_label"}})});
    const SceneLayer& a1 = Find(container, "A/A1");
    EXPECT_EQ(a1.GetParentWindow(), Find(container, "A").GetWindow());
    EXPECT_EQ(a1.GetWindow()->parent, Find(container, "A").GetWindow());
    EXPECT_TRUE(a1.GetWindow()->visible);
    EXPECT_TRUE(a1.GetWindow()->effectiveVisible);
    EXPECT_EQ(Find(container, "B").GetParentWindow(), container.GetOuterWindow());
    ASSERT_EQ(container.GetSliders().size(), 1u);
    EXPECT_EQ(container.GetSliders().begin()->first, "A");
    // The slider entry's value is the same object as the layer's window.
    EXPECT_EQ(static_cast<GUIWindow*>(container.GetSliders().begin()->second), Find(container, "A").GetWindow());
}

}  // namespace
}  // namespace SceneLayerTest
