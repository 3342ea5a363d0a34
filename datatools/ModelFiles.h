// Writes model files (".mlf") exactly as the engine reads them, for the demo data, tests,
// benchmarks and fuzzing seeds. The layout of the vertex data follows the flags as the reader does:
// 0x1 static vertices, else 0x2 vertex frames, else 0x4 skinned vertices.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DataTools {

struct ModelVertex {
    float u = 0.0f, v = 0.0f;
    std::array<float, 3> normal{0.0f, 0.0f, 1.0f};
    std::array<float, 3> position{};
};

struct ModelInfluence {
    std::uint16_t bone = 0;
    float weight = 1.0f;
    std::array<float, 3> normal{0.0f, 0.0f, 1.0f};
    std::array<float, 3> position{};
};

struct SkinnedVertex {
    float u = 0.0f, v = 0.0f;
    std::vector<ModelInfluence> influences;
};

struct ModelBox {
    std::array<float, 3> min{-1.0f, -1.0f, -1.0f};
    std::array<float, 3> max{1.0f, 1.0f, 1.0f};
};

struct ModelBone {
    bool excludeFromBox = false;
    std::string name;
    std::array<float, 3> pivot{};  // written from version 202 on
    ModelBox box;
    std::uint16_t auxA = 0;
    std::uint16_t auxB = 0;
};

struct ModelFileContent {
    std::uint32_t version = 203;
    std::uint32_t flags = 0x1;
    std::uint32_t frameCount = 1;  // written with 0x2 or 0x4
    float speed = 0.0f;
    std::array<float, 2> meshScale{1.0f, 1.0f};  // written with 0x1000000
    std::vector<ModelBone> bones;                // with 0x4
    std::vector<float> skeletonKeys;             // 10 per bone and frame, frame by frame
    std::vector<std::uint32_t> indices;          // 2 bytes each up to 65535 indices, else 4
    std::vector<ModelVertex> vertices;           // 0x1: the vertices; 0x2: every frame's, frame by frame
    std::vector<SkinnedVertex> skinnedVertices;  // 0x4
    std::vector<ModelBox> boxes;                 // one per frame with 0x2, else one
    // The vertex count as written; by default the count the vertex data holds.
    std::optional<std::uint32_t> vertexCount;
};

// The header (total size, "HVMLF", the version) and the content.
std::string BuildModelFile(const ModelFileContent& content);

// One visible quad from (left, bottom) to (right, top) at depth z, facing +z, as two triangles (flags
// 0x1 | 0x8 | 0x40000).
ModelFileContent QuadModel(float left, float bottom, float right, float top, float z);
// The same quad in each of `frameCount` vertex frames (flags 0x2 | 0x8 | 0x40000), for models whose
// frame ranges are played.
ModelFileContent AnimatedQuadModel(std::uint32_t frameCount, float left, float bottom, float right, float top, float z);
// A skinned quad of one bone "root" that moves one unit along x a frame through `frameCount`
// frames (flags 0x4 | 0x8 | 0x40000): a camera model whose pose is a translation by its frame.
ModelFileContent WalkerModel(std::uint32_t frameCount);

}  // namespace DataTools
