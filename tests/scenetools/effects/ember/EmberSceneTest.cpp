// The ember effect as a scene plays it: made by the scene's effects factory for a layer whose
// "effect" is "ember", drawn in the scene's frames, held still while the scene is paused, and freed
// with the scene.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/model/ModelManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/texture/Texture2D.h"
#include "engine/render/texture/TextureManager.h"
#include "particles/emitter/IEmberParticleEmitter.h"
#include "particles/math/CRandom.h"
#include "scenetools/effects/SceneEffectBase.h"
#include "scenetools/effects/SceneEffectsManager.h"
#include "scenetools/effects/ember/Ember.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/scenetools/effects/ember/EmberFixture.h"
#include "tests/scenetools/player/PlayerFixture.h"

namespace EmberTest {
namespace {

using ScenePlayerTest::Box;
using SceneTools::Ember;
using SceneTools::ScenePlayer;
using SpriteTest::kBlue;
using SpriteTest::kRed;

// Plays the ember effect through a ScenePlayer rather than building it directly, with a red 4 x 4
// effect file and the blue material prepared in SetUp.
class EmberScene : public ScenePlayerTest::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        EmberParticles::CRandom::Instance().Seed(1234);
        // The path matches EmberFixture's WriteEffect, but this fixture derives from
        // PlayerFixture, so it writes the data itself.
        WriteData("data\\scenes\\common\\particles\\red.ember", TestSupport::WriteEmber(Effect(SolidTga(4, 4, kRed))));
        const std::string material = WritePages("pictures", {SpriteTest::Page::Blue});
        Keeper().AddShader("blue", Halvorn::ShaderManager::Instance()->LoadShader(material, true,
                                                                                  Halvorn::ShaderManager::ModeManaged));
    }

    // A blue background and the ember layer "fx" in the middle of the screen.
    ScenePlayer& Room() {
        ScenePlayerTest::SceneSetup setup;
        setup.layers = {Box("back", "0 0", "320 240", {{"shader", "blue"}}),
                        Box("fx", "160 120", "40 40", {{"effect", "ember"}, {"effect_file", "red.ember"}})};
        return Make(WriteScene("room.xml", setup));
    }
    static Ember& EffectOf(const ScenePlayer& player) {
        const auto& effects = player.GetEffects().GetEffects();
        // The player's effects are keyed by effect name, and the downcast exposes the Ember's
        // time, emitter and device.
        const auto found = effects.find("ember");
        EXPECT_NE(found, effects.end());
        auto* ember = dynamic_cast<Ember*>(found->second.get());
        EXPECT_NE(ember, nullptr);
        return *ember;
    }
    static std::size_t Models() { return Halvorn::ModelManager::Instance()->models.Count(); }
};

TEST_F(EmberScene, TheSceneDrawsItsEmberLayersParticlesOverItsBackground) {
    ScenePlayer& player = Room();
    player.Start();
    Frame();
    Frame();
    Draw();
    // (160, 120) is the layer's centre, inside the 16-unit shape; (150, 120) is 10 units left,
    // beyond the half width of 8.
    EXPECT_EQ(GuiPixel(160, 120), kRed);
    EXPECT_EQ(GuiPixel(150, 120), kBlue);
    EXPECT_EQ(GuiPixel(20, 20), kBlue);
    // Starting the effect sets its started variable in the player's variables.
    EXPECT_EQ(*player.GetVariables()->GetVariable("fx_already_started"), "1");
}

TEST_F(EmberScene, APausedSceneHoldsItsParticlesWhereTheyAre) {
    ScenePlayer& player = Room();
    player.Start();
    Frame();
    Frame();
    Ember& ember = EffectOf(player);
    ASSERT_NE(ember.GetEmitter(), nullptr);
    const float time = ember.GetTime();
    const std::int32_t particles = ember.GetEmitter()->GetNumParticles();
    EXPECT_GT(particles, 0);
    // Setting playState directly pauses the scene. The following Frame must leave the time and the
    // particle count unchanged while the particles are still drawn.
    player.playState = ScenePlayer::kPaused;
    Frame();
    Draw();
    EXPECT_EQ(ember.GetTime(), time);
    EXPECT_EQ(ember.GetEmitter()->GetNumParticles(), particles);
    EXPECT_EQ(GuiPixel(160, 120), kRed);
}

TEST_F(EmberScene, DestroyingTheSceneFreesTheEffect) {
    // Taken before the scene exists, so after destruction the count must return to this baseline.
    const std::size_t models = Models();
    ScenePlayer& player = Room();
    player.Start();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_NE(EffectOf(player).GetDevice(), nullptr);
    DestroyPlayers();
    EXPECT_EQ(Models(), models);
    // Unlike BindingTextures, this check also rejects binding textures that are still registered
    // but no longer in use.
    for (const auto& [name, texture] : Halvorn::ShaderManager::Instance()->textureManager->textures)
        EXPECT_NE(name.rfind("dummy_particle_texture_name_", 0), 0u) << name;
}

}  // namespace
}  // namespace EmberTest
