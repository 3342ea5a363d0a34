/*
 * Tests MiniGameBase through a derived class that adds nothing, and the save file of
 * MiniGameStateBase. The MiniGames fixture builds each game from a parsed "mini_games" element,
 * giving it a text tool, the variable manager, optional listener scenes made and started through a
 * scene player creator, and an optional hint system. Listener scripts report through
 * ScriptRecorder, whose texts the tests compare. MiniGameStates reads and writes the bytes of the
 * game's base_info.mgs in a temporary level record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log/MessageManager.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/gui/GUITextTool.h"
#include "gametools/script/LuaScript.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGameStateBase.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayerCreatorBase.h"
#include "scenetools/scripts/SceneScriptBindings.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/scenetools/player/PlayerFixture.h"
#include "tests/scenetools/scripts/ScriptRecorder.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/QuestFiles.h"
#include "tests/support/TestStrings.h"
#include "tests/support/XmlFiles.h"

namespace {

using QuestEngine::MiniGameBase;
using QuestEngine::MiniGameStateBase;
using SceneToolsTest::ScriptRecorder;
using TestSupport::XmlElement;

// The base as a derived game uses it, with nothing of its own.
class TestMiniGame : public MiniGameBase {
public:
    using MiniGameBase::MiniGameBase;
};

class MiniGames : public ScenePlayerTest::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Scene scripts need the bindings to run, and the recorder's calls are kept statically, so
        // they are cleared for each test.
        GameTools::LuaScript::SetSceneScriptBindings(&SceneTools::SceneScriptBindings);
        ScriptRecorder::Calls().clear();
        SceneTools::ScenePlayerCreatorBase::Values values;
        values.resources = &Keeper();
        values.scriptInitialiser = &m_recorder;
        // Scenes made by this creator get the recorder as script initialiser, so their scripts can
        // call record, whose texts ScriptRecorder::Texts returns.
        m_creator = std::make_unique<SceneTools::ScenePlayerCreatorBase>(values);

        TestSupport::TextFileContent texts;
        texts.inputLetters = {true, "abc"};
        // The entry "games/lock" is the text that a game's description attribute looks up in the
        // description test.
        texts.texts = {TestSupport::Text("games", "", {TestSupport::Text("lock", "Pick the lock")})};
        WriteData("data\\texts\\texts.xml", TestSupport::BuildTextFile(texts));
        m_texts = std::make_unique<GUITools::GUITextTool>();
    }

    void TearDown() override {
        // The players, the hint system and the creator go before the bindings are cleared and the
        // base fixture ends.
        DestroyPlayers();
        m_hints.reset();
        m_creator.reset();
        GameTools::LuaScript::SetSceneScriptBindings(nullptr);
        PlayerFixture::TearDown();
    }

    // A started scene named `name` that listens to the game; `script` (Lua) is its one script when given.
    SceneTools::ScenePlayer* Listener(const std::string& name, const std::string& script = "") {
        // Each listener scene has one box layer; its script, when given, is written to
        // data\scenes\<name>\<name>.lua next to the scene file.
        ScenePlayerTest::SceneSetup setup{.name = name, .layers = {ScenePlayerTest::Box("floor", "0 0", "10 10")}};
        if (!script.empty()) {
            WriteData("data\\scenes\\" + name + "\\" + name + ".lua", script);
            setup.scripts = {ScenePlayerTest::Script(name + ".lua")};
        }
        const std::string file = WriteScene(name + "\\" + name + ".xml", setup);
        SceneTools::ScenePlayer& player =
            Adopt(m_creator->CreateScene(name, file, Gui().middleLayer, nullptr, nullptr, false));
        player.Start();
        return &player;
    }

    // The level's hint system, whose quest "solve_lock" the mini game "lock" completes.
    QuestEngine::HintSystem* Hints() {
        // The quest graph ends in "end", a dialog quest that needs "solve_lock", which the mini
        // game "lock" solves; the navigation file knows the one location "yard".
        WriteData("data\\hint_system\\quests.xml",
                  TestSupport::BuildQuestFile(
                      {"end",
                       std::nullopt,
                       {TestSupport::MiniGameRow("yard", "solve_lock", "lock"),
                        TestSupport::After(TestSupport::DialogRow("yard", "end", "bye"), {"solve_lock"})}}));
        WriteData("data\\hint_system\\navigation.xml",
                  TestSupport::BuildNavigationFile({std::nullopt, {{"yard", std::nullopt, {}}}}));
        m_hints = std::make_unique<QuestEngine::HintSystem>(QuestEngine::HintSystemFiles{
            &m_variables, "data\\hint_system\\navigation.xml", "data\\hint_system\\quests.xml", ""});
        return m_hints.get();
    }

    // The game of the "mini_games" child `name` with those attributes.
    std::unique_ptr<TestMiniGame> Game(const std::string& name, ScenePlayerTest::Attributes attributes = {},
                                       std::vector<SceneTools::ScenePlayer*> listeners = {},
                                       QuestEngine::HintSystem* hints = nullptr) {
        // Each call replaces m_level, and creation.node points at its one child.
        const std::string text =
            TestSupport::BuildXml(XmlElement{"mini_games", {}, {XmlElement{name, std::move(attributes), {}}}});
        GameTools::XMLParser().Parse(text.data(), text.size(), L"levels.xml", m_level);
        QuestEngine::MiniGameCreation creation;
        creation.texts = m_texts.get();
        creation.variables = &m_variables;
        creation.listeners = std::move(listeners);
        creation.hintSystem = hints;
        creation.node = m_level->GetChildren().front().get();
        // The game's window is made under this scene window, as the window test expects.
        creation.sceneWindow = Gui().middleLayer;
        return std::make_unique<TestMiniGame>(creation);
    }

    // Searches the logged messages of every kind for the text.
    static bool LogHas(const std::wstring& part) {
        const auto messages = Halvorn::MessageManager::Instance()->GetMessages();
        return std::any_of(messages.begin(), messages.end(), [&](const Halvorn::LogMessage* message) {
            return message->text.find(part) != std::wstring::npos;
        });
    }

    ScriptRecorder m_recorder{{}};
    std::unique_ptr<SceneTools::ScenePlayerCreatorBase> m_creator;
    std::unique_ptr<GUITools::GUITextTool> m_texts;
    SceneTools::SceneVariableManager m_variables;
    std::unique_ptr<QuestEngine::HintSystem> m_hints;
    std::unique_ptr<GameTools::XMLNode<char>> m_level;
};

// Completion solves "solve_lock" in both quest graphs and sends ON_MINI_GAME_COMPLETE_lock to each
// listener. Cellar handles only the "maze" game and attic has no script, so hall alone records
// anything. Completing also clears the skippable flag.
TEST_F(MiniGames, CompletionAndKillReachHintsAndListenersOnce) {
    QuestEngine::HintSystem* hints = Hints();
    SceneTools::ScenePlayer* hall = Listener("hall",
                                             "function ON_MINI_GAME_COMPLETE_lock() record('hall complete') end\n"
                                             "function ON_MINI_GAME_KILL_lock() record('hall kill') end\n");
    SceneTools::ScenePlayer* cellar =
        Listener("cellar", "function ON_MINI_GAME_COMPLETE_maze() record('cellar complete maze') end\n");
    SceneTools::ScenePlayer* attic = Listener("attic");
    auto game = Game("lock", {}, {hall, cellar, attic}, hints);
    ASSERT_TRUE(game->IsSkippable());
    ASSERT_FALSE(hints->GetQuestGraph().FindQuest("solve_lock")->solved);

    game->Complete(false);
    EXPECT_TRUE(game->IsComplete());
    EXPECT_FALSE(game->IsSkipped());
    EXPECT_FALSE(game->IsSkippable());
    EXPECT_TRUE(hints->GetQuestGraph().FindQuest("solve_lock")->solved);
    EXPECT_TRUE(hints->GetAlternativeQuestGraph().FindQuest("solve_lock")->solved);
    EXPECT_EQ(ScriptRecorder::Texts(), std::vector<std::string>{"hall complete"});

    // A game that is already complete ignores another completion: it does not become skipped, it
    // keeps the skippable flag set just before, and it sends no event.
    game->SetSkippable(true);
    game->Complete(true);
    EXPECT_FALSE(game->IsSkipped()) << "the second completion changes nothing";
    EXPECT_TRUE(game->IsSkippable());
    EXPECT_EQ(ScriptRecorder::Texts().size(), 1u);

    EXPECT_TRUE(game->IsAlive());
    // Only the first Kill sends ON_MINI_GAME_KILL_lock and ends the game; the second adds neither
    // an event nor an error.
    game->Kill();
    game->Kill();
    EXPECT_FALSE(game->IsAlive());
    EXPECT_EQ(ScriptRecorder::Texts(), (std::vector<std::string>{"hall complete", "hall kill"}));
    EXPECT_EQ(LogErrors(), std::vector<std::wstring>{});
}

// Without a hint system completion still reaches the listeners, and Complete(true) marks the game
// as skipped.
TEST_F(MiniGames, SkippedCompletionWithoutHintSystem) {
    auto game = Game("lock", {}, {Listener("hall", "function ON_MINI_GAME_COMPLETE_lock() record('done') end\n")});
    game->Complete(true);
    EXPECT_TRUE(game->IsComplete());
    EXPECT_TRUE(game->IsSkipped());
    EXPECT_FALSE(game->IsSkippable());
    EXPECT_EQ(ScriptRecorder::Texts(), std::vector<std::string>{"done"});
}

// An error raised by one listener's script is logged with its message, and the next listener still
// hears the event. A kill handler that calls a missing function adds log errors, but the game
// still dies.
TEST_F(MiniGames, FailingScriptEventIsLoggedAndPlayGoesOn) {
    auto game = Game("lock", {},
                     {Listener("hall",
                               "function ON_MINI_GAME_COMPLETE_lock() error('the bolt is stuck') end\n"
                               "function ON_MINI_GAME_KILL_lock() no_such_function() end\n"),
                      Listener("yard", "function ON_MINI_GAME_COMPLETE_lock() record('yard heard it') end\n")});
    game->Complete(false);
    EXPECT_TRUE(LogHas(L"the bolt is stuck"));
    EXPECT_EQ(ScriptRecorder::Texts(), std::vector<std::string>{"yard heard it"});
    EXPECT_FALSE(game->IsSkippable());

    const std::size_t errors = LogErrors().size();
    game->Kill();
    EXPECT_GT(LogErrors().size(), errors);
    EXPECT_FALSE(game->IsAlive());
}

// The variable is set to "yes" when the game is made and to "no" by SetAllowToClose(false).
// IsAllowedToClose reads it each time, so a script's change counts, and only the exact text "yes"
// allows closing.
TEST_F(MiniGames, AllowToCloseFollowsItsVariable) {
    auto game = Game("lock");
    const std::string* allow = m_variables.GetVariable(MiniGameBase::kAllowToCloseVariable);
    EXPECT_EQ(*allow, "yes");
    EXPECT_TRUE(game->IsAllowedToClose());
    game->SetAllowToClose(false);
    EXPECT_EQ(*allow, "no");
    EXPECT_FALSE(game->IsAllowedToClose());
    m_variables.SetVariable(MiniGameBase::kAllowToCloseVariable, "yes");
    EXPECT_TRUE(game->IsAllowedToClose()) << "scripts may set it too";
    m_variables.SetVariable(MiniGameBase::kAllowToCloseVariable, "YES");
    EXPECT_FALSE(game->IsAllowedToClose());
}

TEST_F(MiniGames, PlayTimeGrowsOnlyWhileNotPaused) {
    auto game = Game("lock");
    // Three updates of 0.25 s, the middle one paused, add up to 0.5 s.
    Halvorn::TimerManager::Instance()->frameTime = 0.25f;
    game->Update(false);
    game->Update(true);
    game->Update(false);
    EXPECT_FLOAT_EQ(game->GetPlayTime(), 0.5f);
}

TEST_F(MiniGames, ElementAttributesGiveDescriptionAndSoftReset) {
    struct Case {
        ScenePlayerTest::Attributes attributes;
        std::wstring description;
        bool softReset;
    };
    // Without a description attribute the text is "mini game description", and a key missing from
    // the texts gives empty text. is_soft_reset is true for "1" and "7 levels" and false for "0"
    // and "yes", so a leading nonzero number counts as true.
    const Case cases[] = {
        {{}, L"mini game description", false},
        {{{"description", "games/lock"}}, L"Pick the lock", false},
        {{{"description", "games/missing"}}, L"", false},
        {{{"is_soft_reset", "1"}}, L"mini game description", true},
        {{{"is_soft_reset", "0"}}, L"mini game description", false},
        {{{"is_soft_reset", "7 levels"}}, L"mini game description", true},
        {{{"is_soft_reset", "yes"}}, L"mini game description", false},
    };
    for (const Case& c : cases) {
        auto game = Game("lock", c.attributes);
        EXPECT_EQ(game->GetDescription(), c.description);
        EXPECT_EQ(game->IsSoftReset(), c.softReset);
        EXPECT_EQ(game->GetName(), "lock");
        EXPECT_EQ(game->GetCompletedVariableName(), "_mini_game_completed-lock");
    }
}

// A new game has the first flag set, flags C and D cleared and an empty extra text.
TEST_F(MiniGames, FlagsStartAsTheFrameworkExpects) {
    auto game = Game("lock");
    EXPECT_TRUE(game->GetFirstFlag());
    EXPECT_FALSE(game->GetFlagC());
    EXPECT_FALSE(game->GetFlagD());
    EXPECT_TRUE(game->GetExtraText()->empty());
    game->SetFirstFlag(false);
    game->SetFlagD(true);
    EXPECT_FALSE(game->GetFirstFlag());
    EXPECT_TRUE(game->GetFlagD());
}

// The window is a child of the scene window. SetVisible sets both visible and effectiveVisible,
// and destroying the game takes the window out of its parent's children.
TEST_F(MiniGames, WindowLivesUnderTheSceneWindowWithTheGame) {
    Halvorn::GUIWindow* parent = Gui().middleLayer;
    auto game = Game("lock");
    Halvorn::GUIWindow* window = game->GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parent, parent);
    game->SetVisible(false);
    EXPECT_FALSE(window->visible);
    EXPECT_FALSE(window->effectiveVisible);
    game->SetVisible(true);
    EXPECT_TRUE(window->visible);
    game.reset();
    EXPECT_EQ(std::count(parent->children.begin(), parent->children.end(), window), 0);
}

// The game's folder in the level record, and the bytes of its "base_info.mgs".
class MiniGameStates : public MiniGames {
protected:
    // Folder gives the game's folder as wide text for Save and Load; File and WriteFile reach the
    // file inside it directly.
    std::wstring Folder() const { return TestSupport::W(m_dir / "save/level_1/lock"); }
    std::filesystem::path File() const { return m_dir / "save/level_1/lock/base_info.mgs"; }
    void WriteFile(const std::string& bytes) const { m_dir.Write("save/level_1/lock/base_info.mgs", bytes); }
};

// Three bytes for completed, skippable and skipped, followed by the play time written by PutF32:
// the layout the tests expect in base_info.mgs.
std::string StateBytes(bool completed, bool skippable, bool skipped, float playTime) {
    std::string bytes{char(completed), char(skippable), char(skipped)};
    TestSupport::PutF32(bytes, playTime);
    return bytes;
}

// After 42.5 s of play, a skipped completion and the skippable flag set again, CreateState still
// returns a state at its defaults; only SaveState copies the game into it.
TEST_F(MiniGameStates, GameStateRoundTripsThroughTheFile) {
    auto played = Game("lock");
    Halvorn::TimerManager::Instance()->frameTime = 42.5f;
    played->Update(false);
    played->Complete(true);
    played->SetSkippable(true);
    std::unique_ptr<MiniGameStateBase> state = played->CreateState();
    EXPECT_FALSE(state->completed || state->skippable || state->skipped);
    EXPECT_EQ(state->playTime, 0.0f);
    played->SaveState(*state);
    state->Save(Folder());
    EXPECT_EQ(TestSupport::TempDir::Read(File().string()), StateBytes(true, true, true, 42.5f));
    // No file with ".tmp" appended is left behind after a save.
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".tmp"));

    MiniGameStateBase loaded;
    loaded.Load(Folder());
    // A second game of the same name takes the loaded state, getting back all three flags and the
    // play time.
    auto restored = Game("lock");
    restored->LoadState(loaded);
    EXPECT_TRUE(restored->IsComplete());
    EXPECT_TRUE(restored->IsSkipped());
    EXPECT_TRUE(restored->IsSkippable());
    EXPECT_EQ(restored->GetPlayTime(), 42.5f);

    // A second save replaces the first whole.
    loaded.completed = false;
    loaded.Save(Folder());
    EXPECT_EQ(TestSupport::TempDir::Read(File().string()), StateBytes(false, true, true, 42.5f));
}

// Every proper prefix of a whole file, from the empty file up to one byte short, and then no file
// at all, must leave a loaded state untouched and log a message.
TEST_F(MiniGameStates, DamagedOrMissingFileLeavesTheStateAsItWas) {
    const std::string whole = StateBytes(true, false, true, 3.0f);
    std::vector<std::string> files;
    for (std::size_t size = 0; size < whole.size(); ++size) files.push_back(whole.substr(0, size));
    // This entry is never written, because the write skips the last entry, so it stands for a
    // missing file; the first entry, also empty, writes an empty file.
    files.push_back("");  // no file at all
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        // The folder is removed each time so no earlier file remains.
        std::filesystem::remove_all(File().parent_path());
        if (i + 1 < files.size()) WriteFile(files[i]);
        Halvorn::MessageManager::Instance()->ClearMessages();
        MiniGameStateBase state;
        // Starting values that differ from the defaults show that Load kept them instead of
        // resetting them.
        state.skippable = true;
        state.playTime = 9.0f;
        state.Load(Folder());
        EXPECT_TRUE(state.skippable);
        EXPECT_FALSE(state.completed);
        EXPECT_FALSE(state.skipped);
        EXPECT_EQ(state.playTime, 9.0f);
        EXPECT_FALSE(Halvorn::MessageManager::Instance()->GetMessages().empty());
    }
}

// A folder at the temporary path makes the second save fail: it logs a message, the old file keeps
// its bytes, and the folder stays in place.
TEST_F(MiniGameStates, FailedWriteKeepsTheOldFile) {
    MiniGameStateBase state;
    state.completed = true;
    state.playTime = 12.0f;
    state.Save(Folder());
    // The temporary file cannot be made: a folder stands in its place.
    std::filesystem::create_directories(File().string() + ".tmp");
    Halvorn::MessageManager::Instance()->ClearMessages();
    state.completed = false;
    state.Save(Folder());
    EXPECT_FALSE(Halvorn::MessageManager::Instance()->GetMessages().empty());
    EXPECT_EQ(TestSupport::TempDir::Read(File().string()), StateBytes(true, false, false, 12.0f));
    EXPECT_TRUE(std::filesystem::is_directory(File().string() + ".tmp")) << "only files are removed";
}

}  // namespace
