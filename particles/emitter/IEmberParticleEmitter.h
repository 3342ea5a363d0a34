// A running emitter as the host drives it; a prototype answers the same calls with no particles.
#pragma once

#include <cstdint>

namespace EmberParticles {

// Something particles bounce off, supplied by the host.
class IEmberParticleCollider {
public:
    // Non-zero when the particle hits within dt: position, velocity and direction are then updated
    // in place and *hitTime (dt on entry) holds the time of the hit.
    virtual std::int32_t Collide(float time, float position[3], float velocity[3], float direction[3], float dt,
                                 float width, std::int32_t unused, std::int32_t particleIndex, float* hitTime,
                                 std::int32_t zero) = 0;

protected:
    ~IEmberParticleCollider() = default;
};

// Called for every new particle with its position (3), direction (3), angle and birth point (3);
// the particle takes the ten values back.
using EmberEmitCallback = void (*)(float record[10], void* user);

class IEmberParticleEmitter {
public:
    virtual void KillParticles() = 0;
    // limit -1 draws every particle, 0 none, a positive limit at most that many per layer, chosen at
    // random when random is set. Returns the number drawn.
    virtual std::int32_t Render(std::int32_t limit, std::int32_t random) = 0;
    virtual std::int32_t Render() = 0;
    // Times in seconds.
    virtual void Move(float time, float dt, float x, float y, float z, std::int32_t emit) = 0;
    virtual void Update(float time, float dt) = 0;
    virtual void MoveParticles(float time, float dt) = 0;
    virtual std::int32_t Is3D() = 0;
    // Null for an unnamed prototype.
    virtual const char* GetName() = 0;
    // Row-major 3 x 4 matrices.
    virtual void SetRotation(const float m[12]) = 0;
    virtual void SetTransform(const float m[12]) = 0;
    virtual void SetWind(float x, float y, float z) = 0;
    virtual void GetWind(float* x, float* y, float* z) = 0;
    virtual void SetColour(float r, float g, float b, float a) = 0;
    virtual void GetColour(float* r, float* g, float* b, float* a) = 0;
    virtual void SetTint(float r, float g, float b, float a) = 0;
    virtual void GetTint(float* r, float* g, float* b, float* a) = 0;
    virtual std::int32_t HasParticles() = 0;
    virtual std::int32_t GetNumParticles() = 0;
    virtual void AddCollider(IEmberParticleCollider* collider) = 0;
    virtual void SetOffset(float x, float y, float z) = 0;
    virtual void GetOffset(float* x, float* y, float* z) = 0;
    virtual void SetScale(float scale) = 0;
    virtual float GetScale() = 0;
    virtual void SetEmitCallback(EmberEmitCallback callback, void* user) = 0;
    virtual void SetUserValue(std::int32_t value) = 0;
    virtual std::int32_t GetUserValue() = 0;
    virtual float GetExtraValue() = 0;
    virtual std::int32_t HasInfiniteLife() = 0;
    virtual ~IEmberParticleEmitter() = default;
};

// What a file's emitter look-up hands out: the template emitters are made from.
class IEmberParticleEmitterPrototype : public IEmberParticleEmitter {};

}  // namespace EmberParticles
