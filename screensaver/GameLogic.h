// The screensaver's one playing scene: the scene file read once, and its player under the
// registry's root window, started at once with its scripts loaded.
#pragma once

#include <memory>
#include <string>

#include "gametools/xml/XMLNode.h"

namespace Halvorn {
class Engine;
struct Timer;
}  // namespace Halvorn

namespace GameTools {
class SoundLibrary;
}

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class ScenePlayer;
}

namespace ScenePlayer {

class GameData;

class GameLogic {
public:
    // A scene that cannot be read or built ends the program through the log's fatal report.
    GameLogic(const std::wstring& sceneFile, Halvorn::Engine* engine, GameData* gameData, GUITools::GUITextTool* texts,
              GameTools::SoundLibrary* soundLibrary);
    // The timer, the player, the tree, in that order.
    virtual ~GameLogic();
    GameLogic(const GameLogic&) = delete;
    GameLogic& operator=(const GameLogic&) = delete;

    void Update();

    Halvorn::Engine* engine;
    // Not the timer manager's: nothing advances it.
    std::unique_ptr<Halvorn::Timer> timer;
    GameData* gameData;
    std::wstring sceneFile;
    std::unique_ptr<GameTools::XMLNode<char>> sceneTree;
    std::unique_ptr<SceneTools::ScenePlayer> player;
};

}  // namespace ScenePlayer
