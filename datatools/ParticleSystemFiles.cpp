/*
 * Serializes a particle-system description into one little-endian byte string. Every body field is
 * written in a fixed order, and then a 13-byte header holding the total length, the tag and the
 * version is put in front.
 */
#include "datatools/ParticleSystemFiles.h"

#include "datatools/LittleEndian.h"

namespace DataTools {

std::string BuildParticleSystemFile(const ParticleSystemFileContent& c) {
    std::string body;
    PutU32(body, c.maxParticles);
    PutF32(body, c.duration);
    body.push_back(c.gravityEnabled ? 1 : 0);
    PutF32(body, c.gravity);
    body.push_back(c.floorEnabled ? 1 : 0);
    PutF32(body, c.floorZ);
    PutF32(body, c.bounce);
    body.push_back(c.killSlowParticles ? 1 : 0);
    PutF32(body, c.minSpeedFactor);
    body.push_back(c.smoothEmission ? 1 : 0);
    for (const auto* table : {&c.emissionRate, &c.life, &c.lifeSpread})
        for (float v : *table) PutF32(body, v);
    for (const auto* table : {&c.direction, &c.directionSpread})
        for (const auto& v : *table)
            for (float x : v) PutF32(body, x);
    for (const auto& v : c.color)
        for (float x : v) PutF32(body, x);
    for (float v : c.size) PutF32(body, v);
    for (float v : c.speed) PutF32(body, v);
    // Only versions 204 and up carry the six speed spreads, so with a lower version every later
    // field sits 24 bytes earlier.
    if (c.version >= 204)
        for (float v : c.speedSpread) PutF32(body, v);
    PutU32(body, c.shapeMode);
    for (float v : c.boxMin) PutF32(body, v);
    for (float v : c.boxMax) PutF32(body, v);

    std::string file;
    // The 13 counts the header itself: 4 bytes of size, 5 of tag and 4 of version.
    PutU32(file, static_cast<std::uint32_t>(13 + body.size()));
    file += "HVPSF";
    PutU32(file, c.version);
    return file + body;
}

}  // namespace DataTools
