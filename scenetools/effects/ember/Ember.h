// A layer's ".ember" particle effect: loaded while the layer can be seen, it runs the first emitter
// of its file in step with the game clock and draws it at the layer's depth; while the layer cannot
// be seen everything is freed. A scene variable remembers that the effect has run once, so that a
// later load starts it at its start time instead of empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math/Vector2.h"
#include "scenetools/effects/SceneEffectBase.h"

namespace Halvorn {
class GUIWindow;
class Model;
}  // namespace Halvorn

namespace EmberParticles {
class IEmberFile;
class IEmberParticleEmitter;
}  // namespace EmberParticles

namespace SceneTools {

class EmberDevice;
class EmberLibrary;
class SceneLayer;
class SceneVariableManager;
struct SceneEffectArguments;

class Ember : public SceneEffectBase {
public:
    // The layer's element names the effect file (fatal when it does not); loads nothing.
    Ember(SceneLayer* layer, SceneVariableManager* variables);
    ~Ember() override;

    // The effects factory's maker of "ember": on the layer, with the scene's variables.
    static std::unique_ptr<SceneEffectBase> Create(const SceneEffectArguments& arguments);

    // One frame: loads or unloads by the layer's window, then, unless paused, advances the emitter
    // by the frame's step.
    void Update(bool paused) override;

    EmberDevice* GetDevice() const { return m_device.get(); }
    EmberParticles::IEmberFile* GetFile() const { return m_file.get(); }
    EmberParticles::IEmberParticleEmitter* GetEmitter() const { return m_emitter.get(); }
    float GetTime() const { return m_time; }
    std::uint32_t GetMostParticles() const { return m_mostParticles; }
    const std::string& GetEffectFile() const { return m_effectFile; }
    float GetStartTime() const { return m_startTime; }

    // Whether the effect may load at all; the scene leaves it set, the game's sparkles drive it.
    bool active = true;

private:
    // Fatal, with everything made so far freed, when the file cannot be loaded.
    void Load();
    // Also after a load that stopped half-way.
    void Unload();
    void PreRun(float startTime);
    // Where the emitter stands: the layer's place, or the origin when the whole effect moves.
    Halvorn::Vector2 EmitterPosition() const;
    [[noreturn]] void LoadFailed(const std::wstring& reason);
    static void Draw(Halvorn::Model* model, void* user);

    Halvorn::GUIWindow* m_window = nullptr;
    SceneVariableManager* m_variables;
    std::string m_effectFile;
    bool m_manualLoop = false;
    float m_startTime = 0.0f;
    bool m_offsetMovement = false;
    std::string m_startedVariable;
    float m_time = 0.0f;
    std::uint32_t m_mostParticles = 0;
    std::unique_ptr<EmberDevice> m_device;
    std::unique_ptr<EmberLibrary> m_library;
    std::unique_ptr<EmberParticles::IEmberFile> m_file;
    std::unique_ptr<EmberParticles::IEmberParticleEmitter> m_emitter;
};

}  // namespace SceneTools
