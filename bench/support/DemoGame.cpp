/*
 * Prepares a demo game for benchmarking. StartDemoBench sets the SDL drivers and Google
 * Benchmark's arguments and installs the scene script bindings, so it must run before any game
 * code. CopyDemo builds a private demo tree and points the XDG folders at it; its result is the
 * root a DemoLoader is built over. DemoLoader swaps in an offline BASS sound back end before
 * handing game creation to the program's own GameLoader.
 */
#include "bench/support/DemoGame.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/bass/SoundSystem_BASS.h"
#include "engine/gui_sound/sound/SoundSystem.h"
#include "gametools/script/LuaScript.h"
#include "platform/win32/base/Win32Module.h"
#include "scenetools/scripts/SceneScriptBindings.h"

namespace Bench {

void StartDemoBench(int& argc, char** argv) {
    // setenv runs only when getenv finds no value, so a driver chosen by the caller's environment
    // is kept.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Initialize takes out the flags it recognises, so argc and argv afterwards hold only what is
    // left for the caller.
    benchmark::Initialize(&argc, argv);
    GameTools::LuaScript::SetSceneScriptBindings(&SceneTools::SceneScriptBindings);
}

std::filesystem::path CopyDemo(const std::filesystem::path& folder) {
    const std::filesystem::path root = folder / "demo";
    std::filesystem::create_directories(root);
    // copy_options holds no overwrite flag, so files already present under the target make
    // std::filesystem::copy throw; each call needs a folder without an earlier copy.
    for (const char* part : {"data", "logos"})
        std::filesystem::copy(std::filesystem::path(DEMO_ROOT) / part, root / part,
                              std::filesystem::copy_options::recursive);
    // Each variable points at a folder named after it under `folder`, for example
    // `folder`/XDG_DATA_HOME, made before setenv so the game finds it existing.
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        const std::filesystem::path own = folder / name;
        std::filesystem::create_directories(own);
        setenv(name, own.c_str(), 1);
    }
    return root;
}

DemoLoader::DemoLoader(const std::filesystem::path& root) : GameLoader("", GetModuleHandleW(nullptr), nullptr, 1) {
    // rootFolder is set in the body, after the GameLoader base is fully constructed, as the wide
    // form of the demo root.
    rootFolder = Halvorn::ToWide(root.string());
}

GameFramework::GameBase* DemoLoader::CreateGame() {
    // Exactly one back end is registered before GameLoader::CreateGame builds the game, so sound
    // setup can only pick this one.
    Halvorn::SetSoundSystemBackEnds(
        {{"BASS offline", [] { return std::unique_ptr<Halvorn::SoundSystem>(new Halvorn::SoundSystem_BASS(0)); }}});
    return GameLoader::CreateGame();
}

}  // namespace Bench
