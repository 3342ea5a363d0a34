// The game's loader: the framework's process object with this game's title and maker; it creates
// the game object.
#pragma once

#include "gametools/framework/GameLoaderBase.h"

namespace TheGame {

class GameLoader : public GameFramework::GameLoaderBase {
public:
    static constexpr const wchar_t* kTitle = L"Quennowen Vorsaline CE";
    static constexpr const wchar_t* kMaker = L"Tessaly Games";

    // The command line is kept, not read.
    GameLoader(const char* commandLine, HINSTANCE instance, HINSTANCE previousInstance, int showCommand);
    ~GameLoader() override;

    bool IsGameCreated() const override { return gameCreated; }
    GameFramework::GameBase* CreateGame() override;
};

}  // namespace TheGame
