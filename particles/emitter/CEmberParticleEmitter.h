// A running emitter made from a prototype: each step it evaluates the prototype's curves, emits
// particles from its emission shape, ages them and moves them. Particles of a layer may carry child
// emitters of the layer's child prototypes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particles/emitter/CEmberParticle.h"
#include "particles/emitter/IEmberParticleEmitter.h"
#include "particles/file/CEmberParticleEmitterPrototype.h"

namespace EmberParticles {

struct CEmberVector3 {
    float x, y, z;
};

// Particles and child emitters hang off layers; the prototype supplies curves and settings, while
// colour, tint, wind, transform, colliders and the emit callback are set per instance by the host.
class CEmberParticleEmitter : public IEmberParticleEmitter {
public:
    // Ticks per second: curve time, birth times and lives are in ticks.
    static constexpr float kTimeScale = 50.0f;

    // parent links this emitter into the chain that GetTop walks upward; prototype must stay valid
    // while the emitter lives, because Is3D, GetName, GetExtraValue and HasInfiniteLife
    // dereference it on every call.
    CEmberParticleEmitter(CEmberParticleEmitterPrototype* prototype, CEmberParticleEmitter* parent);
    ~CEmberParticleEmitter() override;
    // Copying is disabled, since a copy would share the same prototype, parent and collider
    // pointers.
    CEmberParticleEmitter(const CEmberParticleEmitter&) = delete;
    CEmberParticleEmitter& operator=(const CEmberParticleEmitter&) = delete;

    void KillParticles() override;
    std::int32_t Render(std::int32_t limit, std::int32_t random) override;
    std::int32_t Render() override;
    void Move(float time, float dt, float x, float y, float z, std::int32_t emit) override;
    void Update(float time, float dt) override;
    void MoveParticles(float time, float dt) override;
    // These one-line forwards read prototype with no null check.
    std::int32_t Is3D() override { return prototype->Is3D(); }
    const char* GetName() override { return prototype->GetName(); }
    void SetRotation(const float m[12]) override;
    void SetTransform(const float m[12]) override;
    void SetWind(float x, float y, float z) override;
    void GetWind(float* x, float* y, float* z) override;
    void SetColour(float r, float g, float b, float a) override;
    void GetColour(float* r, float* g, float* b, float* a) override;
    void SetTint(float r, float g, float b, float a) override;
    void GetTint(float* r, float* g, float* b, float* a) override;
    std::int32_t HasParticles() override;
    std::int32_t GetNumParticles() override;
    // Each call appends the pointer without looking for repeats, so adding one collider twice
    // stores it twice.
    void AddCollider(IEmberParticleCollider* collider) override { colliders.push_back(collider); }
    void SetOffset(float x, float y, float z) override;
    void GetOffset(float* x, float* y, float* z) override;
    // Any value is stored as given; nothing here clamps zero or negative scales.
    void SetScale(float value) override { scale = value; }
    float GetScale() override { return scale; }
    void SetEmitCallback(EmberEmitCallback callback, void* user) override;
    void SetUserValue(std::int32_t value) override { userValue = value; }
    std::int32_t GetUserValue() override { return userValue; }
    float GetExtraValue() override { return prototype->extraValue; }
    std::int32_t HasInfiniteLife() override { return prototype->HasInfiniteLife(); }
    virtual CEmberVector3 GetOffsetVector() { return {offset[0], offset[1], offset[2]}; }
    // Virtual so a subclass can use another rate; at the default of 50, two seconds of host time
    // is 100 ticks.
    virtual float GetTimeScale() { return kTimeScale; }

    // The emitter at the top of the parent chain.
    CEmberParticleEmitter* GetTop();

    CEmberParticleEmitterPrototype* prototype;
    CEmberParticleEmitter* parent;
    float colour[4];
    float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float scale = 1.0f;
    float offset[3] = {};
    // The prototype's curves at the last Move.
    float values[CEmberParticleEmitterPrototype::kCurveCount] = {};
    float directionMatrix[9] = {};
    float directionVector[3] = {};
    float position[3] = {};
    bool emit = true;
    float wind[3];
    // A 3 x 3 identity to start with, though SetRotation is handed a 3 x 4 matrix.
    float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<IEmberParticleCollider*> colliders;
    // Null until SetEmitCallback; emitUser is the user pointer given with it.
    EmberEmitCallback emitCallback = nullptr;
    void* emitUser = nullptr;
    std::int32_t userValue = 0;
    // Row-major 3 x 4.
    float transform[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    // Starts true to match the identity transform above; the two must be kept in step whenever
    // either changes.
    bool transformIsIdentity = true;
    std::vector<CEmberLayerInstance> layers;

private:
    // Defined in the source file; the private emission helpers take it by const reference.
    struct LayerValues;

    void BuildDirectionMatrix();
    void BuildOrientation(CEmberLayerInstance& instance);
    void Emit(CEmberLayerInstance& instance, float time, float dt, std::int32_t emitNow);
    void CreateParticle(CEmberLayerInstance& instance, const LayerValues& v, float time, std::int64_t point);
    void EmissionPoint(const CEmberLayerInstance& instance, const LayerValues& v, std::int64_t point,
                       CEmberParticle& particle);
    void AgeParticles(CEmberLayerInstance& instance, float time, float dt);
    void MoveLayer(CEmberLayerInstance& instance, float time, float dt);
    void Collide(CEmberParticle& particle, float time, float dt, std::int32_t index, const float velocity[3]);
    void SpawnChildren(CEmberParticle& particle, const CEmberParticleLayer& layer, std::int32_t moment, float time);
};

}  // namespace EmberParticles
