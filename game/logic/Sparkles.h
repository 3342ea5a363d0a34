// Sparkles on a layer: the layer's ember effect, allowed to load only while the layer can be clicked
// and the difficulty settings keep hidden-object sparkles on. Turning either off frees the effect in
// the next frame.
#pragma once

#include <memory>

#include "scenetools/effects/SceneEffectBase.h"

namespace SceneTools {
class Ember;
class SceneLayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class GameData;
struct DifficultySettings;

class Sparkles : public SceneTools::SceneEffectBase {
public:
    // The ember reads its own attributes ("effect_file" and the others) from the layer's element; a
    // layer without "effect_file" is fatal there. Nothing given is owned; `difficulty` is read every
    // frame and may be changed meanwhile.
    Sparkles(GameData* gameResources, SceneTools::SceneLayer& layer, const DifficultySettings* difficulty,
             SceneTools::SceneVariableManager* levelVariables);
    ~Sparkles() override;

    void Update(bool paused) override;

    SceneTools::Ember* GetEmber() const { return m_ember.get(); }

private:
    // The window whose enabled state says whether the layer can be clicked: its selection layer's
    // when it has one.
    bool IsLayerEnabled() const;

    GameData* m_gameResources;
    const DifficultySettings* m_difficulty;
    SceneTools::SceneLayer* m_layer;
    std::unique_ptr<SceneTools::Ember> m_ember;
};

}  // namespace TheGame
