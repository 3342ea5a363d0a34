/*
 * Runs one scene. The constructor borrows or builds the variable, event and effects helpers, makes
 * a root window, and loads the scene tree into layers, animations, map subscriptions and per-layer
 * effects; Start and Update then play it frame by frame. Each Update refreshes sounds and, while
 * playing, advances sceneTime and runs Step, which drives timers, scripts, the "_init" event,
 * layers, hovered-layer registration, effects and nested players in a fixed order. Nested players
 * are created grouped, so their timer and script work runs only through this player's recursive
 * UpdateTimers, RunScripts and RemoveExpiredTimers. Release tears everything down in dependency
 * order, both for the destructor and for a constructor that fails.
 */
#include "scenetools/player/ScenePlayer.h"

#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/config/Config.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUISlider.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/sound/SoundLibrary.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneAnimationContainer.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/effects/SceneEffectBase.h"
#include "scenetools/effects/SceneEffectsFactoryBase.h"
#include "scenetools/effects/SceneEffectsManager.h"
#include "scenetools/events/SceneEvent.h"
#include "scenetools/events/SceneEventManager.h"
#include "scenetools/layers/HoveredLayerRegistry.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/loader/SceneLoader.h"
#include "scenetools/player/ScenePlayerCreatorBase.h"
#include "scenetools/scripts/SceneScriptManager.h"
#include "scenetools/sounds/SceneSoundManager.h"
#include "scenetools/state/SceneState.h"
#include "scenetools/timers/SceneTimer.h"
#include "scenetools/timers/SceneTimerManager.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace SceneTools {

using Halvorn::GUIManager;
using Halvorn::GUIWindow;
using Halvorn::ToWide;
using Node = GameTools::XMLNode<char>;

namespace {

// The constructor creates this event when the event manager lacks it, so the first Step's
// FireEvent finds it instead of logging the no-subscriber warning.
const char kInitEvent[] = "_init";
const char kOpen[] = "open";
const char kClose[] = "close";
// Config key: any nonzero integer value makes every Update log this scene's script memory.
const char kPrintScriptsMemory[] = "d_print_frame_scripts_memory";

// Seconds added to sceneTime this frame; with no timer manager this is 0, so the scene clock
// stands still.
float FrameStep() {
    const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    return timers ? timers->frameTime : 0.0f;
}

// May be null, so every caller checks it before asking about keys.
const Halvorn::Controls* Input() { return Halvorn::Controls::Instance(); }

}  // namespace

ScenePlayer::ScenePlayer(const std::string& sceneFile, GameTools::DataKeeper* resources, GUIWindow* parentWindow,
                         const SubAnimationContext* animationContext, GameTools::SoundLibrary* soundLibrary,
                         SceneVariableManager* variables, SceneEventManager* events,
                         SceneEffectsFactoryBase* effectsFactory, bool grouped)
    : IScriptOwner(kLuaTypeName),
      m_soundLibrary(soundLibrary),
      m_resources(resources),
      m_animationContext(animationContext),
      m_grouped(grouped) {
    // A scene that cannot be loaded leaves nothing behind in the GUI manager.
    try {
        // The root window comes first because the layer container built in Load hangs its windows
        // under it. Each of the three helpers below is used as passed when non-null; only a null
        // one is created here and owned, which OwnsVariables and OwnsEventManager report.
        m_rootWindow = GUIManager::Instance()->CreateContainerWindow(parentWindow);
        if (!variables) {
            m_ownedVariables = std::make_unique<SceneVariableManager>();
            variables = m_ownedVariables.get();
        }
        m_variables = variables;
        if (!effectsFactory) {
            m_ownedEffectsFactory = std::make_unique<SceneEffectsFactoryBase>(m_resources, m_variables);
            effectsFactory = m_ownedEffectsFactory.get();
        }
        m_effectsFactory = effectsFactory;
        if (!events) {
            m_ownedEvents = std::make_unique<SceneEventManager>();
            events = m_ownedEvents.get();
        }
        m_events = events;
        // The script, timer, sound and effects managers always belong to this player, even when
        // the helpers above are shared.
        m_scripts = std::make_unique<SceneScriptManager>(this);
        m_timers = std::make_unique<SceneTimerManager>();
        m_sounds = std::make_unique<SceneSoundManager>(m_soundLibrary);
        m_effects = std::make_unique<SceneEffectsManager>();
        if (!m_events->FindEvent(kInitEvent)) m_events->CreateEvent(kInitEvent);
        Load(sceneFile);
    } catch (...) {
        // Release copes with a half-built player: resetting a null pointer does nothing, and the
        // root window is freed only if the GUI manager still lists it. The exception then
        // propagates to the caller.
        Release();
        throw;
    }
}

ScenePlayer::~ScenePlayer() { Release(); }

void ScenePlayer::Release() {
    // Nested players close first, so the creator's OnSceneExit sees them while this scene's layers
    // and windows still exist.
    for (NestedPlayer& nested : m_nestedPlayers)
        if (nested.player) CloseNestedPlayer(nested);
    m_nestedPlayers.clear();
    // This player's hovered-layer entries are dropped before its layers are destroyed.
    HoveredLayerRegistry::Instance().RemovePlayer(this);
    // Effects read their layers and the variables, layers the variables: users go first.
    m_effects.reset();
    m_scripts.reset();
    m_layers.reset();
    m_animations.reset();
    m_timers.reset();
    m_sounds.reset();
    m_sceneTree.reset();
    if (GUIManager* gui = GUIManager::Instance(); gui && m_rootWindow) {
        // A window the GUI manager no longer lists is someone else's to free.
        if (gui->windows.Remove(m_rootWindow)) {
            gui->RemoveTopWindow(m_rootWindow);
            delete m_rootWindow;
        }
    }
    m_rootWindow = nullptr;
    // Owned helpers go last because the nested players and managers destroyed above may use them;
    // shared helpers belong to the caller and are left alone.
    m_ownedEvents.reset();
    m_ownedEffectsFactory.reset();
    m_ownedVariables.reset();
}

void ScenePlayer::Load(const std::string& sceneFile) {
    m_sceneFile = sceneFile;
    SceneLoader loader;
    // Nested scene references are recorded now, but their players are created only later, when a
    // layer asks for "open" in UpdateNestedPlayers.
    m_sceneTree = loader.Load(sceneFile);
    for (const auto& [layerPath, nestedFile] : loader.GetNestedPlayers())
        m_nestedPlayers.push_back(NestedPlayer{layerPath, nestedFile, nullptr, nullptr});

    try {
        // The name is empty when the loader returned no tree.
        m_name = m_sceneTree ? m_sceneTree->GetName() : std::string();
        m_layers = std::make_unique<SceneLayerContainer>(m_animationContext, m_sceneTree.get(), m_resources,
                                                         m_variables, m_rootWindow);
        // Sprites, animations and selections all exist before anything subscribes to them.
        while (!m_layers->LoadStep()) {
        }
        // Built only after the layers have finished loading; CheckMaps then rejects a missing or
        // duplicated map before SubscribeMaps ties map events to animations.
        m_animations = std::make_unique<SceneAnimationContainer>(m_sceneTree.get());
        CheckMaps();
        m_layers->SubscribeMaps(m_sceneTree.get(), *m_events, *m_animations);
        CreateEffects();
    } catch (const Halvorn::Error& error) {
        Halvorn::LogFatal(L"Scene '" + ToWide(m_sceneFile) + L"': Error loading: " + error.GetText());
    }
    m_loaded = true;
}

void ScenePlayer::CheckMaps() {
    Node* maps = m_sceneTree ? m_sceneTree->GetChild("maps") : nullptr;
    if (!maps) Halvorn::LogFatal(L"Scene '" + ToWide(m_sceneFile) + L"': Does not contain 'maps' node!");
    // Holds pointers to the tree's own name strings. Each map is compared with all earlier ones,
    // so maps "a", "b", "a" fail on the third.
    std::vector<const std::string*> names;
    for (const auto& map : maps->GetChildren()) {
        for (const std::string* seen : names)
            if (*seen == map->GetName())
                Halvorn::LogFatal(L"Scene '" + ToWide(m_sceneFile) + L"': Map '" + ToWide(map->GetName()) +
                                  L"' is duplicated!");
        names.push_back(&map->GetName());
    }
}

void ScenePlayer::CreateEffects() {
    if (!m_effectsFactory) return;
    for (const auto& layer : m_layers->GetLayers()) {
        // The factory decides per layer; a null result means the layer has no effect.
        std::unique_ptr<SceneEffectBase> effect = m_effectsFactory->CreateEffect(*layer);
        if (!effect) continue;
        Node* element = layer->GetElement();
        const char* sparkles = element->GetAttribute("sparkles");
        // A non-empty "sparkles" attribute wins. sparkles="1" with effect="glow" registers as
        // "sparkles", sparkles="" with effect="glow" as "glow", and neither attribute gives the
        // empty name.
        const char* name = sparkles && *sparkles ? "sparkles" : element->GetAttribute("effect");
        m_effects->AddEffect(std::move(effect), name ? name : "");
    }
}

void ScenePlayer::LoadScripts(GameTools::ScriptInitialiserBase* initialiser) {
    Node* scripts = m_sceneTree ? m_sceneTree->GetChild("scripts") : nullptr;
    if (!scripts) return;
    for (const auto& script : scripts->GetChildren()) {
        const char* fileName = script->GetAttribute("file_name");
        std::string file = fileName ? fileName : "";
        // Script paths are resolved relative to the scene file; a script with no file name is
        // skipped.
        if (!m_sceneFile.empty() && !file.empty()) Halvorn::ResolveRelativePath(m_sceneFile, file, file);
        if (file.empty()) continue;
        std::vector<std::string> includes;
        // Each child of a script entry names an include, resolved the same way and passed in
        // document order.
        for (const auto& include : script->GetChildren()) {
            const char* includeName = include->GetAttribute("file_name");
            std::string includeFile = includeName ? includeName : "";
            Halvorn::ResolveRelativePath(m_sceneFile, includeFile, includeFile);
            includes.push_back(includeFile);
        }
        m_scripts->AddScript(file, includes, initialiser);
    }
    // Set even when the section lists no scripts, so Start does not try again.
    m_scriptsLoaded = true;
}

void ScenePlayer::Start() {
    // Cleared on every call, so a second Start on a running scene makes RunScripts call "startup"
    // again.
    m_startupDone = false;
    // Only the first Start resets the clock and schedules "init" and "_init"; a paused scene is
    // not resumed here.
    if (playState == kCreated) {
        m_initPending = true;
        m_scriptInitPending = true;
        sceneTime = 0.0f;
        playState = kPlaying;
    }
    // Scripts already loaded through LoadScripts with an initialiser are kept; otherwise they load
    // now without one.
    if (m_scriptsLoaded) return;
    try {
        LoadScripts(nullptr);
    } catch (...) {
        Halvorn::LogFatal(L"ScenePlayer::Start() - Can't load script for scene: " + ToWide(m_sceneFile));
    }
}

void ScenePlayer::CheckLoaded() const {
    if (!m_loaded)
        Halvorn::LogFatal(L"Scene '" + ToWide(m_name) +
                          L"': Trying to call Update() but the scene is not completely loaded yet!");
}

void ScenePlayer::SetPaused(bool paused) {
    // Only the playing-to-paused and paused-to-playing changes act. A created scene ignores both
    // values, and repeating the current value does nothing.
    if (playState == kPlaying && paused) {
        playState = kPaused;
        GetLayers().SetAnimationsPaused(true);
    } else if (playState == kPaused && !paused) {
        playState = kPlaying;
        GetLayers().SetAnimationsPaused(false);
    }
}

void ScenePlayer::Update() {
    CheckLoaded();
    // Sounds update in every state, including created and paused.
    m_sounds->Update();
    // Of the three states only kPlaying gets past this test, so a paused scene keeps its
    // sceneTime.
    if (playState != kCreated && playState != kPaused) {
        sceneTime += FrameStep();
        Step();
    }
    const Halvorn::Config* config = Halvorn::Config::Instance();
    // The figure is bytes divided by 1048576 (1024 × 1024), so 3145728 bytes log as "3.00 Mb".
    if (config && Halvorn::CAtoi(config->GetValueText(kPrintScriptsMemory).c_str()) != 0)
        Halvorn::LogText(L"Scene '" + ToWide(m_name) + L"' Scripts Memory Used: " +
                         Halvorn::FloatToWString(static_cast<float>(m_scripts->GetMemoryUsage()) / 1048576.0f, 2) +
                         L" Mb");
}

void ScenePlayer::Step() {
    CheckLoaded();
    // A grouped player's timers and scripts are driven by whoever updates it, through the three
    // public methods below.
    if (!m_grouped) {
        UpdateTimers();
        RunScripts();
    }
    // "_init" fires after the scripts' pass, so the scripts' "init" and "startup" run before the
    // layers react to the event.
    if (m_initPending) {
        m_initPending = false;
        FireEvent(kInitEvent);
    }
    m_layers->Update();
    m_layers->RegisterHoveredLayers(this);
    // The effects are told whether the scene is not playing.
    m_effects->Update(playState != kPlaying);
    // Expired timers are removed only after the layers and effects have run this frame.
    if (!m_grouped) RemoveExpiredTimers();
    UpdateNestedPlayers();
}

void ScenePlayer::UpdateTimers() {
    // Nested players are visited whatever this player's state is, and each one checks its own.
    if (playState == kPlaying) m_timers->Advance();
    for (NestedPlayer& nested : m_nestedPlayers)
        if (nested.player) nested.player->UpdateTimers();
}

void ScenePlayer::RunScripts() {
    CheckLoaded();
    // "init" runs once per start from the created state, "startup" once per Start call, and
    // "update" on every call.
    if (m_scriptInitPending) {
        m_scriptInitPending = false;
        m_scripts->CallFunction("init");
    }
    if (!m_startupDone) {
        m_scripts->CallFunction("startup");
        m_startupDone = true;
    }
    m_scripts->CallFunction("update");
    // Nested scripts run after the parent's, in the order of the scene's nested entries.
    for (NestedPlayer& nested : m_nestedPlayers)
        if (nested.player) nested.player->RunScripts();
}

void ScenePlayer::RemoveExpiredTimers() {
    m_timers->RemoveExpired();
    for (NestedPlayer& nested : m_nestedPlayers)
        if (nested.player) nested.player->RemoveExpiredTimers();
}

void ScenePlayer::UpdateNestedPlayers() {
    for (NestedPlayer& nested : m_nestedPlayers) {
        // The layer pointer is cached once found. Until the layer exists it is looked up again
        // each frame, and the entry requests nothing.
        if (!nested.layer) nested.layer = m_layers->FindLayer("", nested.layerPath);
        const std::string requested = nested.layer ? nested.layer->requestedPlayerState : std::string();
        // Only "open" with no player and "close" with a player act; any other request, or a
        // repeated one, leaves the player as it is.
        if (requested == kOpen && !nested.player) {
            GUIWindow* window = nested.layer->GetWindow();
            if (m_creator) {
                // The creator is given a name joined from this scene's name and the layer's full
                // path, so "menu" and "panel/sub" give "menu/panel/sub".
                nested.player = m_creator->CreateScene(m_name + "/" + nested.layer->GetFullPath(), nested.sceneFile,
                                                       window, nullptr, m_effectsFactory, true);
                m_creator->OnSceneEnter(nested.player.get());
                nested.player->SetCreator(m_creator);
            } else {
                // Shares the resources, animation context, sound library, variables and effects
                // factory, but passes a null event manager so the child makes its own, and is
                // grouped.
                nested.player =
                    std::make_unique<ScenePlayer>(nested.sceneFile, m_resources, window, m_animationContext,
                                                  m_soundLibrary, m_variables, nullptr, m_effectsFactory, true);
            }
            // A newly opened player starts, and is updated below in the same frame.
            nested.player->Start();
        } else if (requested == kClose && nested.player) {
            CloseNestedPlayer(nested);
        }
        if (nested.player) nested.player->Update();
    }
}

void ScenePlayer::CloseNestedPlayer(NestedPlayer& nested) {
    // The creator hears OnSceneExit before the player is destroyed.
    if (m_creator) m_creator->OnSceneExit(nested.player.get());
    nested.player.reset();
}

void ScenePlayer::FireEventOnLayers(const std::string& filter, const std::string& event, float startTime) {
    // The name is lowered before the lookup, so "OnClick" and "onclick" find the same event.
    if (SceneEvent* found = m_events->FindEvent(Halvorn::ToLowerCopy(event))) {
        found->Fire(startTime, filter, false);
        return;
    }
    Halvorn::LogWarning(L"Scene '" + ToWide(m_name) + L"': Trying to fire event '" + ToWide(event) +
                        L"', but there are no layers subscribed to this event!");
}

void ScenePlayer::PlayAnimationOnLayer(const std::string& animation, const std::string& layerPath) {
    SceneLayer* layer = GetLayer(layerPath);
    if (!layer)
        Halvorn::LogFatal(L"Scene '" + ToWide(m_name) +
                          L"'. Function PlayAnimationOnLayer(): Can't find layer with name '" + ToWide(layerPath) +
                          L"'!");
    const SceneAnimationDescription* description = m_animations->Find(animation);
    if (!description)
        Halvorn::LogFatal(L"Scene '" + ToWide(m_name) +
                          L"' . Function PlayAnimationOnLayer(): Can't find animation with name '" + ToWide(animation) +
                          L"'!");
    // The animation restarts from time 0 on the layer's own clock, and the layer's window is then
    // made visible.
    layer->GetAnimation()->Change(*description, layer->clock, 0.0f, 0.0f, false);
    if (GUIWindow* window = layer->GetWindow()) {
        window->visible = true;
        window->UpdateVisible();
    }
}

const SceneAnimation& ScenePlayer::FindAnimation(const std::string& kind, const std::string& layerPath,
                                                 const wchar_t* function, std::uint32_t& number) const {
    // Tested in this order; the other kinds cannot be asked about.
    static const struct {
        const char* name;
        SceneSubAnimationType type;
    } kKinds[] = {
        {"fade", kSubAnimationFade},     {"model", kSubAnimationModel},          {"shader", kSubAnimationShader},
        {"video", kSubAnimationVideo},   {"movement", kSubAnimationMovement},    {"scale", kSubAnimationScale},
        {"rotate", kSubAnimationRotate}, {"text_label", kSubAnimationTextLabel},
    };
    const SceneLayer* layer = GetLayer(layerPath);
    if (!layer)
        Halvorn::LogFatal(L"Scene '" + ToWide(m_name) + L"'. Function " + function + L"(): Cannot find layer '" +
                          ToWide(layerPath) + L"'!");
    for (const auto& entry : kKinds) {
        if (kind != entry.name) continue;
        // The matched kind's type goes back through number; for example, "scale" yields
        // kSubAnimationScale, and the caller asks the layer's single animation about that part.
        number = entry.type;
        return *layer->GetAnimation();
    }
    Halvorn::LogFatal(L"Scene '" + ToWide(m_name) + L"'. Function " + function + L"(): Unknown sub animation type '" +
                      ToWide(kind) + L"'!");
}

bool ScenePlayer::IsAnimationComplete(const std::string& kind, const std::string& layerPath) const {
    std::uint32_t number = 0;
    const SceneAnimation& animation = FindAnimation(kind, layerPath, L"IsAnimationComplete", number);
    return animation.IsSubAnimationComplete(number);
}

bool ScenePlayer::IsPlayingAnimation(const std::string& kind, const std::string& layerPath) const {
    std::uint32_t number = 0;
    const SceneAnimation& animation = FindAnimation(kind, layerPath, L"IsPlayingAnimation", number);
    return animation.IsPlayingSubAnimation(number);
}

std::string ScenePlayer::GetVariable(const std::string& name) const {
    const std::string* value = m_variables->GetVariable(name);
    // A missing variable reads as an empty string, the same as a variable set to empty.
    return value ? *value : std::string();
}

SceneLayer* ScenePlayer::GetLayer(const std::string& layerPath) const { return m_layers->FindLayer("", layerPath); }

bool ScenePlayer::IsMouseOnLayer(const std::string& layerPath) const {
    if (!m_layers->mouseInputEnabled) return false;
    const SceneLayer* hovered = m_layers->GetHoveredLayer(this);
    // Compared by exact full path, not by the substring match that GetLayerX uses.
    return hovered && hovered->GetFullPath() == layerPath;
}

bool ScenePlayer::IsClickedOnLayer(const std::string& layerPath) const {
    // Mouse input must be enabled and "MOUSE1" pressed before the hover check is made.
    if (!m_layers->mouseInputEnabled || !Input() || !Input()->IsKeyPressed("MOUSE1")) return false;
    return IsMouseOnLayer(layerPath);
}

std::string ScenePlayer::GetEditBoxValue(const std::string& layerPath) const {
    // With mouse input off, the result is empty before the layer is looked up, so even a missing
    // layer is not reported.
    if (!m_layers->mouseInputEnabled) return std::string();
    const SceneLayer* layer = GetLayer(layerPath);
    if (!layer)
        Halvorn::LogFatal(L"Scene '" + ToWide(m_name) + L"'. Function GetEditBoxValue(): Can't find layer '" +
                          ToWide(layerPath) + L"' in scene!");
    // Only a layer whose window is an edit box qualifies; its wide input text is returned
    // narrowed.
    const auto* editBox = dynamic_cast<const Halvorn::GUIEditBox*>(layer->GetWindow());
    if (!editBox)
        Halvorn::LogFatal(L"Scene '" + ToWide(m_name) + L"'. Function GetEditBoxValue(): Layer '" +
                          ToWide(layer->GetName()) + L"' is not an editbox!");
    return Halvorn::ToNarrow(editBox->inputText);
}

const Halvorn::GUISlider& ScenePlayer::FindSlider(const std::string& name) const {
    const auto& sliders = m_layers->GetSliders();
    const auto found = sliders.find(name);
    // A map entry holding a null slider counts as missing.
    if (found == sliders.end() || !found->second)
        Halvorn::LogFatal(L"SceneLayerContainer::GetSliderTick: Cannot find slider '" + ToWide(name) + L"'!");
    return *found->second;
}

std::string ScenePlayer::GetSliderTick(const std::string& name) const {
    return Halvorn::UIntToString(FindSlider(name).tick);
}

std::string ScenePlayer::GetSliderTickCount(const std::string& name) const {
    return Halvorn::UIntToString(FindSlider(name).tickCount);
}

float ScenePlayer::GetCursorX() const { return GUIManager::Instance()->GetCursorPosition().x; }

float ScenePlayer::GetCursorY() const { return GUIManager::Instance()->GetCursorPosition().y; }

GUIWindow* ScenePlayer::FindWindowContaining(const std::string& text) const {
    std::vector<SceneLayer*> found;
    // When several layers contain the text, only the first match counts.
    return m_layers->FindLayersContaining(found, text) ? found.front()->GetWindow() : nullptr;
}

float ScenePlayer::GetLayerX(const std::string& text) const {
    const GUIWindow* window = FindWindowContaining(text);
    return window ? window->GetAbsolutePosition().x : 0.0f;
}

float ScenePlayer::GetLayerY(const std::string& text) const {
    const GUIWindow* window = FindWindowContaining(text);
    return window ? window->GetAbsolutePosition().y : 0.0f;
}

bool ScenePlayer::IsKeyPressed(const std::string& key) const {
    // This uses IsKeyDown, while IsKeyPressedOnce below uses IsKeyPressed. Both are gated by the
    // layers' mouse-input switch, so with input disabled every key reads as up.
    return m_layers->mouseInputEnabled && Input() && Input()->IsKeyDown(key);
}

bool ScenePlayer::IsKeyPressedOnce(const std::string& key) const {
    return m_layers->mouseInputEnabled && Input() && Input()->IsKeyPressed(key);
}

void ScenePlayer::SetSoundVolume(const std::string& name, float volume) {
    // Ignored while this scene's sounds are paused; the factor is stored on the sound library's
    // record for that sound.
    if (!m_soundLibrary || m_sounds->IsPaused()) return;
    if (GameTools::SoundRecord* record = m_soundLibrary->FindSound(name)) record->sceneVolumeFactor = volume;
}

std::unique_ptr<SceneState> ScenePlayer::CreateState() const {
    auto state = std::make_unique<SceneState>();
    state->sceneName = m_name;
    state->layers = m_layers->CreateState();
    // Shared variables are left to the player that owns them.
    if (OwnsVariables()) state->variables = std::make_unique<SceneVariableManagerState>();
    return state;
}

void ScenePlayer::SaveState(SceneState& state) const {
    m_layers->SaveState(*state.layers);
    // The timer list is rebuilt from scratch on each save, one record per timer holding its name,
    // duration and elapsed time.
    state.timers->timers.clear();
    for (const auto& [name, timer] : m_timers->GetTimers()) {
        auto record = std::make_unique<SceneTimerState>();
        record->name = name;
        record->duration = timer->duration;
        record->elapsed = timer->elapsed;
        state.timers->timers.push_back(std::move(record));
    }
    m_sounds->SaveState(*state.sounds);
    if (OwnsVariables() && state.variables) m_variables->SaveState(*state.variables);
    state.sceneTime = sceneTime;
    state.playState = playState;
    // Marks the state as usable by LoadState.
    state.filled = true;
}

void ScenePlayer::LoadState(const SceneState& state) {
    if (!state.filled) return;
    m_layers->LoadState(*state.layers);
    m_timers->LoadState(*state.timers);
    m_sounds->LoadState(*state.sounds);
    if (OwnsVariables() && state.variables) m_variables->LoadState(*state.variables);
    sceneTime = state.sceneTime;
    // Clearing both flags keeps a restored scene from firing "_init" or calling "init" again;
    // m_startupDone is not touched here.
    m_initPending = false;
    m_scriptInitPending = false;
    playState = state.playState;
}

}  // namespace SceneTools
