/*
 * Builds the effect for a scene layer from its XML element. Sparkles take precedence and get the
 * game's registry, the HUD's difficulty copy and the factory's variables. An "effect" attribute
 * falls through to the base factory, and a null result from it is logged with the layer's full
 * path.
 */
#include "game/logic/EffectsFactory.h"

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "game/logic/Sparkles.h"
#include "scenetools/effects/SceneEffectBase.h"
#include "scenetools/layers/SceneLayer.h"

namespace TheGame {

EffectsFactory::EffectsFactory(GameTools::DataKeeper* locationResources,
                               SceneTools::SceneVariableManager* levelVariables, GameData* gameResources,
                               const DifficultySettings* difficulty)
    : SceneEffectsFactoryBase(locationResources, levelVariables),
      m_gameResources(gameResources),
      m_difficulty(difficulty) {}

EffectsFactory::~EffectsFactory() = default;

std::unique_ptr<SceneTools::SceneEffectBase> EffectsFactory::CreateEffect(SceneTools::SceneLayer& layer) {
    GameTools::XMLNode<char>* element = layer.GetElement();
    if (!element) return nullptr;
    if (element->GetAttribute("sparkles"))
        return std::make_unique<Sparkles>(m_gameResources, layer, m_difficulty, GetVariables());
    // A layer with neither attribute gets no effect, so the base factory is asked only when
    // "effect" is present and its error log fires only for an unknown kind.
    if (!element->GetAttribute("effect")) return nullptr;
    std::unique_ptr<SceneTools::SceneEffectBase> effect = SceneEffectsFactoryBase::CreateEffect(layer);
    if (!effect) Halvorn::LogError(L"Layer '" + Halvorn::ToWide(layer.GetFullPath()) + L"' defines unknown effect!");
    return effect;
}

}  // namespace TheGame
