// The game logic's command variables: scene scripts ask the game logic for actions (a comment, a
// subscreen, an item, a dialog...) by writing these variables, and the game logic reads and empties
// them in its frame steps through the value strings it bound once, never by name.
//
// Binding runs each time a game logic is built: "_scene_startup" then reads "1" and the commands
// with an empty initial value are emptied; every other command keeps the value saved with the
// profile's record.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class GameLogicVariableManager {
public:
    // Command ids; 0 and 36 name no command.
    enum Command : std::int32_t {
        kShowComment = 1,
        kShowRandomComment = 2,
        kSceneStartup = 3,
        kSceneAnimation = 4,
        kSceneAnimationState = 5,
        kSceneAnimationSpeed = 6,
        kSceneAnimationPlaying = 7,
        kDropItemAfterUse = 8,
        kInventoryItemOnMouse = 9,
        kGoToPlace = 10,
        kCollectPosition = 11,
        kCollectHoItem = 12,
        kCollectItem = 13,
        kRemoveItem = 14,
        kDropItem = 15,
        kShowBlackStripes = 16,
        kSetTopBlackStripeSize = 17,
        kSetBottomBlackStripeSize = 18,
        kBlackStripesText = 19,
        kOpenSubscreen = 20,
        kCloseSubscreen = 21,
        kGameIsOver = 22,
        kGameIsOverCe = 23,
        kExitToMainMenu = 24,
        kHideGlints = 25,
        kDisableCloseSubscreen = 26,
        kDisableCloseInventorySubscreen = 27,
        kDisableOpenInventorySubscreen = 28,
        kDisableHint = 29,
        kOpenInventory = 30,
        kLockScene = 31,
        kHideUi = 32,
        kShowGlint = 33,
        kHideGlint = 34,
        kMuteGameMusic = 35,
        kHideCursor = 37,
        kShowSkipForVideo = 38,
        kDisableDiary = 39,
        kPlayLeaveSceneSound = 40,
        kMuteSoundGroups = 41,
        kUnmuteSoundGroups = 42,
        kFullscreenVideoState = 43,
        kStartDialog = 44,
        kStartDialogModal = 45,
        kStopDialog = 46,
        kUiOpenArtefact = 47,
        kLockArtefactScene = 48,
        kCollectCollectionPieceIndex = 49,
        kCollectCollectionPieceLayerName = 50,
        kCollectionNewPieceFound = 51,
        kHoAlternativeMinigameActive = 52,
        kCurrentScene = 53,
        kMapClose = 54,
        kChangePlaylist = 55,
        kMorphingObjectCollected = 56,
        kAddBonus0 = 57,
        kAddBonus1 = 58,
        kAddBonus2 = 59,
        kAddBonus3 = 60,
        kAddBonus4 = 61,
        kAddBonusPos0 = 62,
        kAddBonusPos1 = 63,
        kAddBonusPos2 = 64,
        kAddBonusPos3 = 65,
        kAddBonusPos4 = 66,
        kAddBonusLayer0 = 67,
        kAddBonusLayer1 = 68,
        kAddBonusLayer2 = 69,
        kAddBonusLayer3 = 70,
        kAddBonusLayer4 = 71,
        kAddPlateBonus0 = 72,
        kAddPlateBonus1 = 73,
        kAddPlateBonus2 = 74,
        kAddPlateBonus3 = 75,
        kAddPlateBonus4 = 76,
        kAddPlateBonus5 = 77,
        kAddPlateBonus6 = 78,
        kAddPlateBonus7 = 79,
        kAddPlateBonus8 = 80,
        kAddPlateBonus9 = 81,
        kAddPlateBonus0Id = 82,
        kAddPlateBonus1Id = 83,
        kAddPlateBonus2Id = 84,
        kAddPlateBonus3Id = 85,
        kAddPlateBonus4Id = 86,
        kAddPlateBonus5Id = 87,
        kAddPlateBonus6Id = 88,
        kAddPlateBonus7Id = 89,
        kAddPlateBonus8Id = 90,
        kAddPlateBonus9Id = 91,
        kAddBonus0Id = 92,
        kAddBonus1Id = 93,
        kAddBonus2Id = 94,
        kAddBonus3Id = 95,
        kAddBonus4Id = 96,
        kBonusPlateName = 97,
        kBonusPlateIcon = 98,
        kBonusPlateScore = 99,
        kChangeScoreName = 100,
        kChangeScorePoints = 101,
        kChangeScoreType = 102,
        kChangeScoreIcon = 103,
        kChangeScoreFlag = 104,
        kEngineTrackImpNameWindow = 105,
        kCustomCursorState = 106,
        kHideHoItemEmber = 107,
    };

    struct Row {
        const char* name;
        std::int32_t id;
        // Null: the variable keeps the value the record holds.
        const char* initialValue;
    };

    static constexpr std::int32_t kSlotCount = 108;
    static constexpr std::size_t kRowCount = 106;
    // In id order.
    static const std::array<Row, kRowCount>& GetRows();

    GameLogicVariableManager();
    // Clears the slots; the variables and their values stay in the variable set.
    virtual ~GameLogicVariableManager();
    GameLogicVariableManager(const GameLogicVariableManager&) = delete;
    GameLogicVariableManager& operator=(const GameLogicVariableManager&) = delete;

    // Binds every command in the set (creating missing ones empty) and gives the rows with an
    // initial value that value. The set outlives the manager.
    void Bind(SceneTools::SceneVariableManager& variables);

    // The command's value string, or null for an id that names no command or before binding.
    const std::string* GetSlot(std::int32_t id) const;
    // Writes the command's value in place, so every holder of its address sees it; nothing happens
    // for an id that names no command or before binding.
    void SetValue(std::int32_t id, const std::string& value);

private:
    std::array<const std::string*, kSlotCount> m_slots{};
    SceneTools::SceneVariableManager* m_variables = nullptr;
};

}  // namespace TheGame
