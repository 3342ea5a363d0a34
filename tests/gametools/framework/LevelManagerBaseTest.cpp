/*
 * Checks that LevelManagerBase reads data/levels/levels.xml under the file manager's root into
 * stage and level records, through GameLevels, a subclass whose factory methods make game records
 * and whose read hooks take one attribute each before handing on to the base. Each test writes the
 * file into a temporary folder, clears the log, loads, then checks the records, their indices and
 * elements, and the logged messages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "gametools/framework/LevelManagerBase.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using GameFramework::LevelManagerBase;
using GameFramework::LevelRecord;
using GameFramework::StageRecord;
using Halvorn::FileManager;
using Halvorn::LogMessage;
using Halvorn::MessageManager;
using TestSupport::TempDir;
using TestSupport::ThrownText;
using TestSupport::W;

// A game's records carry what it reads from the elements.
struct GameStage : StageRecord {
    std::string name;
};

struct GameLevel : LevelRecord {
    std::string scene;
};

class GameLevels : public LevelManagerBase {
public:
    std::unique_ptr<StageRecord> CreateStage() override { return std::make_unique<GameStage>(); }
    std::unique_ptr<LevelRecord> CreateLevel() override { return std::make_unique<GameLevel>(); }
    // The cast holds because CreateStage makes every stage a GameStage; a missing attribute comes
    // back null and is stored as an empty name.
    void ReadStage(StageRecord& stage, GameTools::XMLNode<char>* element) override {
        const char* name = element->GetAttribute("name");
        static_cast<GameStage&>(stage).name = name ? name : "";
        LevelManagerBase::ReadStage(stage, element);
    }
    void ReadLevel(LevelRecord& level, GameTools::XMLNode<char>* element) override {
        const char* scene = element->GetAttribute("scene");
        static_cast<GameLevel&>(level).scene = scene ? scene : "";
        LevelManagerBase::ReadLevel(level, element);
    }
};

class LevelManagerBaseTest : public ::testing::Test {
protected:
    // Both singletons are replaced for each test, so the file manager's root is this test's own
    // folder and the log starts fresh.
    void SetUp() override {
        MessageManager::Instance(new MessageManager(L"Test", L"", L"", false, false));
        FileManager::Instance(new FileManager(W(m_dir / "root"), W(m_dir / "write"), false, W(m_dir / "none")));
    }
    void WriteLevels(const std::string& text) { m_dir.Write("root/data/levels/levels.xml", text); }
    // Keeps the texts of one kind in the order they were logged.
    static std::vector<std::wstring> Messages(int kind) {
        std::vector<std::wstring> texts;
        for (const LogMessage* message : MessageManager::Instance()->GetMessages())
            if (message->kind == kind) texts.push_back(message->text);
        return texts;
    }

    TempDir m_dir;
};

TEST_F(LevelManagerBaseTest, StagesAndLevelsComeInFileOrder) {
    WriteLevels(
        "<levels>"
        "<stage name='manor'><level scene='hall'/><level scene='attic'/><level scene='cellar'/></stage>"
        "<stage name='epilogue'/>"
        "</levels>");
    // Clearing right before Load leaves only the messages that Load itself logs.
    MessageManager::Instance()->ClearMessages();
    GameLevels levels;
    levels.Load();
    ASSERT_EQ(levels.GetStages().size(), 2u);
    // There is one level list per stage, the empty stage included, so this counts stages, not
    // levels.
    ASSERT_EQ(levels.GetLevels().size(), 2u);
    const auto& manor = static_cast<const GameStage&>(*levels.GetStages()[0]);
    EXPECT_EQ(manor.name, "manor");
    EXPECT_EQ(manor.stageIndex, 0u);
    EXPECT_EQ(manor.levelCount, 3u);
    ASSERT_NE(manor.element, nullptr);
    EXPECT_EQ(manor.element->GetName(), "stage");
    const char* scenes[] = {"hall", "attic", "cellar"};
    ASSERT_EQ(levels.GetLevels()[0].size(), 3u);
    for (std::uint32_t j = 0; j < 3; ++j) {
        const auto& level = static_cast<const GameLevel&>(*levels.GetLevels()[0][j]);
        EXPECT_EQ(level.scene, scenes[j]);
        EXPECT_EQ(level.stageIndex, 0u);
        EXPECT_EQ(level.levelIndex, j);
        // A level's element is a child of its stage's element.
        EXPECT_EQ(level.element->GetParent(), manor.element);
    }
    const auto& epilogue = static_cast<const GameStage&>(*levels.GetStages()[1]);
    EXPECT_EQ(epilogue.name, "epilogue");
    EXPECT_EQ(epilogue.stageIndex, 1u);
    EXPECT_EQ(epilogue.levelCount, 0u);
    EXPECT_TRUE(levels.GetLevels()[1].empty());
    // The message gives the stage count and the level total across stages: 2 stages with 3 + 0
    // levels.
    EXPECT_EQ(Messages(MessageManager::KindMessage),
              std::vector<std::wstring>{L"Level Manager: Found 2 stages with 3 levels...\n"});
}

TEST_F(LevelManagerBaseTest, ARootWithoutStagesGivesNone) {
    WriteLevels("<levels/>");
    MessageManager::Instance()->ClearMessages();
    GameLevels levels;
    levels.Load();
    EXPECT_TRUE(levels.GetStages().empty());
    EXPECT_EQ(Messages(MessageManager::KindMessage),
              std::vector<std::wstring>{L"Level Manager: Found 0 stages with 0 levels...\n"});
}

TEST_F(LevelManagerBaseTest, AMissingOrMalformedListIsFatal) {
    const struct {
        const char* what;
        const char* text;    // null: no file
        std::wstring error;  // empty: whatever the reader says
    } cases[] = {
        {"missing", nullptr, L""},
        {"malformed", "<levels><stage></levels>", L""},
        {"no element", "<!-- nothing -->", L"Incorrect \"data\\levels\\levels.xml\" file format"},
    };
    // The missing case must run first, while no file has been written; later cases overwrite the
    // file that the earlier ones left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text) WriteLevels(c.text);
        MessageManager::Instance()->ClearMessages();
        GameLevels levels;
        // "<no error>" is the text that the next check treats as Load not having thrown.
        const std::wstring text = ThrownText<Halvorn::FatalError>([&] { levels.Load(); });
        EXPECT_NE(text, L"<no error>");
        if (!c.error.empty()) {
            EXPECT_EQ(text, c.error);
        }
        // Each failure logs exactly one fatal message and leaves no stages behind.
        EXPECT_EQ(Messages(MessageManager::KindFatal).size(), 1u);
        EXPECT_TRUE(levels.GetStages().empty());
    }
}

}  // namespace
