// The screen-handler bases and the game-logic base: the one-shot flags, what the options base reads
// and resets, and the line the game logic logs for the level it loads.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/config/Config.h"
#include "engine/core/log/MessageManager.h"
#include "gametools/framework/GameHandlerBase.h"
#include "gametools/framework/GameHandlerOptionsBase.h"
#include "gametools/framework/GameLogicBase.h"
#include "gametools/framework/LevelManagerBase.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/xml/XMLNode.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using GameFramework::GameHandlerBase;
using GameFramework::GameHandlerOptionsBase;
using Halvorn::Config;

// Each Take call returns its flag and clears it, so a second call gives false until the flag is
// set again.
TEST(GameHandlerBase, EachFlagIsTakenOncePerSignal) {
    GameHandlerBase handler;
    EXPECT_STREQ(handler.GetName(), "override_me");
    EXPECT_FALSE(handler.TakeFirstFlag());
    handler.firstFlag = true;
    // Setting the first flag leaves the second one clear.
    EXPECT_FALSE(handler.TakeSecondFlag());  // the flags are apart
    EXPECT_TRUE(handler.TakeFirstFlag());
    EXPECT_FALSE(handler.TakeFirstFlag());
    handler.secondFlag = true;
    EXPECT_TRUE(handler.TakeSecondFlag());
    EXPECT_FALSE(handler.TakeSecondFlag());
}

class OptionsBaseTest : public ::testing::Test {
protected:
    // A fresh Config over the temporary folder, with "ui_custom_cursors" registered so the options
    // base can read and write it.
    void SetUp() override {
        Config::Instance(new Config(TestSupport::W(m_dir.Path()), L"Test", false, "", false, false));
        bool* storage = nullptr;
        Config::Instance()->RegisterBool(&storage, "1", "ui_custom_cursors", true, true);
        // Going by what ResetToDefaults yields below, these are the music, sounds, voices and
        // environment defaults: 0.8, 0.7, 0.6 and 0.5.
        library = std::make_unique<GameTools::SoundLibrary>(0.8f, 0.7f, 0.6f, 0.5f);
        options = std::make_unique<GameHandlerOptionsBase>(library.get());
    }
    // customCursorsEnabled is a global that these tests switch off, so it is set back for the
    // tests that follow.
    void TearDown() override { GameFramework::customCursorsEnabled = true; }

    TestSupport::TempDir m_dir;
    std::unique_ptr<GameTools::SoundLibrary> library;
    std::unique_ptr<GameHandlerOptionsBase> options;
};

TEST_F(OptionsBaseTest, ReadsTheGroupVolumesAndTheSettingsOfNow) {
    // Without a sound manager the library only holds the levels.
    library->groups[library->FindGroup("music")]->volume = 0.3f;
    library->groups[library->FindGroup("environment")]->volume = 0.5f;
    library->groups[library->FindGroup("sounds")]->volume = 0.7f;
    // With "voices" removed, FindGroup no longer finds it, and ReadSettings reports 0 for it.
    library->groups.erase(library->groups.begin() + library->FindGroup("voices"));
    Config::Instance()->SetValue("v_fullscreen", "1");
    Config::Instance()->SetValue("ui_custom_cursors", "0");
    options->ReadSettings();
    EXPECT_FLOAT_EQ(options->musicVolume, 0.3f);
    EXPECT_FLOAT_EQ(options->environmentVolume, 0.5f);
    EXPECT_FLOAT_EQ(options->soundsVolume, 0.7f);
    EXPECT_FLOAT_EQ(options->voicesVolume, 0.0f);  // a group the library lacks
    EXPECT_TRUE(options->fullScreen);
    EXPECT_FALSE(options->customCursors);
    EXPECT_FALSE(GameFramework::customCursorsEnabled);

    Config::Instance()->SetValue("ui_custom_cursors", "1");
    // Update reads the config again, so the changed value reaches both the member and the global.
    options->Update();
    EXPECT_TRUE(options->customCursors);
    EXPECT_TRUE(GameFramework::customCursorsEnabled);
}

TEST_F(OptionsBaseTest, ResetToDefaultsTurnsCustomCursorsBackOnAndAppliesNothing) {
    library->groups[library->FindGroup("music")]->volume = 0.1f;
    Config::Instance()->SetValue("ui_custom_cursors", "0");
    options->Update();
    ASSERT_FALSE(GameFramework::customCursorsEnabled);

    // The volumes come back as the library's construction defaults, not the 0.1 set above.
    EXPECT_TRUE(options->ResetToDefaults());
    EXPECT_FLOAT_EQ(options->musicVolume, 0.8f);
    EXPECT_FLOAT_EQ(options->soundsVolume, 0.7f);
    EXPECT_FLOAT_EQ(options->voicesVolume, 0.6f);
    EXPECT_FLOAT_EQ(options->environmentVolume, 0.5f);
    EXPECT_TRUE(options->customCursors);
    EXPECT_TRUE(options->fullScreen);
    EXPECT_TRUE(GameFramework::customCursorsEnabled);
    // The options window applies the values, not the base.
    EXPECT_EQ(Config::Instance()->GetValueText("ui_custom_cursors"), "0");
    EXPECT_FLOAT_EQ(library->groups[library->FindGroup("music")]->volume, 0.1f);
}

// The log is a fresh instance, and each case clears it, so the constructor's messages are the only
// ones counted.
TEST(GameLogicBase, LogsTheLevelItLoadsWithItsPlace) {
    Halvorn::MessageManager* log =
        Halvorn::MessageManager::Instance(new Halvorn::MessageManager(L"Test", L"", L"", false, false));
    GameTools::XMLNode<char> withPlace("level", "");
    GameTools::XMLNode<char>::AddAttribute(&withPlace, "place", "Harbour");
    GameTools::XMLNode<char> withoutPlace("level", "");
    struct Case {
        std::uint32_t stage;
        std::uint32_t level;
        GameTools::XMLNode<char>* element;
        const wchar_t* line;
    };
    // Stage and level indices are zero-based and logged one-based: stage 0, level 1 gives "1-2",
    // and stage 2, level 0 gives "3-1"; without a place attribute the parentheses stay empty.
    for (const Case& c : {Case{0, 1, &withPlace, L"Loading level 1-2 (Harbour) ..."},
                          Case{2, 0, &withoutPlace, L"Loading level 3-1 () ..."}}) {
        log->ClearMessages();
        GameFramework::LevelRecord level;
        level.stageIndex = c.stage;
        level.levelIndex = c.level;
        level.element = c.element;
        // The context is only checked by address, so any int will do.
        int context = 0;
        GameFramework::GameLogicBase logic(&level, &context);
        EXPECT_EQ(logic.pauseState, 0);
        EXPECT_EQ(logic.level, &level);
        EXPECT_EQ(logic.context, &context);
        // The constructor logs exactly two messages: an empty one, then the loading line.
        ASSERT_EQ(log->GetMessages().size(), 2u);
        EXPECT_EQ(log->GetMessages()[0]->text, L"");
        EXPECT_EQ(log->GetMessages()[1]->text, c.line);
        EXPECT_EQ(log->GetMessages()[1]->kind, Halvorn::MessageManager::KindMessage);
        logic.SetPauseState(1);
        EXPECT_EQ(logic.pauseState, 1);
    }
}

}  // namespace
