// The layers' effects: made by name from the factory's table when the scene loads, entered under
// their names (or "sparkles"), updated every frame the scene steps, and deleted with the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "scenetools/effects/SceneEffectBase.h"
#include "scenetools/effects/SceneEffectsFactoryBase.h"
#include "scenetools/effects/SceneEffectsManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "tests/scenetools/player/PlayerFixture.h"

namespace ScenePlayerTest {
namespace {

using SceneTools::SceneEffectArguments;
using SceneTools::SceneEffectBase;
using SceneTools::SceneEffectEntry;
using SceneTools::SceneEffectsFactoryBase;
using SceneTools::SceneEffectsManager;
using SceneTools::ScenePlayer;

// What the effects of a test did, in order: "made <layer>", "update <layer> <paused>", "deleted <layer>".
std::vector<std::string> g_log;

// Logs its construction, each update and its destruction into g_log under the layer path it was
// made for.
class LoggingEffect : public SceneEffectBase {
public:
    explicit LoggingEffect(std::string layer) : m_layer(std::move(layer)) { g_log.push_back("made " + m_layer); }
    ~LoggingEffect() override { g_log.push_back("deleted " + m_layer); }
    void Update(bool paused) override { g_log.push_back("update " + m_layer + (paused ? " paused" : "")); }

private:
    std::string m_layer;
};

std::unique_ptr<SceneEffectBase> MakeLogging(const SceneEffectArguments& arguments) {
    // The effect is named by the full path of the layer that asked for it.
    return std::make_unique<LoggingEffect>(arguments.layer.GetFullPath());
}

// Returns no effect, so a layer naming "dull" gets nothing and nothing is logged.
std::unique_ptr<SceneEffectBase> MakeNothing(const SceneEffectArguments&) { return nullptr; }

// Names are matched exactly, so a layer naming "Glow" matches no entry.
const SceneEffectEntry kTestEffects[] = {{"glow", &MakeLogging}, {"dull", &MakeNothing}, {"shine", &MakeLogging}};

class TestFactory : public SceneEffectsFactoryBase {
public:
    // The factory is given the test table instead of the default entries.
    TestFactory(GameTools::DataKeeper* resources, SceneTools::SceneVariableManager* variables)
        : SceneEffectsFactoryBase(resources, variables, kTestEffects) {}
};

class Effects : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        g_log.clear();
    }
    // Clearing after the base TearDown drops the "deleted" lines logged while the players are
    // destroyed there.
    void TearDown() override {
        PlayerFixture::TearDown();
        g_log.clear();
    }

    std::vector<std::string> Names(const ScenePlayer& player) {
        std::vector<std::string> names;
        // Names come out in the manager's iteration order, which the tests expect to be sorted by
        // name.
        for (const auto& [name, effect] : player.GetEffects().GetEffects()) names.push_back(name);
        return names;
    }
};

TEST_F(Effects, LayersGetTheEffectTheirAttributeNamesExactlyAndTakenNamesEnterNothing) {
    TestFactory factory(&Keeper(), nullptr);
    ScenePlayer& player =
        Make(WriteScene("room.xml",
                        {.layers = {Layer("plain"), Layer("first", {{"effect", "glow"}}),
                                    Layer("second", {{"effect", "glow"}}), Layer("upper", {{"effect", "Glow"}}),
                                    Layer("none", {{"effect", "dull"}}), Layer("bright", {{"effect", "shine"}})}}),
             &factory);
    // Both "glow" layers get an effect made, but the name is already taken, so the second is
    // deleted at once. "Glow" and "dull" produce nothing.
    EXPECT_EQ(g_log, (std::vector<std::string>{"made first", "made second", "deleted second", "made bright"}))
        << "the second \"glow\" is deleted at once";
    EXPECT_EQ(Names(player), (std::vector<std::string>{"glow", "shine"}));
    EXPECT_EQ(player.GetEffectsFactory(), &factory);

    g_log.clear();
    player.Start();
    Frame(player);
    EXPECT_EQ(g_log, (std::vector<std::string>{"update first", "update bright"})) << "in name order";
    g_log.clear();
    // While paused the scene takes no step, and no effect is updated.
    player.playState = ScenePlayer::kPaused;
    Frame(player);
    EXPECT_TRUE(g_log.empty()) << "no step, no effects";

    DestroyPlayers();
    // The log is sorted because the tests do not rely on the order of deletion.
    std::sort(g_log.begin(), g_log.end());
    EXPECT_EQ(g_log, (std::vector<std::string>{"deleted bright", "deleted first"}));
}

TEST_F(Effects, ANonEmptySparklesAttributeNamesTheEffect) {
    TestFactory factory(&Keeper(), nullptr);
    ScenePlayer& player =
        Make(WriteScene("room.xml", {.layers = {Layer("a", {{"effect", "glow"}, {"sparkles", "1"}}),
                                                Layer("b", {{"effect", "shine"}, {"sparkles", ""}})}}),
             &factory);
    EXPECT_EQ(Names(player), (std::vector<std::string>{"shine", "sparkles"}));
}

TEST_F(Effects, TheManagerPassesThePausedFlagAndKeepsTheFirstOfAName) {
    SceneEffectsManager manager;
    EXPECT_TRUE(manager.AddEffect(std::make_unique<LoggingEffect>("b"), "b"));
    EXPECT_TRUE(manager.AddEffect(std::make_unique<LoggingEffect>("a"), "a"));
    // A taken name is refused, and the refused effect is deleted inside AddEffect, as the log
    // shows. A null effect is refused too.
    EXPECT_FALSE(manager.AddEffect(std::make_unique<LoggingEffect>("a2"), "a"));
    EXPECT_FALSE(manager.AddEffect(nullptr, "c"));
    // The paused flag is passed on, and updates run in name order: a before b.
    manager.Update(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"made b", "made a", "made a2", "deleted a2", "update a paused",
                                               "update b paused"}));
}

TEST_F(Effects, TheDefaultFactoryKnowsTheSceneEffectsByName) {
    std::vector<std::string> names;
    for (const SceneEffectEntry& entry : SceneEffectsFactoryBase::GetDefaultEntries()) names.push_back(entry.name);
    // The default table lists these seven names, in this order.
    EXPECT_EQ(names, (std::vector<std::string>{"eye", "orpheuseye", "night", "hole", "static_eye", "blur", "ember"}));
    // A player without a factory makes its own on its resources and variables.
    ScenePlayer& player = Make(WriteScene("room.xml", {.layers = {Layer("a", {{"effect", "unknown"}})}}));
    ASSERT_NE(player.GetEffectsFactory(), nullptr);
    EXPECT_EQ(player.GetEffectsFactory()->GetResources(), &Keeper());
    EXPECT_EQ(player.GetEffectsFactory()->GetVariables(), player.GetVariables());
    EXPECT_TRUE(player.GetEffects().GetEffects().empty());
}

}  // namespace
}  // namespace ScenePlayerTest
