// The fixture's game with an in-game panel and a map that cover none of the scenes: the panel's
// parts the frame asks for (the hint and skip buttons, the dialog's layers, the location title)
// and the map's slots lie in the lower left corner, so a point elsewhere reaches the scenes' layers.
// Two close-ups of inventory items, "iss_letter" and "iss_box", note where "ON_OPEN" and "ON_CLOSE"
// were told they opened.
#pragma once

#include <string>

#include "tests/game/logic/GameLogicFixture.h"

namespace GameLogicTest {

class OpenScreenFixture : public GameLogicFixture {
protected:
    void SetUp() override;

    void Set(const std::string& name, const std::string& value) { LevelVariables().SetVariable(name, value); }
    std::string Get(const std::string& name) const { return LevelVariable(name); }
};

}  // namespace GameLogicTest
