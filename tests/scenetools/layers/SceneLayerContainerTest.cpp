// The layer container: the tree and its depth numbering, failures of the layers section, look-ups by
// path, name and text, the hit test, the camera, and what its destruction leaves in the GUI manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/model/Model.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/state/SceneLayerState.h"
#include "tests/scenetools/layers/LayerFixture.h"
#include "tests/support/TestStrings.h"

namespace SceneLayerTest {
namespace {

using Halvorn::GUIWindow;
using SceneTools::SceneLayer;
using SceneTools::SceneLayerContainer;
using TestSupport::PackFrame;
using TestSupport::PackLayer;
using TestSupport::ThrownText;
using TestSupport::XmlElement;

// Adds nothing to LayerFixture; it only gives these tests their own suite name.
class LayerContainer : public LayerFixture {};

// A layer's depth relative to the container's outer window.
std::int32_t RelativeDepth(const SceneLayerContainer& container, const SceneLayer& layer) {
    // Subtracting the outer window's global depth makes the expected numbers independent of where
    // the GUI manager's middle layer puts the container; in the plain case below A comes out as 1
    // and B as 4.
    return layer.GetWindow()->GetGlobalDepthLayer() - container.GetOuterWindow()->GetGlobalDepthLayer();
}

// Depths are handed out depth-first. In the plain case A, A1, A2 and B take relative positions 1
// to 4 and the inner window sits at 6. An extra_height of 3 on B pushes B from 4 to 7 and the
// inner window from 6 to 9, while the layers before B keep their numbers.
TEST_F(LayerContainer, LayersAreNumberedInDocumentOrderWithReservedPositions) {
    struct Case {
        const char* what;
        // Attributes given only to B, so the two cases differ in nothing else.
        Attributes bAttributes;
        std::vector<std::int32_t> relative;  // A, A/A1, A/A2, B
        // Depth within the parent window, a child's global depth minus its parent's: A1 is 2 − 1 =
        // 1 and A2 is 3 − 1 = 2, while top-level A and B count from the outer window.
        std::vector<std::int32_t> base;
        std::int32_t inner;
    };
    const Case cases[] = {
        {"plain", {}, {1, 2, 3, 4}, {1, 1, 2, 4}, 6},
        {"three positions reserved before B", {{"extra_height", "3"}}, {1, 2, 3, 7}, {1, 1, 2, 7}, 9},
    };
    const char* const paths[] = {"A", "A/A1", "A/A2", "B"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case loads a fresh container whose tree differs only in B's attributes.
        SceneLayerContainer& container = Load({Layer("A", {}, {Layer("A1"), Layer("A2")}), Layer("B", c.bAttributes)});
        // All four layers, nested ones included, sit in one flat list, each parent before its
        // children.
        ASSERT_EQ(container.GetLayers().size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(paths[i]);
            const SceneLayer& layer = *container.GetLayers()[i];
            EXPECT_EQ(layer.GetFullPath(), paths[i]) << "document order";
            EXPECT_EQ(RelativeDepth(container, layer), c.relative[i]);
            EXPECT_EQ(layer.GetBaseDepth(), c.base[i]);
            // The window's depthLayer is the same number as the base depth, so window depths are
            // kept relative to the parent window.
            EXPECT_EQ(layer.GetWindow()->depthLayer, c.base[i]);
        }
        EXPECT_EQ(container.GetInnerWindow()->depthLayer, c.inner) << "in front of every layer";
        // Only A and B are top-level; the children are reached through their parents.
        ASSERT_EQ(container.GetTopLayers().size(), 2u);
        EXPECT_EQ(container.GetTopLayers()[1]->GetFullPath(), "B");
        EXPECT_EQ(Find(container, "A/A2").GetParent(), &Find(container, "A"));
        // The layer tree and the window tree agree: a child layer's window hangs under its parent
        // layer's window, and a top-level layer's window hangs under the outer window.
        EXPECT_EQ(Find(container, "A/A2").GetWindow()->parent, Find(container, "A").GetWindow());
        EXPECT_EQ(Find(container, "B").GetWindow()->parent, container.GetOuterWindow());
        // Removes this case's container so the next iteration starts from the same fixture state.
        DestroyContainers();
    }
}

// The layers section's offset moves only the outer window; the inner window lands back on the
// middle layer's absolute position, so it cancels the offset for everything inside it.
TEST_F(LayerContainer, TheLayersOffsetMovesTheOuterWindowAndTheInnerOneBack) {
    // The third argument carries the layers section's own attributes; mobile_zoom is read from
    // there as a float.
    SceneLayerContainer& container = Load({Layer("A")}, nullptr, {{"offset", "30 -12"}, {"mobile_zoom", "1.5"}});
    EXPECT_FLOAT_EQ(container.GetOuterWindow()->position.x, 30.0f);
    EXPECT_FLOAT_EQ(container.GetOuterWindow()->position.y, -12.0f);
    EXPECT_FLOAT_EQ(container.GetInnerWindow()->GetAbsolutePosition().x, Gui().middleLayer->GetAbsolutePosition().x);
    EXPECT_FLOAT_EQ(container.GetInnerWindow()->GetAbsolutePosition().y, Gui().middleLayer->GetAbsolutePosition().y);
    EXPECT_FLOAT_EQ(container.GetMobileZoom(), 1.5f);
}

// A layer is identified by its full path, so x may appear once under A and once under B, but two x
// under A collide on the path A/x.
TEST_F(LayerContainer, SameNamesLoadUnderDifferentParentsAndFailUnderOne) {
    SceneLayerContainer& container = Load({Layer("A", {}, {Layer("x")}), Layer("B", {}, {Layer("x")})});
    EXPECT_NE(&Find(container, "A/x"), &Find(container, "B/x"));

    // Counted before the failing load so any window it leaves behind would show.
    const std::size_t windows = Gui().windows.Count();
    GameTools::XMLNode<char>* twins = WriteScene({Layer("A", {}, {Layer("x"), Layer("x")})});
    try {
        // Built directly rather than through Load, so nothing is kept once the constructor throws.
        SceneLayerContainer failed(twins, &Keeper(), nullptr, Gui().middleLayer);
        ADD_FAILURE() << "loaded";
    } catch (const Halvorn::FatalError&) {
        ADD_FAILURE() << "an error the scene player reports, not a fatal one";
    } catch (const Halvorn::Error& error) {
        EXPECT_EQ(error.GetText(), L"Duplicate layer found 'A/x'!");
    }
    EXPECT_EQ(Gui().windows.Count(), windows) << "the failed container's windows are gone";
}

// Without a layers section the constructor throws FatalError and leaves no window behind.
TEST_F(LayerContainer, ASceneWithoutLayersIsFatal) {
    GameTools::XMLNode<char>* root = WriteScene({});
    // RemoveChild hands the detached section back in a unique_ptr, which keeps it alive until the
    // test ends while the root no longer lists it.
    std::unique_ptr<GameTools::XMLNode<char>> layers =
        GameTools::XMLNode<char>::RemoveChild(root, root->GetChild("layers"));
    const std::size_t windows = Gui().windows.Count();
    EXPECT_EQ(ThrownText<Halvorn::FatalError>(
                  [&] { SceneLayerContainer container(root, &Keeper(), nullptr, Gui().middleLayer); }),
              L"(SceneLayerContainer::LoadLayers): node 'scenedoesn't have child 'layers'");
    EXPECT_EQ(Gui().windows.Count(), windows);
}

// With base a/b, a plain path starts at the base's parent, so c is a/c, while ./c starts at the
// base itself and gives a/b/c. Each leading ../ climbs one level above the base's parent, so ../c
// is c, and a leading / starts at the top.
TEST_F(LayerContainer, FindLayerResolvesPathsRelativeToABase) {
    SceneLayerContainer& container =
        Load({Layer("a", {}, {Layer("b", {}, {Layer("c")}), Layer("c")}), Layer("c"), Layer("x..y")});
    struct Case {
        std::string base;
        std::string path;
        const char* found;  // null: none
    };
    const Case cases[] = {
        {"a/b", "c", "a/c"},        // a sibling
        {"a/b", "./c", "a/b/c"},    // a child
        {"a/b", "/c", "c"},         // from the top
        {"a/b", "../c", "c"},       // one level up
        {"a/b", "./..", "a"},       // the base's parent
        {"a/b/c", "../../c", "c"},  // two levels up from the base's parent
        {"", "a/../c", nullptr},    // no base: looked up as written
        {"", "a/b/c", "a/b/c"},    {"a/b", "", nullptr}, {"a/b", "/", nullptr}, {"a/b", ".", nullptr},  // no "./" form
        {"a/b", "..", nullptr},     // a ".." at the end
        {"a/b", "../..", nullptr},  // up past the top
        {"a", "..", nullptr},       // a ".." at position 0 stays
        {"a/b", "/x..y", "x..y"},   // a ".." at position 1 stays
        {"a/b", "/xy..", nullptr},  // later in a name, it takes the name with it
        {"a", "/..c", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("base '" + c.base + "', path '" + c.path + "'");
        // The result points into the container and is null when the path names no layer.
        SceneLayer* layer = container.FindLayer(c.base, c.path);
        if (!c.found) {
            EXPECT_EQ(layer, nullptr);
        } else {
            ASSERT_NE(layer, nullptr);
            EXPECT_EQ(layer->GetFullPath(), c.found);
        }
    }
}

// FindLayersByName matches a layer's own name exactly, while FindLayersContaining matches any
// substring of its full path. Both fill out in document order and return its new size.
TEST_F(LayerContainer, NameAndTextSearchesReturnLayersInDocumentOrder) {
    SceneLayerContainer& container = Load(
        {Layer("door", {}, {Layer("knob"), Layer("handle")}), Layer("knob", {}, {Layer("door_knob")}), Layer("wall")});
    const auto paths = [](const std::vector<SceneLayer*>& layers) {
        std::vector<std::string> out;
        for (const SceneLayer* layer : layers) out.push_back(layer->GetFullPath());
        return out;
    };
    std::vector<SceneLayer*> out{nullptr};  // emptied first
    // Only the two layers named exactly knob match; knob/door_knob has a different name.
    EXPECT_EQ(container.FindLayersByName(out, "knob"), 2u);
    EXPECT_EQ(paths(out), (std::vector<std::string>{"door/knob", "knob"}));
    // door appears in door itself, in the paths of door's two children and in the name door_knob,
    // giving four.
    EXPECT_EQ(container.FindLayersContaining(out, "door"), 4u);
    EXPECT_EQ(paths(out), (std::vector<std::string>{"door", "door/knob", "door/handle", "knob/door_knob"}));
    // A slash appears only in nested layers' paths, so exactly the three children match.
    EXPECT_EQ(container.FindLayersContaining(out, "/"), 3u);
    EXPECT_EQ(container.FindLayersByName(out, "missing"), 0u);
    // A search with no match leaves out empty rather than holding the previous results.
    EXPECT_TRUE(out.empty());
}

// The hit test picks the front-most enabled layer whose box contains the point; a sprite from a
// texture pack with a mask also needs the mask bit under the point to be set.
TEST_F(LayerContainer, TheLayerAtAPointIsTheFrontmostEnabledOneAndFollowsAPackMask) {
    // A 16 x 16 frame whose mask has its left half (x < 8) set.
    PackFrame masked;
    masked.maskWidth = 16;
    masked.maskHeight = 16;
    // Sixteen rows of two bytes; setting the first byte of each row marks the left eight pixels.
    masked.mask.assign(32, 0x00);
    for (int row = 0; row < 16; ++row) masked.mask[row * 2] = 0xFF;
    TestSupport::TexturePackFile pack;
    pack.layers = {PackLayer{"half", 0.0f, {masked}, {}}};
    // Registers the pack under the name hit, which the cup layer names in its texture_pack
    // attribute.
    AddPack("hit", pack, {SpriteTest::Page::Red});

    SceneLayerContainer& container =
        Load({Box("floor", "0 0", "200 200", {}, {Box("table", "10 10", "100 100")}),
              Layer("cup", {{"texture_pack", "hit"}, {"texture_name", "half"}, {"position", "40 40"}}),
              Box("lamp", "150 150", "20 20")});
    SceneLayer& floor = Find(container, "floor");
    SceneLayer& table = Find(container, "floor/table");
    SceneLayer& cup = Find(container, "cup");
    // The cup's sprite must have resolved its pack, or the mask cases below would only test a
    // plain box.
    ASSERT_NE(cup.GetSprite()->texture_pack, nullptr);
    RunFrame();

    // (5, 5) is inside floor but left of table's corner at (10, 10).
    EXPECT_EQ(container.GetLayerAtPoint({5, 5}), &floor);
    EXPECT_EQ(container.GetLayerAtPoint({20, 20}), &table) << "a child lies in front of its parent";
    // The cup sits at (40, 40), so (43, 48) is pixel (3, 8) of its frame, inside the set half. On
    // the next line (52, 48) is pixel x 12, in the clear half, so the hit falls through to table.
    EXPECT_EQ(container.GetLayerAtPoint({43, 48}), &cup) << "over the mask's set half";
    EXPECT_EQ(container.GetLayerAtPoint({52, 48}), &table) << "over its clear half";
    // (300, 230) lies outside every layer, even the 200 x 200 floor.
    EXPECT_EQ(container.GetLayerAtPoint({300, 230}), nullptr);

    // Disabling table makes the hit at (20, 20) fall through to the layer behind it.
    table.SetEnabled(false);
    EXPECT_EQ(container.GetLayerAtPoint({20, 20}), &floor) << "a disabled layer is skipped";
    // With cup disabled as well, its mask no longer matters, and with table also off, floor is
    // found.
    cup.SetEnabled(false);
    EXPECT_EQ(container.GetLayerAtPoint({43, 48}), &floor);
}

// Each Update adds the last tick's step to the clock of every layer, nested ones included: 0.125 +
// 0.05 = 0.175.
TEST_F(LayerContainer, TheClockAdvancesByTheFrameStep) {
    SceneLayerContainer& container = Load({Layer("A", {}, {Layer("A1")})});
    Tick(0.125);
    container.Update();
    Tick(0.05);
    container.Update();
    EXPECT_NEAR(Find(container, "A").clock, 0.175f, 1e-4f);
    EXPECT_NEAR(Find(container, "A/A1").clock, 0.175f, 1e-4f);
}

// A window's size is the sprite's unscaled size times its scale, 40 x 30 here, so a scale of 0
// must not wipe the size that later scales start from. After restoring {0.5, 2} the window is 20 x
// 60, and a later {1, 1} gives 40 x 30 again.
TEST_F(LayerContainer, ARestoredScaleSizesTheWindowFromItsUnscaledSizeEvenAfterAScaleOfZero) {
    const struct {
        const char* what;
        Halvorn::Vector2 before, saved, after;  // the scale when loading, the saved one, one set later
        // The window sizes expected right after LoadState and after the later SetScale.
        Halvorn::Vector2 restoredSize, laterSize;
    } cases[] = {
        {"shrunk to nothing, restored whole", {0, 0}, {1, 1}, {2, 2}, {40, 30}, {80, 60}},
        {"restored as nothing, grown later", {1, 1}, {0, 0}, {2, 2}, {0, 0}, {80, 60}},
        {"one side at 0", {0, 1}, {0.5f, 2}, {1, 1}, {20, 60}, {40, 30}},
        {"plain", {2, 2}, {0.5f, 1}, {1, 1}, {20, 30}, {40, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneLayerContainer& container = Load({Box("A", "0 0", "40 30")});
        GameTools::Sprite2D& sprite = *Find(container, "A").GetSprite();
        // The state is created first and filled by SaveState after the saved scale is set, so that
        // scale is what LoadState brings back.
        std::unique_ptr<SceneTools::SceneLayerContainerState> state = container.CreateState();
        sprite.SetScale(c.saved);
        container.SaveState(*state);
        // Back to 1 first so every case applies its pre-load scale starting from the full 40 x 30.
        sprite.SetScale({1, 1});
        sprite.SetScale(c.before);

        container.LoadState(*state);
        EXPECT_FLOAT_EQ(sprite.scale.x, c.saved.x);
        EXPECT_FLOAT_EQ(sprite.scale.y, c.saved.y);
        EXPECT_FLOAT_EQ(sprite.window->size.x, c.restoredSize.x);
        EXPECT_FLOAT_EQ(sprite.window->size.y, c.restoredSize.y);
        // A scale set after the restore must still size from 40 x 30, which is how the
        // restored-as-nothing case goes from 0 x 0 to 80 x 60.
        sprite.SetScale(c.after);
        EXPECT_FLOAT_EQ(sprite.window->size.x, c.laterSize.x);
        EXPECT_FLOAT_EQ(sprite.window->size.y, c.laterSize.y);
        DestroyContainers();
    }
}

// The shader attribute gives each layer window a model. SetCamera sets the camera on every layer
// window and its model, except on layers with camera_ignored, which keep the GUI manager's camera.
TEST_F(LayerContainer, TheCameraReachesEachLayerWindowUnlessTheLayerIgnoresIt) {
    const std::string picture = WritePages("pictures", {SpriteTest::Page::Red});
    SceneLayerContainer& container =
        Load({Box("scene", "0 0", "10 10", {{"shader", picture}},
                  {Box("hud", "0 0", "5 5", {{"shader", picture}, {"camera_ignored", "1"}})})});
    GUIWindow* scene = Find(container, "scene").GetWindow();
    GUIWindow* hud = Find(container, "scene/hud").GetWindow();
    ASSERT_NE(scene->model, nullptr);
    ASSERT_NE(hud->model, nullptr);
    // The GUI's camera and the default camera are read first so they can be told apart from the
    // new one.
    Halvorn::Camera* gui = Gui().camera;
    Halvorn::Camera* fallback = Halvorn::CameraManager::Instance()->GetDefaultCamera();
    Halvorn::Camera* camera = Halvorn::CameraManager::Instance()->CreateCamera(true);

    container.SetCamera(camera);
    EXPECT_EQ(container.GetCamera(), camera);
    EXPECT_EQ(scene->camera, camera);
    EXPECT_EQ(scene->model->camera, camera);
    EXPECT_EQ(hud->camera, gui);
    EXPECT_EQ(hud->model->camera, gui);

    // Clearing the camera leaves the window with none while its model falls back to the default
    // camera; the ignored layer keeps the GUI camera either way.
    container.SetCamera(nullptr);
    EXPECT_EQ(scene->camera, nullptr);
    EXPECT_EQ(scene->model->camera, fallback);
    EXPECT_EQ(hud->camera, gui);
    // The test created this camera, so it removes it from the manager.
    Halvorn::CameraManager::Instance()->RemoveCamera(camera);
}

// Every window, button and timer the container adds must go when it is destroyed, checked against
// counts taken after Keeper has made its own.
TEST_F(LayerContainer, DestroyingTheContainerTakesEveryWindowAndTimerItMade) {
    Keeper();  // the registry keeps a timer of its own
    const std::size_t windows = Gui().windows.Count();
    const std::size_t timers = Halvorn::TimerManager::Instance()->timers.size();
    Load({Box("A", "0 0", "10 10", {}, {Box("A1", "0 0", "5 5")}), Layer("B", {{"type", "button"}})});
    // Seven new windows come from three layers. The drag windows count all three layers, but only
    // A and A1 add layer windows to this count, and B shows up as the one button.
    EXPECT_EQ(Gui().windows.Count(), windows + 4 + 3)
        << "two container windows, two layer windows and every layer's drag window for follow_mouse";
    EXPECT_EQ(Gui().buttons.Count(), 1u);
    // The container adds exactly one timer of its own.
    EXPECT_EQ(Halvorn::TimerManager::Instance()->timers.size(), timers + 1);
    DestroyContainers();
    EXPECT_EQ(Gui().windows.Count(), windows);
    EXPECT_EQ(Gui().buttons.Count(), 0u);
    EXPECT_EQ(Halvorn::TimerManager::Instance()->timers.size(), timers);
}

}  // namespace
}  // namespace SceneLayerTest
