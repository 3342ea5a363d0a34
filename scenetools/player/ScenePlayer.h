// One playing scene: loads the scene file (layers, animations, event subscriptions, the layers'
// effects), then plays it frame after frame: its sounds, clock, script timers and scripts, the
// "_init" event, the layers with their animations, the hovered layers, the effects and the nested
// scene players that its layers open. Scripts reach it as their global "scene".
//
// Play states: 0 created, 2 playing from the first Start, 1 paused (SetPaused). Only a
// playing scene advances its time and runs its step; every state updates the sounds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gametools/xml/XMLNode.h"
#include "scenetools/scripts/IScriptOwner.h"

namespace Halvorn {
class GUISlider;
class GUIWindow;
}  // namespace Halvorn

namespace GameTools {
class DataKeeper;
class ScriptInitialiserBase;
class SoundLibrary;
}  // namespace GameTools

namespace SceneTools {

class SceneAnimation;
class SceneAnimationContainer;
class SceneEffectsFactoryBase;
class SceneEffectsManager;
class SceneEventManager;
class SceneLayer;
class SceneLayerContainer;
class SceneScriptManager;
class SceneSoundManager;
class SceneState;
class SceneTimerManager;
class SceneVariableManager;
class ScenePlayerCreatorBase;
struct SubAnimationContext;

class ScenePlayer : public IScriptOwner {
public:
    static constexpr const char* kLuaTypeName = "SceneTools::ScenePlayer";
    enum PlayState : std::int32_t { kCreated = 0, kPaused = 1, kPlaying = 2 };

    // A layer that carries a nested scene; its player exists while the layer asks for "open".
    struct NestedPlayer {
        std::string layerPath;
        std::string sceneFile;
        SceneLayer* layer = nullptr;  // looked up on first use
        std::unique_ptr<ScenePlayer> player;
    };

    // Loads the scene; any failure ends the program through the log's fatal report. Null variable
    // manager, event manager or effects factory: the player makes and owns its own. The animation context goes to
    // every layer's animation. A grouped player leaves its timers and scripts to whoever updates
    // it (a group or the parent player).
    ScenePlayer(const std::string& sceneFile, GameTools::DataKeeper* resources, Halvorn::GUIWindow* parentWindow,
                const SubAnimationContext* animationContext, GameTools::SoundLibrary* soundLibrary,
                SceneVariableManager* variables, SceneEventManager* events, SceneEffectsFactoryBase* effectsFactory,
                bool grouped);
    // Open nested players first (the creator hears OnSceneExit while their windows still hang
    // under this scene's layers), then the hovered-layer entries, the scene's parts and its window.
    ~ScenePlayer() override;

    const std::string& GetName() const override { return m_name; }
    // A creator names its players itself.
    void SetName(const std::string& name) { m_name = name; }

    // Starts play, or asks a running scene to run its scripts' "startup" once more.
    void Start();
    // One frame.
    void Update();
    // Pauses a playing scene and its animations, or lets a paused one play on; a scene not yet
    // started stays as it is.
    void SetPaused(bool paused);

    // The scripts named in the scene's "scripts" section, opened with the initialiser.
    void LoadScripts(GameTools::ScriptInitialiserBase* initialiser);
    // The scene step's timer and script work, this player's and its open nested players'. A group
    // calls them for its players.
    void UpdateTimers();
    void RunScripts();
    void RemoveExpiredTimers();

    // A state for this player: records for exactly its layers, and a variable state only when the
    // player owns its variables.
    std::unique_ptr<SceneState> CreateState() const;
    void SaveState(SceneState& state) const;
    // A state that was not filled (its file was missing or damaged) changes nothing. A restored
    // scene neither calls "init" nor fires "_init".
    void LoadState(const SceneState& state);

    // The event's subscribed layers (those whose path contains the filter; all for an empty one)
    // start their animations at once. An event nobody subscribed to is a warning.
    void FireEvent(const std::string& event, float startTime = 0.0f) { FireEventOnLayers("", event, startTime); }
    void FireEventOnLayers(const std::string& filter, const std::string& event, float startTime);
    // Starts the named animation on the layer and shows the layer. A missing layer or animation is
    // fatal.
    void PlayAnimationOnLayer(const std::string& animation, const std::string& layerPath);

    // Queries; a layer path is a full path (names joined by "/").
    std::string GetVariable(const std::string& name) const;
    SceneLayer* GetLayer(const std::string& layerPath) const;
    bool IsLayer(const std::string& layerPath) const { return GetLayer(layerPath) != nullptr; }
    // The front-most hovered layer of every scene on screen is this one, and "MOUSE1" went down.
    bool IsClickedOnLayer(const std::string& layerPath) const;
    bool IsMouseOnLayer(const std::string& layerPath) const;
    // Kind names: "fade", "model", "shader", "video", "movement", "scale", "rotate", "text_label";
    // any other name, or a missing layer, is fatal.
    bool IsAnimationComplete(const std::string& kind, const std::string& layerPath) const;
    bool IsPlayingAnimation(const std::string& kind, const std::string& layerPath) const;
    std::string GetEditBoxValue(const std::string& layerPath) const;
    std::string GetSliderTick(const std::string& name) const;
    std::string GetSliderTickCount(const std::string& name) const;
    float GetCursorX() const;
    float GetCursorY() const;
    // Where the window of the first layer whose path contains the text lies, its own position and
    // its parents' added; 0 when no layer matches.
    float GetLayerX(const std::string& text) const;
    float GetLayerY(const std::string& text) const;
    bool IsKeyPressed(const std::string& key) const;
    bool IsKeyPressedOnce(const std::string& key) const;
    void SetSoundVolume(const std::string& name, float volume);

    ScenePlayerCreatorBase* GetCreator() const { return m_creator; }
    void SetCreator(ScenePlayerCreatorBase* creator) { m_creator = creator; }
    const std::string& GetSceneFile() const { return m_sceneFile; }
    GameTools::XMLNode<char>* GetSceneTree() const { return m_sceneTree.get(); }
    GameTools::DataKeeper* GetResources() const { return m_resources; }
    GameTools::SoundLibrary* GetSoundLibrary() const { return m_soundLibrary; }
    const SubAnimationContext* GetAnimationContext() const { return m_animationContext; }
    SceneVariableManager* GetVariables() const { return m_variables; }
    bool OwnsVariables() const { return m_ownedVariables != nullptr; }
    SceneEventManager* GetEventManager() const { return m_events; }
    bool OwnsEventManager() const { return m_ownedEvents != nullptr; }
    SceneAnimationContainer& GetAnimations() const { return *m_animations; }
    SceneEffectsFactoryBase* GetEffectsFactory() const { return m_effectsFactory; }
    SceneEffectsManager& GetEffects() const { return *m_effects; }
    SceneLayerContainer& GetLayers() const { return *m_layers; }
    SceneTimerManager& GetTimers() const { return *m_timers; }
    SceneSoundManager& GetSounds() const { return *m_sounds; }
    SceneScriptManager& GetScripts() const { return *m_scripts; }
    Halvorn::GUIWindow* GetRootWindow() const { return m_rootWindow; }
    const std::vector<NestedPlayer>& GetNestedPlayers() const { return m_nestedPlayers; }
    bool IsGrouped() const { return m_grouped; }
    bool AreScriptsLoaded() const { return m_scriptsLoaded; }
    bool IsLoaded() const { return m_loaded; }
    bool IsInitPending() const { return m_initPending; }
    bool IsStartupDone() const { return m_startupDone; }

    std::int32_t playState = kCreated;
    float sceneTime = 0.0f;  // seconds of play

private:
    void Load(const std::string& sceneFile);
    void CheckMaps();
    void CreateEffects();
    void CheckLoaded() const;
    void Step();
    void UpdateNestedPlayers();
    void CloseNestedPlayer(NestedPlayer& nested);
    // The slider of that full path; an unknown one is fatal.
    const Halvorn::GUISlider& FindSlider(const std::string& name) const;
    // The layer's animation as the two animation queries find it; `function` names the query in
    // the fatal reports.
    const SceneAnimation& FindAnimation(const std::string& kind, const std::string& layerPath, const wchar_t* function,
                                        std::uint32_t& number) const;
    // The window of the first layer whose path contains the text, or null.
    Halvorn::GUIWindow* FindWindowContaining(const std::string& text) const;
    // What the destructor does; also undoes a constructor that fails.
    void Release();

    std::vector<NestedPlayer> m_nestedPlayers;
    ScenePlayerCreatorBase* m_creator = nullptr;
    GameTools::SoundLibrary* m_soundLibrary;
    std::string m_name;
    GameTools::DataKeeper* m_resources;
    const SubAnimationContext* m_animationContext;
    std::string m_sceneFile;
    std::unique_ptr<GameTools::XMLNode<char>> m_sceneTree;
    std::unique_ptr<SceneEffectsManager> m_effects;
    std::unique_ptr<SceneEffectsFactoryBase> m_ownedEffectsFactory;
    SceneEffectsFactoryBase* m_effectsFactory = nullptr;
    std::unique_ptr<SceneAnimationContainer> m_animations;
    std::unique_ptr<SceneLayerContainer> m_layers;
    std::unique_ptr<SceneTimerManager> m_timers;
    std::unique_ptr<SceneSoundManager> m_sounds;
    std::unique_ptr<SceneScriptManager> m_scripts;
    bool m_scriptsLoaded = false;
    Halvorn::GUIWindow* m_rootWindow = nullptr;  // owned through the GUI manager's window list
    std::unique_ptr<SceneVariableManager> m_ownedVariables;
    SceneVariableManager* m_variables = nullptr;
    std::unique_ptr<SceneEventManager> m_ownedEvents;
    SceneEventManager* m_events = nullptr;
    bool m_grouped;
    bool m_loaded = false;
    bool m_initPending = true;
    // The scripts' "init" waits for the scripts' own pass: a nested player's Update clears
    // m_initPending before its parent next runs its scripts.
    bool m_scriptInitPending = true;
    bool m_startupDone = false;
};

}  // namespace SceneTools
