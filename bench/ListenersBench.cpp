// One frame of the game's script listeners for a scene of 100 layers: an "on_frame" listener,
// whose callback runs in the scene's script, and a "mouse_on_layer" listener on every layer (the
// mouse is over none, so they only look at their layers' hover flags). The baseline,
// DirectCallbackCall, makes the same Lua call of "_event_listener_callback" with lua_pcall and reads
// the same 100 hover flags straight from C++, so the registry's own cost is the distance to it.
// Run from a Release build: SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=0 build/bench/bench/bench_listeners.
#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/RenderEngine.h"
#include "engine/core/input/Controls.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/light/Light.h"
#include "engine/render/light/LightManager.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/particles/ParticleSystemManager.h"
#include "engine/render/sprite/SpriteGroupManager.h"
#include "game/logic/LuaEventListeners.h"
#include "game/logic/LuaScenePlayer.h"
#include "game/logic/LuaScriptInitialiser.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/script/LuaScript.h"
#include "gametools/script/ScriptStorage.h"
#include "gametools/sprites/SpriteManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/scripts/SceneScriptBindings.h"
#include "scenetools/scripts/SceneScriptManager.h"
#include "tests/support/TempDir.h"

namespace {

using namespace Halvorn;

// One listener per layer plus the single "on_frame" listener gives 101 active listeners, the count
// that ListenersUpdate checks and per_listener divides by.
constexpr int kLayers = 100;

// The engine's singletons and the scene's files, once for the run.
GameTools::DataKeeper* StartEngine() {
    static const TestSupport::TempDir& root = BenchSupport::StartRenderEngine(L"Listeners");
    // The lambda runs once for the whole run: it registers the engine's singletons, then writes
    // the scene and script files only when the device is ready, so a run without a device gets a
    // null keeper on every call.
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
        GameTools::LuaScript::SetSceneScriptBindings(&SceneTools::SceneScriptBindings);
        if (!RenderSystem::Instance()->deviceReady) return nullptr;

        // Layers sit on a grid ten wide, 30 apart across and 40 apart down, each 20 by 20; for
        // example, layer 23 is placed at '90 80', and the last, layer 99, at '270 360'.
        std::string scene = "<bench><layers>";
        for (int i = 0; i < kLayers; ++i)
            scene += "<layer" + std::to_string(i) + " position='" + std::to_string(i % 10 * 30) + " " +
                     std::to_string(i / 10 * 40) + "' size='20 20'/>";
        scene += "</layers><maps/><scripts><script file_name='bench.lua'/></scripts></bench>";
        root.Write("data/scenes/bench.xml", scene);
        // The callback only counts calls, so a timed frame measures the dispatch into Lua rather
        // than script work; startup registers "on_frame" first, then one "mouse_on_layer" per
        // layer name.
        std::string script =
            "frames = 0\n"
            "function _event_listener_callback(s, event, time) frames = frames + 1 end\n"
            "function startup(s)\n"
            "  _halvorn:add_listener(s, 'on_frame')\n";
        for (int i = 0; i < kLayers; ++i)
            script += "  _halvorn:add_listener(s, 'mouse_on_layer', 'layer" + std::to_string(i) + "')\n";
        script += "end\n";
        root.Write("data/scenes/bench.lua", script);
        return std::make_unique<GameTools::DataKeeper>();
    }();
    // Set on every call, outside the one-time set-up, so each benchmark starts with a frame time
    // of 1/60 s, which is also the time DirectCallbackCall passes to the callback.
    TimerManager::Instance()->frameTime = 1.0f / 60.0f;
    return keeper.get();
}

// The game logic's script set-up around one started scene whose listeners are active.
struct Game {
    // Scripts load through the initialiser before Start; one player Update and one listeners
    // Update run here, so the listeners are active before any iteration is timed.
    explicit Game(GameTools::DataKeeper& keeper)
        : player("data\\scenes\\bench.xml", &keeper, GUIManager::Instance()->middleLayer, nullptr, nullptr, nullptr,
                 nullptr, nullptr, false) {
        player.LoadScripts(&initialiser);
        player.Start();
        player.Update();
        listeners.Update();
    }

    // Declaration order is construction order: halvorn needs listeners and initialiser needs
    // storage and halvorn, so these members must stay above their users; player, built last, is
    // destroyed first.
    TheGame::LuaEventListeners listeners;
    GameTools::ScriptStorage storage;
    TheGame::LuaScenePlayer halvorn{&listeners};
    TheGame::LuaScriptInitialiser initialiser{&storage, &halvorn};
    SceneTools::ScenePlayer player;
};

void CountListeners(benchmark::State& state) {
    // An inverted iteration-invariant rate turns the frame time into time per listener: a 101 µs
    // iteration reads as 1 µs per listener.
    state.counters["per_listener"] =
        benchmark::Counter(kLayers + 1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ListenersUpdate(benchmark::State& state) {
    GameTools::DataKeeper* keeper = StartEngine();
    if (!keeper) {
        state.SkipWithError("no device");
        return;
    }
    Game game(*keeper);
    // Marks the run as failed when the scene did not register exactly one listener per layer plus
    // "on_frame".
    if (game.listeners.GetActive().size() != kLayers + 1) state.SkipWithError("listeners missing");
    for (auto _ : state) game.listeners.Update();
    CountListeners(state);
}

void DirectCallbackCall(benchmark::State& state) {
    GameTools::DataKeeper* keeper = StartEngine();
    if (!keeper) {
        state.SkipWithError("no device");
        return;
    }
    Game game(*keeper);
    std::vector<const GUIWindow*> windows;
    for (const auto& layer : game.player.GetLayers().GetLayers()) windows.push_back(layer->GetWindow());
    // The scene lists a single script, so the first entry is the one whose callback the listeners
    // call.
    GameTools::LuaScript& script = *game.player.GetScripts().GetScripts().begin()->second;
    lua_State* lua = script.GetState();
    int hovered = 0;
    for (auto _ : state) {
        // The callback, then nil for `s`, the event name and the frame time: three arguments and
        // no results, as the listener's call makes; a failed call's one leftover value is popped
        // so the stack stays level across iterations.
        lua_getglobal(lua, TheGame::LuaEventListeners::kCallback);
        lua_pushnil(lua);
        lua_pushstring(lua, "on_frame");
        lua_pushnumber(lua, TimerManager::Instance()->frameTime);
        if (script.Call(3, 0) != 0) lua_pop(lua, 1);
        // The hover flags are summed, and the sum is passed to DoNotOptimize, so the compiler
        // cannot drop the reads.
        for (const GUIWindow* window : windows) hovered += window->hovered ? 1 : 0;
        benchmark::DoNotOptimize(hovered);
    }
    CountListeners(state);
}

BENCHMARK(ListenersUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectCallbackCall)->Unit(benchmark::kMicrosecond);

}  // namespace
