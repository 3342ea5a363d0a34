// The game's mini-game kinds, by the "type" a level's "mini_games" entry gives. The kinds are a
// table of names and makers; the one kind the game has is "script_stub". The hidden-object
// alternative puzzles are not made here: they are no `MiniGameBase` and the game logic makes them
// itself.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "questengine/minigames/MiniGamesFactoryBase.h"

namespace TheGame {

struct MiniGameKind {
    const char* name;  // compared exactly (case and length) with the entry's "type"
    std::unique_ptr<QuestEngine::MiniGameBase> (*make)(const QuestEngine::MiniGameCreation& creation);
};

class MiniGamesFactory : public QuestEngine::MiniGamesFactoryBase {
public:
    static std::span<const MiniGameKind> GetKinds();

    // A kind that no entry names is the fatal report "Unknown mini game type '<kind>'!".
    std::unique_ptr<QuestEngine::MiniGameBase> Create(const std::string& kind,
                                                      const QuestEngine::MiniGameCreation& creation) override;
};

}  // namespace TheGame
