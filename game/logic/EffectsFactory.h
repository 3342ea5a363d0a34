// The effects of the game's scenes: the scene player's own kinds, and sparkles, the particle effect
// that marks a layer to click and that the player may turn off among the difficulty settings.
#pragma once

#include <memory>

#include "scenetools/effects/SceneEffectsFactoryBase.h"

namespace TheGame {

class GameData;
struct DifficultySettings;

class EffectsFactory : public SceneTools::SceneEffectsFactoryBase {
public:
    // `locationResources` (the location's registry) and `levelVariables` (those of the active
    // game-state record) go to the scene player's own effects; the game's registry and the HUD's
    // copy of the difficulty settings to sparkles. Nothing is owned; all outlive the factory's scenes.
    EffectsFactory(GameTools::DataKeeper* locationResources, SceneTools::SceneVariableManager* levelVariables,
                   GameData* gameResources, const DifficultySettings* difficulty);
    ~EffectsFactory() override;

    // A layer whose element has "sparkles" (whatever its value) gets sparkles, whatever its
    // "effect"; otherwise "effect" goes to the scene player's kinds, and a kind they do not make is
    // logged as an error naming the layer. No attribute, no effect.
    std::unique_ptr<SceneTools::SceneEffectBase> CreateEffect(SceneTools::SceneLayer& layer) override;

    GameData* GetGameResources() const { return m_gameResources; }
    const DifficultySettings* GetDifficulty() const { return m_difficulty; }

private:
    GameData* m_gameResources;
    const DifficultySettings* m_difficulty;
};

}  // namespace TheGame
