/*
 * Exercises MiniGamesManager on scene players made by the player fixture, with a parsed level node
 * that lists two games, "lock" of type "dial" and "maze" of type "path" with is_soft_reset set.
 * The manager is built from test doubles: a factory that records every requested kind and numbers
 * each game it makes, a keeper that holds one state per game name in memory, and a listener that
 * logs start and end events as strings. Each test sets the timer singleton's frame time, toggles
 * scene windows or variables, then calls Update and checks the current game, the events, the
 * stored states or the variables the manager writes.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/gui/GUITextTool.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/minigames/MiniGameStateBase.h"
#include "questengine/minigames/MiniGameStateKeeper.h"
#include "questengine/minigames/MiniGamesFactoryBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayerCreatorBase.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/scenetools/player/PlayerFixture.h"
#include "tests/support/TestStrings.h"
#include "tests/support/XmlFiles.h"

namespace {

using QuestEngine::MiniGameBase;
using QuestEngine::MiniGamesManager;
using TestSupport::XmlElement;

// The serial tells which factory call made the object, and softResets counts SoftReset calls, so a
// test can tell a soft-reset game from a recreated one.
class CountingGame : public MiniGameBase {
public:
    CountingGame(const QuestEngine::MiniGameCreation& creation, int serial) : MiniGameBase(creation), serial(serial) {}
    void SoftReset() override { ++softResets; }
    int serial;
    int softResets = 0;
};

// Create appends each requested kind in call order and numbers games from 1, so the second game
// made in a test has serial 2.
class TestFactory : public QuestEngine::MiniGamesFactoryBase {
public:
    std::unique_ptr<MiniGameBase> Create(const std::string& kind,
                                         const QuestEngine::MiniGameCreation& creation) override {
        kinds.push_back(kind);
        return std::make_unique<CountingGame>(creation, ++created);
    }
    std::vector<std::string> kinds;
    int created = 0;
};

// Keeps the states in memory, as the level record does between two profile writes.
class TestKeeper : public QuestEngine::MiniGameStateKeeper {
public:
    QuestEngine::HintSystem* GetMiniGameHintSystem() override { return nullptr; }
    // The state for a name is made once through the game's own CreateState and then overwritten by
    // SaveState on every later store, so a restart reads the latest save.
    void StoreMiniGameState(MiniGameBase& game) override {
        auto& state = states[game.GetName()];
        if (!state) state = game.CreateState();
        game.SaveState(*state);
    }
    // With no stored state for the name nothing is loaded, so a game's first start leaves it
    // fresh.
    void RestoreMiniGameState(MiniGameBase& game) override {
        const auto found = states.find(game.GetName());
        if (found != states.end()) game.LoadState(*found->second);
    }
    std::map<std::string, std::unique_ptr<QuestEngine::MiniGameStateBase>> states;
};

class TestListener : public QuestEngine::MiniGamesListener {
public:
    void OnMiniGameStarted(MiniGameBase& game) override { events.push_back("started " + game.GetName()); }
    void OnMiniGameEnded(MiniGameBase& game) override { events.push_back("ended " + game.GetName()); }
    std::vector<std::string> events;
};

class MiniGamesManagerTest : public ScenePlayerTest::PlayerFixture {
protected:
    // The game order in mini_games (lock before maze) is what the first test relies on when both
    // scenes turn enabled at once.
    void SetUp() override {
        PlayerFixture::SetUp();
        SceneTools::ScenePlayerCreatorBase::Values values;
        values.resources = &Keeper();
        m_creator = std::make_unique<SceneTools::ScenePlayerCreatorBase>(values);
        m_texts = std::make_unique<GUITools::GUITextTool>();
        ParseLevel(XmlElement{"level",
                              {},
                              {XmlElement{"mini_games",
                                          {},
                                          {XmlElement{"lock", {{"type", "dial"}}, {}},
                                           XmlElement{"maze", {{"type", "path"}, {"is_soft_reset", "1"}}, {}}}}}});
    }

    // The manager goes first, because its destructor ends a running game while the scenes it was
    // given are still alive. Frame time returns to 0 since the timer is a singleton shared by
    // every test.
    void TearDown() override {
        m_manager.reset();
        DestroyPlayers();
        m_creator.reset();
        Halvorn::TimerManager::Instance()->frameTime = 0.0f;
        PlayerFixture::TearDown();
    }

    void ParseLevel(const XmlElement& level) {
        const std::string text = TestSupport::BuildXml(level);
        // The node is parsed under the name "levels.xml", which is the file name the fatal reports
        // quote.
        GameTools::XMLParser().Parse(text.data(), text.size(), L"levels.xml", m_level);
    }

    // A started scene whose window is enabled or not.
    SceneTools::ScenePlayer* Scene(const std::string& name, bool enabled) {
        // Each scene has one floor box, is written under a folder of its own name, and is created
        // on the GUI middle layer.
        ScenePlayerTest::SceneSetup setup{.name = name, .layers = {ScenePlayerTest::Box("floor", "0 0", "10 10")}};
        const std::string file = WriteScene(name + "\\" + name + ".xml", setup);
        SceneTools::ScenePlayer& player =
            Adopt(m_creator->CreateScene(name, file, Gui().middleLayer, nullptr, nullptr, false));
        player.Start();
        Enable(&player, enabled);
        return &player;
    }

    static void Enable(SceneTools::ScenePlayer* scene, bool enabled) {
        scene->GetRootWindow()->enabled = enabled;
        scene->GetRootWindow()->UpdateEnabled();
    }

    // Every call builds a new manager and drops the previous one; all setup pointers refer to
    // fixture members, which outlive it.
    MiniGamesManager& Manager() {
        QuestEngine::MiniGamesManagerSetup setup;
        setup.levelNode = m_level.get();
        setup.listener = &m_listener;
        setup.profile = &m_keeper;
        setup.factory = &m_factory;
        setup.texts = m_texts.get();
        setup.variables = &m_variables;
        m_manager = std::make_unique<MiniGamesManager>(setup);
        return *m_manager;
    }

    // The cast holds because TestFactory makes only CountingGame objects; with no current game it
    // yields null.
    CountingGame* Current() const { return static_cast<CountingGame*>(m_manager->GetCurrentGame()); }
    // The lookup result is dereferenced unchecked, so the variable must already exist.
    std::string Variable(const std::string& name) const { return *m_variables.GetVariable(name); }

    std::unique_ptr<SceneTools::ScenePlayerCreatorBase> m_creator;
    std::unique_ptr<GUITools::GUITextTool> m_texts;
    SceneTools::SceneVariableManager m_variables;
    std::unique_ptr<GameTools::XMLNode<char>> m_level;
    TestFactory m_factory;
    TestKeeper m_keeper;
    TestListener m_listener;
    std::unique_ptr<MiniGamesManager> m_manager;
};

TEST_F(MiniGamesManagerTest, FirstEnabledSceneStartsAndDisablingEndsAndKeepsTheState) {
    SceneTools::ScenePlayer* lockScene = Scene("lock_scene", false);
    SceneTools::ScenePlayer* mazeScene = Scene("maze_scene", false);
    MiniGamesManager& manager = Manager();
    manager.AddMiniGame("lock", lockScene, nullptr, nullptr);
    manager.AddMiniGame("maze", mazeScene, nullptr, nullptr);

    manager.Update(false, false, false);
    // No scene window is enabled, so no game starts.
    EXPECT_EQ(Current(), nullptr);

    // Maze is enabled first, yet lock still starts below, because configuration order decides and
    // not the order scenes turned on.
    Enable(mazeScene, true);
    Enable(lockScene, true);
    manager.Update(false, false, false);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->GetName(), "lock") << "the first in configuration order";
    EXPECT_EQ(m_factory.kinds, std::vector<std::string>{"dial"});
    EXPECT_EQ(m_listener.events, std::vector<std::string>{"started lock"});

    // Three Updates run at 2.5 s each; the stored 5.0 s means only two of them add play time.
    Halvorn::TimerManager::Instance()->frameTime = 2.5f;
    // Skippable is cleared so the test can see that the flag travels through the stored state.
    Current()->SetSkippable(false);
    manager.Update(false, false, false);
    manager.Update(false, true, false);
    Enable(lockScene, false);
    Enable(mazeScene, false);
    // With both scenes disabled this Update ends lock and stores its state in the keeper.
    manager.Update(false, false, false);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(m_listener.events, (std::vector<std::string>{"started lock", "ended lock"}));
    ASSERT_EQ(m_keeper.states.count("lock"), 1u);
    EXPECT_FLOAT_EQ(m_keeper.states["lock"]->playTime, 5.0f) << "two frames of play, one paused";
    EXPECT_FALSE(m_keeper.states["lock"]->skippable);

    // Zero frame time keeps the restored play time at exactly 5.0 after the Update that starts the
    // game again.
    Halvorn::TimerManager::Instance()->frameTime = 0.0f;
    Enable(lockScene, true);
    manager.Update(false, false, false);
    ASSERT_NE(Current(), nullptr);
    // Serial 2 shows the restart asks the factory for a new object instead of reusing the ended
    // one.
    EXPECT_EQ(Current()->serial, 2);
    EXPECT_FLOAT_EQ(Current()->GetPlayTime(), 5.0f) << "the next start restores the stored state";
    EXPECT_FALSE(Current()->IsSkippable());

    m_manager.reset();
    EXPECT_EQ(m_listener.events.back(), "ended lock") << "the destructor ends a running game";
}

TEST_F(MiniGamesManagerTest, CompletionVariablesFollowPlayTimeAndSkipping) {
    struct Case {
        float playTime;
        bool skipped;
        bool completed;
        bool underMinute;
    };
    // 60.0 s still counts as under a minute while 60.01 s does not, so the bound includes 60; a
    // skipped completion sets none of the variables.
    for (const Case& c :
         {Case{60.0f, false, true, true}, Case{60.01f, false, true, false}, Case{10.0f, true, false, false}}) {
        SCOPED_TRACE(std::to_string(c.playTime) + (c.skipped ? " skipped" : ""));
        // Dropping the manager and the stored states keeps play time from one case carrying into
        // the next.
        m_manager.reset();
        m_keeper.states.clear();
        for (const char* name : {"_complete_mini_game-lock", "_achievement-no_skip_on_mg",
                                 "_achievement-no_skip_on_mg-id", "_complete_mini_game_under_minute"})
            m_variables.SetVariable(name, "");
        MiniGamesManager& manager = Manager();
        manager.AddMiniGame("lock", Scene("lock_scene", true), nullptr, nullptr);
        manager.StartMiniGame("lock");
        // A single Update at the case's frame time gives the whole play time; frame time then goes
        // back to 0 so the completing Update adds nothing.
        Halvorn::TimerManager::Instance()->frameTime = c.playTime;
        manager.Update(false, false, false);
        Halvorn::TimerManager::Instance()->frameTime = 0.0f;
        // Completion is only marked on the game here; the variables are written by the next
        // Update.
        Current()->Complete(c.skipped);
        manager.Update(false, false, false);
        EXPECT_EQ(Variable("_complete_mini_game-lock"), c.completed ? "1" : "");
        EXPECT_EQ(Variable("_achievement-no_skip_on_mg"), c.completed ? "1" : "");
        EXPECT_EQ(Variable("_achievement-no_skip_on_mg-id"), c.completed ? "lock" : "");
        EXPECT_EQ(Variable("_complete_mini_game_under_minute"), c.underMinute ? "1" : "");
    }
}

TEST_F(MiniGamesManagerTest, ResetRequestSoftResetsOrRecreates) {
    MiniGamesManager& manager = Manager();
    manager.AddMiniGame("lock", Scene("lock_scene", true), nullptr, nullptr);
    manager.AddMiniGame("maze", Scene("maze_scene", true), nullptr, nullptr);

    manager.StartMiniGame("maze");
    CountingGame* maze = Current();
    // Maze has is_soft_reset, so the request keeps the same object and calls SoftReset once; the
    // manager empties the reset variable afterwards.
    m_variables.SetVariable(MiniGamesManager::kResetVariable, "1");
    manager.Update(false, false, false);
    EXPECT_EQ(Current(), maze) << "is_soft_reset keeps the object";
    EXPECT_EQ(maze->softResets, 1);
    EXPECT_EQ(Variable(MiniGamesManager::kResetVariable), "");

    // Clearing the stored states lets lock start with zero play time, so the 3.0 s check below
    // sees only this Update.
    m_keeper.states.clear();
    manager.StartMiniGame("lock");
    Halvorn::TimerManager::Instance()->frameTime = 3.0f;
    manager.Update(false, false, false);
    EXPECT_FLOAT_EQ(Current()->GetPlayTime(), 3.0f);
    const int serial = Current()->serial;
    // A value other than "1" also triggers a reset. Lock has no is_soft_reset, so the factory
    // makes a new game with the next serial and zero play time.
    m_variables.SetVariable(MiniGamesManager::kResetVariable, "yes");
    Halvorn::TimerManager::Instance()->frameTime = 0.0f;
    manager.Update(false, false, false);
    EXPECT_EQ(Current()->serial, serial + 1) << "a fresh game";
    EXPECT_FLOAT_EQ(Current()->GetPlayTime(), 0.0f);
    EXPECT_EQ(Current()->GetName(), "lock");
    EXPECT_EQ(Variable(MiniGamesManager::kResetVariable), "");
}

TEST_F(MiniGamesManagerTest, SkippedVariableIsEmptiedEveryFrame) {
    MiniGamesManager& manager = Manager();
    m_variables.SetVariable(MiniGamesManager::kSkippedVariable, "1");
    // The skipped variable is emptied even when no game was added.
    manager.Update(false, false, false);
    EXPECT_EQ(Variable(MiniGamesManager::kSkippedVariable), "");
}

TEST_F(MiniGamesManagerTest, FatalReports) {
    // "safe" is absent from the level's mini_games, StartMiniGame names a game never added, and
    // the last case uses a level with no mini_games node at all.
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>(
                  [&] { Manager().AddMiniGame("safe", Scene("safe_scene", true), nullptr, nullptr); }),
              L"Can't find mini game 'safe' config in levels.xml!");
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { Manager().StartMiniGame("lock"); }),
              L"Cannot start minigame 'lock'!");
    // The manager is dropped before ParseLevel replaces m_level, the node its setup points at.
    m_manager.reset();
    ParseLevel(XmlElement{"level", {}, {}});
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>(
                  [&] { Manager().AddMiniGame("lock", Scene("lock_scene", true), nullptr, nullptr); }),
              L"The level node does not contain mini games sub node in levels.xml!");
}

}  // namespace
