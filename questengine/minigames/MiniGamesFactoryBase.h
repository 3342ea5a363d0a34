// Turns a mini-game kind named in "levels.xml" into a game; the game's own factory knows the kinds.
#pragma once

#include <memory>
#include <string>

#include "questengine/minigames/MiniGameBase.h"

namespace QuestEngine {

class MiniGamesFactoryBase {
public:
    MiniGamesFactoryBase() = default;
    virtual ~MiniGamesFactoryBase();
    MiniGamesFactoryBase(const MiniGamesFactoryBase&) = delete;
    MiniGamesFactoryBase& operator=(const MiniGamesFactoryBase&) = delete;

    virtual std::unique_ptr<MiniGameBase> Create(const std::string& kind, const MiniGameCreation& creation) = 0;
};

}  // namespace QuestEngine
