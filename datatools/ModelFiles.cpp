/*
 * Serializes a ModelFileContent into the engine's model layout and builds three ready-made models
 * for it. BuildModelFile writes the body first, choosing its sections from the flag bits, then
 * prefixes the total size, magic and version. VertexCount supplies the count field unless the
 * content overrides it. The model helpers return content that BuildModelFile can write directly;
 * AnimatedQuadModel repeats QuadModel's vertices and box once per frame.
 */
#include "datatools/ModelFiles.h"

#include "datatools/LittleEndian.h"

namespace DataTools {

namespace {

// The caller must supply at least `count` floats.
void PutFloats(std::string& out, const float* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) PutF32(out, values[i]);
}

void PutBox(std::string& out, const ModelBox& box) {
    PutFloats(out, box.min.data(), 3);
    PutFloats(out, box.max.data(), 3);
}

// An explicit override wins. Otherwise the first of 0x1, 0x2 and 0x4 that is set decides, in the
// same priority the vertex data uses. With 0x2, 12 vertices over 3 frames give 4, and a frame
// count of zero gives 0 rather than a division by zero.
std::uint32_t VertexCount(const ModelFileContent& content) {
    if (content.vertexCount) return *content.vertexCount;
    if (content.flags & 0x1) return static_cast<std::uint32_t>(content.vertices.size());
    if (content.flags & 0x2)
        return content.frameCount ? static_cast<std::uint32_t>(content.vertices.size() / content.frameCount) : 0;
    if (content.flags & 0x4) return static_cast<std::uint32_t>(content.skinnedVertices.size());
    return 0;
}

}  // namespace

std::string BuildModelFile(const ModelFileContent& content) {
    std::string body;
    PutU32(body, content.flags);
    // Frame count and speed are written when either vertex frames (0x2) or skinning (0x4) is set.
    if (content.flags & 0x6) {
        PutU32(body, content.frameCount);
        PutF32(body, content.speed);
    }
    if (content.flags & 0x1000000) PutFloats(body, content.meshScale.data(), 2);
    if (content.flags & 0x4) {
        PutU16(body, static_cast<std::uint16_t>(content.bones.size()));
        for (const ModelBone& bone : content.bones) {
            body.push_back(bone.excludeFromBox ? 1 : 0);
            PutText(body, bone.name);
            // Files of version 201 and earlier have no pivot.
            if (content.version > 201) PutFloats(body, bone.pivot.data(), 3);
            PutBox(body, bone.box);
            PutU16(body, bone.auxA);
            PutU16(body, bone.auxB);
        }
        // The keys carry no count of their own. At 10 per bone and frame, 1 bone over 4 frames
        // needs 40 floats.
        PutFloats(body, content.skeletonKeys.data(), content.skeletonKeys.size());
    }
    PutU32(body, static_cast<std::uint32_t>(content.indices.size()));
    PutU32(body, VertexCount(content));
    // The width depends on how many indices there are, not on their values: 65535 indices take 2
    // bytes each, and 65536 take 4.
    const bool wide = content.indices.size() > 0xFFFF;
    for (std::uint32_t index : content.indices) {
        if (wide) {
            PutU32(body, index);
        } else {
            // In the narrow form only the low 16 bits of each index are kept.
            PutU16(body, static_cast<std::uint16_t>(index));
        }
    }
    // Both 0x1 and 0x2 use the plain vertex list; skinned vertices are written only when neither
    // bit is set.
    if (content.flags & 0x3) {
        for (const ModelVertex& vertex : content.vertices) {
            PutF32(body, vertex.u);
            PutF32(body, vertex.v);
            PutFloats(body, vertex.normal.data(), 3);
            PutFloats(body, vertex.position.data(), 3);
        }
    } else if (content.flags & 0x4) {
        for (const SkinnedVertex& vertex : content.skinnedVertices) {
            PutF32(body, vertex.u);
            PutF32(body, vertex.v);
            PutU16(body, static_cast<std::uint16_t>(vertex.influences.size()));
            for (const ModelInfluence& influence : vertex.influences) {
                PutU16(body, influence.bone);
                PutF32(body, influence.weight);
                PutFloats(body, influence.normal.data(), 3);
                PutFloats(body, influence.position.data(), 3);
            }
        }
    }
    // Boxes are written without a count.
    for (const ModelBox& box : content.boxes) PutBox(body, box);

    std::string file;
    // 13 is the u32 size, the 5-byte magic and the u32 version, so the size covers the whole file:
    // a 40-byte body gives 53.
    PutU32(file, static_cast<std::uint32_t>(13 + body.size()));
    file += "HVMLF";
    PutU32(file, content.version);
    return file + body;
}

ModelFileContent QuadModel(float left, float bottom, float right, float top, float z) {
    ModelFileContent content;
    content.flags = 0x1 | 0x8 | 0x40000;
    // The texture v coordinate runs opposite to y: the bottom corners get v = 1 and the top
    // corners v = 0.
    content.vertices = {
        {0.0f, 1.0f, {0, 0, 1}, {left, bottom, z}},
        {1.0f, 1.0f, {0, 0, 1}, {right, bottom, z}},
        {1.0f, 0.0f, {0, 0, 1}, {right, top, z}},
        {0.0f, 0.0f, {0, 0, 1}, {left, top, z}},
    };
    // Both triangles wind counterclockwise when seen from +z, as long as left < right and bottom <
    // top.
    content.indices = {0, 1, 2, 2, 3, 0};
    content.boxes = {ModelBox{{left, bottom, z}, {right, top, z}}};
    return content;
}

ModelFileContent AnimatedQuadModel(std::uint32_t frameCount, float left, float bottom, float right, float top,
                                   float z) {
    const ModelFileContent quad = QuadModel(left, bottom, right, top, z);
    // Indices and the other fields stay as in the quad; only the flags, frame count, vertices and
    // boxes change.
    ModelFileContent content = quad;
    content.flags = 0x2 | 0x8 | 0x40000;
    content.frameCount = frameCount;
    content.vertices.clear();
    content.boxes.clear();
    // A frame count of zero leaves no vertices and no boxes.
    for (std::uint32_t frame = 0; frame < frameCount; ++frame) {
        content.vertices.insert(content.vertices.end(), quad.vertices.begin(), quad.vertices.end());
        content.boxes.push_back(quad.boxes.front());
    }
    return content;
}

ModelFileContent WalkerModel(std::uint32_t frameCount) {
    ModelFileContent content;
    content.flags = 0x4 | 0x8 | 0x40000;
    content.frameCount = frameCount;
    content.bones = {{false, "root", {0, 0, 0}, {{-1, -1, -1}, {1, 1, 1}}, 0, 0}};
    for (std::uint32_t frame = 0; frame < frameCount; ++frame)
        content.skeletonKeys.insert(content.skeletonKeys.end(), {static_cast<float>(frame), 0, 0, 0, 0, 0, 1, 1, 1, 1});
    content.indices = {0, 1, 2, 0, 2, 3};
    const std::vector<std::array<float, 3>> corners = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (const auto& corner : corners) {
        SkinnedVertex vertex;
        // Each corner has one influence, on bone 0 with weight 1, positioned at the corner; its uv
        // stays at the default 0.
        vertex.influences.push_back({0, 1.0f, {0, 0, 1}, corner});
        content.skinnedVertices.push_back(vertex);
    }
    // A single default box from −1 to 1 on each axis.
    content.boxes = {ModelBox{}};
    return content;
}

}  // namespace DataTools
