// One particle: a record placed in a block of the particle pool, linked into its layer instance's
// list from the newest to the oldest.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particles/base/CParticlePool.h"
#include "particles/file/CEmberAse.h"

namespace EmberParticles {

class CEmberParticleEmitter;
class CEmberParticleLayer;
struct CEmberLayerInstance;

struct CEmberParticleChild {
    // Seconds, on the time axis of the emitter that spawned it.
    float spawnTime;
    std::unique_ptr<CEmberParticleEmitter> emitter;
};

struct CEmberParticle {
    // Takes a block from the pool; the particle goes back to it with Release.
    static CEmberParticle* Create(CEmberLayerInstance* owner);
    // Deletes the child emitters and returns the block.
    static void Release(CEmberParticle* particle);

    CEmberLayerInstance* owner = nullptr;
    float position[3] = {};
    // Position minus the emitter's position at birth.
    float offset[3] = {};
    float birthPoint[3] = {};
    float direction[3] = {};
    float noisePhase = 0.0f;
    // The quad's rotation, radians.
    float angle = 0.0f;
    // Current values, set every step.
    float speed = 0.0f, width = 0.0f, height = 0.0f, spin = 0.0f, meshSpin = 0.0f, motion = 0.0f, wind = 0.0f,
          orbit = 0.0f, attraction = 0.0f, opacity = 0.0f;
    float particleScale = 1.0f;
    // Drawn at birth.
    float baseOpacity = 0.0f, baseVelocity = 0.0f, baseSpin = 0.0f, baseMeshSpin = 0.0f, baseMotion = 0.0f,
          baseSize = 0.0f, baseHeight = 0.0f, baseWeight = 0.0f, baseWind = 0.0f, baseOrbit = 0.0f,
          baseAttraction = 0.0f, baseReserved = 0.0f;
    // Ticks.
    float birthTime = 0.0f;
    float life = 0.0f;
    float colour[4] = {};
    float emitterColour[4] = {};
    float colourMix = 0.0f;
    const CEmberAse::CMeshRecord* mesh = nullptr;
    float meshAxis[3] = {0.0f, 0.0f, 1.0f};
    float meshAngle = 0.0f;
    float meshScale = 1.0f;
    bool alive = true;
    bool colourPicked = false;
    std::int32_t frame = 0;
    std::int32_t startFrame = 0;
    std::vector<CEmberParticleChild> children;
    // Toward the newer and the older end of the list.
    CEmberParticle* previous = nullptr;
    CEmberParticle* next = nullptr;
};

static_assert(sizeof(CEmberParticle) <= CParticlePool::kBlockSize, "a particle fills one pool block");
static_assert(alignof(CEmberParticle) <= alignof(std::max_align_t));

// The particles of one layer in one emitter, with the layer's drawing state.
struct CEmberLayerInstance {
    // The most particles one instance holds, so that no file can exhaust memory through one layer.
    static constexpr std::int64_t kMaxParticles = 65536;

    // Puts a new particle in front of the newest.
    void PushNewest(CEmberParticle* particle);
    void Unlink(CEmberParticle* particle);
    // Releases every particle with its children.
    void ReleaseAll();

    CEmberParticleLayer* layer = nullptr;
    CEmberParticleEmitter* emitter = nullptr;
    bool burstDone = false;
    bool hasLayerAngles = false;
    float remainder = 0.0f;
    float layerRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::int32_t count = 0;
    CEmberParticle* newest = nullptr;
    CEmberParticle* oldest = nullptr;
    // The image values of the frame being drawn.
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    float frameWidth = 64.0f, frameHeight = 64.0f;
    float anchorX = 0.0f, anchorY = 0.0f;
};

}  // namespace EmberParticles
