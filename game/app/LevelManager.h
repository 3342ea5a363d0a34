// The game's levels: "data\levels\levels.xml" read by the framework's level list, stage 0 the main
// game ("se") and stage 1 the bonus game ("ce"). A level element names its scene folder
// ("scene_folder"), its place ("place") and, under "resources", the resource lists ("file_name")
// loaded before it is played; a stage may name the place of its first level ("start_place").
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gametools/framework/LevelManagerBase.h"

namespace TheGame {

// A level id: (stage index, level index); the profile and the game logic call them level index and
// location index.
using LevelId = GameFramework::LevelReference;

class LevelManager : public GameFramework::LevelManagerBase {
public:
    static constexpr std::uint32_t kMainStage = 0;
    static constexpr std::uint32_t kBonusStage = 1;

    LevelManager() = default;
    ~LevelManager() override;

    // Appends the level's resource list names in document order. An id outside the list (saved
    // profiles carry ids) is logged as an error and appends nothing.
    virtual void GetLevelResourceFiles(const LevelId& id, std::vector<std::string>& out) const;
    // The first level, in stage and then level order, whose "place" equals the name exactly; none
    // is a fatal report "Can't find level by place name '<name>'!".
    LevelId FindLevelByPlace(const std::string& place) const;
    // The same search without the report: nothing when no level carries the place (places that
    // scripts name).
    std::optional<LevelId> TryFindLevelByPlace(const std::string& place) const;
    // The start level of the main game or, with `bonus`, of the bonus game: the level of the
    // stage's "start_place", else (0, 0). A missing stage is a fatal report.
    LevelId GetStartLevel(bool bonus) const;
    // The level's element, or null for an id outside the list.
    GameTools::XMLNode<char>* GetLevelElement(const LevelId& id) const;

    // The framework's factory hooks (the stage and level records and their elements). A level
    // without "scene_folder", or a "resources" child without "file_name", is a fatal report.
    std::unique_ptr<GameFramework::StageRecord> CreateStage() override;
    std::unique_ptr<GameFramework::LevelRecord> CreateLevel() override;
    void ReadStage(GameFramework::StageRecord& stage, GameTools::XMLNode<char>* element) override;
    void ReadLevel(GameFramework::LevelRecord& level, GameTools::XMLNode<char>* element) override;
};

}  // namespace TheGame
