// The saved state of the triangle puzzle: whether a picked pair was waiting to be credited. Its file
// holds exactly one byte, 1 or 0, without a header; the profile names the file.
#pragma once

#include <string>

#include "questengine/minigames/HoAlternativeMinigame.h"

namespace TheGame {

class HoTrianglePuzzleState : public QuestEngine::HoAlternativeMinigameState {
public:
    HoTrianglePuzzleState() = default;
    ~HoTrianglePuzzleState() override;

    // Written beside the old file and renamed over it; a file error is logged and the old file stays.
    void Save(const std::wstring& path) override;
    // A file that is missing, unreadable or empty is logged and leaves the flag as it was; any byte
    // but 0 reads as shown.
    void Load(const std::wstring& path) override;

    bool pairShown = false;
};

}  // namespace TheGame
