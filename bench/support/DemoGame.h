// What the demo game's benchmarks share: a copy of the demo with the game's own folders in a
// temporary folder, and the program's loader playing without a sound card.
#pragma once

#include <filesystem>
#include <string>

#include "game/app/GameLoader.h"

namespace Bench {

// What a demo bench's main does first: the offscreen driver and no sound card unless the caller's
// environment chose others, Google Benchmark's arguments, and the scene scripts' calls into the
// game, as the program's own main installs them.
void StartDemoBench(int& argc, char** argv);

// Copies the demo's packs into `folder`/demo and points the game's registry, lock and save folders
// (XDG_RUNTIME_DIR, XDG_CONFIG_HOME, XDG_DATA_HOME) into `folder`; gives the demo's root.
std::filesystem::path CopyDemo(const std::filesystem::path& folder);

// The game program's loader over a demo root, its sound rendered offline.
class DemoLoader : public TheGame::GameLoader {
public:
    explicit DemoLoader(const std::filesystem::path& root);
    GameFramework::GameBase* CreateGame() override;
};

}  // namespace Bench
