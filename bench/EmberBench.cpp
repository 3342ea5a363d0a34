// One scene frame (the engine's update, the scene player's update with its layers and effects,
// drawing and the end of the frame) of a scene whose layer plays an ember effect of N particles, next to the baseline
// measured in the same run: the same scene and frame without the effect. The particles are one burst that never dies,
// so every frame moves and draws exactly N of them; the distance between the two is the effect's cost per frame
// (per_particle is the whole frame's time over N). Run from a Release build: SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=0
// build/bench/bench/bench_ember.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/engine/Engine.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/device/RenderSystem.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/SpriteManager.h"
#include "particles/emitter/IEmberParticleEmitter.h"
#include "platform/win32/base/Win32Time.h"
#include "scenetools/effects/SceneEffectsManager.h"
#include "scenetools/effects/ember/Ember.h"
#include "scenetools/player/ScenePlayer.h"
#include "tests/support/EmberWriter.h"
#include "tests/support/ImageWriter.h"
#include "tests/support/TempDir.h"

namespace {

using namespace Halvorn;

constexpr float kGuiWidth = 800.0f;
constexpr float kGuiHeight = 600.0f;

// A 4 x 4 red shape; one prototype whose one layer bursts `count` particles, still and lasting.
std::string BurstFile(std::int32_t count) {
    TestSupport::TgaLayout tga;
    tga.width = tga.height = 4;
    tga.depth = 32;
    for (int i = 0; i < 16; ++i) tga.pixels += std::string("\x00\x00\xFF\xFF", 4);
    TestSupport::EmberFileLayout layout;
    TestSupport::EmberShapeLayout shape;
    shape.frames.push_back({TestSupport::WriteTga(tga), 4.0f, 4.0f});
    layout.shapes.push_back(shape);
    TestSupport::EmberLayerLayout layer;
    layer.hasShape = true;
    layer.shapeId = 1;
    layer.flags = 1;
    layer.burstCount = count;
    layer.gradient.keys.push_back({0.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    layer.curves["Life"] = TestSupport::FlatCurve(1.0e9f);
    layer.curves["Number"] = TestSupport::FlatCurve(0.0f);
    TestSupport::EmberPrototypeLayout prototype;
    prototype.name = "burst";
    // Spread over the screen, so that the particles do not all cover one spot.
    prototype.emissionShape = 4;
    prototype.curves["ShapeWidth"] = TestSupport::FlatCurve(600.0f);
    prototype.curves["ShapeHeight"] = TestSupport::FlatCurve(400.0f);
    prototype.layers.push_back(layer);
    layout.prototypes.push_back(prototype);
    return TestSupport::WriteEmber(layout);
}

const TestSupport::TempDir& Root() {
    static const TestSupport::TempDir root;
    return root;
}

// The engine as a program builds it, once for the whole run, without sound, with a sprite manager.
Engine* StartEngine() {
    static std::unique_ptr<Engine> engine = [] {
        static std::atomic<std::int64_t> now{0};
        Platform::TimeSource clock;
        clock.nanoseconds = [] { return now += 1000000; };
        Platform::SetTimeSource(clock);
        for (const std::int32_t n : {1000, 10000})
            Root().Write("root/data/scenes/common/particles/burst" + std::to_string(n) + ".ember", BurstFile(n));
        EngineSettings settings;
        settings.applicationName = L"Ember bench";
        settings.rootFolder = ToWide(Root() / "root");
        settings.configFolder = ToWide(Root().Path());
        settings.usePacks = false;
        settings.centerWindow = true;
        auto made = std::make_unique<Engine>(settings);
        GUIManager::Instance()->SetGUIExtent(kGuiWidth, kGuiHeight);
        GameTools::SpriteManager::Instance(new GameTools::SpriteManager);
        return made;
    }();
    return RenderSystem::Instance()->deviceReady ? engine.get() : nullptr;
}

// A scene player of a background layer and the layer "fx" in its middle, which plays the burst file
// of `particles` as an ember effect when that is not 0.
class Scene {
public:
    explicit Scene(std::int32_t particles) {
        const std::string name = "scene" + std::to_string(particles);
        const std::string effect =
            particles > 0 ? " effect=\"ember\" effect_file=\"burst" + std::to_string(particles) + ".ember\"" : "";
        Root().Write("root/data/scenes/" + name + ".xml",
                     "<scene><layers><back position=\"0 0\" size=\"800 600\"/>"
                     "<fx position=\"400 300\" size=\"40 40\"" +
                         effect + "/></layers><maps/></scene>");
        m_player = std::make_unique<SceneTools::ScenePlayer>("data\\scenes\\" + name + ".xml", &m_keeper,
                                                             GUIManager::Instance()->middleLayer, nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, false);
        m_player->Start();
    }

    void Frame(Engine& engine) {
        engine.Update();
        m_player->Update();
        engine.UpdateObjects();
        engine.Draw();
        engine.EndFrame();
    }

    std::int32_t Particles() const {
        for (const auto& [name, effect] : m_player->GetEffects().GetEffects())
            if (const auto* ember = dynamic_cast<const SceneTools::Ember*>(effect.get()); ember && ember->GetEmitter())
                return ember->GetEmitter()->GetNumParticles();
        return 0;
    }

private:
    GameTools::DataKeeper m_keeper;
    std::unique_ptr<SceneTools::ScenePlayer> m_player;
};

void Run(benchmark::State& state, std::int32_t particles) {
    Engine* engine = StartEngine();
    if (!engine) {
        state.SkipWithError("no device");
        return;
    }
    Scene scene(particles);
    // The load, the burst and the device's first use of these states are not the frame's cost.
    for (int i = 0; i < 3; ++i) scene.Frame(*engine);
    if (scene.Particles() != particles) {
        state.SkipWithError("the effect does not hold its particles");
        return;
    }
    for (auto _ : state) scene.Frame(*engine);
    state.counters["particles"] = particles;
    if (particles > 0)
        state.counters["per_particle"] =
            benchmark::Counter(particles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void SceneFrameWithEmber(benchmark::State& state) { Run(state, static_cast<std::int32_t>(state.range(0))); }
void SceneFrameWithoutEmber(benchmark::State& state) { Run(state, 0); }

BENCHMARK(SceneFrameWithoutEmber)->Unit(benchmark::kMillisecond);
BENCHMARK(SceneFrameWithEmber)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
