/*
 * Poses a skeleton between two key frames, blending each bone's key, building its matrices and
 * moving its box, then sets the skeleton's box to the union of the included bones' boxes. The copy
 * constructor copies every bone into an array of its own.
 */
#include "engine/render/model/Skeleton.h"

#include <algorithm>

namespace Halvorn {

namespace {

Vector3 KeyVector(const float* key) { return Vector3{key[0], key[1], key[2]}; }

}  // namespace

// Until the first pose the box is the cube of side one around the origin; without bones the array
// is null.
Skeleton::Skeleton(std::uint16_t count)
    : boneCount(count),
      bones(count ? std::make_unique<Bone[]>(count) : nullptr),
      boundingBox(Vector3{-0.5f, -0.5f, -0.5f}, Vector3{0.5f, 0.5f, 0.5f}) {}

Skeleton::Skeleton(const Skeleton& other)
    : boneCount(other.boneCount),
      bones(other.boneCount ? std::make_unique<Bone[]>(other.boneCount) : nullptr),
      boundingBox(other.boundingBox) {
    std::copy(other.bones.get(), other.bones.get() + boneCount, bones.get());
}

Skeleton::~Skeleton() = default;

void Skeleton::Interpolate(const std::vector<float>& keys, std::uint32_t frameA, std::uint32_t frameB, float t) {
    const std::uint64_t frameFloats = static_cast<std::uint64_t>(boneCount) * kKeyFloats;
    // Three bones posed between frames 0 and 1 need 2 × 30 = 60 floats; fewer leaves pose and box
    // untouched.
    const std::uint64_t needed = (static_cast<std::uint64_t>(std::max(frameA, frameB)) + 1) * frameFloats;
    if (needed > keys.size()) return;

    const float u = 1.0f - t;
    for (std::uint32_t i = 0; i < boneCount; ++i) {
        Bone& bone = bones[i];
        const float* ka = keys.data() + frameA * frameFloats + static_cast<std::uint64_t>(i) * kKeyFloats;
        const float* kb = keys.data() + frameB * frameFloats + static_cast<std::uint64_t>(i) * kKeyFloats;

        // Translation and scale blend linearly with weight t on frame B; the rotation goes through
        // QuaternionLerp.
        bone.translation = Vector3::Lerp(KeyVector(ka), KeyVector(kb), t);
        bone.rotation =
            QuaternionLerp(Quaternion{ka[3], ka[4], ka[5], ka[6]}, Quaternion{kb[3], kb[4], kb[5], kb[6]}, t);
        bone.scale = Vector3{ka[7] * u + kb[7] * t, ka[8] * u + kb[8] * t, ka[9] * u + kb[9] * t};

        bone.pivotMatrix = Matrix4::Translation(bone.pivot);
        // The rest rotation and rest translation are combined with the key's, and normalMatrix
        // leaves out the translation, which normals do not take.
        bone.rotationMatrix = QuaternionMultiply(bone.restRotation, bone.rotation).ToMatrix();
        bone.translationMatrix = Matrix4::Translation(bone.restTranslation + bone.translation);
        bone.scaleMatrix = Matrix4{};
        bone.scaleMatrix.m[0] = bone.scale.x;
        bone.scaleMatrix.m[5] = bone.scale.y;
        bone.scaleMatrix.m[10] = bone.scale.z;
        bone.scaleMatrix.m[15] = 1.0f;
        bone.normalMatrix =
            Matrix4::Multiply(Matrix4::Multiply(bone.rotationMatrix, bone.scaleMatrix), bone.pivotMatrix);
        bone.vertexMatrix = Matrix4::Multiply(bone.translationMatrix, bone.normalMatrix);

        // The bone's box is moved by its vertex matrix, and its world corners feed the union
        // below.
        bone.boundingBox.transform = bone.vertexMatrix;
        bone.boundingBox.Update(true);
    }

    // The union starts inverted at ±100000, so the first included bone sets both corners; bones
    // with excludeFromBox do not count.
    Vector3 low{100000.0f, 100000.0f, 100000.0f};
    Vector3 high{-100000.0f, -100000.0f, -100000.0f};
    for (std::uint32_t i = 0; i < boneCount; ++i) {
        const Bone& bone = bones[i];
        if (bone.excludeFromBox) continue;
        const Vector3& a = bone.boundingBox.worldMin;
        const Vector3& b = bone.boundingBox.worldMax;
        low = {std::min(low.x, a.x), std::min(low.y, a.y), std::min(low.z, a.z)};
        high = {std::max(high.x, b.x), std::max(high.y, b.y), std::max(high.z, b.z)};
    }
    boundingBox.min = low;
    boundingBox.max = high;
    boundingBox.Update(false);
}

}  // namespace Halvorn
