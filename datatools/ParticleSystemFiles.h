// Writes engine particle-system files (HVPSF) exactly as the engine reads them, for the demo data,
// tests and fuzzing seeds.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace DataTools {

struct ParticleSystemFileContent {
    std::uint32_t version = 204;
    std::uint32_t maxParticles = 10;
    float duration = 1.0f;
    bool gravityEnabled = false;
    float gravity = 0.0f;
    bool floorEnabled = false;
    float floorZ = 0.0f;
    float bounce = 1.0f;
    bool killSlowParticles = false;
    float minSpeedFactor = 0.0f;
    bool smoothEmission = false;
    std::array<float, 6> emissionRate{};
    std::array<float, 6> life{1, 1, 1, 1, 1, 1};
    std::array<float, 6> lifeSpread{};
    std::array<std::array<float, 3>, 6> direction{};
    std::array<std::array<float, 3>, 6> directionSpread{};
    std::array<std::array<float, 4>, 6> color{};
    std::array<float, 6> size{1, 1, 1, 1, 1, 1};
    std::array<float, 6> speed{};
    std::array<float, 6> speedSpread{};  // written from version 204 on
    std::uint32_t shapeMode = 0;
    std::array<float, 3> boxMin{};
    std::array<float, 3> boxMax{};
};

// The header (total size, "HVPSF", the version) and the content.
std::string BuildParticleSystemFile(const ParticleSystemFileContent& content);

}  // namespace DataTools
