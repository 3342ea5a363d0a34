// The window kind: configured by the layer's own element when the layer is loaded, reconfigured by
// later "window" elements that change only what they name; its enabled state, cursor, height,
// scale and horizontal mirroring (pixels read back).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/shader/ShaderManager.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneSubAnimation.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/scenetools/animations/WidgetAnimationFixture.h"

namespace SceneAnimationTest {
namespace {

using Halvorn::ShaderManager;
using SpriteTest::kGreen;
using SpriteTest::kRed;

// Adds one helper for building bare "window" elements to the widget fixture, which supplies the
// loading, lookup and applying.
class WindowSubAnimation : public WidgetAnimationFixture {
protected:
    // The element has no children; Apply wraps it in a "change" element before playing it on a
    // layer.
    static XmlElement Window(Attributes attributes) { return XmlElement{"window", std::move(attributes), {}}; }
};

TEST_F(WindowSubAnimation, TheLayerElementConfiguresItsWindowAtLoading) {
    // Layer a is disabled and given the "hand" cursor by attributes on its own element, while c
    // names neither, so c shows the defaults.
    Scene& scene =
        LoadScene({Box("a", "5 6", "10 10", {{"enabled", "0"}, {"cursor", "hand"}}, {Box("b", "1 1", "2 2")}),
                   Box("c", "0 0", "10 10")},
                  {});
    const SceneTools::SceneLayer& a = Find(*scene.layers, "a");
    EXPECT_FALSE(a.GetWindow()->enabled);
    // b's element names no "enabled", so its effective state can only come from a.
    EXPECT_FALSE(Find(*scene.layers, "a/b").GetWindow()->effectiveEnabled) << "the children follow";
    EXPECT_EQ(a.cursor, "hand");
    EXPECT_TRUE(Find(*scene.layers, "c").GetWindow()->enabled);

    // Configured, it keeps playing and is never complete.
    const SceneTools::SceneSubAnimation* window = a.GetAnimation()->GetSubAnimation(SceneTools::kSubAnimationWindow);
    // The window sub-animation exists right after loading, although no change element was ever
    // applied.
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->inactive, 0);
    Frames(3);
    EXPECT_TRUE(window->IsPlaying());
    // Even after 3 frames it reports itself as playing and not complete.
    EXPECT_EQ(window->complete, 0);
}

TEST_F(WindowSubAnimation, AnElementChangesOnlyWhatItNames) {
    Scene& scene =
        LoadScene({Box("a", "5 6", "10 10", {{"enabled", "0"}, {"cursor", "hand"}}, {Box("b", "1 1", "2 2")})}, {});
    // Only "enabled" is named, so the loaded position 5 6 and the cursor "hand" must survive
    // unchanged.
    Apply(scene, "a", Window({{"enabled", "1"}}));
    const SceneTools::SceneLayer& a = Find(*scene.layers, "a");
    EXPECT_TRUE(a.GetWindow()->enabled);
    EXPECT_TRUE(Find(*scene.layers, "a/b").GetWindow()->effectiveEnabled);
    EXPECT_FLOAT_EQ(a.GetWindow()->position.x, 5.0f);
    EXPECT_FLOAT_EQ(a.GetWindow()->position.y, 6.0f);
    EXPECT_EQ(a.cursor, "hand");

    // An empty cursor value is applied rather than skipped. Scale 2 3 on the loaded 10 by 10 size
    // gives 20 by 30.
    Apply(scene, "a", Window({{"position", "20 30"}, {"cursor", ""}, {"scale", "2 3"}}));
    EXPECT_FLOAT_EQ(a.GetWindow()->position.x, 20.0f);
    EXPECT_FLOAT_EQ(a.GetWindow()->position.y, 30.0f);
    EXPECT_EQ(a.cursor, "");
    EXPECT_FLOAT_EQ(a.GetWindow()->size.x, 20.0f);
    EXPECT_FLOAT_EQ(a.GetWindow()->size.y, 30.0f);
    // Scale 1 1 gives back 10, not 20, so each scale applies to the loaded size.
    Apply(scene, "a", Window({{"scale", "1 1"}}));
    EXPECT_FLOAT_EQ(a.GetWindow()->size.x, 10.0f) << "scale factors, not a product of changes";
}

// The height raises the window's depth layer above the layer's base depth, and the sum must never
// pass the largest int32.
TEST_F(WindowSubAnimation, TheHeightLiftsTheWindowAboveItsBaseDepthWithoutOverflowing) {
    const std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    const struct Case {
        const char* height;
        std::int64_t expected;  // the layer's height
    } cases[] = {{"0", 0}, {"7", 7}, {"4294967295", -1}, {"-1", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Scene& scene = LoadScene({Box("a", "0 0", "10 10"), Box("b", "0 0", "10 10", {{"height", c.height}})}, {});
        const SceneTools::SceneLayer& b = Find(*scene.layers, "b");
        // A height past the largest depth layer stops there.
        const std::int64_t expected = c.expected < 0 ? largest - b.GetBaseDepth() : c.expected;
        EXPECT_EQ(b.height, expected);
        EXPECT_EQ(b.GetWindow()->depthLayer, b.GetBaseDepth() + expected);
        // Each case needs a fresh scene, because the next iteration loads layers with the same
        // names.
        Reset();
    }
}

TEST_F(WindowSubAnimation, FlipMirrorsTheTextureOnceAndBack) {
    // The written page is red in its left half and green in its right half; the shader "split"
    // draws it.
    const std::string split = WritePages("split", {SpriteTest::Page::RedLeftGreenRight});
    Keeper().AddShader("split", ShaderManager::Instance()->LoadShader(split, true, ShaderManager::ModeManaged));
    Scene& scene = LoadScene({Box("a", "100 100", "16 16", {{"shader", "split"}})}, {});
    const GameTools::Sprite2D& sprite = *Find(*scene.layers, "a").GetSprite();
    const struct Step {
        const char* flip;
        bool mirrored;
    } steps[] = {{nullptr, false}, {"1", true}, {"1", true}, {"0", false}, {"0", false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.flip ? step.flip : "loaded");
        if (step.flip) Apply(scene, "a", Window({{"flip", step.flip}}));
        RunFrame();
        EXPECT_EQ(sprite.mirrored_h, step.mirrored);
        // The layer covers x 100 to 115, so x 103 lies in its left half and x 113 in its right
        // half. Mirroring swaps the colours found there.
        EXPECT_EQ(GuiPixel(103, 108), step.mirrored ? kGreen : kRed);
        EXPECT_EQ(GuiPixel(113, 108), step.mirrored ? kRed : kGreen);
    }
}

}  // namespace
}  // namespace SceneAnimationTest
