/*
 * Maps the game logic's command ids to named scene variables and keeps, for each id, a pointer to
 * that variable's value string. kRows lists each command once with its name, id and optional
 * initial value, packed without the unused ids 0 and 36. m_slots is indexed by the id itself, so
 * its entries 0 and 36 stay null. Bind must run first: it registers each row's name with the given
 * variable set, lets the set fill the matching slot and writes the initial values. GetSlot reads
 * through the slot pointers, while SetValue writes through the set by name, using the packed
 * table.
 */
#include "game/logic/GameLogicVariableManager.h"

#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

using Manager = GameLogicVariableManager;

// Rows are in ascending id order and skip 36, so row index i holds id i + 1 below 36 and id i + 2
// above it. RowOf depends on that order, so a row that is added or moved must keep it and still
// match kRowCount. An initial value of "" empties the command at every bind, and "1" sets it.
const std::array<Manager::Row, Manager::kRowCount> kRows = {{
    {"_show_comment", GameLogicVariableManager::kShowComment, nullptr},
    {"_show_random_comment", GameLogicVariableManager::kShowRandomComment, nullptr},
    {"_scene_startup", GameLogicVariableManager::kSceneStartup, "1"},
    {"_scene_animation", GameLogicVariableManager::kSceneAnimation, nullptr},
    {"_scene_animation_state", GameLogicVariableManager::kSceneAnimationState, nullptr},
    {"_scene_animation_speed", GameLogicVariableManager::kSceneAnimationSpeed, nullptr},
    {"_scene_animation_playing", GameLogicVariableManager::kSceneAnimationPlaying, nullptr},
    {"_drop_item_after_use", GameLogicVariableManager::kDropItemAfterUse, nullptr},
    {"_inventory_item_on_mouse", GameLogicVariableManager::kInventoryItemOnMouse, nullptr},
    {"_go_to_place", GameLogicVariableManager::kGoToPlace, nullptr},
    {"_collect_position", GameLogicVariableManager::kCollectPosition, nullptr},
    {"_collect_ho_item", GameLogicVariableManager::kCollectHoItem, nullptr},
    {"_collect_item", GameLogicVariableManager::kCollectItem, nullptr},
    {"_remove_item", GameLogicVariableManager::kRemoveItem, nullptr},
    {"_drop_item", GameLogicVariableManager::kDropItem, nullptr},
    {"_show_black_stripes", GameLogicVariableManager::kShowBlackStripes, nullptr},
    {"_set_top_black_stripe_size", GameLogicVariableManager::kSetTopBlackStripeSize, nullptr},
    {"_set_bottom_black_stripe_size", GameLogicVariableManager::kSetBottomBlackStripeSize, nullptr},
    {"_black_stripes_text", GameLogicVariableManager::kBlackStripesText, nullptr},
    {"_open_subscreen", GameLogicVariableManager::kOpenSubscreen, ""},
    {"_close_subscreen", GameLogicVariableManager::kCloseSubscreen, ""},
    {"_game_is_over", GameLogicVariableManager::kGameIsOver, nullptr},
    {"_game_is_over_ce", GameLogicVariableManager::kGameIsOverCe, nullptr},
    {"_exit_to_main_menu", GameLogicVariableManager::kExitToMainMenu, nullptr},
    {"_hide_glints", GameLogicVariableManager::kHideGlints, nullptr},
    {"_disable_close_subscreen", GameLogicVariableManager::kDisableCloseSubscreen, nullptr},
    {"_disable_close_inventory_subscreen", GameLogicVariableManager::kDisableCloseInventorySubscreen, nullptr},
    {"_disable_open_inventory_subscreen", GameLogicVariableManager::kDisableOpenInventorySubscreen, nullptr},
    {"_disable_hint", GameLogicVariableManager::kDisableHint, nullptr},
    {"_open_inventory", GameLogicVariableManager::kOpenInventory, nullptr},
    {"_lock_scene", GameLogicVariableManager::kLockScene, nullptr},
    {"_hide_ui", GameLogicVariableManager::kHideUi, nullptr},
    {"_show_glint", GameLogicVariableManager::kShowGlint, nullptr},
    {"_hide_glint", GameLogicVariableManager::kHideGlint, ""},
    {"_mute_game_music", GameLogicVariableManager::kMuteGameMusic, nullptr},
    {"_hide_cursor", GameLogicVariableManager::kHideCursor, nullptr},
    {"_show_skip_for_video", GameLogicVariableManager::kShowSkipForVideo, nullptr},
    {"_disable_diary", GameLogicVariableManager::kDisableDiary, nullptr},
    {"_play_leave_scene_sound", GameLogicVariableManager::kPlayLeaveSceneSound, ""},
    {"_mute_sound_groups", GameLogicVariableManager::kMuteSoundGroups, ""},
    {"_unmute_sound_groups", GameLogicVariableManager::kUnmuteSoundGroups, ""},
    {"_fullscreen_video_state", GameLogicVariableManager::kFullscreenVideoState, nullptr},
    {"_start_dialog", GameLogicVariableManager::kStartDialog, nullptr},
    {"_start_dialog_modal", GameLogicVariableManager::kStartDialogModal, nullptr},
    {"_stop_dialog", GameLogicVariableManager::kStopDialog, nullptr},
    {"_ui_open_artefact", GameLogicVariableManager::kUiOpenArtefact, nullptr},
    {"_lock_artefact_scene", GameLogicVariableManager::kLockArtefactScene, nullptr},
    {"_collect_collection_piece_index", GameLogicVariableManager::kCollectCollectionPieceIndex, nullptr},
    {"_collect_collection_piece_layer_name", GameLogicVariableManager::kCollectCollectionPieceLayerName, nullptr},
    {"_collection_new_piece_found", GameLogicVariableManager::kCollectionNewPieceFound, nullptr},
    {"_ho_alternative_minigame_active", GameLogicVariableManager::kHoAlternativeMinigameActive, nullptr},
    {"_current_scene", GameLogicVariableManager::kCurrentScene, nullptr},
    {"_map_close", GameLogicVariableManager::kMapClose, nullptr},
    {"_change_playlist", GameLogicVariableManager::kChangePlaylist, nullptr},
    {"_morphing_object_collected", GameLogicVariableManager::kMorphingObjectCollected, nullptr},
    {"_add_bonus_0", GameLogicVariableManager::kAddBonus0, nullptr},
    {"_add_bonus_1", GameLogicVariableManager::kAddBonus1, nullptr},
    {"_add_bonus_2", GameLogicVariableManager::kAddBonus2, nullptr},
    {"_add_bonus_3", GameLogicVariableManager::kAddBonus3, nullptr},
    {"_add_bonus_4", GameLogicVariableManager::kAddBonus4, nullptr},
    {"_add_bonus_pos_0", GameLogicVariableManager::kAddBonusPos0, nullptr},
    {"_add_bonus_pos_1", GameLogicVariableManager::kAddBonusPos1, nullptr},
    {"_add_bonus_pos_2", GameLogicVariableManager::kAddBonusPos2, nullptr},
    {"_add_bonus_pos_3", GameLogicVariableManager::kAddBonusPos3, nullptr},
    {"_add_bonus_pos_4", GameLogicVariableManager::kAddBonusPos4, nullptr},
    {"_add_bonus_layer_0", GameLogicVariableManager::kAddBonusLayer0, nullptr},
    {"_add_bonus_layer_1", GameLogicVariableManager::kAddBonusLayer1, nullptr},
    {"_add_bonus_layer_2", GameLogicVariableManager::kAddBonusLayer2, nullptr},
    {"_add_bonus_layer_3", GameLogicVariableManager::kAddBonusLayer3, nullptr},
    {"_add_bonus_layer_4", GameLogicVariableManager::kAddBonusLayer4, nullptr},
    {"_add_plate_bonus_0", GameLogicVariableManager::kAddPlateBonus0, nullptr},
    {"_add_plate_bonus_1", GameLogicVariableManager::kAddPlateBonus1, nullptr},
    {"_add_plate_bonus_2", GameLogicVariableManager::kAddPlateBonus2, nullptr},
    {"_add_plate_bonus_3", GameLogicVariableManager::kAddPlateBonus3, nullptr},
    {"_add_plate_bonus_4", GameLogicVariableManager::kAddPlateBonus4, nullptr},
    {"_add_plate_bonus_5", GameLogicVariableManager::kAddPlateBonus5, nullptr},
    {"_add_plate_bonus_6", GameLogicVariableManager::kAddPlateBonus6, nullptr},
    {"_add_plate_bonus_7", GameLogicVariableManager::kAddPlateBonus7, nullptr},
    {"_add_plate_bonus_8", GameLogicVariableManager::kAddPlateBonus8, nullptr},
    {"_add_plate_bonus_9", GameLogicVariableManager::kAddPlateBonus9, nullptr},
    {"_add_plate_bonus_0_id", GameLogicVariableManager::kAddPlateBonus0Id, nullptr},
    {"_add_plate_bonus_1_id", GameLogicVariableManager::kAddPlateBonus1Id, nullptr},
    {"_add_plate_bonus_2_id", GameLogicVariableManager::kAddPlateBonus2Id, nullptr},
    {"_add_plate_bonus_3_id", GameLogicVariableManager::kAddPlateBonus3Id, nullptr},
    {"_add_plate_bonus_4_id", GameLogicVariableManager::kAddPlateBonus4Id, nullptr},
    {"_add_plate_bonus_5_id", GameLogicVariableManager::kAddPlateBonus5Id, nullptr},
    {"_add_plate_bonus_6_id", GameLogicVariableManager::kAddPlateBonus6Id, nullptr},
    {"_add_plate_bonus_7_id", GameLogicVariableManager::kAddPlateBonus7Id, nullptr},
    {"_add_plate_bonus_8_id", GameLogicVariableManager::kAddPlateBonus8Id, nullptr},
    {"_add_plate_bonus_9_id", GameLogicVariableManager::kAddPlateBonus9Id, nullptr},
    {"_add_bonus_0_id", GameLogicVariableManager::kAddBonus0Id, nullptr},
    {"_add_bonus_1_id", GameLogicVariableManager::kAddBonus1Id, nullptr},
    {"_add_bonus_2_id", GameLogicVariableManager::kAddBonus2Id, nullptr},
    {"_add_bonus_3_id", GameLogicVariableManager::kAddBonus3Id, nullptr},
    {"_add_bonus_4_id", GameLogicVariableManager::kAddBonus4Id, nullptr},
    {"_bonus_plate_name", GameLogicVariableManager::kBonusPlateName, nullptr},
    {"_bonus_plate_icon", GameLogicVariableManager::kBonusPlateIcon, nullptr},
    {"_bonus_plate_score", GameLogicVariableManager::kBonusPlateScore, nullptr},
    {"_change_score_name", GameLogicVariableManager::kChangeScoreName, nullptr},
    {"_change_score_points", GameLogicVariableManager::kChangeScorePoints, nullptr},
    {"_change_score_type", GameLogicVariableManager::kChangeScoreType, nullptr},
    {"_change_score_icon", GameLogicVariableManager::kChangeScoreIcon, nullptr},
    {"_change_score_flag", GameLogicVariableManager::kChangeScoreFlag, nullptr},
    {"_engine_track_imp_name_window", GameLogicVariableManager::kEngineTrackImpNameWindow, nullptr},
    {"_custom_cursor_state", GameLogicVariableManager::kCustomCursorState, nullptr},
    {"_hide_ho_item_ember", GameLogicVariableManager::kHideHoItemEmber, ""},
}};

// The row of a command id, or null.
const Manager::Row* RowOf(std::int32_t id) {
    // Accepts 1 to 107 except 36, which are exactly the ids that have a row. 0, 36, negatives and
    // anything from kSlotCount up give null.
    if (id < 1 || id >= Manager::kSlotCount || id == 36) return nullptr;
    // Folds the id onto the packed table: id 35 gives index 34 (the music mute row), id 37 skips
    // the gap to index 35 (the cursor row), and id 107 gives index 105, the last of the 106 rows.
    return &kRows[static_cast<std::size_t>(id < 36 ? id - 1 : id - 2)];
}

}  // namespace

// Exposes the same table that Bind and RowOf use, so callers can walk names and ids without a
// bound manager.
const std::array<Manager::Row, Manager::kRowCount>& GameLogicVariableManager::GetRows() { return kRows; }

// m_slots is value-initialised to nulls and m_variables is null, so GetSlot returns null and
// SetValue writes nothing until Bind runs.
GameLogicVariableManager::GameLogicVariableManager() = default;

GameLogicVariableManager::~GameLogicVariableManager() {
    // Only this object's pointers are reset; no variable in the set is unbound or changed.
    m_slots.fill(nullptr);
    m_variables = nullptr;
}

// Remembers the set for SetValue, then walks all 106 rows in id order; binding again to a set
// replaces the remembered pointer.
void GameLogicVariableManager::Bind(SceneTools::SceneVariableManager& variables) {
    m_variables = &variables;
    for (const Row& row : kRows) {
        // The slot is chosen by the raw id, not the packed row index, and handed to the set to
        // fill with that variable's value string. Afterwards, for example, GetSlot(kCurrentScene)
        // reads the live value of "_current_scene" with no name lookup.
        variables.BindVariable(row.name, m_slots[static_cast<std::size_t>(row.id)]);
        // Runs after the row is bound. Seven rows carry "" and are emptied on every bind,
        // "_scene_startup" becomes "1", and the null rows are not written.
        if (row.initialValue) variables.SetVariable(row.name, row.initialValue);
    }
}

const std::string* GameLogicVariableManager::GetSlot(std::int32_t id) const {
    // Checks only the slot range, not whether the id has a row: ids 0 and 36 pass and return their
    // slot, which Bind never fills, so it stays null.
    return id >= 0 && id < kSlotCount ? m_slots[static_cast<std::size_t>(id)] : nullptr;
}

void GameLogicVariableManager::SetValue(std::int32_t id, const std::string& value) {
    // Resolves the name through the packed table and writes through the set by name rather than
    // through m_slots, so it needs the m_variables pointer stored by Bind even though the slot for
    // the same id may already be filled.
    const Row* row = RowOf(id);
    if (row && m_variables) m_variables->SetVariable(row->name, value);
}

}  // namespace TheGame
