// The demo game's start-up as a player sees it: from the program's loader being made (the first
// thing the game program's main does) to the first frame that draws anything, which is the first
// logo's, and to the main menu once the logos are over (the frame in which the logos hand over to
// it). The logos run on the real clock, so the second figure includes the time they are shown
// (`logos_ms`, the part after the first frame). Each iteration starts the game anew over its own
// copy of the demo, with its logos and without a sound card.
// Run from a Release build: SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=0 build/bench/bench/bench_startup.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/DemoGame.h"
#include "engine/render/device/RenderSystem_D3D8.h"
#include "game/app/Game.h"
#include "platform/d3d8/D3D8Diagnostics.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The program's loader; its main loop runs frames until the main menu starts (or a minute of the
// real clock passes), noting when each milestone's frame was presented.
class StartupLoader : public Bench::DemoLoader {
public:
    StartupLoader(const std::filesystem::path& root, Clock::time_point start) : DemoLoader(root), m_start(start) {}

    bool MainLoop() override {
        auto* running = static_cast<TheGame::Game*>(game.get());
        const ID3D8Diagnostics* diagnostics = D3D8GetDiagnostics(Halvorn::RenderSystem_D3D8::Get()->device.get());
        while (MillisecondsSince(m_start) < 60000.0) {
            running->Frame();
            if (firstFrameMs < 0 && diagnostics && diagnostics->LastFrameCounters().drawCalls > 0)
                firstFrameMs = MillisecondsSince(m_start);
            const std::string* menu = running->variables->GetVariable("_activate_main_menu");
            if (menu && !menu->empty()) {
                mainMenuMs = MillisecondsSince(m_start);
                break;
            }
        }
        return false;
    }

    double firstFrameMs = -1.0;
    double mainMenuMs = -1.0;

private:
    Clock::time_point m_start;
};

void StartUp(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh copy of the demo and of the game's own folders (registry, lock, saves).
        const TestSupport::TempDir dir;
        const std::filesystem::path root = Bench::CopyDemo(dir.Path());
        state.ResumeTiming();

        const Clock::time_point start = Clock::now();
        auto loader = std::make_unique<StartupLoader>(root, start);
        const bool ran = loader->RunGuarded();
        const double firstFrameMs = loader->firstFrameMs;
        const double mainMenuMs = loader->mainMenuMs;
        loader.reset();
        if (!ran || firstFrameMs < 0 || mainMenuMs < 0) {
            state.SkipWithError("the game did not reach its main menu");
            return;
        }
        state.SetIterationTime(firstFrameMs / 1000.0);
        state.counters["first_frame_ms"] = firstFrameMs;
        state.counters["main_menu_ms"] = mainMenuMs;
        state.counters["logos_ms"] = mainMenuMs - firstFrameMs;
    }
}

// One start-up a process (the game registers its window class once a process): run the program
// again for more. The time column is the time to the first drawn frame.
BENCHMARK(StartUp)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Bench::StartDemoBench(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
