// Models read from ".mlf" files: the header, the flags and the animation, the optional skeleton, the
// indices, the vertex data in one of three layouts and the boxes. Every count is held against the
// bytes that remain before anything is allocated for it, and what the indices and influences name is
// checked once the model is built: a damaged file is refused, never read beyond.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/buffers/IndexBuffer.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/Skeleton.h"
#include "engine/render/shader/ShaderManager.h"

namespace Halvorn {

namespace {

// Files from version 201 to 203 are read, and the version decides below whether bones carry a
// pivot.
constexpr std::uint32_t kOldestVersion = 201;
constexpr std::uint32_t kCurrentVersion = 203;
// Larger files are streamed rather than read whole.
constexpr std::uint32_t kWholeFileLimit = 0x800000;
// One file vertex record is eight floats, 32 bytes: u, v, then the normal, then the position.
constexpr std::uint32_t kVertexFloats = 8;         // u, v, normal, position
// One influence on disk is a two-byte bone number, then the weight, normal and position as seven
// floats, 30 bytes in all.
constexpr std::uint64_t kInfluenceBytes = 2 + 28;  // bone, weight, normal, position
constexpr std::uint64_t kBoxBytes = 24;

// Every refusal is a FileError naming the file and the reason, so the constructor's catch logs it
// with any other read error.
FileError Damaged(const std::string& name, const std::wstring& why) {
    return FileError(L"Incorrect '" + ToWide(name) + L"' file format: " + why);
}

// The bytes between the position and the end of the file.

// Refuses a block of `count` records of at least `bytes` bytes each that the rest of the file
// cannot hold.
void RequireBytes(FileBinary& file, const std::string& name, std::uint64_t count, std::uint64_t bytes,
                  const wchar_t* what) {
    // Divides the bytes left instead of multiplying count by size, so a huge count cannot overflow
    // the test; 1000 records of 32 bytes with 20000 bytes left give 625 and are refused. A record
    // size of zero checks nothing.
    if (bytes != 0 && count > file.BytesLeft() / bytes) throw Damaged(name, std::wstring(what) + L" run past the end");
}

BoundingBox ReadBox(FileBinary& file) {
    float corners[6];
    ReadFloats(file, corners, 6);
    BoundingBox box(Vector3{corners[0], corners[1], corners[2]}, Vector3{corners[3], corners[4], corners[5]});
    box.Update(false);
    return box;
}

// Scatters one file record into the buffer's layout: uv at the buffer's uv offset, the normal at
// byte 12 and the position at byte 0, although the file holds them as uv, normal, position.
void WriteVertex(std::uint8_t* vertex, const VertexBuffer& buffer, const float* uvNormalPosition) {
    std::memcpy(vertex + buffer.UvOffset(), uvNormalPosition, 2 * sizeof(float));
    std::memcpy(vertex + 12, uvNormalPosition + 2, 3 * sizeof(float));
    std::memcpy(vertex, uvNormalPosition + 5, 3 * sizeof(float));
}

}  // namespace

Model::Model(const std::string& fileName, std::uint32_t extraFlags, bool shaderFlag)
    : flags(extraFlags),
      transform(Matrix4::Identity()),
      meshTransform(Matrix4::Identity()),
      baseTransform(Matrix4::Identity()) {
    // Any Error from opening, reading or checking is logged here once and raised again as a plain
    // Error, which ModelManager::LoadModel catches to fall back to a box.
    try {
        std::unique_ptr<FileBinary> file = FileManager::Instance()->OpenForRead(fileName, kWholeFileLimit);
        ReadFile(*file, fileName);
        file.reset();
        // Posing frame 0 gives every bone its matrices and replaces the box read at the end of the
        // file with the posed skeleton's box.
        if (skeleton) {
            skeleton->Interpolate(skeletonKeys, 0, 0, 0.0f);
            boundingBox = skeleton->boundingBox;
        }
        // Runs only once everything is read, because indices, influences and frame tables are
        // checked against the buffers and skeleton just built.
        const std::wstring broken = CheckReferences();
        if (!broken.empty()) throw Damaged(fileName, broken);
    } catch (const Error& error) {
        LogError(error.GetText());
        throw Error(error.GetText());
    }

    // Without a material file beside the model, the shader comes from a default descriptor.
    std::string materialName = fileName;
    ChangeFileExtension(materialName, "srf");
    if (FileManager::Instance()->FileExists(materialName)) {
        shader.reset(ShaderManager::Instance()->LoadShader(materialName, !shaderFlag, ShaderManager::ModeManaged));
    } else {
        SetShader(ShaderDescriptor{});
    }
    UseDefaultCamera();
    // Triangle-list models get strip 0 and others 1, set before the primitive count is computed.
    strip = (flags & kFlagTriangleList) ? 0 : 1;
    UpdatePrimitiveCount();
}

void Model::ReadFile(FileBinary& file, const std::string& name) {
    const std::uint32_t version = ReadFileHeader(file, name, "HVMLF", kOldestVersion, kCurrentVersion);
    std::uint32_t fileFlags = 0;
    ReadField(file, fileFlags);
    // File flags are ORed onto the caller's extra flags, so a caller can add flags but cannot
    // clear any the file sets.
    flags |= fileFlags;

    // Models without animation keep one frame and speed zero, so the animation control always has
    // a frame.
    std::uint32_t frameCount = 1;
    float speed = 0.0f;
    if (flags & (kFlagVertexAnimation | kFlagSkeleton)) {
        ReadField(file, frameCount);
        ReadField(file, speed);
        // The first frame's box and pose are the model's own: an animation needs one frame at least.
        if (frameCount == 0) throw Damaged(name, L"an animation without frames");
    }
    animationControl = std::make_unique<AnimationControl>(frameCount, 0);
    animationControl->speed = speed;

    // Scales x and y by the two values read and leaves z and w at one.
    if (flags & kFlagMeshScale) {
        float scale[2];
        ReadFloats(file, scale, 2);
        meshTransform = Matrix4{};
        meshTransform.m[0] = scale[0];
        meshTransform.m[5] = scale[1];
        meshTransform.m[10] = 1.0f;
        meshTransform.m[15] = 1.0f;
    }

    if (flags & kFlagSkeleton) {
        std::uint16_t boneCount = 0;
        ReadField(file, boneCount);
        const std::uint64_t pivotBytes = version > 201 ? 12 : 0;
        // Smallest bone record: flag byte, one byte for the shortest name, the 12-byte pivot from
        // version 202 on, box and two 16-bit fields; at version 203 that is 42 bytes, so 100 bones
        // need 4200 bytes left.
        RequireBytes(file, name, boneCount, 1 + 1 + pivotBytes + kBoxBytes + 4, L"bones");
        skeleton = std::make_unique<Skeleton>(boneCount);
        for (std::uint16_t i = 0; i < boneCount; ++i) {
            Bone& bone = skeleton->bones[i];
            ReadBool(file, bone.excludeFromBox);
            ReadShortString(file, bone.name);
            if (version > 201) {
                float pivot[3];
                ReadFloats(file, pivot, 3);
                bone.pivot = Vector3{pivot[0], pivot[1], pivot[2]};
            }
            bone.boundingBox = ReadBox(file);
            ReadField(file, bone.auxA);
            ReadField(file, bone.auxB);
        }
        // Counted in 64 bits, since bones times frames times ten can pass 32 bits before the byte
        // check refuses it; 20 bones over 30 frames need 6000 floats, 24000 bytes.
        const std::uint64_t keyFloats = std::uint64_t{boneCount} * frameCount * Skeleton::kKeyFloats;
        RequireBytes(file, name, keyFloats, sizeof(float), L"bone keys");
        skeletonKeys.resize(keyFloats);
        if (keyFloats) ReadFloats(file, skeletonKeys.data(), static_cast<std::uint32_t>(keyFloats));
    }

    std::uint32_t indexCount = 0;
    std::uint32_t vertexCount = 0;
    ReadField(file, indexCount);
    ReadField(file, vertexCount);

    RenderSystem* renderSystem = RenderSystem::Instance();
    // More than 65535 indices are taken as four bytes each, fewer as two: 70000 indices need
    // 280000 bytes left.
    const std::uint64_t indexBytes = indexCount > 0xFFFF ? 4 : 2;
    RequireBytes(file, name, indexCount, indexBytes, L"indices");
    indexBuffer.reset(renderSystem->CreateIndexBuffer((flags & kFlagDynamicIndices) != 0, indexCount));
    indexBuffer->Lock(0, indexCount);
    file.Read(indexBuffer->indices.get(), indexBuffer->indexSize, indexCount);
    indexBuffer->Unlock();

    // Each layout's smallest record per vertex; without vertex data nothing in the file bounds the
    // count, and a buffer of vertices that nothing fills is damage too.
    std::uint64_t vertexBytes = 0;
    // The layouts are tested in this order, so static wins over vertex animation and vertex
    // animation over skeleton, whatever other bits are set.
    if (flags & kFlagStatic) {
        vertexBytes = kVertexFloats * sizeof(float);
    } else if (flags & kFlagVertexAnimation) {
        // A full record per vertex per frame: 4 frames of 100 vertices need 12800 bytes.
        vertexBytes = std::uint64_t{frameCount} * kVertexFloats * sizeof(float);
    } else if (flags & kFlagSkeleton) {
        // A skinned vertex holds at least its uv and its influence count, ten bytes; the
        // influences themselves are checked vertex by vertex below.
        vertexBytes = 2 * sizeof(float) + 2;
    } else if (vertexCount != 0) {
        throw Damaged(name, L"vertices without vertex data");
    }
    RequireBytes(file, name, vertexCount, vertexBytes, L"vertices");
    vertexBuffer.reset(
        renderSystem->CreateVertexBuffer((flags & kFlagDynamicVertices) != 0, (flags & kFlagColors) != 0, vertexCount));
    if (flags & kFlagStatic) {
        // Read whole, then written out stepping by the buffer's stride rather than by the 32-byte
        // record.
        std::vector<float> data(std::uint64_t{vertexCount} * kVertexFloats);
        if (!data.empty()) ReadFloats(file, data.data(), static_cast<std::uint32_t>(data.size()));
        std::uint8_t* vertex = vertexBuffer->Lock(0, vertexCount);
        for (std::uint32_t v = 0; v < vertexCount; ++v, vertex += vertexBuffer->stride)
            WriteVertex(vertex, *vertexBuffer, data.data() + std::uint64_t{v} * kVertexFloats);
        vertexBuffer->Unlock();
    } else if (flags & kFlagVertexAnimation) {
        // Animated vertices stay in frameVertices, every frame's records in turn; nothing is
        // written to the vertex buffer here.
        frameVertices.resize(std::uint64_t{vertexCount} * frameCount * kVertexFloats);
        if (!frameVertices.empty())
            ReadFloats(file, frameVertices.data(), static_cast<std::uint32_t>(frameVertices.size()));
    } else if (flags & kFlagSkeleton) {
        vertexWeights.resize(vertexCount);
        std::uint8_t* vertex = vertexBuffer->Lock(0, vertexCount);
        for (std::uint32_t v = 0; v < vertexCount; ++v, vertex += vertexBuffer->stride) {
            float uv[2];
            ReadFloats(file, uv, 2);
            std::memcpy(vertex + vertexBuffer->UvOffset(), uv, sizeof uv);
            VertexWeights& weights = vertexWeights[v];
            ReadField(file, weights.count);
            // Checked before any influence is read, so the fixed array of four is never overrun.
            if (weights.count > VertexWeights::kMaxInfluences)
                throw Damaged(name, L"vertex " + std::to_wstring(v) + L" has more than four influences");
            RequireBytes(file, name, weights.count, kInfluenceBytes, L"influences");
            for (std::uint16_t k = 0; k < weights.count; ++k) {
                VertexInfluence& influence = weights.influences[k];
                ReadField(file, influence.bone);
                ReadField(file, influence.weight);
                ReadFloats(file, influence.normal, 3);
                ReadFloats(file, influence.position, 3);
            }
        }
        vertexBuffer->Unlock();
    }

    // One box per frame, the first becoming the model's box; every other model has a single box.
    if (flags & kFlagVertexAnimation) {
        RequireBytes(file, name, frameCount, kBoxBytes, L"frame boxes");
        frameBoxes.reserve(frameCount);
        for (std::uint32_t f = 0; f < frameCount; ++f) frameBoxes.push_back(ReadBox(file));
        boundingBox = frameBoxes.front();
    } else {
        boundingBox = ReadBox(file);
    }
}

}  // namespace Halvorn
