/*
 * Maps a layer's "effect" attribute to a maker function through a table searched from its start.
 * The default table lists the player's own kinds; a derived factory passes another span, which
 * must outlive the factory because only the view is kept.
 */
#include "scenetools/effects/SceneEffectsFactoryBase.h"

#include <cstring>

#include "scenetools/effects/SceneEffectBase.h"
#include "scenetools/effects/ember/Ember.h"
#include "scenetools/effects/screen/Eye.h"
#include "scenetools/effects/screen/Flashlight.h"
#include "scenetools/effects/screen/GaussianBlur.h"
#include "scenetools/layers/SceneLayer.h"

namespace SceneTools {

namespace {

std::unique_ptr<SceneEffectBase> MakeEye(const SceneEffectArguments& a) {
    return std::make_unique<Eye>(a.layer, a.resources);
}

// The mode is a template argument, so each flashlight variant is a plain function pointer that
// fits the entry's `make`.
template <std::int32_t Mode>
std::unique_ptr<SceneEffectBase> MakeFlashlight(const SceneEffectArguments& a) {
    return std::make_unique<Flashlight>(Mode, a.layer, a.resources, a.variables);
}

std::unique_ptr<SceneEffectBase> MakeBlur(const SceneEffectArguments& a) {
    return std::make_unique<GaussianBlur>(a.layer, a.resources, a.variables);
}

// Looked up in this order. A kind whose maker is still null is known by name but makes no effect.
const SceneEffectEntry kEffects[] = {
    {"eye", &MakeEye},
    {"orpheuseye", &MakeFlashlight<Flashlight::kOrpheusEye>},
    {"night", &MakeFlashlight<Flashlight::kNight>},
    {"hole", &MakeFlashlight<Flashlight::kHole>},
    {"static_eye", &MakeFlashlight<Flashlight::kStaticEye>},
    {"blur", &MakeBlur},
    // The particle effects.
    {"ember", &Ember::Create},
};

}  // namespace

// A view of the static table, valid for the whole program.
std::span<const SceneEffectEntry> SceneEffectsFactoryBase::GetDefaultEntries() { return kEffects; }

SceneEffectsFactoryBase::SceneEffectsFactoryBase(GameTools::DataKeeper* resources, SceneVariableManager* variables)
    : SceneEffectsFactoryBase(resources, variables, GetDefaultEntries()) {}

SceneEffectsFactoryBase::SceneEffectsFactoryBase(GameTools::DataKeeper* resources, SceneVariableManager* variables,
                                                 std::span<const SceneEffectEntry> entries)
    : m_resources(resources), m_variables(variables), m_entries(entries) {}

SceneEffectsFactoryBase::~SceneEffectsFactoryBase() = default;

std::unique_ptr<SceneEffectBase> SceneEffectsFactoryBase::CreateEffect(SceneLayer& layer) {
    // A layer without an element counts as having no effect attribute.
    const char* effect = layer.GetElement() ? layer.GetElement()->GetAttribute("effect") : nullptr;
    if (!effect) return nullptr;
    // Linear search; when two entries share a name, only the earlier one is ever used.
    for (const SceneEffectEntry& entry : m_entries) {
        if (std::strcmp(entry.name, effect) != 0) continue;
        if (!entry.make) return nullptr;
        // Each call builds a new effect; the factory keeps no pointer to it.
        return entry.make(SceneEffectArguments{layer, m_resources, m_variables});
    }
    return nullptr;
}

}  // namespace SceneTools
