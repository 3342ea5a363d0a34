// One frame of the demo game (Game::Frame: the screen handlers, the engine's update, drawing and
// presenting) while the player stands in the demo's hall, beside its baseline measured in the same
// run: one frame of the main menu, the screen the game shows before play. The game is the program's
// own over the demo's packs, in full screen at its 1366x768 mode, which the offscreen driver's
// 1024x768 display shows scaled (1024x576 between bars), with the menus skipped; the distance
// between the two is what a playing location costs a frame on top of the game's screens (the game
// logic, its scene players, the HUD).
// Each frame is also timed with the rasteriser discarding (`NoFill`): every engine step and every
// OpenGL call is still made, but the driver fills no pixel, so what is left is the engine's own share
// (and Present's copy into the window). `EmptyFrameNoFill`, an empty frame (clear, scene, present)
// issued straight to the same device with the fill discarded, is the driver's least cost of a frame
// with Present's copy: a NoFill frame less it is the engine's own share, its OpenGL calls included.
// The counters are the stand-in's for the last frame.
// The clock advances a millisecond at every read, so the frame pacing never waits.
// Run from a Release build: SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=0 build/bench/bench/bench_demo.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/DemoGame.h"
#include "engine/gui_sound/engine/Engine.h"
#include "engine/render/device/RenderSystem_D3D8.h"
#include "game/app/Game.h"
#include "platform/d3d8/D3D8Diagnostics.h"
#include "platform/d3d8/D3D8Results.h"
#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/win32/base/Win32Time.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/support/TempDir.h"

namespace {

TheGame::Game* g_game = nullptr;
// A frame cap for the walk from the menu into the hall, far past what it takes.
constexpr int kMaxFrames = 3000;

std::string Variable(const std::string& name) {
    const std::string* value = g_game->variables->GetVariable(name);
    return value ? *value : std::string();
}

// Frames until `done` holds; false when it never does.
template <typename Done>
bool FramesUntil(Done done) {
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        if (done()) return true;
        g_game->Frame();
    }
    return done();
}

// The walk that the main menu's "play" starts, through the variables its script sets: the main game
// becomes the gameplay, the hall's resources load, the game logic is made and loads.
bool EnterTheHall() {
    if (Variable("_engine_game_logic_state") == "game") return true;
    g_game->variables->SetVariable("_gameplay_type", "se");
    if (!FramesUntil([] { return Variable("_gameplay_type").empty(); })) return false;
    g_game->variables->SetVariable("_engine_loading_game_logic_data_state", "can_load");
    if (!FramesUntil([] { return Variable("_engine_loading_game_logic_data_state") == "loaded"; })) return false;
    g_game->variables->SetVariable("_engine_create_game_logic", "1");
    return FramesUntil([] { return Variable("_engine_game_logic_state") == "game"; });
}

ID3D8Diagnostics* Diagnostics() { return D3D8GetDiagnostics(Halvorn::RenderSystem_D3D8::Get()->device.get()); }

// The frames of one case, with the fill discarded or not; the switch is put back after it.
void Frames(benchmark::State& state, bool discard) {
    ID3D8Diagnostics* diagnostics = Diagnostics();
    if (!diagnostics || diagnostics->DiscardRasterization(discard) != D3D_OK) {
        state.SkipWithError("the device cannot discard its rasterisation");
        return;
    }
    g_game->Frame();  // the first frame after the switch is not the case's cost
    for (auto _ : state) g_game->Frame();
    const D3D8FrameCounters& frame = diagnostics->LastFrameCounters();
    state.counters["draw_calls"] = frame.drawCalls;
    state.counters["state_calls"] = frame.stateCalls;
    state.counters["gl_states"] = frame.stateChanges;
    state.counters["uploads"] = frame.textureUploads;
    diagnostics->DiscardRasterization(false);
}

void MainMenuFrame(benchmark::State& state) {
    if (Variable("_engine_game_logic_state") == "game") {
        state.SkipWithError("the game has left the main menu; run this case first");
        return;
    }
    Frames(state, state.range(0) != 0);
}

void LocationFrame(benchmark::State& state) {
    if (!EnterTheHall()) {
        state.SkipWithError("the game logic of the hall did not load");
        return;
    }
    Frames(state, state.range(0) != 0);
}

void EmptyFrameNoFill(benchmark::State& state) {
    IDirect3DDevice8* device = Halvorn::RenderSystem_D3D8::Get()->device.get();
    ID3D8Diagnostics* diagnostics = Diagnostics();
    if (!diagnostics || diagnostics->DiscardRasterization(true) != D3D_OK) {
        state.SkipWithError("the device cannot discard its rasterisation");
        return;
    }
    for (auto _ : state) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    diagnostics->DiscardRasterization(false);
}

// Registered in this order: the main menu is measured before play leaves it.
BENCHMARK(MainMenuFrame)->ArgName("NoFill")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(EmptyFrameNoFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(LocationFrame)->ArgName("NoFill")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The program's loader over a copy of the demo that skips the logos and the profile choice; the
// benchmarks run as its main loop, while the game stands.
class BenchLoader : public Bench::DemoLoader {
public:
    using DemoLoader::DemoLoader;

    bool MainLoop() override {
        g_game = static_cast<TheGame::Game*>(game.get());
        g_game->Frame();
        benchmark::RunSpecifiedBenchmarks();
        g_game = nullptr;
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    Bench::StartDemoBench(argc, argv);

    static std::atomic<std::int64_t> now{0};
    Platform::TimeSource clock;
    clock.nanoseconds = [] { return now += 1000000; };
    Platform::SetTimeSource(clock);

    // The demo and the game's own folders (registry, lock, saves) in a folder of the run's own.
    const TestSupport::TempDir dir;
    const std::filesystem::path root = Bench::CopyDemo(dir.Path());
    std::filesystem::create_directories(root / "data/ui");
    std::ofstream(root / "data/ui/skip_menus.txt") << "1\n";

    BenchLoader loader(root);
    const bool ran = loader.RunGuarded();
    benchmark::Shutdown();
    return ran ? 0 : 1;
}
