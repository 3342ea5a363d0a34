// The effects of the game's scenes: which effect a layer's attributes give, and sparkles, whose
// particles show only while their layer can be clicked and the difficulty keeps them on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log/MessageManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/shader/ShaderManager.h"
#include "game/app/DifficultySettings.h"
#include "game/logic/EffectsFactory.h"
#include "game/logic/Sparkles.h"
#include "particles/math/CRandom.h"
#include "scenetools/effects/SceneEffectBase.h"
#include "scenetools/effects/SceneEffectsManager.h"
#include "scenetools/effects/ember/Ember.h"
#include "scenetools/effects/screen/Eye.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "tests/scenetools/effects/ember/EmberFixture.h"
#include "tests/scenetools/player/PlayerFixture.h"
#include "tests/support/EmberWriter.h"
#include "tests/support/TestStrings.h"

namespace GameLogicTest {
namespace {

using ScenePlayerTest::Attributes;
using ScenePlayerTest::Box;
using ScenePlayerTest::Layer;
using SceneTools::ScenePlayer;
using SpriteTest::kBlue;
using SpriteTest::kRed;
using TheGame::Sparkles;

// Builds scenes whose effects come from TheGame::EffectsFactory, which shares this fixture's
// variable manager and difficulty settings. Seeding the random generator makes particle output
// repeat between runs.
class GameEffects : public ScenePlayerTest::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        EmberParticles::CRandom::Instance().Seed(1234);
        // effect_file 'red.ember' in the layers resolves to this file, an effect built on a 4 x 4
        // solid red image.
        WriteData("data\\scenes\\common\\particles\\red.ember",
                  TestSupport::WriteEmber(EmberTest::Effect(EmberTest::SolidTga(4, 4, kRed))));
        const std::string material = WritePages("pictures", {SpriteTest::Page::Blue});
        Keeper().AddShader("blue", Halvorn::ShaderManager::Instance()->LoadShader(material, true,
                                                                                  Halvorn::ShaderManager::ModeManaged));
        m_factory = std::make_unique<TheGame::EffectsFactory>(&Keeper(), &m_variables, nullptr, &m_difficulty);
        // Clearing the log means each test sees only the errors it caused.
        Halvorn::MessageManager::Instance()->ClearMessages();
    }
    void TearDown() override {
        // Players are destroyed before the factory that made their effects.
        DestroyPlayers();
        m_factory.reset();
        PlayerFixture::TearDown();
    }

    // The scene's effects by the names the player entered them under.
    static const SceneTools::SceneEffectsManager::Effects& EffectsOf(const ScenePlayer& player) {
        return player.GetEffects().GetEffects();
    }

    ScenePlayer& Room(const std::vector<TestSupport::XmlElement>& layers) {
        ScenePlayerTest::SceneSetup setup;
        setup.layers = layers;
        return Make(WriteScene("room.xml", setup), m_factory.get(), &m_variables);
    }

    TheGame::DifficultySettings m_difficulty;
    SceneTools::SceneVariableManager m_variables;
    std::unique_ptr<TheGame::EffectsFactory> m_factory;
};

TEST_F(GameEffects, TheLayersAttributesChooseTheEffect) {
    struct Case {
        const char* name;
        Attributes attributes;
        const char* entered;  // the name the scene enters the effect under; null for none
        std::function<bool(const SceneTools::SceneEffectBase&)> kind;
    };
    // The cast's pointer converts to bool: non-null means sparkles.
    const auto isSparkles = [](const SceneTools::SceneEffectBase& e) { return dynamic_cast<const Sparkles*>(&e); };
    const Case cases[] = {
        // Without "image" an eye would be fatal: the "effect" is never looked at.
        {"sparkles before effect",
         {{"sparkles", "1"}, {"effect", "eye"}, {"effect_file", "red.ember"}},
         "sparkles",
         isSparkles},
        {"sparkles of any value", {{"sparkles", "no"}, {"effect_file", "red.ember"}}, "sparkles", isSparkles},
        {"a known effect",
         {{"effect", "eye"}, {"image", "blue"}},
         "eye",
         [](const SceneTools::SceneEffectBase& e) { return dynamic_cast<const SceneTools::Eye*>(&e) != nullptr; }},
        {"the scene's ember",
         {{"effect", "ember"}, {"effect_file", "red.ember"}},
         "ember",
         [](const SceneTools::SceneEffectBase& e) {
             // The second cast excludes sparkles, so this case passes only for a plain ember.
             return dynamic_cast<const SceneTools::Ember*>(&e) != nullptr && !dynamic_cast<const Sparkles*>(&e);
         }},
        {"no attribute", {}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh scene, so earlier effects cannot show up.
        DestroyPlayers();
        ScenePlayer& player = Room({Box("fx", "160 120", "40 40", c.attributes)});
        const auto& effects = EffectsOf(player);
        if (!c.entered) {
            EXPECT_TRUE(effects.empty());
        } else {
            ASSERT_EQ(effects.size(), 1u);
            EXPECT_EQ(effects.begin()->first, c.entered);
            EXPECT_TRUE(c.kind(*effects.begin()->second));
        }
        // The log is cleared only in SetUp, so an error from any earlier case also fails every
        // later one.
        EXPECT_EQ(LogErrors(), std::vector<std::wstring>{});
    }
}

TEST_F(GameEffects, AnUnknownEffectIsOneErrorNamingTheLayersPath) {
    // 'Eye' differs from the known 'eye' only in case; the nested jar makes the path include
    // shelf. The plain layer has no effect attribute and adds no error.
    ScenePlayer& player =
        Room({Layer("shelf", {}, {Box("jar", "10 10", "20 20", {{"effect", "Eye"}})}), Box("plain", "0 0", "5 5")});
    EXPECT_TRUE(EffectsOf(player).empty());
    // The jar is shelf's first child; its full path is the one the error names.
    const std::string path = player.GetLayer("shelf")->GetChildren().front()->GetFullPath();
    ASSERT_NE(path.find("shelf"), std::string::npos) << path;
    // As the log's error report frames the text.
    EXPECT_EQ(LogErrors(),
              std::vector<std::wstring>{L"\nLayer '" + TestSupport::W(path) + L"' defines unknown effect!!"});
}

// A blue background and the sparkles layer "fx" in the middle of the screen, clicked through the
// selection layer "handle" when `withSelection`.
class SparklesOnScreen : public GameEffects {
protected:
    ScenePlayer& Scene(bool withSelection = false) {
        Attributes fx{{"sparkles", "1"}, {"effect_file", "red.ember"}};
        // Only with a selection does fx name handle as its external selection.
        if (withSelection) fx.emplace_back("external_selection", "handle");
        ScenePlayer& player = Room({Box("back", "0 0", "320 240", {{"shader", "blue"}}),
                                    Box("fx", "160 120", "40 40", fx), Box("handle", "0 0", "10 10")});
        player.Start();
        return player;
    }
    static Sparkles& Of(const ScenePlayer& player) {
        // at throws std::out_of_range if the scene entered no sparkles.
        return dynamic_cast<Sparkles&>(*EffectsOf(player).at("sparkles"));
    }
    // Draws one frame and requires the centre pixel to be red exactly while the ember's emitter
    // exists. (150, 120) lies left of the fx box, which spans x 160-200, so it must stay
    // background blue either way.
    bool Shows(ScenePlayer& player) {
        Frame(player);
        Draw();
        const bool loaded = Of(player).GetEmber()->GetEmitter() != nullptr;
        EXPECT_EQ(GuiPixel(160, 120) == kRed, loaded) << "particles are drawn exactly while loaded";
        EXPECT_EQ(GuiPixel(150, 120), kBlue);
        return loaded;
    }
    static void SetEnabled(Halvorn::GUIWindow& window, bool enabled) {
        // UpdateEnabled carries the flag down the window tree, which is how disabling the root
        // reaches fx.
        window.enabled = enabled;
        window.UpdateEnabled();
    }
};

TEST_F(SparklesOnScreen, ShowOnlyWhileTheLayerIsEnabledAndTheSettingIsOn) {
    struct Case {
        const char* name;
        bool withSelection;
        std::function<void(ScenePlayer&, bool)> allow;
    };
    const Case cases[] = {
        {"the setting", false, [this](ScenePlayer&, bool on) { m_difficulty.hiddenObjectSparkles = on; }},
        {"the layer", false, [](ScenePlayer& p, bool on) { SetEnabled(*p.GetLayer("fx")->GetWindow(), on); }},
        {"the layer's parent", false, [](ScenePlayer& p, bool on) { SetEnabled(*p.GetRootWindow(), on); }},
        // The selection layer stands in for the sparkles' own layer, which stays enabled.
        {"the selection layer", true,
         [](ScenePlayer& p, bool on) { SetEnabled(*p.GetLayer("handle")->GetWindow(), on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DestroyPlayers();
        ScenePlayer& player = Scene(c.withSelection);
        // Disallowed for two frames: nothing drawn and no device ever made. Then two allowed
        // frames draw, disallowing again unloads in the next frame, and allowing once more loads
        // it back.
        c.allow(player, false);
        EXPECT_FALSE(Shows(player));
        EXPECT_FALSE(Shows(player));
        EXPECT_EQ(Of(player).GetEmber()->GetDevice(), nullptr) << "never loaded";

        c.allow(player, true);
        EXPECT_TRUE(Shows(player));
        EXPECT_TRUE(Shows(player));
        c.allow(player, false);
        EXPECT_FALSE(Shows(player)) << "unloaded in the next frame";
        EXPECT_EQ(Of(player).GetEmber()->GetDevice(), nullptr);
        c.allow(player, true);
        EXPECT_TRUE(Shows(player));
    }
}

}  // namespace
}  // namespace GameLogicTest
