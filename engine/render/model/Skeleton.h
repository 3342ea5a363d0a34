// The bones of a skinned model. Each frame the model poses every bone between two key frames; a
// posed bone gives the matrix that moves normals, the one that moves positions, and its share of
// the skeleton's culling box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector3.h"
#include "engine/render/camera/Quaternion.h"

namespace Halvorn {

struct Bone {
    bool excludeFromBox = false;
    std::string name;
    BoundingBox boundingBox;  // its transform is vertexMatrix once posed
    std::uint16_t auxA = 0;
    std::uint16_t auxB = 0;
    Vector3 pivot;
    Quaternion rotation;
    Quaternion restRotation;
    Vector3 translation;
    Vector3 restTranslation;
    Vector3 scale;
    Matrix4 pivotMatrix;
    Matrix4 translationMatrix;
    Matrix4 rotationMatrix;
    Matrix4 scaleMatrix;
    Matrix4 normalMatrix;  // rotation * scale * pivot
    Matrix4 vertexMatrix;  // translation * rotation * scale * pivot
};

class Skeleton {
public:
    // Floats of one bone's key: translation x, y, z; rotation x, y, z, w; scale x, y, z.
    static constexpr std::uint32_t kKeyFloats = 10;

    explicit Skeleton(std::uint16_t boneCount);
    Skeleton(const Skeleton& other);
    Skeleton& operator=(const Skeleton&) = delete;
    virtual ~Skeleton();

    // The keys of bone b in frame f start at (b + f * boneCount) * kKeyFloats. A frame whose keys
    // lie beyond the vector leaves the pose and the box as they were.
    void Interpolate(const std::vector<float>& keys, std::uint32_t frameA, std::uint32_t frameB, float t);

    std::uint16_t boneCount;
    std::unique_ptr<Bone[]> bones;  // null without bones
    BoundingBox boundingBox;
};

}  // namespace Halvorn
