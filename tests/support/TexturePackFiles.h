// Writes texture pack files ("GFTPF") exactly as the engine reads them, for tests and fuzzing seeds:
// the fields of each version (101, 102, 103 and later) and, for damaged files, counts that claim
// more than is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

struct PackFrame {
    std::uint32_t page = 0;
    float uMin = 0.0f;
    float vMin = 0.0f;
    float uMax = 1.0f;
    float vMax = 1.0f;
    std::uint8_t rotated = 0;  // written from version 103
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    std::uint32_t maskWidth = 0;  // the mask's fields are written from version 102
    std::uint32_t maskHeight = 0;
    std::vector<std::uint8_t> mask;
    std::optional<std::uint32_t> claimedMaskBytes;  // written in place of the mask's size
};

struct PackLayer {
    std::string name;              // written with a closing zero, which the length counts
    float framesPerSecond = 0.0f;  // written from version 102
    std::vector<PackFrame> frames;
    std::optional<std::uint32_t> claimedFrames;
};

struct TexturePackFile {
    std::uint32_t version = 103;
    std::vector<PackLayer> layers;
    std::optional<std::uint32_t> claimedLayers;
};

// The header (total size, "GFTPF", the version) and the body of the version.
std::string BuildTexturePackFile(const TexturePackFile& pack);

}  // namespace TestSupport
