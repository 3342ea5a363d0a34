// What the screen-saver callbacks keep between messages: the application object, made by CreateGame
// and deleted by DestroyGame. The loader itself stays until the process ends.
#pragma once

#include <memory>

namespace ScenePlayer {

class Game;

class GameLoader {
public:
    GameLoader();
    virtual ~GameLoader();
    GameLoader(const GameLoader&) = delete;
    GameLoader& operator=(const GameLoader&) = delete;

    std::unique_ptr<Game> game;  // null until created
};

}  // namespace ScenePlayer
