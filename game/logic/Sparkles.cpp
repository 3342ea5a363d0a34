/*
 * Keeps a layer's ember effect switched to two conditions: the layer can be clicked, and the
 * difficulty settings turn hidden-object sparkles on. Each update recomputes the ember's active
 * flag first and then lets the ember update with it.
 */
#include "game/logic/Sparkles.h"

#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/app/DifficultySettings.h"
#include "scenetools/effects/ember/Ember.h"
#include "scenetools/layers/SceneLayer.h"

namespace TheGame {

Sparkles::Sparkles(GameData* gameResources, SceneTools::SceneLayer& layer, const DifficultySettings* difficulty,
                   SceneTools::SceneVariableManager* levelVariables)
    : m_gameResources(gameResources),
      m_difficulty(difficulty),
      m_layer(&layer),
      m_ember(std::make_unique<SceneTools::Ember>(&layer, levelVariables)) {}

Sparkles::~Sparkles() { m_ember.reset(); }

bool Sparkles::IsLayerEnabled() const {
    const Halvorn::GUIWindow* window =
        m_layer->GetSelectionWindow() ? m_layer->GetSelectionWindow() : m_layer->GetWindow();
    return window && window->effectiveEnabled;
}

void Sparkles::Update(bool paused) {
    if (!m_ember) return;
    // A null difficulty pointer counts as sparkles off, as does a layer without any window.
    m_ember->active = IsLayerEnabled() && m_difficulty && m_difficulty->hiddenObjectSparkles;
    m_ember->Update(paused);
}

}  // namespace TheGame
