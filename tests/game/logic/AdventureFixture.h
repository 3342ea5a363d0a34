// The game logic fixture's adventure location "yard" made ready for items in hand, hints and
// skips, on a screen of 320 x 240 GUI units (y up; the inventory bar covers y below 80):
// - the zones "door" (x 200-310, y 150-230, takes the key; condition door_jammed != '1', sound
//   "sounds/key_door") and "chest" (x 270-310, y 190-230, drawn above the door, takes the key;
//   condition chest_open = '1', no sound of its own) and "shelf/lid" (x 90-150, y 170-230, takes the
//   key, which has no entry for it); the key's own use sound is "sounds/key_any";
// - the layers "apple" (inventory_item "item3", comment "apple"), "key" (inventory_item "item4"),
//   "hut" (subscreen "yard_shed") and "rug" (do_not_discard_item);
// - yard.lua notes every "ON_USE_" event of the key, and the completion of a mini game "lock" with
//   the value of "_mini_game_skipped" (AddMiniGame puts one on the scene);
// - the panel's hint and skip buttons lie on one spot, so that one press pushes both;
// - comment texts for the scene, the key's misuse on the chest and every item's misuse, and the
//   texts of an unavailable hint or skip.
// The map and the diary, which the HUD shows at start, are hidden once the location is loaded, so
// that the scene's layers take the cursor.
#pragma once

#include <optional>
#include <string>

#include "engine/core/math/Vector2.h"
#include "tests/game/logic/GameLogicFixture.h"
#include "tests/support/QuestFiles.h"

namespace QuestEngine {
class InventoryItemStateManager;
}

namespace TheGame {
class Inventory;
}

namespace GameLogicTest {

class AdventureFixture : public GameLogicFixture {
protected:
    // Where the cursor stands while the held key's probes centre on a zone: the key's window spans
    // 60 units up and right of the cursor, and the probes centre 64 units up and right of it.
    static constexpr Halvorn::Vector2 kOverChest{226.0f, 146.0f};
    static constexpr Halvorn::Vector2 kOverDoorOnly{166.0f, 106.0f};
    static constexpr Halvorn::Vector2 kOverLid{56.0f, 136.0f};
    static constexpr Halvorn::Vector2 kOverNothing{100.0f, 90.0f};
    static constexpr Halvorn::Vector2 kOverRug{25.0f, 125.0f};
    static constexpr const char* kKeyAnySound = "data\\audio\\key_any.wav";
    static constexpr const char* kKeyDoorSound = "data\\audio\\key_door.wav";
    static constexpr const char* kGiveSound = "data\\audio\\give.wav";

    void SetUp() override;

    // The text table, with or without the key's misuse texts for the chest and the default ones.
    // Before the HUD is made: it keeps the table.
    void WriteTexts(bool chestMisuse, bool defaultMisuse);
    // Both gameplays' quest file, and their navigation file when given; before the HUD is made,
    // which keeps the hint system.
    void UseQuests(const TestSupport::QuestFileContent& quests,
                   const std::optional<TestSupport::NavigationFileContent>& navigation = std::nullopt);
    // The game logic and the HUD go, and the profile's record starts a new game (its variables,
    // inventory and saved scenes cleared; the hint system read again), for the next case of a test.
    void NewGame();
    // A script-stub mini game "lock" on a layer of the yard: it starts with the first frame.
    void AddMiniGame();
    // The game logic of the yard, loaded and run for two frames.
    TheGame::GameLogic& StartYard();

    TheGame::Inventory& Bar() const;
    // The item is added to the bar (when missing) and picked onto the cursor at `at`.
    QuestEngine::InventoryItemStateManager& Hold(const std::string& item, const Halvorn::Vector2& at);
    // A press of the left button at the point (seen from the frame before) in a frame of its own.
    void ClickAt(const Halvorn::Vector2& at);
    // A frame in which the right button goes down, and with `click` the left one too.
    void RightClickFrame(bool click);
    // Press and release on the panel's hint and skip buttons; the game logic sees them pushed in the
    // last frame.
    void PushHintAndSkip();

    // The comment box's text.
    std::wstring Comment() const;
    std::string PanelVariable(const std::string& name) const;
    // The errors logged so far that contain the text.
    int ErrorsWith(const std::wstring& text) const;
};

}  // namespace GameLogicTest
