/*
 * Runs the triangle puzzle board as its own scene player over the level's variables and drives it
 * frame by frame for the minigame host. The constructor builds and starts the scene, fetches five
 * board windows, binds the tutorial state string and creates one wing light and one firefly per
 * piece of a pair. Update steps the state machine: fade in, play, completed, fade out, closed. In
 * that machine, Play polls the close request, the cursor name and the scripts' piece counter. The
 * hint, credit, piece count, completion and saved state callbacks all work by reading and writing
 * the variables the board scripts use.
 */
#include "game/logic/HoTrianglePuzzle.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/logic/HoTrianglePuzzleState.h"
#include "gametools/sound/SoundLibrary.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame::HoTrianglePuzzle {

using Halvorn::GUIWindow;
using Halvorn::ToWide;

namespace {

// "close" lets the player close during the tutorial; "over" is written once that close happens.
constexpr const char* kTutorClose = "close";
constexpr const char* kTutorOver = "over";

// Falls back to 0 when there is no timer manager, which freezes fades, lights and fireflies for
// that frame.
float FrameTime() {
    const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    return timers ? timers->frameTime : 0.0f;
}

void SetEnabled(GUIWindow& window, bool enabled) {
    window.enabled = enabled;
    window.UpdateEnabled();
}

}  // namespace

Puzzle::Puzzle(const QuestEngine::HoAlternativeCreation& creation) : HoAlternativeMinigame(creation) {
    Halvorn::LogText(L"HoTrianglePuzzle");
    // Keeps layout "1" unless both the node and its attribute exist.
    std::string layout = kDefaultLayout;
    if (creation.node)
        if (const char* value = creation.node->GetAttribute(kLayoutAttribute)) layout = value;

    // The context is filled before the scene player is built and given its address. Because it is
    // declared before m_scene, it is also destroyed after it.
    m_animationContext.textTool = creation.texts;
    m_animationContext.resources = creation.resources;
    m_animationContext.variables = creation.variables;
    m_scene = std::make_unique<SceneTools::ScenePlayer>(kSceneFile, creation.resources, nullptr, &m_animationContext,
                                                        creation.sounds, creation.variables, nullptr, nullptr, false);
    m_scene->Start();
    // The board fades in from nothing.
    m_scene->GetRootWindow()->SetAlpha(0.0f);

    // Each lookup needs both the layer and its window; a miss is reported as fatal, with the layer
    // path and scene file.
    const auto layerWindow = [this](const char* path) {
        SceneTools::SceneLayer* layer = m_scene->GetLayer(path);
        GUIWindow* window = layer ? layer->GetWindow() : nullptr;
        if (!window)
            Halvorn::LogFatal(L"HoTrianglePuzzle: Can't find layer '" + ToWide(path) + L"' in scene '" +
                              ToWide(kSceneFile) + L"'!");
        return window;
    };
    m_lightsWindow = layerWindow(kLightsLayer);
    m_firefliesWindow = layerWindow(kFirefliesLayer);
    m_closeWindow = layerWindow(kCloseLayer);
    m_instructionButton = layerWindow(kInstructionButton);
    m_closeButton = layerWindow(kCloseButton);

    // After this, m_tutorState points at the tutorial variable's value string, which
    // CloseRequested dereferences on every playing frame.
    m_scene->GetVariables()->BindVariable(kTutorVariable, m_tutorState);
    SetVariable(kLayoutVariable, layout);

    // Firefly i starts at x = i times half the fireflies window's width, y 0: with a width of 400,
    // the two start at 0 and 200.
    for (std::uint32_t i = 0; i < kPairSize; ++i) {
        m_wingLights.push_back(std::make_unique<WingLight>(*creation.resources, m_lightsWindow, i));
        const Halvorn::Vector2 start{static_cast<float>(i) * m_firefliesWindow->size.x * 0.5f, 0.0f};
        m_fireflies.push_back(std::make_unique<Firefly>(*creation.resources, m_firefliesWindow, start));
    }
}

// The lights and fireflies, built on the board's windows, are released before the scene that owns
// those windows.
Puzzle::~Puzzle() {
    Halvorn::LogText(L"~HoTrianglePuzzle");
    SetVariable(kActiveVariable, "");
    m_wingLights.clear();
    m_fireflies.clear();
    m_scene.reset();
}

const std::string& Puzzle::Variable(const char* name) const { return *m_scene->GetVariables()->GetVariable(name); }

void Puzzle::SetVariable(const char* name, const std::string& value) {
    m_scene->GetVariables()->SetVariable(name, value);
}

std::uint32_t Puzzle::ReadCounter() const {
    std::uint32_t counter = 0;
    Halvorn::ParseWholeUInt(Variable(kCounterVariable), counter);
    return counter;
}

// The root's enabled state follows the pause flag even while paused, but nothing else runs then,
// so fades and the scene freeze.
void Puzzle::Update(bool paused) {
    GUIWindow& root = *m_scene->GetRootWindow();
    SetEnabled(root, !paused);
    if (paused) return;

    m_scene->Update();
    const float frameTime = FrameTime();
    switch (m_state) {
        case kFadingIn:
            // Each frame adds kFadeSpeed times the frame time: at 60 frames per second that is
            // 0.05, so the fade takes about 20 frames. Playing starts on the frame after alpha
            // comes within kEpsilon of 1.
            if (1.0f - root.alpha > kEpsilon)
                root.ChangeAlpha(kFadeSpeed * frameTime);
            else
                m_state = kPlaying;
            break;
        // Completed lasts one frame: it switches to fading out and still advances the lights and
        // fireflies once.
        case kCompleted:
            m_state = kFadingOut;
            UpdateLightsAndFireflies(frameTime);
            break;
        case kFadingOut:
            if (root.alpha > kEpsilon)
                root.ChangeAlpha(-kFadeSpeed * frameTime);
            else
                m_state = kClosed;
            break;
        case kPlaying:
            Play();
            break;
        default:
            break;
    }
}

bool Puzzle::CloseRequested() {
    // With no tutorial state, a click on the close layer or the close button closes; any other
    // state but "close", "over" included, refuses.
    const std::string& tutor = *m_tutorState;
    if (tutor.empty()) {
        const auto* button = dynamic_cast<const Halvorn::GUIButton*>(m_closeButton);
        return m_scene->IsClickedOnLayer(kCloseLayer) || (button && button->clicked);
    }
    if (tutor != kTutorClose) return false;

    // The tutorial allows closing: the button is asked for the way the board's scripts ask for it.
    bool pushed = false;
    // The button counts only while the layers accept mouse input, and a missing or non-button
    // layer is fatal. A click on the close layer counts either way. A successful close writes
    // "over", which then blocks any further close.
    if (m_scene->GetLayers().mouseInputEnabled) {
        const std::wstring scene = L"Scene '" + ToWide(m_scene->GetName()) + L"'. Function IsButtonPushed(): ";
        const SceneTools::SceneLayer* layer = m_scene->GetLayer(kCloseButton);
        if (!layer) Halvorn::LogFatal(scene + L"Can't find button '" + ToWide(kCloseButton) + L"' in scene!");
        const auto* button = dynamic_cast<const Halvorn::GUIButton*>(layer->GetWindow());
        if (!button) Halvorn::LogFatal(scene + L"Layer '" + ToWide(layer->GetName()) + L"' is not a button!");
        pushed = button->clicked;
    }
    if (!pushed && !m_scene->IsClickedOnLayer(kCloseLayer)) return false;
    SetVariable(kTutorVariable, kTutorOver);
    return true;
}

void Puzzle::Play() {
    // A close request only changes the state; the rest of this frame's play still runs.
    if (CloseRequested()) m_state = kFadingOut;

    // Keeps the last non-empty cursor name; emptying the variable does not clear it.
    if (const std::string& cursor = Variable(kCursorVariable); !cursor.empty()) m_cursorName = cursor;

    SetEnabled(*m_instructionButton, true);
    SetEnabled(*m_closeButton, true);

    UpdateLightsAndFireflies(FrameTime());

    // A full counter credits a pair: the counter is emptied so the next frame reads 0, the pair is
    // held as shown, and the puzzle completes if the scripts have set the complete variable to
    // "1".
    const std::uint32_t counter = ReadCounter();
    if (counter == kPairSize) {
        SetVariable(kCounterVariable, "");
        m_pairShown = true;
        if (Variable(kCompleteVariable) == "1") Complete();
    }
    // Uses the value read before the reset: a counter of 1 lights light 0, and 2 or more lights
    // both.
    const std::uint32_t picked = std::min(counter, kPairSize);
    for (std::uint32_t i = 0; i < picked; ++i) m_wingLights[i]->Light(true);
}

void Puzzle::UpdateLightsAndFireflies(float frameTime) {
    for (const auto& light : m_wingLights) light->Update(frameTime);
    for (const auto& firefly : m_fireflies) firefly->Update(frameTime);
}

void Puzzle::LightAll() {
    for (const auto& light : m_wingLights) light->Light(true);
}

// The request is written and both answers are read at once, so they hold whatever the scripts have
// set by now. A piece with no layer or window is logged and skipped, and true is still returned.
bool Puzzle::GetHintData(std::vector<QuestEngine::HoAlternativeHintRect>& areas) {
    SetVariable(kHintRequestVariable, "1");
    const std::string pieces[] = {Variable(kFirstPieceVariable), Variable(kSecondPieceVariable)};
    if (pieces[0].empty()) return false;
    for (const std::string& path : pieces) {
        const SceneTools::SceneLayer* layer = m_scene->GetLayer(path);
        const GUIWindow* window = layer ? layer->GetWindow() : nullptr;
        if (!window) {
            Halvorn::LogError(L"HoTrianglePuzzle: Can't find piece layer '" + ToWide(path) + L"'");
            continue;
        }
        const Halvorn::Vector2 at = window->GetAbsolutePosition();
        areas.push_back({window->size.x, window->size.y, at.x, at.y});
    }
    return true;
}

bool Puzzle::IsPairShown() const {
    return m_pairShown && std::fabs(m_wingLights.back()->GetAlpha() - 1.0f) <= kEpsilon;
}

void Puzzle::OnItemFound(float x, float y) {
    m_pairShown = false;
    for (const auto& light : m_wingLights) light->Light(false);
    // Subtracting the window's position makes the target local: an item at (500, 300) with the
    // window at (100, 50) sends the fireflies to (400, 250).
    const Halvorn::Vector2 local = m_firefliesWindow->position;
    for (const auto& firefly : m_fireflies) firefly->Start(x - local.x, y - local.y);
    if (m_values.sounds) m_values.sounds->PlaySound(kCollectSound, true, kSoundFade);
}

void Puzzle::SetPiecesInField(unsigned remaining) {
    // Widened to 64 bits before multiplying: 3 remaining pairs give "6" pieces. A counter already
    // at or past the pair size is then emptied.
    SetVariable(kPiecesVariable, std::to_string(static_cast<std::uint64_t>(remaining) * kPairSize));
    if (ReadCounter() >= kPairSize) SetVariable(kCounterVariable, "");
}

void Puzzle::Complete() {
    // Update moves from completed to fading out on the next unpaused frame.
    SetEnabled(*m_closeButton, false);
    SetEnabled(*m_instructionButton, false);
    SetEnabled(*m_closeWindow, false);
    m_state = kCompleted;
    if (m_values.sounds) m_values.sounds->PlaySound(kCompleteSound, true, kSoundFade);
}

std::unique_ptr<QuestEngine::HoAlternativeMinigameState> Puzzle::CreateState() const {
    return std::make_unique<HoTrianglePuzzleState>();
}

void Puzzle::SaveState(QuestEngine::HoAlternativeMinigameState& state) const {
    if (auto* own = dynamic_cast<HoTrianglePuzzleState*>(&state)) own->pairShown = m_pairShown;
}

// Restores the saved flag, then reconciles it with the scripts' variables. A full counter is
// emptied and counts as a shown pair. A completed puzzle completes again with all lights lit. If
// the root alpha is still 0 from construction, the next fading-out frame closes at once.
void Puzzle::LoadState(const QuestEngine::HoAlternativeMinigameState& state) {
    if (const auto* own = dynamic_cast<const HoTrianglePuzzleState*>(&state)) m_pairShown = own->pairShown;
    if (ReadCounter() == kPairSize) {
        SetVariable(kCounterVariable, "");
        m_pairShown = true;
    }
    if (Variable(kCompleteVariable) == "1") {
        Complete();
        LightAll();
    }
    if (m_pairShown) LightAll();
}

}  // namespace TheGame::HoTrianglePuzzle
