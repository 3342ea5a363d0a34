/*
 * Draws many camera-facing quads through one model whose index buffer is filled once in the
 * constructor and whose vertex positions and colours Update rebuilds. AddSprite and FreeSprite
 * move slot numbers between freeSlots and the sprite records. Update gathers the used records into
 * drawList, sorts them by depth when depthSort is set, and writes four vertices per used sprite in
 * that order, so only the first 6 times n indices are drawn. The group deletes the model when it
 * can remove it from the model manager's list.
 */
#include "engine/render/sprite/SpriteGroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/math/Matrix4.h"
#include "engine/render/buffers/IndexBuffer.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelManager.h"

namespace Halvorn {

namespace {

// Angles at or below this in magnitude skip the rotation in Update.
constexpr float kAngleTolerance = 0.0001f;

// Position takes the first three floats of each vertex.
void WritePosition(std::uint8_t* vertex, const Vector3& p) {
    const float xyz[3] = {p.x, p.y, p.z};
    std::memcpy(vertex, xyz, sizeof xyz);
}

}  // namespace

SpriteGroup::SpriteGroup(std::uint32_t count, const ShaderDescriptor& descriptor, bool deferredTextures)
    : capacity(count), sprites(count), drawList(count, nullptr) {
    // AddSprite takes from the back, so with count 3 the first sprite gets slot 2, then 1, then 0.
    for (std::uint32_t i = 0; i < count; ++i) freeSlots.push_back(i);
    const CameraManager* cameras = CameraManager::Instance();
    // Without a camera manager the camera is null and Update does nothing.
    camera = cameras ? cameras->GetDefaultCamera() : nullptr;
    model = ModelManager::Instance()->CreateModelWithBuffers(kModelFlags, 4 * count, 6 * count, &descriptor, camera,
                                                             deferredTextures, false);

    IndexBuffer& indices = *model->indexBuffer;
    indices.Lock(0, 6 * count);
    std::vector<std::uint32_t> quads(std::size_t{6} * count);
    // Quad k uses vertices 4k to 4k+3 as two triangles; for k = 1 the indices are 4, 5, 6, 6, 5,
    // 7.
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t v = 4 * k;
        const std::uint32_t quad[6] = {v, v + 1, v + 2, v + 2, v + 1, v + 3};
        std::copy(quad, quad + 6, quads.begin() + std::size_t{6} * k);
    }
    indices.Fill(6 * count, quads.data());
    indices.Unlock();

    // The buffer comes uninitialised; the box is measured over all of it, so positions start at 0.
    VertexBuffer& vertices = *model->vertexBuffer;
    std::uint8_t* vertex = vertices.Lock(0, 4 * count);
    std::memset(vertex, 0, std::size_t{4} * count * vertices.stride);
    // Texture corners in the order Update writes a quad's corners: minus right minus up, minus
    // right plus up, plus right minus up, plus right plus up.
    static constexpr float kUv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (std::uint32_t v = 0; v < 4 * count; ++v, vertex += vertices.stride)
        std::memcpy(vertex + vertices.UvOffset(), kUv[v % 4], sizeof kUv[0]);
    vertices.Unlock();
}

SpriteGroup::SpriteGroup(const SpriteGroup& source)
    : freeSlots(source.freeSlots),
      capacity(source.capacity),
      sprites(source.sprites),
      drawList(source.capacity, nullptr),
      camera(source.camera),
      depthSort(source.depthSort),
      center(source.center),
      color(source.color) {
    // The copy gets its own model built from the source's; its drawList is refilled by the next
    // Update.
    model = ModelManager::Instance()->CreateModel(*source.model, source.model->camera, 0);
}

SpriteGroup::~SpriteGroup() {
    ModelManager* models = ModelManager::Instance();
    // Deletes the model only when the manager still lists it and removes it now.
    if (models && models->models.Remove(model)) delete model;
}

std::int32_t SpriteGroup::AddSprite(const Vector3& position, float size, const Color& spriteColor) {
    if (freeSlots.empty()) return kNoSlot;
    const std::uint32_t index = freeSlots.back();
    freeSlots.pop_back();
    Sprite& sprite = sprites[index];
    // The angle is reset; depthKey is refreshed by the next Update while depth sorting is on.
    sprite.free = 0;
    sprite.position = position;
    sprite.size = size;
    sprite.color = spriteColor;
    sprite.angle = 0.0f;
    return static_cast<std::int32_t>(index);
}

void SpriteGroup::FreeSprite(std::uint32_t index) {
    // The free flag stops a slot from entering freeSlots twice.
    if (index >= capacity || sprites[index].free) return;
    sprites[index].free = 1;
    freeSlots.push_back(index);
}

void SpriteGroup::Update() {
    if (!(model->flags & Model::kFlagVisible) || !camera) return;
    const Vector3 p = camera->position;
    const Vector3 right = camera->rightAxis;
    const Vector3 up = camera->upAxis;
    const Vector3 back = camera->backAxis;

    center = Vector3{};
    std::uint32_t n = 0;
    for (Sprite& sprite : sprites) {
        if (sprite.free) continue;
        // The key is the camera's offset from the sprite along the back axis. With back (0,0,1)
        // and the camera at z 10, sprites at z 0 and z 5 get 10 and 5, and sorting by falling key
        // draws the z 0 sprite first.
        if (depthSort) {
            const Vector3 d = p - sprite.position;
            float key = 0.0f;
            key += back.x * d.x;
            key += back.y * d.y;
            key += back.z * d.z;
            sprite.depthKey = key;
        }
        drawList[n++] = &sprite;
    }
    if (depthSort)
        std::sort(drawList.begin(), drawList.begin() + n,
                  [](const Sprite* a, const Sprite* b) { return a->depthKey > b->depthKey; });

    VertexBuffer& vertices = *model->vertexBuffer;
    std::uint8_t* vertex = vertices.Lock(0, 4 * n);
    for (std::uint32_t j = 0; j < n; ++j) {
        const Sprite& sprite = *drawList[j];
        center = center + sprite.position;
        const float s = sprite.size;
        // Corners are the position plus or minus size times the right and up axes, in the order
        // the constructor's UVs expect.
        Vector3 corners[4] = {
            sprite.position + Vector3::Scale(Vector3{-right.x - up.x, -right.y - up.y, -right.z - up.z}, s),
            sprite.position + Vector3::Scale(Vector3{-right.x + up.x, -right.y + up.y, -right.z + up.z}, s),
            sprite.position + Vector3::Scale(right - up, s),
            sprite.position + Vector3::Scale(right + up, s),
        };
        // Rotates each corner's offset from the sprite's position about the normalised back axis
        // with the axis-angle rotation matrix.
        if (std::fabs(sprite.angle) > kAngleTolerance) {
            Vector3 axis = back;
            axis.SetLength(1.0f);
            const float x = axis.x, y = axis.y, z = axis.z;
            const float c = std::cos(sprite.angle), si = std::sin(sprite.angle), t = 1.0f - c;
            const float m[3][3] = {{c + x * x * t, x * y * t - z * si, x * z * t + y * si},
                                   {x * y * t + z * si, c + y * y * t, y * z * t - x * si},
                                   {x * z * t - y * si, y * z * t + x * si, c + z * z * t}};
            for (Vector3& corner : corners) {
                const Vector3 o = corner - sprite.position;
                corner = sprite.position + Vector3{m[0][0] * o.x + m[0][1] * o.y + m[0][2] * o.z,
                                                   m[1][0] * o.x + m[1][1] * o.y + m[1][2] * o.z,
                                                   m[2][0] * o.x + m[2][1] * o.y + m[2][2] * o.z};
            }
        }
        // The group colour tints each sprite channel by channel; group alpha 0.5 and sprite alpha
        // 0.8 give 0.4.
        const std::uint32_t packed = vertices.FromColor(Color{color.r * sprite.color.r, color.g * sprite.color.g,
                                                              color.b * sprite.color.b, color.a * sprite.color.a});
        for (const Vector3& corner : corners) {
            WritePosition(vertex, corner);
            if (vertices.colors) std::memcpy(vertex + VertexBuffer::kColorOffset, &packed, sizeof packed);
            vertex += vertices.stride;
        }
    }
    vertices.Unlock();
    // The mean of the used positions; it stays at the origin when no sprite is in use.
    if (n > 0) center = Vector3::Scale(center, 1.0f / static_cast<float>(n));

    IndexBuffer& indices = *model->indexBuffer;
    // Only the first n quads are drawn; the vertices of later quads keep what they held.
    indices.usedCount = 6 * n;
    indices.rangeStale = true;
    model->UpdatePrimitiveCount();

    // The box is measured from the vertices, then given the model's transform.
    model->UpdateBoundingBox(model->boundingBox);
    model->boundingBox.transform = model->transform;
    model->boundingBox.Update(true);
}

}  // namespace Halvorn
