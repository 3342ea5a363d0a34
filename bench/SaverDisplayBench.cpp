// What the demo screensaver costs the other programs on its X display: another client's round trip
// (XSync every 2 ms for 10 s) while the saver draws, as p50, p90, p99 and the longest, in ms. The
// cases are the saver's modes on a 1920 x 1080 display of the bench's own (Xvfb): in a window of its
// own over the whole screen ("/s", `OwnFullScreen`), in a host program's 1366 x 768 window
// (`HostWindow`, screensaver_host, as a screen locker or a settings dialog's preview has it) and in
// the root window (`Root`, "-root", the desktop's). A frame drawn into another program's window holds
// the server a moment (the window must not go while the driver takes its size); a hold longer than
// that makes every other program on the display wait. Baselines in the same run: the round trip with
// no saver (`NoSaver`) and with the saver in its own window, which holds nothing.
// Run from a Release build, on the software renderer as the tests draw:
// LP_NUM_THREADS=0 build/bench/bench/bench_saver_display. A case is skipped where Xvfb cannot start.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/x11/VirtualDisplay.h"
#include "tests/support/x11/XClient.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr std::chrono::milliseconds kGap{2};
constexpr std::chrono::seconds kMeasured{10};
// The demo scene's sky, which fills every frame: the saver draws once it shows.
constexpr std::uint32_t kSky = 0x141E50;
constexpr std::chrono::seconds kFirstFrameLimit{30};
// Frames after the first, before the measuring starts: the scene's textures are in by then.
constexpr std::chrono::seconds kSettle{1};

enum class Mode { NoSaver, OwnFullScreen, HostWindow, Root };

const TestX11::VirtualDisplay& Server() {
    static const TestX11::VirtualDisplay server(kScreenWidth, kScreenHeight);
    return server;
}

bool ShowsSky(const TestX11::XClient& x) {
    const std::optional<TestX11::Frame> screen = x.GrabScreen();
    if (!screen) return false;
    return std::find(screen->pixels.begin(), screen->pixels.end(), kSky) != screen->pixels.end();
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(const std::vector<double>& sorted, double p) {
    const auto index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

// As a locker ends a saver; the host hands the signal on to its saver.
void Stop(TestSupport::ChildProcess& saver) {
    kill(saver.Pid(), SIGTERM);
    saver.Wait(10'000);
}

void RoundTrip(benchmark::State& state, Mode mode) {
    if (Server().Name().empty()) {
        state.SkipWithError("no X server could be started (is Xvfb installed?)");
        return;
    }
    TestX11::XClient x(Server().Name());
    if (!x.Connected()) {
        state.SkipWithError("no connection to the X server");
        return;
    }
    for (auto _ : state) {
        const TestSupport::TempDir config;
        std::optional<TestSupport::ChildProcess> saver;
        if (mode != Mode::NoSaver) {
            std::string program = DEMO_SCREENSAVER;
            std::vector<std::string> arguments{mode == Mode::Root ? "-root" : "/s"};
            if (mode == Mode::HostWindow) {
                program = SCREENSAVER_HOST;
                arguments = {DEMO_SCREENSAVER, "1366x768"};
            }
            saver.emplace(program, arguments,
                          std::vector<std::pair<std::string, std::string>>{{"DISPLAY", Server().Name()},
                                                                           {"SDL_VIDEODRIVER", "x11"},
                                                                           {"LIBGL_ALWAYS_SOFTWARE", "1"},
                                                                           {"XDG_CONFIG_HOME", config.Path()}},
                          TestSupport::ChildProcess::Output::StdoutAndStderr);
            bool drawing = saver->Started();
            for (const Clock::time_point start = Clock::now(); drawing && !ShowsSky(x);) {
                drawing = Clock::now() - start < kFirstFrameLimit;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            if (!drawing) {
                Stop(*saver);
                state.SkipWithError("the saver showed no frame");
                return;
            }
            std::this_thread::sleep_for(kSettle);
        }

        std::vector<double> trips;
        const Clock::time_point end = Clock::now() + kMeasured;
        while (Clock::now() < end) {
            const Clock::time_point before = Clock::now();
            x.Sync();
            trips.push_back(Milliseconds(Clock::now() - before));
            std::this_thread::sleep_for(kGap);
        }

        if (saver) Stop(*saver);
        std::sort(trips.begin(), trips.end());
        double sum = 0;
        for (double trip : trips) sum += trip;
        state.SetIterationTime(sum / static_cast<double>(trips.size()) / 1000.0);
        state.counters["p50_ms"] = Percentile(trips, 0.50);
        state.counters["p90_ms"] = Percentile(trips, 0.90);
        state.counters["p99_ms"] = Percentile(trips, 0.99);
        state.counters["max_ms"] = trips.back();
        state.counters["trips"] = static_cast<double>(trips.size());
    }
}

// The time column is the mean round trip.
BENCHMARK_CAPTURE(RoundTrip, NoSaver, Mode::NoSaver)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RoundTrip, OwnFullScreen, Mode::OwnFullScreen)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RoundTrip, HostWindow, Mode::HostWindow)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RoundTrip, Root, Mode::Root)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
