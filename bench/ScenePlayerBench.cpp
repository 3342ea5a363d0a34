// One frame of a scene player of 200 layers, each fading and moving without end (started by the
// "_init" event), with an "update" script: the player's whole update (sounds, clock, timers, the
// script, the layers with their animations, the hovered layers, the effects). The baseline,
// DirectSpriteCalls, makes the same SetAlpha and SetPosition calls on the same 200 sprites
// straight from C++, so the player's own cost per layer is the distance to it.
// Run from a Release build: SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=0 build/bench/bench/bench_player.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/RenderEngine.h"
#include "engine/core/input/Controls.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/light/Light.h"
#include "engine/render/light/LightManager.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/particles/ParticleSystemManager.h"
#include "engine/render/sprite/SpriteGroupManager.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/sprites/SpriteManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "tests/support/TempDir.h"

namespace {

using namespace Halvorn;

constexpr int kLayers = 200;
constexpr float kFrameStep = 1.0f / 60.0f;

// The engine's singletons as the engine object makes them, and the scene's files, once for the run.
GameTools::DataKeeper* StartEngine(std::string& sceneFile) {
    static const TestSupport::TempDir& root = BenchSupport::StartRenderEngine(L"Player");
    static const std::unique_ptr<GameTools::DataKeeper> keeper = []() -> std::unique_ptr<GameTools::DataKeeper> {
        CameraManager::Instance(new CameraManager);
        LightManager::Instance(new LightManager);
        ModelManager::Instance(new ModelManager);
        SpriteGroupManager::Instance(new SpriteGroupManager);
        ParticleSystemManager::Instance(new ParticleSystemManager);
        Controls::Instance(new Controls);
        GUIManager::Instance(new GUIManager);
        GUIManager::Instance()->SetGUIExtent(640.0f, 480.0f);
        GameTools::SpriteManager::Instance(new GameTools::SpriteManager);
        if (!RenderSystem::Instance()->deviceReady) return nullptr;

        // Every layer fades between 1 and 0.2 every two seconds and moves back and forth by 40
        // units a second, both started by "_init".
        std::string scene = "<bench><layers>";
        for (int i = 0; i < kLayers; ++i)
            scene += "<layer" + std::to_string(i) + " position='" + std::to_string(i % 20 * 30) + " " +
                     std::to_string(i / 20 * 40) + "' size='20 20' maps='start'/>";
        scene +=
            "</layers><animations>"
            "<pulse><fade alpha='1 0.2' time='2' loop='1'/></pulse>"
            "<move><movement speed='40' loop='1'><points><p>0 0</p><p>20 0</p><p>0 0</p></points></movement></move>"
            "</animations><maps><start>"
            "<a event='_init' animation='pulse'/><b event='_init' animation='move'/>"
            "</start></maps>"
            "<scripts><script file_name='bench.lua'/></scripts></bench>";
        root.Write("data/scenes/bench.xml", scene);
        root.Write("data/scenes/bench.lua", "frames = 0\nfunction update() frames = frames + 1 end\n");
        return std::make_unique<GameTools::DataKeeper>();
    }();
    sceneFile = "data\\scenes\\bench.xml";
    TimerManager::Instance()->frameTime = kFrameStep;
    return keeper.get();
}

std::unique_ptr<SceneTools::ScenePlayer> MakePlayer(GameTools::DataKeeper& keeper, const std::string& file) {
    auto player = std::make_unique<SceneTools::ScenePlayer>(file, &keeper, GUIManager::Instance()->middleLayer, nullptr,
                                                            nullptr, nullptr, nullptr, nullptr, false);
    player->Start();
    player->Update();
    return player;
}

void CountLayers(benchmark::State& state) {
    state.counters["per_layer"] =
        benchmark::Counter(kLayers, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void PlayerFrame(benchmark::State& state) {
    std::string file;
    GameTools::DataKeeper* keeper = StartEngine(file);
    if (!keeper) {
        state.SkipWithError("no device");
        return;
    }
    const auto player = MakePlayer(*keeper, file);
    for (auto _ : state) player->Update();
    CountLayers(state);
}

void DirectSpriteCalls(benchmark::State& state) {
    std::string file;
    GameTools::DataKeeper* keeper = StartEngine(file);
    if (!keeper) {
        state.SkipWithError("no device");
        return;
    }
    const auto player = MakePlayer(*keeper, file);
    std::vector<GameTools::Sprite2D*> sprites;
    for (const auto& layer : player->GetLayers().GetLayers()) sprites.push_back(layer->GetSprite());
    float time = 0.0f;
    for (auto _ : state) {
        time += kFrameStep;
        const float alpha = 1.0f - 0.4f * (time - static_cast<float>(static_cast<int>(time / 2.0f)) * 2.0f);
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            sprites[i]->SetAlpha(alpha);
            sprites[i]->SetPosition(Vector2{static_cast<float>(i % 20 * 30) + time, static_cast<float>(i / 20 * 40)});
        }
    }
    CountLayers(state);
}

BENCHMARK(PlayerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectSpriteCalls)->Unit(benchmark::kMicrosecond);

}  // namespace
