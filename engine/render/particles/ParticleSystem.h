// The engine's own small particle system: particles emitted from a point, a box or a list of points,
// moved along six interpolated direction and speed keys over their lives, with gravity and a
// bouncing floor, each shown as one sprite of the system's sprite group. Described by HVPSF files
// (versions 203 and 204) or built in code.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"

namespace Halvorn {

class FileBinary;
class SpriteGroup;

class ParticleSystem {
public:
    static constexpr int kKeys = 6;
    static constexpr std::uint32_t kShapeBox = 1;
    static constexpr std::uint32_t kShapePoints = 2;
    // Four vertices a particle: the most whose quads 16-bit indices still reach.
    static constexpr std::uint32_t kMaxParticles = 0x4000;

    struct Particle {
        std::uint8_t dead = 1;
        std::int32_t sprite = 0;
        float life = 0.0f;
        float age = 0.0f;
        Vector3 currentDirection;
        Vector3 directionKeys[kKeys];
        float speedKeys[kKeys] = {};
        float speedFactor = 0.0f;
        float fallSpeed = 0.0f;
    };

    // The built-in system "self_made".
    ParticleSystem();
    // A copy of a template with a sprite group of its own.
    explicit ParticleSystem(const ParticleSystem& source);
    // Read from an HVPSF file, the material from the ".srf" beside it. Raises Error, already logged,
    // when the file cannot be read or is damaged.
    ParticleSystem(const std::string& fileName, bool shaderFlag);
    virtual ~ParticleSystem();
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // One frame; the manager calls it.
    void Update();

    std::string name;
    float duration = 0.0f;
    bool gravityEnabled = false;
    float gravity = 0.0f;
    bool floorEnabled = false;
    float floorZ = 0.0f;
    float bounce = 0.0f;
    bool killSlowParticles = false;
    float minSpeedFactor = 0.0f;
    bool smoothEmission = false;
    float emissionRate[kKeys] = {};
    float life[kKeys] = {};
    float lifeSpread[kKeys] = {};
    Vector3 direction[kKeys];
    Vector3 directionSpread[kKeys];
    Color color[kKeys];
    float size[kKeys] = {};
    float speed[kKeys] = {};
    float speedSpread[kKeys] = {};

    SpriteGroup* spriteGroup = nullptr;  // registered with the sprite-group manager
    bool paused = false;
    float time = 0.0f;
    bool looping = false;
    bool active = false;
    float emissionAccumulator = 0.0f;
    std::deque<std::uint32_t> freeParticles;
    std::uint32_t maxParticles = 0;
    std::vector<Particle> particles;
    std::uint32_t liveCount = 0;
    std::uint32_t peakCount = 0;
    std::int32_t lastKey = -1;
    Vector3 position;
    std::uint32_t shapeMode = 0;
    BoundingBox shapeBox;
    std::vector<Vector3> points;
    bool pathMode = false;

private:
    void ReadFile(FileBinary& file);
    void ResetParticles();
    void Emit(std::uint32_t count, float lifeCentre, float lifeSpreadNow);
    Vector3 StartPoint() const;
};

}  // namespace Halvorn
