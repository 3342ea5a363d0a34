#include "scenetools/effects/SceneEffectsFactoryBase.h"

#include <cstring>

#include "scenetools/effects/SceneEffectBase.h"
#include "scenetools/layers/SceneLayer.h"

namespace SceneTools {

namespace {

// Looked up in this order. A kind whose maker is still null is known by name but makes no effect.
const SceneEffectEntry kEffects[] = {
    {"eye", nullptr},
    {"orpheuseye", nullptr},
    {"night", nullptr},
    {"hole", nullptr},
    {"static_eye", nullptr},
    {"blur", nullptr},
    // The particle effects.
    {"ember", nullptr},
};

}  // namespace

std::span<const SceneEffectEntry> SceneEffectsFactoryBase::GetDefaultEntries() { return kEffects; }

SceneEffectsFactoryBase::SceneEffectsFactoryBase(GameTools::DataKeeper* resources, SceneVariableManager* variables)
    : SceneEffectsFactoryBase(resources, variables, GetDefaultEntries()) {}

SceneEffectsFactoryBase::SceneEffectsFactoryBase(GameTools::DataKeeper* resources, SceneVariableManager* variables,
                                                 std::span<const SceneEffectEntry> entries)
    : m_resources(resources), m_variables(variables), m_entries(entries) {}

SceneEffectsFactoryBase::~SceneEffectsFactoryBase() = default;

std::unique_ptr<SceneEffectBase> SceneEffectsFactoryBase::CreateEffect(SceneLayer& layer) {
    const char* effect = layer.GetElement() ? layer.GetElement()->GetAttribute("effect") : nullptr;
    if (!effect) return nullptr;
    for (const SceneEffectEntry& entry : m_entries) {
        if (std::strcmp(entry.name, effect) != 0) continue;
        if (!entry.make) return nullptr;
        return entry.make(SceneEffectArguments{layer, m_resources, m_variables});
    }
    return nullptr;
}

}  // namespace SceneTools
