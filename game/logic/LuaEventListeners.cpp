/*
 * Keeps scene scripts' event listeners in two lists and calls them. AddListener appends to the
 * pending list; Update first moves pending records to the active list and then fires frame, click
 * and mouse events from it. Enter events go to pending records and exit events to active ones.
 * Every event reaches the scene through one script function, kCallback, with the event's name
 * first. Removing during a dispatch only clears a record's scene and marks the lists; the
 * outermost DispatchScope erases the cleared records when it ends, so indices stay valid while
 * callbacks run.
 */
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

// No controls instance means no press.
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
    // Only a hovered layer of this very scene counts; a front-most layer belonging to another
    // scene yields no target.
    return front && front->player == static_cast<HoveredLayerRegistry::Player>(&scene) ? front->layer : nullptr;
}

// By the window that stands in for the layer under the mouse.
bool IsMouseOver(const SceneLayer& layer) {
    // The selection window is preferred; a layer with neither window is never under the mouse.
    const Halvorn::GUIWindow* window = layer.GetSelectionWindow() ? layer.GetSelectionWindow() : layer.GetWindow();
    return window && window->hovered;
}

LuaEventListeners::Kind KindOf(const std::string& event) {
    using Kind = LuaEventListeners::Kind;
    // An unknown name becomes kOther, which neither Update nor the enter and exit dispatch ever
    // calls.
    static const std::pair<const char*, Kind> kKinds[] = {
        {"on_frame", Kind::kFrame},
        {"on_click", Kind::kClick},
        {"click_on_layer", Kind::kClickOnLayer},
        {"mouse_on_layer", Kind::kMouseOnLayer},
        {"mouse_out_layer", Kind::kMouseOutLayer},
        {"on_enter", Kind::kEnter},
        {"on_exit", Kind::kExit},
    };
    for (const auto& [name, kind] : kKinds)
        if (event == name) return kind;
    return Kind::kOther;
}

}  // namespace

LuaEventListeners::LuaEventListeners() = default;

LuaEventListeners::~LuaEventListeners() = default;

LuaEventListeners::DispatchScope::~DispatchScope() {
    // Nested dispatches share the count: if a callback during Update leads to DispatchExit the
    // depth reaches 2, and only the scope that brings it back to 0 erases the marked records.
    if (--m_owner.m_dispatchDepth > 0 || !m_owner.m_marked) return;
    m_owner.m_marked = false;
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
    // Names containing "layer" may repeat for one scene, one record per layer; any other event is
    // added once per scene, whichever list holds it.
    if (event.find("layer") == std::string::npos && Exists(event, scene)) return;
    // mouseOver starts false, so mouse_on fires on the first Update that finds the mouse already
    // over the layer.
    m_pending.push_back({event, KindOf(event), scene, layer, false});
}

void LuaEventListeners::Update() {
    DispatchScope scope(*this);
    // Records added by callbacks during this Update stay pending until the next one.
    m_active.insert(m_active.end(), std::make_move_iterator(m_pending.begin()),
                    std::make_move_iterator(m_pending.end()));
    m_pending.clear();

    const bool pressed = MouseWentDown();
    // By index, with the record read again after each call: callbacks append pending records and
    // mark removed ones, and the active list never grows or shrinks while they run.
    for (std::size_t i = 0; i < m_active.size(); ++i) {
        ScenePlayer* scene = m_active[i].scene;
        SceneLayer* layer = m_active[i].layer;
        if (!scene) continue;
        switch (m_active[i].kind) {
            case Kind::kFrame:
                // The argument is the frame time, or 0 without a timer manager.
                Call(*scene, {std::string("on_frame"), static_cast<double>(FrameTime())});
                break;
            case Kind::kClick:
                // Fires only on a frame the mouse button is pressed, with the full path of the
                // clicked layer.
                if (const SceneLayer* target = pressed ? ClickTarget(*scene) : nullptr)
                    Call(*scene, {std::string("on_click"), target->GetFullPath()});
                break;
            case Kind::kClickOnLayer:
                if (layer && pressed && ClickTarget(*scene) == layer)
                    Call(*scene, {"click_on_" + layer->GetFullPath()});
                break;
            case Kind::kMouseOnLayer:
            case Kind::kMouseOutLayer: {
                if (!layer) break;
                const bool over = IsMouseOver(*layer);
                const bool wasOver = m_active[i].mouseOver;
                // Edge-triggered: each record keeps its own last state, so mouse_on fires once on
                // entering and mouse_out once on leaving.
                if (m_active[i].kind == Kind::kMouseOnLayer && !wasOver && over)
                    Call(*scene, {"mouse_on_" + layer->GetFullPath()});
                else if (m_active[i].kind == Kind::kMouseOutLayer && wasOver && !over)
                    Call(*scene, {"mouse_out_" + layer->GetFullPath()});
                m_active[i].mouseOver = over;
                break;
            }
            default:
                break;
        }
    }
}

void LuaEventListeners::DispatchSceneEvent(std::vector<Listener>& list, Kind kind, const ScenePlayer* scene) {
    DispatchScope scope(*this);
    const std::string event = kind == Kind::kEnter ? "on_enter" : "on_exit";
    // The list may grow while callbacks run (new pending records); those are not called now.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        ScenePlayer* listening = list[i].scene;
        if (!listening || list[i].kind != kind || (scene && listening != scene)) continue;
        // Each listener gets the event name and its own scene's name.
        Call(*listening, {event, listening->GetName()});
    }
}

void LuaEventListeners::DispatchEnter(ScenePlayer* scene) {
    // Sent to pending records only, so only listeners not yet moved by Update hear it.
    if (scene) DispatchSceneEvent(m_pending, Kind::kEnter, scene);
}

void LuaEventListeners::DispatchEnterAll() { DispatchSceneEvent(m_pending, Kind::kEnter, nullptr); }

void LuaEventListeners::DispatchExit(ScenePlayer* scene) {
    if (!scene) return;
    // The exit is heard before the scene's active records are removed.
    DispatchSceneEvent(m_active, Kind::kExit, scene);
    RemoveListenersByScene(scene);
    // A listener the scene added in its last frame would otherwise join the active list next frame
    // with a scene that no longer exists.
    Remove(m_pending, scene);
}

// Unlike DispatchExit, removes no record.
void LuaEventListeners::DispatchExitAll() { DispatchSceneEvent(m_active, Kind::kExit, nullptr); }

void LuaEventListeners::RemoveListenersByScene(ScenePlayer* scene) { Remove(m_active, scene); }

void LuaEventListeners::Remove(std::vector<Listener>& list, const ScenePlayer* scene) {
    if (!scene) return;
    // While a dispatch runs, records are cleared rather than erased so the indices and counts the
    // loops hold stay valid.
    if (m_dispatchDepth > 0) {
        for (Listener& listener : list)
            if (listener.scene == scene) listener.scene = nullptr;
        m_marked = true;
        return;
    }
    std::erase_if(list, [&](const Listener& listener) { return listener.scene == scene; });
}

// Calls the named function directly, not kCallback, with the text as its argument.
void LuaEventListeners::Dispatch(ScenePlayer& scene, const std::string& function, const std::string& text) {
    scene.GetScripts().CallFunction(function, {text});
}

// A copy without the records cleared during a dispatch.
std::vector<LuaEventListeners::Listener> LuaEventListeners::Live(const std::vector<Listener>& list) {
    std::vector<Listener> live;
    std::copy_if(list.begin(), list.end(), std::back_inserter(live),
                 [](const Listener& listener) { return listener.scene != nullptr; });
    return live;
}

}  // namespace TheGame
