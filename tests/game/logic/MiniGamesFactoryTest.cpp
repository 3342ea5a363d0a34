// The game's mini-game factory and the script-stub mini game it makes: the kinds by exact name, the
// completion the scripts signal through a variable, the skip, and the play time.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/logic/MiniGamesFactory.h"
#include "game/logic/ScriptStubMiniGame.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "tests/game/logic/GameScriptFixture.h"
#include "tests/support/TestStrings.h"
#include "tests/support/XmlFiles.h"

namespace GameLogicTest {
namespace {

using QuestEngine::MiniGameBase;
using TheGame::ScriptStubMiniGame::Gameplay;

// The variable the stub watches: the value of its "complete_mini_game_variable" attribute.
constexpr const char* kDone = "_lock_solved";

class StubGames : public GameScriptFixture {
protected:
    // The game was created with the fixture's variables and a GUI window, so it is destroyed
    // before the base fixture tears down.
    void TearDown() override {
        m_game.reset();
        GameScriptFixture::TearDown();
    }

    // The scene "hall", whose script records the completion event of the game "lock".
    SceneTools::ScenePlayer* Listener() {
        // The hall's global "ON_MINI_GAME_COMPLETE_lock" records the completion event of the game
        // "lock".
        return &MakeScene("hall",
                          {.name = "hall", .layers = {Box("floor", "0 0", "10 10")}, .scripts = {Script("hall.lua")}},
                          {{"hall.lua", "function ON_MINI_GAME_COMPLETE_lock() record('lock complete') end\n"}});
    }

    // The level node: "mini_games" with the one entry "lock" of that kind and attributes.
    GameTools::XMLNode<char>& Level(const std::string& kind, ScenePlayerTest::Attributes attributes) {
        // The kind goes in as the entry's "type" attribute. Parsing into m_level replaces the
        // previous tree.
        attributes.emplace_back("type", kind);
        const std::string text = TestSupport::BuildXml(
            XmlElement{"level", {}, {XmlElement{"mini_games", {}, {XmlElement{"lock", std::move(attributes), {}}}}}});
        GameTools::XMLParser().Parse(text.data(), text.size(), L"levels.xml", m_level);
        return *m_level;
    }

    QuestEngine::MiniGameCreation Creation(ScenePlayerTest::Attributes attributes,
                                           std::vector<SceneTools::ScenePlayer*> listeners = {}) {
        QuestEngine::MiniGameCreation creation;
        creation.variables = &m_variables;
        creation.listeners = std::move(listeners);
        // The node is the "lock" entry of the freshly parsed level.
        creation.node = Level("script_stub", std::move(attributes)).GetChild("mini_games")->GetChild("lock");
        creation.sceneWindow = Gui().middleLayer;
        return creation;
    }

    // The stub of the entry "lock" with those attributes, made by the factory.
    Gameplay& Stub(ScenePlayerTest::Attributes attributes = {{"complete_mini_game_variable", kDone}},
                   std::vector<SceneTools::ScenePlayer*> listeners = {}) {
        // The cast checks that the factory's game is the stub type.
        m_game = m_factory.Create("script_stub", Creation(std::move(attributes), std::move(listeners)));
        auto* stub = dynamic_cast<Gameplay*>(m_game.get());
        EXPECT_NE(stub, nullptr);
        return *stub;
    }

    // One frame of `seconds` on the clock, then the game's update.
    void Play(bool paused = false, double seconds = ScenePlayerTest::kFrame) {
        Tick(seconds);
        m_game->Update(paused);
    }

    const std::string& Done() const { return *m_variables.GetVariable(kDone); }

    TheGame::MiniGamesFactory m_factory;
    std::unique_ptr<GameTools::XMLNode<char>> m_level;
    std::unique_ptr<MiniGameBase> m_game;
};

TEST_F(StubGames, OnlyTheExactKindNameMakesAStub) {
    // Messages are cleared first, so the count covers this one creation alone.
    Halvorn::MessageManager::Instance()->ClearMessages();
    Stub();
    std::vector<std::wstring> messages;
    for (const Halvorn::LogMessage* message : Halvorn::MessageManager::Instance()->GetMessages())
        if (message->kind == Halvorn::MessageManager::KindMessage) messages.push_back(message->text);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), L"SCRIPT STUB TEST"), 1);
    m_game.reset();

    // Kind names are compared exactly: other case, a trailing space, an empty name and a prefix
    // each raise a fatal report naming the kind.
    for (const std::string kind : {"Script_stub", "script_stub ", "", "script"}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { m_factory.Create(kind, Creation({})); }),
                  L"Unknown mini game type '" + TestSupport::W(kind) + L"'!");
    }
}

TEST_F(StubGames, AnyValueInTheVariableCompletesTheGameOnce) {
    Gameplay& game = Stub({{"complete_mini_game_variable", kDone}}, {Listener()});
    // Three frames with the variable unset leave the game incomplete but skippable.
    for (int i = 0; i < 3; ++i) Play();
    EXPECT_FALSE(game.IsComplete());
    EXPECT_TRUE(game.IsSkippable());

    // Any value completes, even "0"; the stub then writes "1" over it and stops being skippable.
    m_variables.SetVariable(kDone, "0");
    Play();
    EXPECT_TRUE(game.IsComplete());
    EXPECT_FALSE(game.IsSkipped());
    EXPECT_FALSE(game.IsSkippable());
    EXPECT_EQ(Done(), "1");
    EXPECT_EQ(TakeRecords(), std::vector<std::string>{"lock complete"});

    // Completion is reported only once, and later frames do not change a completed game into a
    // skipped one.
    for (int i = 0; i < 3; ++i) Play();
    EXPECT_TRUE(TakeRecords().empty()) << "the event comes once";
    EXPECT_FALSE(game.IsSkipped());
}

TEST_F(StubGames, ASkipCompletesTheGameAndWritesOneIntoItsVariable) {
    Gameplay& game = Stub({{"complete_mini_game_variable", kDone}}, {Listener()});
    Play();
    // Completes through the base interface, as a skip.
    static_cast<MiniGameBase&>(game).Complete(true);
    EXPECT_TRUE(game.IsComplete());
    EXPECT_TRUE(game.IsSkipped());
    EXPECT_FALSE(game.IsSkippable());
    EXPECT_EQ(Done(), "1") << "scripts waiting for the variable go on";
    EXPECT_EQ(TakeRecords(), std::vector<std::string>{"lock complete"});

    // The "1" that the skip wrote is seen on the next update but does not make the skip a normal
    // completion.
    Play();
    EXPECT_TRUE(game.IsSkipped()) << "the variable written by the skip completes nothing more";
    EXPECT_TRUE(TakeRecords().empty());
}

TEST_F(StubGames, PlayTimeGrowsOnlyWhileNotPaused) {
    Gameplay& game = Stub();
    // Unpaused frames add up: 0.02 + 0.05 = 0.07 s.
    Play(false, 0.02);
    Play(false, 0.05);
    EXPECT_NEAR(game.GetPlayTime(), 0.07f, 1e-5f);
    // The 0.13 s of paused frames adds nothing; the next 0.03 s brings the total to 0.1 s.
    Play(true, 0.1);
    Play(true, 0.03);
    EXPECT_NEAR(game.GetPlayTime(), 0.07f, 1e-5f);
    Play(false, 0.03);
    EXPECT_NEAR(game.GetPlayTime(), 0.1f, 1e-5f);
}

TEST_F(StubGames, WithoutTheAttributeOnlyASkipCompletesTheGame) {
    // Without the attribute the variable name is empty, so setting "_lock_solved" completes
    // nothing.
    Gameplay& game = Stub({});
    EXPECT_EQ(game.GetCompletionVariableName(), "");
    m_variables.SetVariable("_lock_solved", "1");
    for (int i = 0; i < 5; ++i) Play();
    EXPECT_FALSE(game.IsComplete());
    game.Complete(true);
    EXPECT_TRUE(game.IsSkipped());
    EXPECT_EQ(*m_variables.GetVariable(""), "1");
}

// The framework starts the stub when its scene is shown and records a solved game.
TEST_F(StubGames, TheManagerPlaysAStubFromTheLevelsEntry) {
    SceneTools::ScenePlayer* hall = Listener();
    QuestEngine::MiniGamesManagerSetup setup;
    setup.levelNode = &Level("script_stub", {{"complete_mini_game_variable", kDone}});
    setup.factory = &m_factory;
    setup.variables = &m_variables;
    setup.listeners = {hall};
    // The manager gets the level node, the factory, the variables and the hall as a listener.
    QuestEngine::MiniGamesManager manager(setup);
    manager.AddMiniGame("lock", hall, nullptr, nullptr);
    Tick(0.02);
    // The first update starts the "lock" entry, which the factory made as a stub.
    manager.Update(false, false, false);
    ASSERT_NE(dynamic_cast<Gameplay*>(manager.GetCurrentGame()), nullptr);

    // After 0.04 s of play the manager marks the game solved, sets the under-a-minute flag and the
    // hall hears the event.
    m_variables.SetVariable(kDone, "yes");
    Tick(0.02);
    manager.Update(false, false, false);
    EXPECT_EQ(*m_variables.GetVariable("_complete_mini_game-lock"), "1");
    EXPECT_EQ(*m_variables.GetVariable("_complete_mini_game_under_minute"), "1");
    EXPECT_EQ(TakeRecords(), std::vector<std::string>{"lock complete"});
}

}  // namespace
}  // namespace GameLogicTest
