/*
 * Checks that a HoAlternativeMinigame made from a default HoAlternativeCreation keeps its base
 * behaviour: the cursor is "default", nothing is finished or shown, there are no hint areas, and
 * its state saves and loads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log/MessageManager.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "tests/scenetools/SceneToolsFixture.h"

namespace {

using QuestEngine::HoAlternativeMinigame;

class HoAlternative : public SceneToolsTest::SceneToolsFixture {};

TEST_F(HoAlternative, BaseLogsItsLifeAndLeavesThePlayToTheDerivedPuzzle) {
    Halvorn::MessageManager::Instance()->ClearMessages();
    auto game = std::make_unique<HoAlternativeMinigame>(QuestEngine::HoAlternativeCreation{});
    EXPECT_EQ(game->GetCursorName(), "default");
    EXPECT_FALSE(game->IsFinished());
    EXPECT_FALSE(game->IsPairShown());
    std::vector<QuestEngine::HoAlternativeHintRect> areas;
    EXPECT_FALSE(game->GetHintData(areas));
    EXPECT_TRUE(areas.empty());
    std::unique_ptr<QuestEngine::HoAlternativeMinigameState> state = game->CreateState();
    ASSERT_NE(state, nullptr);
    game->SaveState(*state);
    game->LoadState(*state);
    game.reset();
    // Construction and destruction each log one message of kind KindMessage naming the class; the
    // log is cleared first, so only these two are seen.
    EXPECT_EQ(Logged(Halvorn::MessageManager::KindMessage),
              (std::vector<std::wstring>{L"HoAlternativeMinigame", L"~HoAlternativeMinigame"}));
}

}  // namespace
