// The ember effect on a layer: loading and unloading with the layer's visibility, drawing at the
// layer's place, the clock and its steps, the started variable and the fatal ends of a load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/texture/TextureManager.h"
#include "particles/emitter/CEmberParticle.h"
#include "particles/emitter/CEmberParticleEmitter.h"
#include "particles/math/CRandom.h"
#include "scenetools/effects/ember/Ember.h"
#include "scenetools/effects/ember/EmberDevice.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/engine/render/RenderTestFixture.h"
#include "tests/scenetools/effects/ember/EmberFixture.h"
#include "tests/support/TestStrings.h"

namespace EmberTest {
namespace {

using Halvorn::FatalError;
using Halvorn::GUIWindow;
using SceneTools::Ember;
using SpriteTest::kBlue;
using SpriteTest::kGreen;
using SpriteTest::kRed;
using TestSupport::EmberFileLayout;
using TestSupport::FlatCurve;

// The effect on layer "fx" sets this variable to "1" once it has started.
constexpr const char* kStarted = "fx_already_started";

class EmberEffect : public EmberFixture {
protected:
    GUIWindow& Window() { return *Find(*m_container, "fx").GetWindow(); }
    static EmberParticles::CEmberParticleEmitter& Emitter(const Ember& ember) {
        // Casts to the concrete emitter to reach its per-layer particle lists.
        return static_cast<EmberParticles::CEmberParticleEmitter&>(*ember.GetEmitter());
    }
    // Every particle of the first layer as position and size, newest first.
    static std::vector<std::vector<float>> Particles(const Ember& ember) {
        std::vector<std::vector<float>> out;
        // Follows the list from newest through next until null.
        for (auto* q = Emitter(ember).layers[0].newest; q; q = q->next)
            out.push_back({q->position[0], q->position[1], q->position[2], q->width, q->height});
        return out;
    }
    // The effect's text of a fatal end of the first update, or "<loaded>".
    std::wstring FirstUpdateFailure(Ember& ember) {
        try {
            // A failed load surfaces as a FatalError thrown from Update.
            ember.Update(false);
        } catch (const FatalError& error) {
            return error.GetText();
        }
        return L"<loaded>";
    }
};

TEST_F(EmberEffect, DrawsTheShapeAtTheLayersPlaceOverTheBackground) {
    WriteEffect("red.ember", Effect(SolidTga(4, 4, kRed)));
    Ember& ember = Scene({{"effect_file", "red.ember"}});
    for (int i = 0; i < 3; ++i) EffectFrame();
    ASSERT_NE(ember.GetEmitter(), nullptr);
    // The shape is 16 units a side around the layer's position.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{153, 113}, {160, 120}, {166, 126}})
        EXPECT_EQ(GuiPixel(x, y), kRed) << x << " " << y;
    // Each of these points is 10 units from the centre, beyond the half width of 8, so the
    // background shows there.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{150, 120}, {170, 120}, {160, 110}, {160, 130}})
        EXPECT_EQ(GuiPixel(x, y), kBlue) << x << " " << y;
}

TEST_F(EmberEffect, TheShapesTopRowIsDrawnAtTheTop) {
    WriteEffect("split.ember", Effect(SplitTga(4, 4, kRed, kGreen)));
    Scene({{"effect_file", "split.ember"}});
    EffectFrame();
    EffectFrame();
    // y grows upward, so 125, above the centre, must show the image's top half in red, and 115 the
    // bottom half in green.
    EXPECT_EQ(GuiPixel(160, 125), kRed);
    EXPECT_EQ(GuiPixel(160, 115), kGreen);
}

TEST_F(EmberEffect, ALayerAlphaOfAHalfHalvesTheParticlesWeight) {
    // A single long-lived particle gives exactly one layer of red to blend over the blue.
    WriteEffect("one.ember", BurstEffect(SolidTga(4, 4, kRed), 1, 100000.0f));
    Scene({{"effect_file", "one.ember"}});
    Window().SetAlpha(0.5f);
    EffectFrame();
    EffectFrame();
    const std::uint32_t pixel = GuiPixel(160, 120);
    // The expected 0x7F0080 is half of full red (0xFF * 0.5 is about 0x7F) plus half of full blue
    // (about 0x80), allowed 3 per channel.
    EXPECT_TRUE(RenderTest::ColorNear(pixel, 0x7F0080, 3)) << RenderTest::ColorText(pixel);
}

TEST_F(EmberEffect, AOneColourShapeOfThreeByThreeDrawsNoOtherColour) {
    WriteEffect("green.ember", Effect(SolidTga(3, 3, kGreen)));
    Scene({{"effect_file", "green.ember"}});
    EffectFrame();
    EffectFrame();
    // A 3 x 3 image over 16 units does not divide evenly, yet the whole square from 153 to 167 on
    // each axis must be green, with no other colour at the edges.
    for (int y = 113; y < 128; ++y)
        for (int x = 153; x < 168; ++x) ASSERT_EQ(GuiPixel(x, y), kGreen) << x << " " << y;
}

TEST_F(EmberEffect, AHiddenDisabledOrTransparentLayerUnloadsAndPreRunsWhenShownAgain) {
    struct Case {
        const char* name;
        void (*hide)(GUIWindow&);
        void (*show)(GUIWindow&);
    };
    // Each way of hiding the window is paired with its undo, and every one must unload the effect
    // completely.
    const Case cases[] = {
        {"hidden", [](GUIWindow& w) { w.visible = false, w.UpdateVisible(); },
         [](GUIWindow& w) { w.visible = true, w.UpdateVisible(); }},
        {"disabled", [](GUIWindow& w) { w.enabled = false, w.UpdateEnabled(); },
         [](GUIWindow& w) { w.enabled = true, w.UpdateEnabled(); }},
        {"alpha 0", [](GUIWindow& w) { w.SetAlpha(0.0f); }, [](GUIWindow& w) { w.SetAlpha(1.0f); }},
    };
    WriteEffect("red.ember", Effect(SolidTga(4, 4, kRed)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_effects.clear();
        // Effects go before the containers, since each effect points into its layer.
        DestroyContainers();
        Ember& ember = Scene({{"effect_file", "red.ember"}, {"start_time", "0.5"}});
        const std::size_t models = ModelCount();
        EffectFrame();
        ASSERT_NE(ember.GetDevice(), nullptr);
        // Loading adds exactly one model.
        EXPECT_EQ(ModelCount(), models + 1) << "the effect's model";
        EXPECT_EQ(*m_variables.GetVariable(kStarted), "1");

        c.hide(Window());
        EffectFrame();
        EXPECT_EQ(ember.GetDevice(), nullptr);
        EXPECT_EQ(ember.GetEmitter(), nullptr);
        EXPECT_EQ(ModelCount(), models);
        // Once hidden, the device, emitter, model and in-use binding textures are all gone.
        EXPECT_EQ(BindingTextures(), 0u);

        // The started flag is already "1", so this load pre-runs to start_time.
        c.show(Window());
        EffectFrame();
        ASSERT_NE(ember.GetEmitter(), nullptr);
        EXPECT_GT(ember.GetEmitter()->GetNumParticles(), 0) << "pre-run to the start time";
        // Steps of 0.2 go 0.2, 0.4, 0.6 until they pass 0.5, and the frame's 0.02 then gives 0.62.
        EXPECT_NEAR(ember.GetTime(), 0.62f, 1e-4f) << "three steps of 0.2 s, then the frame";
        EXPECT_EQ(GuiPixel(160, 120), kRed) << "particles in the first frame";
    }
}

TEST_F(EmberEffect, AFirstLoadWithoutHotStartStartsEmptyAndOneWithHotStartPreRuns) {
    WriteEffect("red.ember", Effect(SolidTga(4, 4, kRed)));
    Ember& cold = Scene({{"effect_file", "red.ember"}, {"start_time", "0.5"}});
    EXPECT_EQ(*m_variables.GetVariable(kStarted), "");
    // Without hot_start and without an earlier start, the first Update sets the flag but does not
    // pre-run, leaving the time at 0 and no particles.
    cold.Update(true);
    EXPECT_EQ(*m_variables.GetVariable(kStarted), "1");
    EXPECT_EQ(cold.GetTime(), 0.0f);
    EXPECT_EQ(cold.GetEmitter()->GetNumParticles(), 0);

    m_effects.clear();
    DestroyContainers();
    // Clearing the flag makes the second effect a first load, so its pre-run comes from hot_start
    // alone.
    m_variables.SetVariable(kStarted, "");
    Ember& hot = Scene({{"effect_file", "red.ember"}, {"start_time", "0.5"}, {"hot_start", "1"}});
    EXPECT_EQ(*m_variables.GetVariable(kStarted), "1") << "set at construction";
    hot.Update(true);
    EXPECT_NEAR(hot.GetTime(), 0.6f, 1e-6f) << "0.2 s steps past the start time";
    EXPECT_GT(hot.GetEmitter()->GetNumParticles(), 0);
}

TEST_F(EmberEffect, StartTimesOutsideTheRangeAreClamped) {
    struct Case {
        const char* text;
        float seconds;
        bool warned;
    };
    // Negative and NaN times become 0 without a warning, values up to 600 are kept, and only 1e30
    // is clamped to 600 with a start_time warning.
    const Case cases[] = {{"2.5", 2.5f, false},
                          {"-3", 0.0f, false},
                          {"nan", 0.0f, false},
                          {"1e30", 600.0f, true},
                          {"600", 600.0f, false}};
    WriteEffect("red.ember", Effect(SolidTga(4, 4, kRed)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_effects.clear();
        DestroyContainers();
        // Counting the log before each case isolates that case's warning.
        const std::size_t before = Logged(L"start_time").size();
        Ember& ember = Scene({{"effect_file", "red.ember"}, {"start_time", c.text}});
        EXPECT_EQ(ember.GetStartTime(), c.seconds);
        EXPECT_EQ(Logged(L"start_time").size(), before + (c.warned ? 1 : 0));
    }
    // The longest pre-run ends (an effect that emits nothing, to keep it short).
    WriteEffect("still.ember", Effect(SolidTga(4, 4, kRed), 8.0f, 0.0f));
    m_effects.clear();
    DestroyContainers();
    // With the flag preset, the first Update pre-runs all the way to the clamped start time.
    m_variables.SetVariable(kStarted, "1");
    Ember& longest = Scene({{"effect_file", "still.ember"}, {"start_time", "1e30"}});
    longest.Update(true);
    // The pre-run stops at the 600 s clamp, within 1e-3.
    EXPECT_NEAR(longest.GetTime(), 600.0f, 1e-3f);
}

TEST_F(EmberEffect, OneFrameOfFiveHundredthsLeavesTheSameParticlesAsThreeSmallerFrames) {
    // A rate of 400 with speed and size variation and a full 360 shape angle makes every particle
    // different, so any difference in how steps are split shows in positions and sizes.
    EmberFileLayout layout = Effect(SolidTga(4, 4, kRed), 8.0f, 400.0f);
    layout.prototypes[0].layers[0].curves["Velocity"] = FlatCurve(100);
    layout.prototypes[0].layers[0].curves["VelocityVar"] = FlatCurve(60);
    layout.prototypes[0].layers[0].curves["SizeVar"] = FlatCurve(0.5f);
    layout.prototypes[0].curves["ShapeAngle"] = FlatCurve(360);
    WriteEffect("spray.ember", layout);

    std::vector<std::vector<std::vector<float>>> runs;
    for (const std::vector<float>& frames : {std::vector<float>{0.05f}, std::vector<float>{0.02f, 0.02f, 0.01f}}) {
        m_effects.clear();
        DestroyContainers();
        Ember& ember = Scene({{"effect_file", "spray.ember"}});
        // This Update loads the effect with its clock at 0, as the final time of exactly 0.05
        // shows.
        ember.Update(true);
        // Reseeding after the load gives both runs the same random numbers during the steps,
        // whatever the load consumed.
        EmberParticles::CRandom::Instance().Seed(99);
        for (float seconds : frames) StepEffects(seconds);
        EXPECT_NEAR(ember.GetTime(), 0.05f, 1e-6f);
        runs.push_back(Particles(ember));
    }
    // The same steps, but 0.05 - 0.02 - 0.02 is not 0.01 in float: the last step differs by an ulp.
    ASSERT_GT(runs[0].size(), 5u);
    // Equal counts show that one 0.05 step emits as many as three smaller steps; 400 a second over
    // 0.05 s is about 20 particles.
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (std::size_t i = 0; i < runs[0].size(); ++i)
        for (std::size_t k = 0; k < runs[0][i].size(); ++k)
            EXPECT_NEAR(runs[0][i][k], runs[1][i][k], 1e-2f) << "particle " << i << " value " << k;
}

TEST_F(EmberEffect, ManualLoopRestartsABurstOnceItsLastParticleDies) {
    WriteEffect("burst.ember", BurstEffect(SolidTga(4, 4, kRed), 3, 5.0f));  // 0.1 s
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        m_effects.clear();
        DestroyContainers();
        Ember& ember = Scene({{"effect_file", "burst.ember"}, {"manual_loop", loop ? "1" : "0"}});
        StepEffects(0.02f);
        // One step puts out the whole burst of 3.
        EXPECT_EQ(ember.GetEmitter()->GetNumParticles(), 3);
        int frames = 0;
        // Steps until the last particle is gone, with a cap of 50 steps (1 s) so that a burst that
        // never dies fails instead of hanging.
        while (ember.GetEmitter()->GetNumParticles() > 0 && frames < 50) {
            StepEffects(0.02f);
            ++frames;
        }
        ASSERT_LT(frames, 50);
        EXPECT_EQ(ember.GetTime() == 0.0f, loop) << "a loop starts over at time 0";
        StepEffects(0.02f);
        // One more step: with manual_loop the burst of 3 is emitted again, and without it the
        // emitter stays empty.
        EXPECT_EQ(ember.GetEmitter()->GetNumParticles(), loop ? 3 : 0);
    }
}

TEST_F(EmberEffect, WithOffsetMovementTheWholeEffectFollowsTheLayer) {
    WriteEffect("burst.ember", BurstEffect(SolidTga(4, 4, kRed), 1, 100000.0f));
    for (const bool offset : {false, true}) {
        SCOPED_TRACE(offset);
        m_effects.clear();
        DestroyContainers();
        // The layer starts at x 100, so moving it to 200 separates the old and new spots by far
        // more than the 16-unit shape.
        Scene({{"effect_file", "burst.ember"}, {"offset_movement", offset ? "1" : "0"}}, "100 120");
        EffectFrame();
        EffectFrame();
        EXPECT_EQ(GuiPixel(100, 120), kRed);
        // The single burst particle is the only one ever emitted, so whatever is drawn after the
        // move is that particle.
        Window().SetPosition(Halvorn::Vector2{200.0f, 120.0f});
        EffectFrame();
        EXPECT_EQ(GuiPixel(200, 120), offset ? kRed : kBlue);
        EXPECT_EQ(GuiPixel(100, 120), offset ? kBlue : kRed) << "emitted particles stay where they are";
    }
}

TEST_F(EmberEffect, UnloadingWithLiveChildrenAndManyCyclesLeavesNothingBehind) {
    // The parent layer's particles carry a nested child prototype with its own green shape under
    // id 2, so every unload must free particles at both levels.
    EmberFileLayout layout = Effect(SolidTga(4, 4, kRed), 8.0f, 200.0f);
    EmberFileLayout child = Effect(SolidTga(2, 2, kGreen), 4.0f, 200.0f);
    layout.shapes.push_back(child.shapes[0]);
    layout.shapes.back().id = 2;
    child.prototypes[0].layers[0].shapeId = 2;
    layout.prototypes[0].layers[0].children.push_back(child.prototypes[0]);
    WriteEffect("family.ember", layout);
    Ember& ember = Scene({{"effect_file", "family.ember"}});
    const std::size_t models = ModelCount();
    // All registered textures, not only in-use binding ones, so names left behind over the 100
    // cycles are caught.
    const std::size_t textures = Halvorn::ShaderManager::Instance()->textureManager->textures.size();
    for (int cycle = 0; cycle < 100; ++cycle) {
        Window().SetAlpha(1.0f);
        EffectFrame();
        ASSERT_NE(ember.GetEmitter(), nullptr);
        Window().SetAlpha(0.0f);
        EffectFrame();
        ASSERT_EQ(ember.GetDevice(), nullptr);
    }
    Window().SetAlpha(1.0f);
    for (int i = 0; i < 5; ++i) EffectFrame();
    // layers[0].count holds the parent layer's own particles; a larger total means child particles
    // are alive when the final unload happens.
    EXPECT_GT(ember.GetEmitter()->GetNumParticles(), static_cast<int>(Emitter(ember).layers[0].count))
        << "children are alive";
    Window().SetAlpha(0.0f);
    EffectFrame();
    EXPECT_EQ(ModelCount(), models);
    EXPECT_EQ(BindingTextures(), 0u);
    EXPECT_EQ(Halvorn::ShaderManager::Instance()->textureManager->textures.size(), textures);
}

TEST_F(EmberEffect, AFileThatCannotBeLoadedEndsTheProgramWithNothingLeftLoaded) {
    const std::string path = "data\\scenes\\common\\particles\\";
    std::string damaged = TestSupport::WriteEmber(Effect(SolidTga(4, 4, kRed)));
    // Cutting the written file in half leaves a body that ends early.
    damaged.resize(damaged.size() / 2);
    WriteData(path + "damaged.ember", damaged);
    EmberFileLayout wrongId = Effect(SolidTga(4, 4, kRed));
    // Any id other than the one the writer puts in by default.
    wrongId.fileId = 0x12345678;
    WriteEffect("wrong_id.ember", wrongId);
    EmberFileLayout empty = Effect(SolidTga(4, 4, kRed));
    empty.prototypes.clear();
    WriteEffect("empty.ember", empty);
    // data\scenes\common\particles\..\..\x resolves to this file, so the escaping names below are
    // refused for where they point, not because nothing is there.
    WriteData("data\\scenes\\x", TestSupport::WriteEmber(Effect(SolidTga(4, 4, kRed))));

    struct Case {
        const char* file;
        std::wstring start;  // the reason's first words
    };
    // An empty start matches any text, since rfind of an empty string at 0 returns 0; the missing
    // file is checked only by its ending.
    const Case cases[] = {
        {"damaged.ember", L"Invalid or corrupted .ember file "},
        {"wrong_id.ember", L"Invalid .ember file ID"},
        {"empty.ember", L"Ember file holds no emitter"},
        {"missing.ember", L""},
        {"..\\..\\x", L"File name '..\\..\\x' leaves the particles folder"},
        {"\\data\\scenes\\x", L"File name '\\data\\scenes\\x' leaves the particles folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        m_effects.clear();
        DestroyContainers();
        Ember& ember = Scene({{"effect_file", c.file}});
        // Counted after the scene loads, so only the failed effect's own models must be gone.
        const std::size_t layerModels = ModelCount();
        const std::wstring text = FirstUpdateFailure(ember);
        // Every reason ends with " file " and the path as built, for example " file
        // data\scenes\common\particles\damaged.ember".
        const std::wstring ending = L" file " + TestSupport::W(path + c.file);
        EXPECT_EQ(text.rfind(c.start, 0), 0u) << Halvorn::ToNarrow(text);
        ASSERT_GE(text.size(), ending.size());
        EXPECT_EQ(text.substr(text.size() - ending.size()), ending) << Halvorn::ToNarrow(text);
        // The same text must also be logged with the abort prefix.
        EXPECT_FALSE(Logged(L"PROGRAM ABORTING: " + text).empty());
        EXPECT_EQ(ember.GetDevice(), nullptr);
        EXPECT_EQ(ModelCount(), layerModels);
        EXPECT_EQ(BindingTextures(), 0u);
    }
}

TEST_F(EmberEffect, ALayerWithoutASpriteWindowNeverLoads) {
    WriteEffect("red.ember", Effect(SolidTga(4, 4, kRed)));
    GameTools::XMLNode<char>* root = WriteScene({SceneLayerTest::Layer("fx", {{"effect_file", "red.ember"}})});
    GameTools::XMLNode<char>* element = root->GetChild("layers")->GetChild("fx");
    ASSERT_NE(element, nullptr);
    // The layer is built by hand, with no parent, from the scene's "fx" element; the assert
    // confirms it has no window.
    SceneTools::SceneLayer layer(nullptr, "fx", element, &Keeper(), Gui().middleLayer, 1);
    ASSERT_EQ(layer.GetWindow(), nullptr);
    Ember ember(&layer, &m_variables);
    // On a windowless layer, Update neither loads nor sets the started flag.
    ember.Update(false);
    EXPECT_EQ(ember.GetDevice(), nullptr);
    EXPECT_EQ(*m_variables.GetVariable(kStarted), "");
}

TEST_F(EmberEffect, ALayerWithoutAnEffectFileIsFatal) {
    // Both an absent effect_file and an empty one are covered.
    for (const Attributes& attributes : {Attributes{}, Attributes{{"effect_file", ""}}}) {
        std::wstring text;
        try {
            // The error is thrown while Scene builds the effect, before any Update runs.
            Scene(attributes);
        } catch (const FatalError& error) {
            text = error.GetText();
        }
        // If nothing is thrown, text stays empty and this check fails.
        EXPECT_EQ(text, L"Ember effect hasnt effect file_name (fx)");
    }
}

}  // namespace
}  // namespace EmberTest
