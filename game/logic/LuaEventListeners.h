// The listeners that scene scripts register through "_halvorn": an event name and the scene whose
// scripts hear it through their global "_event_listener_callback", every frame, on a click, when
// the mouse enters or leaves a layer, or when the scene is entered or left.
//
// New listeners wait in a pending list and join the active list at the next frame's update, so a
// listener added during a dispatch is first heard a frame later; only "on_enter" reaches listeners
// while they are pending. Records never own their scene or layer: leaving a scene removes all of
// its listeners, pending ones too, so no record outlives its scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SceneTools {
class SceneLayer;
class ScenePlayer;
}  // namespace SceneTools

namespace TheGame {

class LuaEventListeners {
public:
    static constexpr const char* kCallback = "_event_listener_callback";

    // The events the registry tells apart, read from the name once when a listener is added.
    enum class Kind { kOther, kFrame, kClick, kClickOnLayer, kMouseOnLayer, kMouseOutLayer, kEnter, kExit };

    struct Listener {
        std::string event;
        Kind kind = Kind::kOther;
        SceneTools::ScenePlayer* scene = nullptr;  // null once removed during a dispatch
        SceneTools::SceneLayer* layer = nullptr;   // null when the listener names none
        bool mouseOver = false;
    };

    LuaEventListeners();
    ~LuaEventListeners();
    LuaEventListeners(const LuaEventListeners&) = delete;
    LuaEventListeners& operator=(const LuaEventListeners&) = delete;

    // A listener of an event without "layer" in its name is added once per scene; the layer events
    // add one listener per call.
    void AddListener(const std::string& event, SceneTools::ScenePlayer* scene, SceneTools::SceneLayer* layer);
    // The frame's dispatch, once the scene players have been updated.
    void Update();
    // "on_enter" for the pending "on_enter" listeners of the scene, or of every scene.
    void DispatchEnter(SceneTools::ScenePlayer* scene);
    void DispatchEnterAll();
    // "on_exit" for the active "on_exit" listeners of the scene, then every listener of the scene
    // goes; or "on_exit" for those of every scene, which stay.
    void DispatchExit(SceneTools::ScenePlayer* scene);
    void DispatchExitAll();
    // The scene's active listeners; pending ones stay.
    void RemoveListenersByScene(SceneTools::ScenePlayer* scene);

    // Calls the scene's global function `function` with (scene, text) in every script that defines
    // it, in the order of the scripts' names; a failing script is logged and the next one called.
    static void Dispatch(SceneTools::ScenePlayer& scene, const std::string& function, const std::string& text);

    // Live records only, in list order.
    std::vector<Listener> GetActive() const { return Live(m_active); }
    std::vector<Listener> GetPending() const { return Live(m_pending); }

private:
    // Keeps records in place while callbacks run: removals mark them, the outermost dispatch drops
    // the marked ones when it ends (also when a callback's fatal report leaves through it).
    class DispatchScope {
    public:
        explicit DispatchScope(LuaEventListeners& owner) : m_owner(owner) { ++m_owner.m_dispatchDepth; }
        ~DispatchScope();
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        LuaEventListeners& m_owner;
    };

    static std::vector<Listener> Live(const std::vector<Listener>& list);
    bool Exists(const std::string& event, const SceneTools::ScenePlayer* scene) const;
    void Remove(std::vector<Listener>& list, const SceneTools::ScenePlayer* scene);
    // Pending or active records of `event` for the scene (null: every scene) hear it with the
    // scene's name.
    void DispatchSceneEvent(std::vector<Listener>& list, Kind kind, const SceneTools::ScenePlayer* scene);

    std::vector<Listener> m_active;
    std::vector<Listener> m_pending;
    std::int32_t m_dispatchDepth = 0;
    bool m_marked = false;  // records were marked removed during the running dispatch
};

}  // namespace TheGame
