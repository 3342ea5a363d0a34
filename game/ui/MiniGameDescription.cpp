/*
 * Loads a standalone scene for the mini-game description panel and finds its parent, background
 * and text layers; any missing layer is a fatal report. Each Update advances the scene, then moves
 * a progress value toward 0 while shown is set and toward 1 otherwise. It places the background at
 * the curve's height for that progress and hides the parent only at full progress. Progress starts
 * at 1, so the panel begins hidden.
 */
#include "game/ui/MiniGameDescription.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"

namespace TheGame {

namespace {

const char* const kLayerNames[] = {"parent", "parent/background", "parent/background/text"};

// A parabola through 0 at p = 0 and -100 at p = 1 whose highest point is +5 (near p = 0.18).
const float kCurveA = static_cast<float>(-110.0 - 2.0 * std::sqrt(525.0));
// B makes the curve reach -100 at p = 1. A is about -155.83 and B about 55.83, which puts the peak
// of 5 at p = B / (-2A), about 0.179.
const float kCurveB = -100.0f - kCurveA;

// A missing layer and a layer without a window both give the same fatal report.
Halvorn::GUIWindow* RequireLayerWindow(const SceneTools::ScenePlayer& scene, const char* path) {
    SceneTools::SceneLayer* layer = scene.GetLayer(path);
    Halvorn::GUIWindow* window = layer ? layer->GetWindow() : nullptr;
    if (!window) Halvorn::LogFatal(L"ui_minigame_description: cant find layer " + Halvorn::ToWide(path));
    return window;
}

}  // namespace

float MiniGameDescription::SlideOffset(float progress) { return kCurveA * progress * progress + kCurveB * progress; }

MiniGameDescription::MiniGameDescription(Halvorn::GUIWindow* parentWindow, GameTools::DataKeeper* gameData,
                                         GUITools::GUITextTool* texts, SceneTools::SceneVariableManager* variables,
                                         GameTools::SoundLibrary* soundLibrary)
    : m_gameData(gameData), m_soundLibrary(soundLibrary) {
    m_animationContext.textTool = texts;
    m_animationContext.resources = gameData;
    m_animationContext.variables = variables;
    m_scene = std::make_unique<SceneTools::ScenePlayer>(kSceneFile, gameData, parentWindow, &m_animationContext,
                                                        soundLibrary, variables, nullptr, nullptr, false);
    m_scene->Start();
    m_parentWindow = RequireLayerWindow(*m_scene, kLayerNames[0]);
    m_background = RequireLayerWindow(*m_scene, kLayerNames[1]);
    // The text layer must be a label for the game to write the description into it.
    m_text = dynamic_cast<Halvorn::GUITextLabel*>(RequireLayerWindow(*m_scene, kLayerNames[2]));
    // RequireLayerWindow already rejects a missing layer; this check catches a text layer whose
    // window is not a label.
    if (!m_text) Halvorn::LogFatal(L"ui_minigame_description: cant find layer " + Halvorn::ToWide(kLayerNames[2]));
}

MiniGameDescription::~MiniGameDescription() = default;

void MiniGameDescription::Update() {
    m_scene->Update();
    const float dt = Halvorn::TimerManager::Instance()->frameTime;
    // For example, setting shown with progress at rest at 1 and a 0.1 s frame moves progress to
    // 0.6. There the background sits at -155.83 * 0.36 + 55.83 * 0.6, about -22.6.
    m_progress = std::clamp(m_progress + (shown ? -kSlideSpeed : kSlideSpeed) * dt, 0.0f, 1.0f);
    m_background->SetPosition({0.0f, SlideOffset(m_progress)});
    // The parent is visible at any progress short of the end, so the panel shows for the whole
    // slide in and slide out.
    const bool visible = m_progress <= kHiddenProgress;
    if (m_parentWindow->visible != visible) {
        m_parentWindow->visible = visible;
        m_parentWindow->UpdateVisible();
    }
}

}  // namespace TheGame
