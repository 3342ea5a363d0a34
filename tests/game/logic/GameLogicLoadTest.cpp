// The game logic of a location built and loaded over the fixture's game.
#include <gtest/gtest.h>

#include "game/logic/InventorySubscreenManager.h"
#include "game/ui/UI.h"
#include "questengine/subscreens/SubscreenManager.h"
#include "tests/game/logic/GameLogicFixture.h"

namespace GameLogicTest {
namespace {

class GameLogicLoad : public GameLogicFixture {};

TEST_F(GameLogicLoad, BothLocationsLoad) {
    struct Case {
        const char* place;
        std::size_t groups;
        std::size_t subscreens;
    };
    for (const Case& c : {Case{kHoPlace, 2, 1}, Case{kAdventurePlace, 0, 3}}) {
        SCOPED_TRACE(c.place);
        TheGame::GameLogic& logic = MakeGameLogic(c.place);
        EXPECT_GE(LoadToEnd(), 4);
        EXPECT_TRUE(logic.IsLoaded());
        EXPECT_EQ(logic.GetGroupManagers().size(), c.groups);
        EXPECT_EQ(m_hud->GetUI()->lists.size(), c.groups);
        EXPECT_EQ(logic.GetSubscreens()->subscreens.size(), c.subscreens);
        EXPECT_EQ(logic.GetInventorySubscreens()->GetSubscreens().size(), 2u);
        EXPECT_EQ(*LevelVariables().GetVariable("_current_place"), c.place);
        PlayFrames(3);
    }
}

}  // namespace
}  // namespace GameLogicTest
