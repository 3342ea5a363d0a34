#include "game/logic/LuaEventListeners.h"

#include <algorithm>
#include <utility>

#include "engine/core/input/Controls.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "scenetools/layers/HoveredLayerRegistry.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/scripts/SceneScriptManager.h"

namespace TheGame {

namespace {

using SceneTools::HoveredLayerRegistry;
using SceneTools::SceneLayer;
using SceneTools::ScenePlayer;
using Arguments = std::vector<SceneTools::SceneScriptManager::Argument>;

void Call(ScenePlayer& scene, const Arguments& arguments) {
    scene.GetScripts().CallFunction(LuaEventListeners::kCallback, arguments);
}

bool MouseWentDown() {
    const Halvorn::Controls* input = Halvorn::Controls::Instance();
    return input && input->IsKeyPressed("MOUSE1");
}

float FrameTime() {
    const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    return timers ? timers->frameTime : 0.0f;
}

// The layer under the click when the front-most hovered layer of all scenes is the scene's.
const SceneLayer* ClickTarget(const ScenePlayer& scene) {
    const HoveredLayerRegistry::Entry* front = HoveredLayerRegistry::Instance().GetFront();
    return front && front->player == static_cast<HoveredLayerRegistry::Player>(&scene) ? front->layer : nullptr;
}

// By the window that stands in for the layer under the mouse.
bool IsMouseOver(const SceneLayer& layer) {
    const Halvorn::GUIWindow* window = layer.GetSelectionWindow() ? layer.GetSelectionWindow() : layer.GetWindow();
    return window && window->hovered;
}

}  // namespace

LuaEventListeners::LuaEventListeners() = default;

LuaEventListeners::~LuaEventListeners() = default;

LuaEventListeners::DispatchScope::~DispatchScope() {
    if (--m_owner.m_dispatchDepth > 0) return;
    const auto removed = [](const Listener& listener) { return listener.scene == nullptr; };
    std::erase_if(m_owner.m_active, removed);
    std::erase_if(m_owner.m_pending, removed);
}

bool LuaEventListeners::Exists(const std::string& event, const ScenePlayer* scene) const {
    const auto same = [&](const Listener& listener) { return listener.scene == scene && listener.event == event; };
    return std::any_of(m_active.begin(), m_active.end(), same) || std::any_of(m_pending.begin(), m_pending.end(), same);
}

void LuaEventListeners::AddListener(const std::string& event, ScenePlayer* scene, SceneLayer* layer) {
    if (!scene) return;
    if (event.find("layer") == std::string::npos && Exists(event, scene)) return;
    m_pending.push_back({event, scene, layer, false});
}

void LuaEventListeners::Update() {
    DispatchScope scope(*this);
    m_active.insert(m_active.end(), std::make_move_iterator(m_pending.begin()),
                    std::make_move_iterator(m_pending.end()));
    m_pending.clear();

    const bool pressed = MouseWentDown();
    // By index and on copies: callbacks append pending records and mark removed ones, and the
    // active list never grows while they run.
    for (std::size_t i = 0; i < m_active.size(); ++i) {
        const Listener listener = m_active[i];
        if (!listener.scene) continue;
        ScenePlayer& scene = *listener.scene;
        if (listener.event == "on_frame") {
            Call(scene, {std::string("on_frame"), static_cast<double>(FrameTime())});
        } else if (listener.event == "on_click") {
            if (const SceneLayer* target = pressed ? ClickTarget(scene) : nullptr)
                Call(scene, {std::string("on_click"), target->GetFullPath()});
        } else if (listener.event == "click_on_layer") {
            if (listener.layer && pressed && ClickTarget(scene) == listener.layer)
                Call(scene, {"click_on_" + listener.layer->GetFullPath()});
        } else if (listener.event == "mouse_on_layer" || listener.event == "mouse_out_layer") {
            if (!listener.layer) continue;
            const bool over = IsMouseOver(*listener.layer);
            if (listener.event == "mouse_on_layer" && !listener.mouseOver && over)
                Call(scene, {"mouse_on_" + listener.layer->GetFullPath()});
            else if (listener.event == "mouse_out_layer" && listener.mouseOver && !over)
                Call(scene, {"mouse_out_" + listener.layer->GetFullPath()});
            m_active[i].mouseOver = over;
        }
    }
}

void LuaEventListeners::DispatchSceneEvent(std::vector<Listener>& list, const char* event, const ScenePlayer* scene) {
    DispatchScope scope(*this);
    // The list may grow while callbacks run (new pending records); those are not called now.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count && i < list.size(); ++i) {
        const Listener listener = list[i];
        if (!listener.scene || listener.event != event || (scene && listener.scene != scene)) continue;
        Call(*listener.scene, {std::string(event), listener.scene->GetName()});
    }
}

void LuaEventListeners::DispatchEnter(ScenePlayer* scene) {
    if (scene) DispatchSceneEvent(m_pending, "on_enter", scene);
}

void LuaEventListeners::DispatchEnterAll() { DispatchSceneEvent(m_pending, "on_enter", nullptr); }

void LuaEventListeners::DispatchExit(ScenePlayer* scene) {
    if (!scene) return;
    DispatchSceneEvent(m_active, "on_exit", scene);
    RemoveListenersByScene(scene);
    // A listener the scene added in its last frame would otherwise join the active list next frame
    // with a scene that no longer exists.
    Remove(m_pending, scene);
}

void LuaEventListeners::DispatchExitAll() { DispatchSceneEvent(m_active, "on_exit", nullptr); }

void LuaEventListeners::RemoveListenersByScene(ScenePlayer* scene) { Remove(m_active, scene); }

void LuaEventListeners::Remove(std::vector<Listener>& list, const ScenePlayer* scene) {
    if (!scene) return;
    if (m_dispatchDepth > 0) {
        for (Listener& listener : list)
            if (listener.scene == scene) listener.scene = nullptr;
        return;
    }
    std::erase_if(list, [&](const Listener& listener) { return listener.scene == scene; });
}

void LuaEventListeners::Dispatch(ScenePlayer& scene, const std::string& function, const std::string& text) {
    scene.GetScripts().CallFunction(function, {text});
}

std::vector<LuaEventListeners::Listener> LuaEventListeners::Live(const std::vector<Listener>& list) {
    std::vector<Listener> live;
    std::copy_if(list.begin(), list.end(), std::back_inserter(live),
                 [](const Listener& listener) { return listener.scene != nullptr; });
    return live;
}

}  // namespace TheGame
