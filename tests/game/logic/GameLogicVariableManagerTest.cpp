// The command table bound in a variable set: the slots of every id, the initial values given at
// each binding, the values scripts set before, and what destruction leaves.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/logic/GameLogicVariableManager.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace {

using TheGame::GameLogicVariableManager;

// The rows that start with a value, and that value.
const struct {
    // A row's name, id and the value a binding gives it; the empty string is a value too.
    const char* name;
    std::int32_t id;
    const char* value;
} kInitialised[] = {
    {"_scene_startup", 3, "1"},       {"_open_subscreen", 20, ""},         {"_close_subscreen", 21, ""},
    {"_hide_glint", 34, ""},          {"_play_leave_scene_sound", 40, ""}, {"_mute_sound_groups", 41, ""},
    {"_unmute_sound_groups", 42, ""}, {"_hide_ho_item_ember", 107, ""},
};

// Some rows by name and id, the ends of every numbered run among them.
const struct {
    // Name and id pairs checked against the table by position.
    const char* name;
    std::int32_t id;
} kSomeRows[] = {
    {"_show_comment", 1},          {"_mute_game_music", 35},
    {"_hide_cursor", 37},          {"_morphing_object_collected", 56},
    {"_add_bonus_0", 57},          {"_add_bonus_4", 61},
    {"_add_bonus_pos_0", 62},      {"_add_bonus_layer_4", 71},
    {"_add_plate_bonus_0", 72},    {"_add_plate_bonus_9", 81},
    {"_add_plate_bonus_0_id", 82}, {"_add_plate_bonus_9_id", 91},
    {"_add_bonus_0_id", 92},       {"_add_bonus_4_id", 96},
    {"_bonus_plate_name", 97},     {"_custom_cursor_state", 106},
    {"_hide_ho_item_ember", 107},
};

// Ids rise strictly with neither 0 nor 36, end at 107, and names are unique. A row therefore sits
// at index id - 1 below 36 and at id - 2 above it: _mute_game_music (35) is at index 34 and
// _hide_cursor (37) at index 35.
TEST(GameLogicVariableManager, TheTableHoldsEveryIdButZeroAnd36OnceInOrder) {
    const auto& rows = GameLogicVariableManager::GetRows();
    std::set<std::string> names;
    // Starting from 0, the first row's id must be at least 1.
    std::int32_t previous = 0;
    for (const auto& row : rows) {
        EXPECT_GT(row.id, previous) << row.name;
        EXPECT_NE(row.id, 36);
        previous = row.id;
        names.insert(row.name);
    }
    EXPECT_EQ(previous, 107);
    EXPECT_EQ(names.size(), rows.size()) << "no name twice";
    for (const auto& expected : kSomeRows) {
        const auto& row = rows[static_cast<std::size_t>(expected.id < 36 ? expected.id - 1 : expected.id - 2)];
        EXPECT_STREQ(row.name, expected.name);
        EXPECT_EQ(row.id, expected.id);
    }
}

// Binding points each slot at the variable set's own string, overwrites only the initialised rows,
// and leaves the values in place when the manager is destroyed.
TEST(GameLogicVariableManager, BindingGivesTheSlotsTheVariablesAndTheInitialValues) {
    SceneTools::SceneVariableManager variables;
    // Scripts ran before the game logic existed.
    variables.SetVariable("_show_comment", "hello");
    variables.SetVariable("_scene_startup", "0");
    variables.SetVariable("_open_subscreen", "chest");
    variables.SetVariable("_hide_ho_item_ember", "lamp");
    variables.SetVariable("_add_bonus_2", "5");

    // Slot addresses from the first binding, compared with those of the second binding below.
    const std::string* first[GameLogicVariableManager::kSlotCount] = {};
    {
        GameLogicVariableManager manager;
        for (std::int32_t id = 0; id < GameLogicVariableManager::kSlotCount; ++id)
            EXPECT_EQ(manager.GetSlot(id), nullptr) << "unbound " << id;
        manager.Bind(variables);

        // Ids with no row, including those outside 0 to 107, give null even after binding.
        EXPECT_EQ(manager.GetSlot(0), nullptr);
        EXPECT_EQ(manager.GetSlot(36), nullptr);
        EXPECT_EQ(manager.GetSlot(-1), nullptr);
        EXPECT_EQ(manager.GetSlot(108), nullptr);
        for (const auto& row : GameLogicVariableManager::GetRows()) {
            const std::string* slot = manager.GetSlot(row.id);
            ASSERT_NE(slot, nullptr) << row.name;
            // The same address as the set's string, so writes through a slot are what scripts
            // read.
            EXPECT_EQ(slot, variables.GetVariable(row.name)) << row.name << ": the set's own string";
            first[row.id] = slot;
        }
        for (const auto& row : kInitialised) EXPECT_EQ(*manager.GetSlot(row.id), row.value) << row.name;
        EXPECT_EQ(*manager.GetSlot(GameLogicVariableManager::kShowComment), "hello") << "no initial value: kept";
        EXPECT_EQ(*manager.GetSlot(GameLogicVariableManager::kAddBonus2), "5");
        EXPECT_EQ(*manager.GetSlot(GameLogicVariableManager::kGoToPlace), "") << "created empty";

        // The game logic writes through the slot; scripts see it, and the next binding clears only
        // the initialised rows.
        manager.SetValue(GameLogicVariableManager::kShowComment, "");
        manager.SetValue(GameLogicVariableManager::kCloseSubscreen, "all");
        // An id with no row; the checks below look only at the named variables.
        manager.SetValue(36, "nothing");
        EXPECT_EQ(*variables.GetVariable("_show_comment"), "");
        EXPECT_EQ(*variables.GetVariable("_close_subscreen"), "all");
        // Scripts act between the two bindings: _scene_startup is set to 0 and _go_to_place to
        // "hall".
        variables.SetVariable("_scene_startup", "0");
        variables.SetVariable("_go_to_place", "hall");
    }
    EXPECT_EQ(*variables.GetVariable("_close_subscreen"), "all") << "destruction leaves the values";
    EXPECT_EQ(*variables.GetVariable("_go_to_place"), "hall");

    // The second binding gets the same strings back, puts _scene_startup back to "1" and clears
    // _close_subscreen, while _go_to_place keeps "hall".
    GameLogicVariableManager again;
    again.Bind(variables);
    for (const auto& row : GameLogicVariableManager::GetRows())
        EXPECT_EQ(again.GetSlot(row.id), first[row.id]) << row.name << ": the same addresses";
    EXPECT_EQ(*again.GetSlot(GameLogicVariableManager::kSceneStartup), "1");
    EXPECT_EQ(*again.GetSlot(GameLogicVariableManager::kCloseSubscreen), "");
    EXPECT_EQ(*again.GetSlot(GameLogicVariableManager::kGoToPlace), "hall");
}

}  // namespace
