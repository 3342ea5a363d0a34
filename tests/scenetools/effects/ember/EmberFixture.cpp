/*
 * Builds the ember test data and drives effects on a loaded scene. Free helpers turn colours into
 * 32-bit TGA shapes and shapes into effect layouts, and WriteEffect stores a layout below the
 * particle folder. Scene loads a blue background with an effect layer, and Make keeps every Ember
 * it creates in m_effects until TearDown. EffectFrame runs a whole engine frame with the effects
 * updated between the GUI's Update and UpdateVisuals, while StepEffects runs only the effects with
 * a fixed frame time. SetUp reseeds the random generator so that particle placement repeats across
 * tests.
 */
#include "tests/scenetools/effects/ember/EmberFixture.h"

#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/texture/Texture2D.h"
#include "engine/render/texture/TextureManager.h"
#include "particles/math/CRandom.h"
#include "scenetools/effects/ember/Ember.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/support/ImageWriter.h"

namespace EmberTest {

namespace {

// Packs 0xRRGGBB as the bytes B, G, R, A with alpha 0xFF. For example, 0xFF0000 becomes 00 00 FF
// FF.
std::string Bgra(std::uint32_t rgb) {
    const char pixel[4] = {static_cast<char>(rgb & 0xFF), static_cast<char>((rgb >> 8) & 0xFF),
                           static_cast<char>((rgb >> 16) & 0xFF), static_cast<char>(0xFF)};
    return std::string(pixel, 4);
}

}  // namespace

std::string SplitTga(int width, int height, std::uint32_t top, std::uint32_t bottom) {
    TestSupport::TgaLayout tga;
    tga.width = width;
    tga.height = height;
    tga.depth = 32;
    // TGA descriptor bit 0x20 puts the origin at the top left, so the first row written is the
    // image's top.
    tga.descriptor = 0x20;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) tga.pixels += Bgra(y < height / 2 ? top : bottom);
    return TestSupport::WriteTga(tga);
}

std::string SolidTga(int width, int height, std::uint32_t rgb) { return SplitTga(width, height, rgb, rgb); }

TestSupport::EmberFileLayout Effect(const std::string& frame, float half, float rate) {
    TestSupport::EmberFileLayout layout;
    TestSupport::EmberShapeLayout shape;
    shape.frames.push_back({frame, half, half});
    layout.shapes.push_back(shape);
    TestSupport::EmberLayerLayout layer;
    layer.hasShape = true;
    // The layer names shape 1, the one shape pushed above; a second shape needs its own id, as the
    // child test gives 2.
    layer.shapeId = 1;
    layer.gradient.keys.push_back({0.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    // A flat Life of 100000 keeps particles alive far longer than any test runs, so emitted
    // particles only accumulate.
    layer.curves["Life"] = TestSupport::FlatCurve(100000);
    layer.curves["Number"] = TestSupport::FlatCurve(rate);
    TestSupport::EmberPrototypeLayout prototype;
    prototype.name = "fx";
    prototype.layers.push_back(layer);
    layout.prototypes.push_back(prototype);
    return layout;
}

TestSupport::EmberFileLayout BurstEffect(const std::string& frame, std::int32_t count, float life) {
    // A rate of 0 leaves the burst of `count` as the only particles, and Life is replaced so they
    // die after `life`.
    TestSupport::EmberFileLayout layout = Effect(frame, 8.0f, 0.0f);
    TestSupport::EmberLayerLayout& layer = layout.prototypes[0].layers[0];
    layer.flags = 1;
    layer.burstCount = count;
    layer.curves["Life"] = TestSupport::FlatCurve(life);
    return layout;
}

EmberFixture::EmberFixture() = default;
EmberFixture::~EmberFixture() = default;

void EmberFixture::SetUp() {
    LayerFixture::SetUp();
    // Seeding after the base SetUp gives each test the same random sequence from its first
    // particle on.
    EmberParticles::CRandom::Instance().Seed(1234);
}

void EmberFixture::TearDown() {
    // The effects hold pointers to layers that the base fixture owns, so they are destroyed first.
    m_effects.clear();
    LayerFixture::TearDown();
}

void EmberFixture::WriteEffect(const std::string& name, const TestSupport::EmberFileLayout& layout) {
    WriteData("data\\scenes\\common\\particles\\" + name, TestSupport::WriteEmber(layout));
}

SceneTools::Ember& EmberFixture::Scene(const Attributes& attributes, const std::string& position) {
    // The "back" box names the shader "blue", so the material is registered under that name before
    // the scene loads.
    const std::string material = WritePages("pictures", {SpriteTest::Page::Blue});
    Keeper().AddShader(
        "blue", Halvorn::ShaderManager::Instance()->LoadShader(material, true, Halvorn::ShaderManager::ModeManaged));
    Attributes fx{{"effect", "ember"}};
    // The caller's attributes follow "effect"="ember" in order.
    fx.insert(fx.end(), attributes.begin(), attributes.end());
    m_container = &Load({SceneLayerTest::Box("back", "0 0", "320 240", {{"shader", "blue"}}),
                         SceneLayerTest::Box("fx", position, "40 40", fx)});
    return Make(*m_container, "fx");
}

SceneTools::Ember& EmberFixture::Make(SceneTools::SceneLayerContainer& container, const std::string& path) {
    // The effect gets the found layer and the fixture's variables, where it records its started
    // flag. The Ember lives on the heap, so the returned reference stays valid while m_effects
    // grows.
    m_effects.push_back(std::make_unique<SceneTools::Ember>(&Find(container, path), &m_variables));
    return *m_effects.back();
}

void EmberFixture::EffectFrame(double seconds) {
    Tick(seconds);
    Halvorn::CameraManager::Instance()->Update();
    Gui().Update();
    // Effects run after the GUI's Update and before UpdateVisuals, so a visibility, alpha or
    // position change made before the frame reaches the effect in that same frame, and the Draw at
    // the end shows its particles.
    for (auto& effect : m_effects) effect->Update(false);
    Gui().UpdateVisuals();
    Halvorn::ShaderManager::Instance()->Update();
    Draw();
}

void EmberFixture::StepEffects(float seconds) {
    // Setting frameTime directly skips the timer, so each Update advances by exactly `seconds`;
    // this lets tests compare one 0.05 step with 0.02 + 0.02 + 0.01.
    Halvorn::TimerManager::Instance()->frameTime = seconds;
    for (auto& effect : m_effects) effect->Update(false);
}

std::size_t EmberFixture::ModelCount() const { return Halvorn::ModelManager::Instance()->models.Count(); }

std::size_t EmberFixture::BindingTextures() const {
    std::size_t count = 0;
    for (const auto& [name, texture] : Halvorn::ShaderManager::Instance()->textureManager->textures)
        if (name.rfind("dummy_particle_texture_name_", 0) == 0 && texture->useCount > 0) ++count;
    return count;
}

}  // namespace EmberTest
