// Ember effects on layers of the layer tests' screen (320 x 240, one GUI unit a pixel, y up): effect
// files written by the project's writer below the particle folder, one-colour TGA shapes, and frames
// that run the effects between the GUI's update and the drawing. The library's random generator
// starts from a fixed seed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scenetools/variables/SceneVariableManager.h"
#include "tests/scenetools/layers/LayerFixture.h"
#include "tests/support/EmberWriter.h"

namespace SceneTools {
class Ember;
class SceneLayerContainer;
}  // namespace SceneTools

namespace EmberTest {

using SceneLayerTest::Attributes;

// A w x h 32-bit TGA of one colour (0xRRGGBB, opaque), stored top down.
std::string SolidTga(int width, int height, std::uint32_t rgb);
// A w x h 32-bit TGA stored top down whose top half is `top` and bottom half `bottom`.
std::string SplitTga(int width, int height, std::uint32_t top, std::uint32_t bottom);

// One prototype "fx" whose one layer shows the shape (one frame of `frame`, `half` units from the
// centre to each side), white, opaque, still and long-lived, born at `rate` a second.
TestSupport::EmberFileLayout Effect(const std::string& frame, float half = 8.0f, float rate = 100.0f);
// The same effect as one burst of `count` particles that live `life` seconds.
TestSupport::EmberFileLayout BurstEffect(const std::string& frame, std::int32_t count, float life);

class EmberFixture : public SceneLayerTest::LayerFixture {
protected:
    EmberFixture();
    ~EmberFixture() override;

    void SetUp() override;
    void TearDown() override;

    // Writes the file as "data\scenes\common\particles\<name>".
    void WriteEffect(const std::string& name, const TestSupport::EmberFileLayout& layout);
    // A scene of a blue 320 x 240 background "back" and the 40 x 40 layer "fx" at `position` with
    // the ember attributes (effect "ember" added); the effect is made on "fx".
    SceneTools::Ember& Scene(const Attributes& attributes, const std::string& position = "160 120");
    SceneTools::Ember& Make(SceneTools::SceneLayerContainer& container, const std::string& path);

    // One frame of `seconds`: timers, cameras, the GUI's input pass, the effects, the GUI's visuals,
    // the materials, drawing.
    void EffectFrame(double seconds = 0.02);
    // Every effect's Update with the frame step set to exactly `seconds`, without a timer update.
    void StepEffects(float seconds);

    std::size_t ModelCount() const;
    // Registered textures whose names the binding makes.
    std::size_t BindingTextures() const;

    SceneTools::SceneVariableManager m_variables;
    SceneTools::SceneLayerContainer* m_container = nullptr;
    std::vector<std::unique_ptr<SceneTools::Ember>> m_effects;

private:
    bool m_background = false;
};

}  // namespace EmberTest
