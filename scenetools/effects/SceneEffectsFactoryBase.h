// Makes the effect that a layer's "effect" attribute names. The names and their makers are a table:
// an effect kind adds one entry (its name and a function that builds it from the layer, the
// resource registry and the scene variables). A game that has effects of its own derives, tests its
// own attributes first and leaves the rest to this one.
#pragma once

#include <memory>
#include <span>

namespace GameTools {
class DataKeeper;
}

namespace SceneTools {

class SceneEffectBase;
class SceneLayer;
class SceneVariableManager;

// What every effect is made from; a kind takes what it needs.
struct SceneEffectArguments {
    SceneLayer& layer;
    GameTools::DataKeeper* resources;
    SceneVariableManager* variables;
};

struct SceneEffectEntry {
    const char* name;  // compared exactly with the layer's "effect"
    std::unique_ptr<SceneEffectBase> (*make)(const SceneEffectArguments& arguments);
};

class SceneEffectsFactoryBase {
public:
    // The effect kinds of the scene player.
    static std::span<const SceneEffectEntry> GetDefaultEntries();

    SceneEffectsFactoryBase(GameTools::DataKeeper* resources, SceneVariableManager* variables);
    virtual ~SceneEffectsFactoryBase();
    SceneEffectsFactoryBase(const SceneEffectsFactoryBase&) = delete;
    SceneEffectsFactoryBase& operator=(const SceneEffectsFactoryBase&) = delete;

    // The effect of the first entry whose name equals the layer's "effect", or null: no attribute,
    // a name no entry has (letter case counts) or an entry that makes nothing.
    virtual std::unique_ptr<SceneEffectBase> CreateEffect(SceneLayer& layer);

    GameTools::DataKeeper* GetResources() const { return m_resources; }
    SceneVariableManager* GetVariables() const { return m_variables; }

protected:
    // A factory over another table of kinds.
    SceneEffectsFactoryBase(GameTools::DataKeeper* resources, SceneVariableManager* variables,
                            std::span<const SceneEffectEntry> entries);

private:
    GameTools::DataKeeper* m_resources;
    SceneVariableManager* m_variables;
    std::span<const SceneEffectEntry> m_entries;
};

}  // namespace SceneTools
