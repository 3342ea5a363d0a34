#include "game/app/GameLoader.h"

#include "game/app/Game.h"

namespace TheGame {

GameLoader::GameLoader(const char* commandLine, HINSTANCE instance, HINSTANCE previousInstance, int showCommand)
    : GameLoaderBase(kMaker, kTitle, instance, previousInstance, commandLine, showCommand) {}

GameLoader::~GameLoader() = default;

GameFramework::GameBase* GameLoader::CreateGame() {
    // A failing construction frees what it made; the base reports the error.
    game = std::make_unique<Game>(maker, registryKey, title, version, rootFolder, distributor, restoreMessage);
    gameCreated = true;
    return game.get();
}

}  // namespace TheGame
