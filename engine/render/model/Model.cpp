/*
 * Builds, animates, culls and draws a model made of one vertex buffer and one index buffer, with a
 * shader and a camera. Each frame, Update advances the animation control and moves the bounding
 * box. It then checks the indices against the vertices, tests the box against the camera frustum
 * and works out a depth key. When the frame changed, it rewrites the vertices from frame tables or
 * skeleton bones, and a clip box may then replace the drawn buffers. Render sets device state and
 * draws what Update left. While a clip box is set, the model's own buffers are kept as the source
 * and the drawn buffers are the clip box's output, so every reader of geometry goes through
 * GetActiveVertexBuffer and GetActiveIndexBuffer.
 */
#include "engine/render/model/Model.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Vector2.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/buffers/IndexBuffer.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/camera/Frustum.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/light/LightManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/ClipBox.h"
#include "engine/render/model/Skeleton.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/shader/ShaderManager.h"

namespace Halvorn {

namespace {

// Yields null when no camera manager exists, so a model may be built with no camera; culling,
// depth keys and camera state are then skipped.
Camera* DefaultCamera() {
    CameraManager* cameras = CameraManager::Instance();
    return cameras ? cameras->GetDefaultCamera() : nullptr;
}

void ReadFloats(const std::uint8_t* from, float* to, std::size_t count) {
    std::memcpy(to, from, count * sizeof(float));
}

void WriteFloats(std::uint8_t* to, const float* from, std::size_t count) {
    std::memcpy(to, from, count * sizeof(float));
}

// Applies the first three rows of m to (v, 1).
void TransformRows(const Matrix4& m, const float* v, float weight, float* sum) {
    // Adds to sum rather than assigning, so the caller must zero sum first and can add several
    // weighted bones into it; the fourth column is the translation, added once per row.
    for (int row = 0; row < 3; ++row) {
        const float* r = m.m + row * 4;
        sum[row] += weight * (r[0] * v[0] + r[1] * v[1] + r[2] * v[2] + r[3]);
    }
}

// Counts the triangles to draw from the used indices; a null buffer counts zero.
std::int32_t CountPrimitives(const IndexBuffer* buffer, bool strip) {
    // Owners that draw only part of their buffer (sprite groups) lower the used count.
    const std::uint32_t used = buffer ? std::min(buffer->usedCount, buffer->indexCount) : 0;
    // Fewer than three indices make no triangle, which also keeps used - 2 from wrapping below
    // zero.
    if (used <= 2) return 0;
    // For example, six used indices give four triangles as a strip, but two as a list.
    return static_cast<std::int32_t>(strip ? used - 2 : used / 3);
}

// A model built by a caller is not checked like one read from a file: every drawn index must name a
// vertex of the buffer. The indices are scanned only after they changed, and a broken model is logged
// then, once for each change.
bool IndicesInRange(Model& model) {
    // Looks at the source buffers while clipped, since those are what the clip box reads.
    IndexBuffer* indices = model.GetActiveIndexBuffer();
    const VertexBuffer* vertices = model.GetActiveVertexBuffer();
    // Nothing is drawn in these cases, so there is nothing to reject.
    if (!indices || !vertices || model.primitiveCount <= 0) return true;
    const bool changed = indices->rangeStale;
    if (changed) indices->UpdateRange();
    // Widened to 64 bits so that minIndex plus indexSpan cannot wrap. For example, minIndex 4 with
    // span 8 gives end 12, which fails against 10 vertices and logs vertex 11 of 10.
    const std::uint64_t end = static_cast<std::uint64_t>(indices->minIndex) + indices->indexSpan;
    const bool inRange = end <= vertices->vertexCount;
    // An unchanged range was already logged on the frame it changed, so a broken model is reported
    // once, not every frame.
    if (!inRange && changed)
        LogError(L"Model " + std::to_wstring(model.sequence) + L": an index names vertex " + std::to_wstring(end - 1) +
                 L" of " + std::to_wstring(vertices->vertexCount) + L"; the model is not drawn");
    return inRange;
}

// The default material, as every model without a material of its own gets it.
Shader* DefaultShader() {
    return ShaderManager::Instance()->GetShader(ShaderDescriptor{}, ShaderManager::ModeManaged, true, false, -1);
}

}  // namespace

void ShaderRelease::operator()(Shader* shader) const {
    // The manager deletes what is still registered when it goes first.
    if (ShaderManager* manager = ShaderManager::Instance()) manager->ReleaseShader(shader);
}

// Copies a model. The camera is the one passed in, else the source's, else the default one;
// extraFlags are added to the source's flags.
Model::Model(const Model& source, Camera* cameraChoice, std::uint32_t extraFlags)
    : flags(source.flags | extraFlags),
      strip(source.strip),
      animationControl(std::make_unique<AnimationControl>(*source.animationControl)),
      camera(cameraChoice    ? cameraChoice
             : source.camera ? source.camera
                             : DefaultCamera()),
      transform(source.transform),
      meshTransform(source.meshTransform),
      baseTransform(source.baseTransform),
      frameBoxes(source.frameBoxes),
      boundingBox(source.boundingBox),
      depthKey(source.depthKey),
      depthBias(source.depthBias),
      animateVertices(source.animateVertices),
      hasLastFrame(source.hasLastFrame),
      lastFrame(source.lastFrame),
      lastNextFrame(source.lastNextFrame),
      lastBlend(source.lastBlend),
      alpha(source.alpha),
      uvScaleU(source.uvScaleU),
      uvScaleV(source.uvScaleV) {
    // A model not marked static gets a dynamic vertex buffer, because animation and clipping
    // rewrite it.
    if (!(flags & kFlagStatic)) flags |= kFlagDynamicVertices;
    // The skeleton is copied deeply, so bone interpolation in the copy does not move the source's
    // bones.
    if (flags & kFlagSkeleton) {
        if (source.skeleton) skeleton = std::make_unique<Skeleton>(*source.skeleton);
        skeletonKeys = source.skeletonKeys;
    }
    RenderSystem* renderSystem = RenderSystem::Instance();
    // A clipped template draws its clipped copy; the copy starts from what is drawn.
    if (source.vertexBuffer)
        vertexBuffer.reset(renderSystem->CreateVertexBuffer((flags & kFlagDynamicVertices) != 0,
                                                            (flags & kFlagColors) != 0, *source.vertexBuffer));
    // Only the table the flags select is copied; vertex animation wins when both flags are set,
    // the same order RewriteVertices uses.
    if (flags & kFlagVertexAnimation) {
        frameVertices = source.frameVertices;
    } else if (flags & kFlagSkeleton) {
        vertexWeights = source.vertexWeights;
    }
    if (source.indexBuffer)
        indexBuffer.reset(renderSystem->CreateIndexBuffer((flags & kFlagDynamicIndices) != 0, *source.indexBuffer));
    // The shader is a fresh copy owned by this model, not a shared registered one.
    if (source.shader) shader.reset(ShaderManager::Instance()->CreateShader(*source.shader));
    // The box was copied with the source's matrix; it is recomputed from the copied transform.
    boundingBox.transform = transform;
    boundingBox.Update(true);
    UpdatePrimitiveCount();
}

// Builds an empty model with buffers of the given sizes for a caller to fill. It draws a strip
// unless kFlagTriangleList is set, and starts with a tiny box around the origin.
Model::Model(std::uint32_t newFlags, std::uint32_t vertexCount, std::uint32_t indexCount,
             const ShaderDescriptor* descriptor, Camera* cameraChoice, bool shaderFlag, bool registrationFlag)
    : flags(newFlags),
      strip((newFlags & kFlagTriangleList) ? 0 : 1),
      animationControl(std::make_unique<AnimationControl>(1, 0)),
      camera(cameraChoice ? cameraChoice : DefaultCamera()),
      transform(Matrix4::Identity()),
      meshTransform(Matrix4::Identity()),
      baseTransform(Matrix4::Identity()),
      boundingBox(Vector3{-0.0001f, -0.0001f, -0.0001f}, Vector3{0.0001f, 0.0001f, 0.0001f}) {
    // Same rule as in the copying constructor.
    if (!(flags & kFlagStatic)) flags |= kFlagDynamicVertices;
    RenderSystem* renderSystem = RenderSystem::Instance();
    indexBuffer.reset(renderSystem->CreateIndexBuffer((flags & kFlagDynamicIndices) != 0, indexCount));
    vertexBuffer.reset(
        renderSystem->CreateVertexBuffer((flags & kFlagDynamicVertices) != 0, (flags & kFlagColors) != 0, vertexCount));
    // Without a descriptor the model gets the default material.
    if (descriptor) {
        shader.reset(
            ShaderManager::Instance()->GetShader(*descriptor, registrationFlag ? 1 : 0, !shaderFlag, false, -1));
    } else {
        shader.reset(DefaultShader());
    }
    UpdatePrimitiveCount();
}

// Builds an axis-aligned box between corners a and b as six faces of four vertices each, drawn as
// a triangle list of 36 indices, 12 triangles.
Model::Model(const Vector3& a, const Vector3& b, std::uint32_t extraFlags)
    : flags(0x422C9),
      strip(0),
      animationControl(std::make_unique<AnimationControl>(1, 0)),
      camera(DefaultCamera()),
      transform(Matrix4::Identity()),
      meshTransform(Matrix4::Identity()),
      baseTransform(Matrix4::Identity()) {
    // Added after the fixed flags, so SetFlags can clear conflicting list and cull flags among
    // them.
    SetFlags(extraFlags);
    struct BoxVertex {
        Vector3 position;
        Vector3 normal;
        float u, v;
    };
    // One normal per face; vertex i takes n[i / 4], so vertices 8 to 11 lie on the a.y face and
    // face down.
    const Vector3 n[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    const Vector3 p[24] = {
        {a.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, a.y, a.z},  //
        {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z},  //
        {a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z},  //
        {b.x, a.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z},  //
        {b.x, b.y, a.z}, {a.x, b.y, a.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z},  //
        {a.x, b.y, a.z}, {a.x, a.y, a.z}, {a.x, a.y, b.z}, {a.x, b.y, b.z},
    };
    // The first face takes its texture coordinates in a different corner order from the other
    // five.
    const float firstUv[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    const float otherUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

    RenderSystem* renderSystem = RenderSystem::Instance();
    vertexBuffer.reset(
        renderSystem->CreateVertexBuffer((flags & kFlagDynamicVertices) != 0, (flags & kFlagColors) != 0, 24));
    indexBuffer.reset(renderSystem->CreateIndexBuffer((flags & kFlagDynamicIndices) != 0, 36));
    std::uint8_t* vertex = vertexBuffer->Lock(0, 24);
    // Writes position and normal as six floats at the start of each vertex, and the texture
    // coordinates at the buffer's own uv offset, advancing by the buffer's stride.
    for (std::uint32_t i = 0; i < 24; ++i, vertex += vertexBuffer->stride) {
        const float* uv = (i < 4 ? firstUv : otherUv)[i % 4];
        const Vector3& normal = n[i / 4];
        const float data[6] = {p[i].x, p[i].y, p[i].z, normal.x, normal.y, normal.z};
        WriteFloats(vertex, data, 6);
        WriteFloats(vertex + vertexBuffer->UvOffset(), uv, 2);
    }
    vertexBuffer->Unlock();
    std::uint32_t indices[36];
    // Each face k becomes two triangles sharing corners 4k and 4k+2; for k = 2 the indices are 8,
    // 9, 10, 10, 11, 8.
    for (std::uint32_t k = 0; k < 6; ++k) {
        const std::uint32_t face[6] = {4 * k, 4 * k + 1, 4 * k + 2, 4 * k + 2, 4 * k + 3, 4 * k};
        std::copy(face, face + 6, indices + 6 * k);
    }
    indexBuffer->Lock(0, 36);
    indexBuffer->Fill(36, indices);
    indexBuffer->Unlock();
    shader.reset(DefaultShader());
    // The box is measured from the written vertices, so it matches a and b in whichever order
    // their components are given.
    UpdateBoundingBox(boundingBox);
    UpdatePrimitiveCount();
}

Model::~Model() = default;

// Relaxed ordering is enough: the counter only has to hand each caller a distinct value, starting
// at 0.
std::uint64_t Model::NextSequence() {
    static std::atomic<std::uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::unique_ptr<Model> Model::Create(const Model& source) { return std::make_unique<Model>(source, nullptr, 0); }

std::unique_ptr<Model> Model::CreateBox(const Vector3& minCorner, const Vector3& maxCorner, std::uint32_t extraFlags) {
    return std::make_unique<Model>(minCorner, maxCorner, extraFlags);
}

// Adds flags. Among the conflicting groups, the flag just given wins and clears its rivals.
void Model::SetFlags(std::uint32_t newFlags) {
    flags |= newFlags;
    // The two list flags exclude each other; if both are given at once, the first list wins.
    if (newFlags & kFlagFirstList) {
        flags &= ~kFlagSecondList;
    } else if (newFlags & kFlagSecondList) {
        flags &= ~kFlagFirstList;
    }
    // Clockwise culling, counter-clockwise culling and two passes exclude each other, in that
    // order of precedence. For example, a model with two passes that gets kFlagCullClockwise loses
    // the two passes.
    if (newFlags & kFlagCullClockwise) {
        flags &= ~(kFlagTwoPasses | kFlagCullCounterClockwise);
    } else if (newFlags & kFlagCullCounterClockwise) {
        flags &= ~(kFlagCullClockwise | kFlagTwoPasses);
    } else if (newFlags & kFlagTwoPasses) {
        flags &= ~(kFlagCullClockwise | kFlagCullCounterClockwise);
    }
}

// The mesh transform is combined with the placement; the camera's model matrix is added on top
// only when the camera asks for it.
Matrix4 Model::GetWorldMatrix() const {
    Matrix4 world = Matrix4::Multiply(meshTransform, transform);
    if (camera && camera->useModelMatrix) world = Matrix4::Multiply(world, camera->modelMatrix);
    return world;
}

void Model::UseDefaultCamera() { camera = DefaultCamera(); }

// While clipped, the model's own buffers hold the clip box's output and the source buffers hold
// the real geometry.
VertexBuffer* Model::GetActiveVertexBuffer() const { return clipBox ? sourceVertexBuffer.get() : vertexBuffer.get(); }

IndexBuffer* Model::GetActiveIndexBuffer() const { return clipBox ? sourceIndexBuffer.get() : indexBuffer.get(); }

// Reads the colour of the first vertex only; a buffer without colours, or with no vertices, counts
// as fully opaque.
float Model::GetVertexAlpha() const {
    const VertexBuffer* buffer = GetActiveVertexBuffer();
    if (!buffer || !buffer->colors || buffer->vertexCount == 0) return 1.0f;
    std::uint32_t value;
    std::memcpy(&value, buffer->vertices.get() + VertexBuffer::kColorOffset, sizeof value);
    return buffer->ToColor(value).a;
}

void Model::SetShader(const ShaderDescriptor& descriptor) {
    shader.reset(ShaderManager::Instance()->GetShader(descriptor, ShaderManager::ModeManaged, true, false, -1));
}

void Model::SetUniqueShader(const Shader& source) { shader.reset(ShaderManager::Instance()->CreateShader(source)); }

// Scales both the buffer and the frame table, so a later frame rewrite does not restore the old
// coordinates. uvScaleU and uvScaleV keep the product of every scale applied, so scaling by 2
// twice gives 4.
void Model::ScaleTextureCoordinates(const Vector2& scale) {
    if (VertexBuffer* buffer = GetActiveVertexBuffer()) {
        std::uint8_t* vertex = buffer->Lock(0, buffer->vertexCount);
        for (std::uint32_t i = 0; i < buffer->vertexCount; ++i, vertex += buffer->stride) {
            float uv[2];
            ReadFloats(vertex + buffer->UvOffset(), uv, 2);
            uv[0] *= scale.x;
            uv[1] *= scale.y;
            WriteFloats(vertex + buffer->UvOffset(), uv, 2);
        }
        buffer->Unlock();
    }
    // Each frame entry is eight floats, with u and v first, matching the layout RewriteVertices
    // reads.
    for (std::size_t i = 0; i + 8 <= frameVertices.size(); i += 8) {
        frameVertices[i] *= scale.x;
        frameVertices[i + 1] *= scale.y;
    }
    uvScaleU *= scale.x;
    uvScaleV *= scale.y;
}

// Measures only vertices that some index names, in model space. Indices beyond the vertex count
// are skipped, and with no usable index the box collapses to the origin.
void Model::UpdateBoundingBox(BoundingBox& box) const {
    const VertexBuffer* vertices = GetActiveVertexBuffer();
    const IndexBuffer* indices = GetActiveIndexBuffer();
    Vector3 low{100000.0f, 100000.0f, 100000.0f};
    Vector3 high{-100000.0f, -100000.0f, -100000.0f};
    bool any = false;
    if (vertices && indices) {
        for (std::uint32_t i = 0; i < indices->indexCount; ++i) {
            const std::uint32_t index = indices->At(i);
            if (index >= vertices->vertexCount) continue;
            float p[3];
            ReadFloats(vertices->vertices.get() + static_cast<std::size_t>(index) * vertices->stride, p, 3);
            low = {std::min(low.x, p[0]), std::min(low.y, p[1]), std::min(low.z, p[2])};
            high = {std::max(high.x, p[0]), std::max(high.y, p[1]), std::max(high.z, p[2])};
            any = true;
        }
    }
    box.min = any ? low : Vector3{};
    box.max = any ? high : Vector3{};
    box.Update(false);
}

void Model::UpdatePrimitiveCount() { primitiveCount = CountPrimitives(GetActiveIndexBuffer(), strip != 0); }

// A non-null box moves the model's buffers aside as the source, only the first time, so a second
// box does not overwrite the saved geometry. A null box moves them back and drops the clipped
// copies.
void Model::SetClipBox(ClipBox* box) {
    if (box) {
        if (!clipBox) {
            sourceVertexBuffer = std::move(vertexBuffer);
            sourceIndexBuffer = std::move(indexBuffer);
        }
        clipBox = box;
        return;
    }
    if (!clipBox) return;
    vertexBuffer = std::move(sourceVertexBuffer);
    indexBuffer = std::move(sourceIndexBuffer);
    clipBox = nullptr;
}

// Returns the model to its base placement and keeps the bounding box following it.
void Model::ResetPlacement() {
    transform = baseTransform;
    boundingBox.transform = transform;
    boundingBox.Update(true);
}

// Applies placement on top of the current transform, so repeated calls build up.
void Model::ApplyPlacement(const Matrix4& placement) {
    transform = Matrix4::Multiply(placement, transform);
    boundingBox.transform = transform;
    boundingBox.Update(true);
}

// Prepares the frame; Render draws only if this leaves inView non-zero, unless a draw callback is
// set.
void Model::Update(bool cullTest) {
    // Cleared first, so every early return leaves the model out of view.
    inView = 0;
    const bool animated = (flags & (kFlagVertexAnimation | kFlagSkeleton)) != 0;
    // The animation advances even for a hidden model, so it stays in time when shown again.
    if (animated) animationControl->Update();
    const std::uint32_t current = animationControl->currentFrame;
    const std::uint32_t next = animationControl->nextFrame;
    const float t = animationControl->blendFactor;
    if (!(flags & kFlagVisible)) return;

    if (flags & kFlagVertexAnimation) {
        // A frame without a stored box leaves the previous box in place.
        if (current < frameBoxes.size() && next < frameBoxes.size()) {
            boundingBox = BoundingBox::Lerp(frameBoxes[current], frameBoxes[next], t);
            boundingBox.transform = GetWorldMatrix();
            boundingBox.Update(true);
        }
    } else if ((flags & kFlagSkeleton) && skeleton) {
        skeleton->Interpolate(skeletonKeys, current, next, t);
        boundingBox = skeleton->boundingBox;
        boundingBox.transform = GetWorldMatrix();
        boundingBox.Update(true);
    }

    // Recounted every frame, since a caller may have changed the used index count.
    UpdatePrimitiveCount();
    // The device would read the vertices past the buffer's end: such a model draws nothing.
    if (!IndicesInRange(*this)) primitiveCount = 0;
    inView = primitiveCount;
    // A model with no camera is never culled.
    if (inView != 0 && cullTest && camera) {
        // With a camera model matrix, the test uses a copy placed by the full world matrix,
        // leaving the model's own box untouched.
        if (camera->useModelMatrix) {
            BoundingBox placed = boundingBox;
            placed.transform = GetWorldMatrix();
            placed.Update(true);
            if (!camera->frustum->IsSphereVisible(placed)) inView = 0;
        } else if (!camera->frustum->IsSphereVisible(boundingBox)) {
            inView = 0;
        }
    }
    if (inView == 0) return;

    // The key is the camera-to-centre offset projected on the camera's back axis, so models
    // farther along that axis sort differently from nearer ones; kFlagOwnDepthKey keeps a
    // caller-set key.
    if (!(flags & kFlagOwnDepthKey) && camera) {
        const Vector3 d = camera->position - boundingBox.centre;
        const Vector3& axis = camera->backAxis;
        depthKey = axis.x * d.x + axis.y * d.y + axis.z * d.z;
    }

    // Blend changes smaller than 0.0001 count as the same pose, which saves rewriting the vertices
    // every frame for an idle animation.
    const bool changed = !hasLastFrame || lastFrame != static_cast<std::int32_t>(current) ||
                         lastNextFrame != static_cast<std::int32_t>(next) || !(std::fabs(lastBlend - t) < 0.0001f);
    lastBlend = t;
    hasLastFrame = true;
    lastFrame = static_cast<std::int32_t>(current);
    lastNextFrame = static_cast<std::int32_t>(next);
    // The last frame is recorded even when no rewrite happens, so turning animateVertices on later
    // waits for the next change.
    if (changed && animateVertices && animated) RewriteVertices(current, next, t);

    // Clipping runs after any rewrite, so the clip box cuts the current pose.
    if (clipBox) ApplyClip();
}

// Writes the blended pose into the active buffer, which is the source buffer while clipped.
void Model::RewriteVertices(std::uint32_t current, std::uint32_t next, float t) {
    VertexBuffer* buffer = GetActiveVertexBuffer();
    if (!buffer) return;
    const std::uint64_t count = buffer->vertexCount;
    const std::uint32_t uvOffset = buffer->UvOffset();
    if (flags & kFlagVertexAnimation) {
        // Frames beyond the table leave the vertices as they are.
        const std::uint64_t needed = (static_cast<std::uint64_t>(std::max(current, next)) + 1) * count * 8;
        if (needed > frameVertices.size()) return;
        // Frame f starts at f * count * 8 floats; the check above keeps both frames inside the
        // table.
        const float* from = frameVertices.data() + current * count * 8;
        const float* to = frameVertices.data() + next * count * 8;
        std::uint8_t* vertex = buffer->Lock(0, buffer->vertexCount);
        for (std::uint64_t v = 0; v < count; ++v, vertex += buffer->stride, from += 8, to += 8) {
            float blended[8];
            for (int k = 0; k < 8; ++k) blended[k] = to[k] * t + from[k] * (1.0f - t);
            // Each blended entry holds u, v, then the normal, then the position; the normal goes
            // 12 bytes in, right after the three position floats.
            WriteFloats(vertex + uvOffset, blended, 2);
            WriteFloats(vertex + 12, blended + 2, 3);
            WriteFloats(vertex, blended + 5, 3);
        }
        buffer->Unlock();
        return;
    }
    // A skeleton model without a weight for every vertex keeps its vertices unchanged.
    if (!skeleton || vertexWeights.size() < count) return;
    std::uint8_t* vertex = buffer->Lock(0, buffer->vertexCount);
    for (std::uint64_t v = 0; v < count; ++v, vertex += buffer->stride) {
        const VertexWeights& weights = vertexWeights[v];
        // Zeroed because TransformRows adds each bone's weighted share; a vertex with no usable
        // influence ends at the origin.
        float position[3] = {};
        float normal[3] = {};
        // At most kMaxInfluences entries are read, whatever the count says.
        const std::uint16_t influences = std::min(weights.count, VertexWeights::kMaxInfluences);
        for (std::uint16_t k = 0; k < influences; ++k) {
            const VertexInfluence& influence = weights.influences[k];
            // An influence naming a missing bone is skipped, and its weight is lost from the sum.
            if (influence.bone >= skeleton->boneCount) continue;
            const Bone& bone = skeleton->bones[influence.bone];
            TransformRows(bone.normalMatrix, influence.normal, influence.weight, normal);
            TransformRows(bone.vertexMatrix, influence.position, influence.weight, position);
        }
        WriteFloats(vertex, position, 3);
        WriteFloats(vertex + 12, normal, 3);
    }
    buffer->Unlock();
}

// Needs the source buffers that SetClipBox saved; without them the previous clipped buffers stay.
void Model::ApplyClip() {
    if (!sourceVertexBuffer || !sourceIndexBuffer) return;
    clipBox->Clip(*this, *sourceVertexBuffer, *sourceIndexBuffer);
    // Moving takes the clip box's new buffers and frees the previous frame's, leaving the clip box
    // empty until its next Clip.
    vertexBuffer = std::move(clipBox->clippedVertexBuffer);
    indexBuffer = std::move(clipBox->clippedIndexBuffer);
    clipStrip = clipBox->strip;
    primitiveCount = CountPrimitives(indexBuffer.get(), clipStrip != 0);
}

// Draws what Update left; a draw callback draws even when the model was culled.
void Model::Render() {
    if (!(flags & kFlagVisible) || (inView == 0 && !drawCallback)) return;
    RenderSystem* renderSystem = RenderSystem::Instance();
    // A shader needing more texture layers than the device has is not drawn at all.
    if (shader && shader->layers.size() > renderSystem->textureUnits) return;
    if ((flags & kFlagStencil) && !renderSystem->stencilInUse) return;

    const bool zBiased = (flags & kFlagZBiased) != 0;
    CameraManager* cameras = CameraManager::Instance();
    // The camera manager remembers the last camera and depth-bias mode applied, so switching only
    // happens when either differs from the previous model drawn.
    if (camera && cameras && (cameras->lastCamera != camera || cameras->lastZBiased != zBiased)) {
        cameras->lastCamera = camera;
        cameras->lastZBiased = zBiased;
        if (zBiased) {
            camera->ApplyZBiased();
        } else {
            camera->Apply();
        }
    }

    const bool lit = (flags & kFlagLit) != 0;
    // When lit and a light manager exists, the manager enables lighting; otherwise the device is
    // set directly, which also turns lighting off for unlit models.
    if (LightManager* lights = LightManager::Instance(); lit && lights) {
        lights->SetLighting(true);
    } else {
        renderSystem->SetLighting(lit);
    }
    renderSystem->SetNormalizeNormals(lit);

    const Matrix4 world = GetWorldMatrix();
    // The world matrix is sent only when it differs from the device's current one.
    if (!world.Equals(renderSystem->worldMatrix)) renderSystem->SetWorldMatrix(world);
    renderSystem->SetZ((flags & kFlagDepthTest) != 0);
    renderSystem->SetZWrite(!(flags & kFlagNoDepthWrite));
    renderSystem->SetStencil((flags & kFlagStencil) != 0);

    // Two passes draw back faces first, then front faces; each pass reapplies the shader.
    const int passes = (flags & kFlagTwoPasses) ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        std::uint32_t cull = RenderSystem::CullNone;
        if (flags & kFlagTwoPasses) {
            cull = pass == 0 ? RenderSystem::CullCounterClockwise : RenderSystem::CullClockwise;
        } else if (flags & kFlagCullClockwise) {
            cull = RenderSystem::CullClockwise;
        } else if (flags & kFlagCullCounterClockwise) {
            cull = RenderSystem::CullCounterClockwise;
        }
        renderSystem->SetCullMode(cull);
        if (shader) shader->Apply();
        // The callback replaces the indexed draw entirely.
        if (drawCallback) {
            drawCallback(this, drawCallbackData);
        } else if (indexBuffer && vertexBuffer && primitiveCount > 0) {
            renderSystem->DrawIndexedPrimitive((clipBox ? clipStrip : strip) != 0, indexBuffer.get(),
                                               vertexBuffer.get(), static_cast<std::uint32_t>(primitiveCount));
        }
    }
}

// Returns a message for the first reference problem found, or an empty string when the model is
// consistent.
std::wstring Model::CheckReferences() const {
    const VertexBuffer* vertices = GetActiveVertexBuffer();
    const IndexBuffer* indices = GetActiveIndexBuffer();
    const std::uint32_t vertexCount = vertices ? vertices->vertexCount : 0;
    if (indices) {
        for (std::uint32_t i = 0; i < indices->indexCount; ++i) {
            if (indices->At(i) >= vertexCount)
                return L"index " + std::to_wstring(i) + L" names a vertex beyond " + std::to_wstring(vertexCount);
        }
    }
    // Without an animation control, one frame is assumed.
    const std::uint64_t frames = animationControl ? animationControl->frameCount : 1;
    if ((flags & kFlagVertexAnimation) &&
        (frameVertices.size() != frames * vertexCount * 8 || frameBoxes.size() != frames))
        return L"vertex frames do not match " + std::to_wstring(frames) + L" frames";
    // Skeleton data is checked only when vertex animation does not take precedence, as in
    // RewriteVertices.
    if ((flags & kFlagSkeleton) && !(flags & kFlagVertexAnimation)) {
        const std::uint64_t bones = skeleton ? skeleton->boneCount : 0;
        if (skeletonKeys.size() != bones * frames * Skeleton::kKeyFloats)
            return L"bone keys do not match " + std::to_wstring(frames) + L" frames";
        if (vertexWeights.size() != vertexCount) return L"vertex weights do not match the vertices";
        for (std::size_t v = 0; v < vertexWeights.size(); ++v) {
            const VertexWeights& weights = vertexWeights[v];
            if (weights.count > VertexWeights::kMaxInfluences)
                return L"vertex " + std::to_wstring(v) + L" has more than four influences";
            for (std::uint16_t k = 0; k < weights.count; ++k) {
                if (weights.influences[k].bone >= bones)
                    return L"vertex " + std::to_wstring(v) + L" names a bone beyond " + std::to_wstring(bones);
            }
        }
    }
    // An empty string means no problem was found.
    return {};
}

}  // namespace Halvorn
