/*
 * Runs a particle emitter whose settings come from defaults, a copy or a file, each live particle
 * drawn as one sprite of a sprite group the system creates and registers with the sprite-group
 * manager. Six-key tables shape the emission over a cycle of length duration, and direction,
 * speed, colour and size over each particle's own life. ResetParticles sizes the particle array
 * and free list to maxParticles and clears the run state. Update advances the cycle, emits from
 * the free list through Emit, then ages, moves, bounces and recolours each live particle, freeing
 * its sprite when it dies.
 */
#include "engine/render/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Random.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/Model.h"
#include "engine/render/sprite/SpriteGroup.h"
#include "engine/render/sprite/SpriteGroupManager.h"

namespace Halvorn {

namespace {

// Only version 204 files carry speed spreads.
constexpr std::uint32_t kOldestSystemVersion = 203;
constexpr std::uint32_t kCurrentSystemVersion = 204;
constexpr std::uint32_t kSystemFileLimit = 0x800000;
// A key whose direction and spread are both shorter than this repeats the previous key in Emit.
constexpr float kMinKeyLength = 0.05f;
constexpr float kFloorLift = 0.001f;
constexpr float kDeathMargin = 0.0001f;

// The two keys around fraction u of a six-key table and the weight of the second.
struct Keys {
    int i = 0;
    int i1 = 1;
    float f = 0.0f;
};

// u = 0.5 gives k = 2.5: keys 2 and 3 with weight 0.5 on key 3. u = 1 gives key 5 with weight 0,
// its neighbour wrapped to key 0, so no index runs past the table.
Keys KeysOf(float u) {
    // A fraction outside [0, 1] (or NaN) comes only from damaged values: held to the table.
    if (!(u >= 0.0f)) u = 0.0f;
    if (u > 1.0f) u = 1.0f;
    const float k = u * 5.0f;
    Keys keys;
    keys.i = static_cast<int>(k);
    keys.f = k - static_cast<float>(keys.i);
    keys.i1 = keys.i + 1 == ParticleSystem::kKeys ? 0 : keys.i + 1;
    return keys;
}

// A linear blend of key i and key i1 by f; the vector and colour forms blend component by
// component.
float Interpolate(const float* values, const Keys& k) { return values[k.i] * (1.0f - k.f) + values[k.i1] * k.f; }

Vector3 Interpolate(const Vector3* values, const Keys& k) {
    return Vector3::Scale(values[k.i], 1.0f - k.f) + Vector3::Scale(values[k.i1], k.f);
}

Color Interpolate(const Color* values, const Keys& k) {
    const Color& a = values[k.i];
    const Color& b = values[k.i1];
    const float u = 1.0f - k.f;
    return {a.r * u + b.r * k.f, a.g * u + b.g * k.f, a.b * u + b.b * k.f, a.a * u + b.a * k.f};
}

float Length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void ReadVectors(FileBinary& file, Vector3* values) {
    for (int k = 0; k < ParticleSystem::kKeys; ++k) {
        float xyz[3];
        ReadFloats(file, xyz, 3);
        values[k] = Vector3{xyz[0], xyz[1], xyz[2]};
    }
}

FileError Damaged(const std::string& name) { return FileError(L"Incorrect '" + ToWide(name) + L"' file format"); }

// A material that exists but fails to load is dropped without a message, and the default
// descriptor is used as when there is none.
std::unique_ptr<ShaderDescriptor> MaterialBeside(const std::string& fileName) {
    std::string materialName = fileName;
    ChangeFileExtension(materialName, "srf");
    if (FileManager::Instance()->FileExists(materialName)) {
        try {
            return std::make_unique<ShaderDescriptor>(materialName);
        } catch (const Error&) {
        }
    }
    return std::make_unique<ShaderDescriptor>();
}

// The destructor deletes the group only while this manager still lists it.
SpriteGroup* RegisteredGroup(SpriteGroup* group) {
    SpriteGroupManager::Instance()->groups.Add(group);
    return group;
}

}  // namespace

// One-second cycle, 100 particles, ten emitted per second, white particles of size one heading in
// random directions, and shape mode 0 with a box of side one.
ParticleSystem::ParticleSystem() : name("self_made"), duration(1.0f) {
    gravityEnabled = true;
    gravity = 1.0f;
    floorEnabled = true;
    floorZ = -1.0f;
    bounce = 0.9f;
    killSlowParticles = true;
    minSpeedFactor = 0.4f;
    smoothEmission = true;
    for (int k = 0; k < kKeys; ++k) {
        emissionRate[k] = 10.0f;
        life[k] = 1.0f;
        lifeSpread[k] = 0.0f;
        direction[k] = Vector3{};
        directionSpread[k] = Vector3{1.0f, 1.0f, 1.0f};
        color[k] = Color{1.0f, 1.0f, 1.0f, 1.0f};
        size[k] = 1.0f;
        speed[k] = 1.0f;
        speedSpread[k] = 0.0f;
    }
    maxParticles = 100;
    spriteGroup = RegisteredGroup(new SpriteGroup(maxParticles, ShaderDescriptor{}, false));
    ResetParticles();
    shapeMode = 0;
    shapeBox = BoundingBox(Vector3{-0.5f, -0.5f, -0.5f}, Vector3{0.5f, 0.5f, 0.5f});
    shapeBox.Update(false);
}

// Settings and tables are copied and a new registered group is built from the source's, but the
// particles start empty: the source's live particles are not carried over.
ParticleSystem::ParticleSystem(const ParticleSystem& source)
    : name(source.name),
      duration(source.duration),
      gravityEnabled(source.gravityEnabled),
      gravity(source.gravity),
      floorEnabled(source.floorEnabled),
      floorZ(source.floorZ),
      bounce(source.bounce),
      killSlowParticles(source.killSlowParticles),
      minSpeedFactor(source.minSpeedFactor),
      smoothEmission(source.smoothEmission),
      maxParticles(source.maxParticles),
      shapeMode(source.shapeMode),
      shapeBox(source.shapeBox) {
    std::copy(std::begin(source.emissionRate), std::end(source.emissionRate), emissionRate);
    std::copy(std::begin(source.life), std::end(source.life), life);
    std::copy(std::begin(source.lifeSpread), std::end(source.lifeSpread), lifeSpread);
    std::copy(std::begin(source.direction), std::end(source.direction), direction);
    std::copy(std::begin(source.directionSpread), std::end(source.directionSpread), directionSpread);
    std::copy(std::begin(source.color), std::end(source.color), color);
    std::copy(std::begin(source.size), std::end(source.size), size);
    std::copy(std::begin(source.speed), std::end(source.speed), speed);
    std::copy(std::begin(source.speedSpread), std::end(source.speedSpread), speedSpread);
    spriteGroup = RegisteredGroup(new SpriteGroup(*source.spriteGroup));
    ResetParticles();
}

// Read errors are logged here and raised again; the material beside the file is read afterwards
// and cannot fail the load.
ParticleSystem::ParticleSystem(const std::string& fileName, bool shaderFlag) : name(fileName) {
    try {
        std::unique_ptr<FileBinary> file = FileManager::Instance()->OpenForRead(fileName, kSystemFileLimit);
        ReadFile(*file);
    } catch (const Error& error) {
        LogError(error.GetText());
        throw Error(error.GetText());
    }
    const std::unique_ptr<ShaderDescriptor> descriptor = MaterialBeside(fileName);
    spriteGroup = RegisteredGroup(new SpriteGroup(maxParticles, *descriptor, shaderFlag));
    ResetParticles();
}

// With no sprite-group manager, or a group it no longer lists, the group is not deleted here.
ParticleSystem::~ParticleSystem() {
    SpriteGroupManager* groups = SpriteGroupManager::Instance();
    if (groups && groups->groups.Remove(spriteGroup)) delete spriteGroup;
}

void ParticleSystem::ReadFile(FileBinary& file) {
    const std::uint32_t version = ReadFileHeader(file, name, "HVPSF", kOldestSystemVersion, kCurrentSystemVersion);
    ReadField(file, maxParticles);
    // Every particle is a quad of the sprite group, allocated up front: the count is held to what
    // the group's buffers can index before anything is allocated for it.
    if (maxParticles > kMaxParticles) throw Damaged(name);
    ReadField(file, duration);
    // The cycle is counted in steps of the duration: none that is not positive can end it.
    if (!(duration > 0.0f) || !std::isfinite(duration)) throw Damaged(name);
    ReadBool(file, gravityEnabled);
    ReadField(file, gravity);
    ReadBool(file, floorEnabled);
    ReadField(file, floorZ);
    ReadField(file, bounce);
    ReadBool(file, killSlowParticles);
    ReadField(file, minSpeedFactor);
    ReadBool(file, smoothEmission);
    ReadFloats(file, emissionRate, kKeys);
    ReadFloats(file, life, kKeys);
    ReadFloats(file, lifeSpread, kKeys);
    ReadVectors(file, direction);
    ReadVectors(file, directionSpread);
    for (Color& c : color) {
        float rgba[4];
        ReadFloats(file, rgba, 4);
        c = Color{rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    ReadFloats(file, size, kKeys);
    ReadFloats(file, speed, kKeys);
    // Version 203 files carry no speed spreads, so those entries are not read.
    if (version >= 204) ReadFloats(file, speedSpread, kKeys);
    ReadField(file, shapeMode);
    float corners[6];
    ReadFloats(file, corners, 6);
    shapeBox = BoundingBox(Vector3{corners[0], corners[1], corners[2]}, Vector3{corners[3], corners[4], corners[5]});
    shapeBox.Update(false);
}

void ParticleSystem::ResetParticles() {
    particles.assign(maxParticles, Particle{});
    freeParticles.clear();
    // Filled from the top down, so Emit's pop from the back hands out index 0 first, then 1, and
    // so on.
    for (std::uint32_t i = maxParticles; i > 0; --i) freeParticles.push_back(i - 1);
    paused = false;
    time = 0.0f;
    looping = false;
    active = false;
    emissionAccumulator = 0.0f;
    liveCount = 0;
    peakCount = 0;
    pathMode = false;
    lastKey = -1;
    position = Vector3{};
    points.clear();
}

// Box shape: a random point of the box's world extent, offset by position. Points shape ignores
// position: a random point, or in path mode a random point on a random segment between consecutive
// points; with no points it gives the origin.
Vector3 ParticleSystem::StartPoint() const {
    if (shapeMode == kShapeBox) {
        const Vector3& low = shapeBox.worldMin;
        const Vector3& high = shapeBox.worldMax;
        const float x = RandomFloatRange(low.x, high.x);
        const float y = RandomFloatRange(low.y, high.y);
        const float z = RandomFloatRange(low.z, high.z);
        return position + Vector3{x, y, z};
    }
    if (shapeMode == kShapePoints) {
        if (points.empty()) return Vector3{};
        const auto count = static_cast<std::uint32_t>(points.size());
        if (!pathMode) return points[RandomIntRange(0, count - 1)];
        if (count < 2) return points[0];
        const std::uint32_t k = RandomIntRange(0, count - 2);
        const float t = RandomFloat();
        return points[k] + Vector3::Scale(points[k + 1] - points[k], t);
    }
    return position;
}

// Stops early once the free list is empty, so fewer than count may be emitted.
void ParticleSystem::Emit(std::uint32_t count, float lifeCentre, float lifeSpreadNow) {
    for (std::uint32_t e = 0; e < count && !freeParticles.empty(); ++e) {
        const Vector3 start = StartPoint();
        // The sprite starts at the first size and colour keys; Update then sets both from the
        // tables.
        const std::int32_t sprite = spriteGroup->AddSprite(start, size[0], color[0]);
        // The group has a slot for every particle; one taken by someone else stops the emission
        // rather than sharing a sprite between two particles.
        if (sprite == SpriteGroup::kNoSlot) return;
        const std::uint32_t index = freeParticles.back();
        freeParticles.pop_back();
        Particle& particle = particles[index];
        particle.dead = 0;
        particle.sprite = sprite;
        particle.life = RandomFloatAround(lifeCentre, lifeSpreadNow);
        particle.age = 0.0f;
        particle.currentDirection = Vector3{};
        for (int k = 0; k < kKeys; ++k) {
            // Key 0 is always drawn at random; a later key whose direction and spread are both
            // under kMinKeyLength repeats the one before it instead of taking a random direction.
            if (k == 0 || Length(direction[k]) >= kMinKeyLength || Length(directionSpread[k]) >= kMinKeyLength) {
                const float rx = RandomFloat();
                const float ry = RandomFloat();
                const float rz = RandomFloat();
                particle.directionKeys[k] = Vector3{direction[k].x + (2.0f * rx - 1.0f) * directionSpread[k].x,
                                                    direction[k].y + (2.0f * ry - 1.0f) * directionSpread[k].y,
                                                    direction[k].z + (2.0f * rz - 1.0f) * directionSpread[k].z};
            } else {
                particle.directionKeys[k] = particle.directionKeys[k - 1];
            }
        }
        // Every direction key becomes unit length, so the speed keys alone set how fast a particle
        // moves.
        for (Vector3& key : particle.directionKeys) key.SetLength(1.0f);
        for (int k = 0; k < kKeys; ++k)
            particle.speedKeys[k] = speed[k] + (2.0f * RandomFloat() - 1.0f) * speedSpread[k];
        particle.speedFactor = 1.0f;
        particle.fallSpeed = 0.0f;
    }
}

void ParticleSystem::Update() {
    // Hidden or paused, nothing advances: no cycle time, no emission, no particle ageing.
    if (!(spriteGroup->model->flags & Model::kFlagVisible) || paused) return;
    const float dt = TimerManager::Instance()->frameTime;

    if (active) {
        time += dt;
        // A non-looping cycle stops at its end, and lastKey -1 lets the first key emit again when
        // it is restarted.
        if (time >= duration) {
            if (looping) {
                // The remainder of repeated subtraction, without a step per cycle: a long pause or
                // a tiny duration cannot hold the frame.
                time = duration > 0.0f ? std::fmod(time, duration) : 0.0f;
                // A result not below the duration, such as NaN from an infinite time, restarts the
                // cycle at zero.
                if (!(time < duration)) time = 0.0f;
            } else {
                time = 0.0f;
                lastKey = -1;
                active = false;
            }
        }
    }

    if (active) {
        const Keys keys = KeysOf(time / duration);
        float lifeCentre = life[keys.i];
        float lifeSpreadNow = lifeSpread[keys.i];
        // Smooth emission adds rate × dt every frame and blends life; otherwise a key's whole rate
        // is added once when that key begins, and life is the key's own.
        if (smoothEmission) {
            emissionAccumulator += dt * Interpolate(emissionRate, keys);
            lifeCentre = Interpolate(life, keys);
            lifeSpreadNow = Interpolate(lifeSpread, keys);
        } else if (keys.i != lastKey) {
            emissionAccumulator += emissionRate[keys.i];
        }
        // Only whole particles are emitted and the fraction carries over: at 10 per second and dt
        // 0.016 each frame owes 0.16, and the seventh reaches 1.12, emitting one and keeping 0.12.
        const float owed = std::trunc(emissionAccumulator);
        std::uint32_t count = 0;
        if (owed > 0.0f) {
            emissionAccumulator -= owed;
            // Held to what can be emitted before it becomes an integer: a huge rate would not fit.
            count = owed >= static_cast<float>(maxParticles) ? maxParticles : static_cast<std::uint32_t>(owed);
        }
        Emit(count, lifeCentre, lifeSpreadNow);
        lastKey = keys.i;
    }

    liveCount = 0;
    for (std::uint32_t index = 0; index < maxParticles; ++index) {
        Particle& particle = particles[index];
        if (particle.dead) continue;
        // Dead particles were skipped above, so this slot is one the particle holds.
        SpriteGroup::Sprite& sprite = spriteGroup->sprites[static_cast<std::uint32_t>(particle.sprite)];
        particle.age += dt;
        // The dead particle's sprite is freed and its index goes back to the free list for a later
        // Emit.
        if (particle.life <= particle.age) {
            spriteGroup->FreeSprite(static_cast<std::uint32_t>(particle.sprite));
            particle.dead = 1;
            freeParticles.push_back(index);
            continue;
        }
        const Keys keys = KeysOf(particle.age / particle.life);
        const float speedNow = Interpolate(particle.speedKeys, keys) * particle.speedFactor;
        particle.currentDirection = Interpolate(particle.directionKeys, keys);
        particle.currentDirection.SetLength(1.0f);
        // Speeds are scaled by 100 per second; gravity feeds a fall speed that builds over frames
        // and is taken off z at the same scale.
        Vector3 move = Vector3::Scale(particle.currentDirection, speedNow * 100.0f * dt);
        if (gravityEnabled) {
            particle.fallSpeed += gravity * dt;
            move.z -= particle.fallSpeed * 100.0f * dt;
        }
        sprite.position = sprite.position + move;
        // Below the floor the sprite is set just above it, the fall stops and the speed factor
        // shrinks by bounce; with bounce 0.9 and minimum 0.4 the ninth bounce stops it, as 0.9^9 ≈
        // 0.387.
        if (floorEnabled && sprite.position.z < floorZ) {
            sprite.position.z = floorZ + kFloorLift;
            particle.fallSpeed = 0.0f;
            particle.speedFactor *= bounce;
            if (particle.speedFactor < minSpeedFactor) {
                particle.speedFactor = 0.0f;
                // Pushing age past life frees the particle on the next Update; this frame it is
                // still coloured, sized and counted.
                if (killSlowParticles) particle.age = particle.life + kDeathMargin;
            }
            // The bounce points the particle upward or level along its horizontal motion, and
            // every key takes that direction, so it no longer turns.
            Vector3 bounced{move.x, move.y, std::fabs(move.z)};
            bounced.SetLength(1.0f);
            particle.currentDirection = bounced;
            for (Vector3& key : particle.directionKeys) key = bounced;
        }
        sprite.color = Interpolate(color, keys);
        sprite.size = Interpolate(size, keys);
        ++liveCount;
    }
    // The largest live count since the last ResetParticles.
    peakCount = std::max(peakCount, liveCount);
}

}  // namespace Halvorn
