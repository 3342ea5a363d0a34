// Turns the puzzle pieces that scene scripts announce ("_extras_puzzle_piece_collected" = 1 to 35)
// into the set of collected piece indices (0 to 34), raises the achievement variables
// "_achievment_07" and "_achievment_07_id" (spelled so: scripts use the names), and saves and
// restores the set through the profile's collector record.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "game/app/ExtrasPuzzle.h"

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class PiecesCollector {
public:
    // Binds the three variables of the set, creating them empty when missing.
    void BindVariables(SceneTools::SceneVariableManager& variables);
    // Once a frame: takes a piece announced since the last frame. A value that is no decimal number
    // from 1 to 35 is logged as an error, emptied and changes nothing else.
    void Update();
    void SaveState(ExtrasPuzzle::CollectorState& state) const;
    // A record without exactly 35 entries gives an empty set.
    void LoadState(const ExtrasPuzzle::CollectorState& state);

    const std::set<std::int32_t>& GetPieces() const { return m_pieces; }

private:
    std::set<std::int32_t> m_pieces;
    SceneTools::SceneVariableManager* m_variables = nullptr;
    const std::string* m_collected = nullptr;
    const std::string* m_achievement = nullptr;
    const std::string* m_achievementId = nullptr;
};

}  // namespace TheGame
