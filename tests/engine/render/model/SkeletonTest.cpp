// Posing bones between key frames: the two matrices each bone hands to the skinning, the shorter
// rotation path, quaternions of any length, and the skeleton's culling box.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/model/Skeleton.h"

namespace {

using namespace Halvorn;

struct Key {
    Vector3 translation;
    Quaternion rotation;
    // The default scale of 1 lets rotation-only keys leave size alone.
    Vector3 scale{1.0f, 1.0f, 1.0f};
};

// Ten floats per key, in the order Interpolate reads: translation, rotation x, y, z, w, then
// scale.
void Append(std::vector<float>& keys, const Key& key) {
    keys.insert(keys.end(), {key.translation.x, key.translation.y, key.translation.z, key.rotation.x, key.rotation.y,
                             key.rotation.z, key.rotation.w, key.scale.x, key.scale.y, key.scale.z});
}

void ExpectMatrixNear(const Matrix4& actual, const Matrix4& expected, const char* what) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << what << " element " << i;
}

Vector3 Apply(const Matrix4& m, const Vector3& p) { return Vector3::Transform(p, m); }

TEST(Skeleton, WithoutBonesTheBoxKeepsItsStartValues) {
    // With no bones, bones is null and the box starts at ±0.5.
    Skeleton skeleton(0);
    EXPECT_EQ(skeleton.bones, nullptr);
    EXPECT_FLOAT_EQ(skeleton.boundingBox.min.x, -0.5f);
    EXPECT_FLOAT_EQ(skeleton.boundingBox.max.z, 0.5f);
    // Interpolating no bones sets the box to the empty extremes, min 100000 and max -100000,
    // because no bone widens it.
    skeleton.Interpolate({}, 0, 0, 0.0f);
    EXPECT_FLOAT_EQ(skeleton.boundingBox.min.x, 100000.0f);
    EXPECT_FLOAT_EQ(skeleton.boundingBox.max.y, -100000.0f);
}

TEST(Skeleton, PosesTranslationRotationScaleAndPivot) {
    Skeleton skeleton(1);
    Bone& bone = skeleton.bones[0];
    EXPECT_FLOAT_EQ(bone.restRotation.w, 1.0f);
    bone.pivot = {1.0f, 0.0f, 0.0f};
    std::vector<float> keys;
    // A quarter turn about z, doubled in x, moved by (0, 0, 5) half way between two frames.
    const float h = std::sqrt(0.5f);
    Append(keys, Key{{0, 0, 4}, {0, 0, h, h}, {2, 1, 1}});
    Append(keys, Key{{0, 0, 6}, {0, 0, h, h}, {2, 1, 1}});
    // The arguments are the keys, the two frames and the blend. Translation z goes from 4 to 6, so
    // it is 5 half way.
    skeleton.Interpolate(keys, 0, 1, 0.5f);

    // Pivot first: (1, 0, 0) -> (2, 0, 0) -> scaled (4, 0, 0) -> turned (0, 4, 0) -> moved.
    const Vector3 p = Apply(bone.vertexMatrix, {1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 4.0f, 1e-5f);
    EXPECT_NEAR(p.z, 5.0f, 1e-5f);
    // Normals take the same path without the translation, pivot included.
    const Vector3 n = Apply(bone.normalMatrix, {1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(n.x, 0.0f, 1e-5f);
    EXPECT_NEAR(n.y, 4.0f, 1e-5f);
    EXPECT_NEAR(n.z, 0.0f, 1e-5f);
    ExpectMatrixNear(bone.boundingBox.transform, bone.vertexMatrix, "bone box transform");
}

TEST(Skeleton, RotationsBlendAlongTheShorterPathAtAnyLength) {
    struct Case {
        const char* name;
        Quaternion a, b;
        float t;
        Quaternion expected;  // its rotation matrix is what the bone must get
    };
    const float h = std::sqrt(0.5f);
    // Each expected quaternion becomes a matrix, so only the rotation is compared, not the
    // quaternion's length or sign. Half a quarter turn is an eighth turn, whose half angle is π/8
    // ≈ 0.3926991.
    const Case cases[] = {
        {"opposite signs of one rotation", {0, 0, 0, 1}, {0, 0, 0, -1}, 0.5f, {0, 0, 0, 1}},
        {"a key of length 2", {0, 0, 2 * h, 2 * h}, {0, 0, 2 * h, 2 * h}, 0.0f, {0, 0, h, h}},
        {"half way to a quarter turn",
         {0, 0, 0, 1},
         {0, 0, h, h},
         0.5f,
         {0, 0, std::sin(0.3926991f), std::cos(0.3926991f)}},
        {"a zero quaternion is no rotation", {0, 0, 0, 0}, {0, 0, 0, 0}, 0.5f, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        Skeleton skeleton(1);
        std::vector<float> keys;
        Append(keys, Key{{}, c.a});
        Append(keys, Key{{}, c.b});
        skeleton.Interpolate(keys, 0, 1, c.t);
        ExpectMatrixNear(skeleton.bones[0].rotationMatrix, c.expected.ToMatrix(), c.name);
        // Every matrix element and the box radius must stay finite, including for the zero
        // quaternion.
        for (float value : skeleton.bones[0].vertexMatrix.m) EXPECT_TRUE(std::isfinite(value)) << c.name;
        EXPECT_TRUE(std::isfinite(skeleton.boundingBox.radius)) << c.name;
    }
    Skeleton skeleton(1);
    std::vector<float> keys;
    Append(keys, Key{{}, {0, 0, 0, 1}});
    Append(keys, Key{{}, {0, 0, 0, -1}});
    skeleton.Interpolate(keys, 0, 1, 0.5f);
    // (0,0,0,-1) is the same rotation as (0,0,0,1). Once it is negated, the blend at 0.5 is
    // (0,0,0,1) rather than zero.
    EXPECT_FLOAT_EQ(skeleton.bones[0].rotation.w, 1.0f) << "the second key is negated first";
}

TEST(Skeleton, ZeroScaleSendsPositionsToTheBoneAndDropsNormals) {
    Skeleton skeleton(1);
    skeleton.bones[0].restTranslation = {1, 0, 0};
    std::vector<float> keys;
    Append(keys, Key{{2, 3, 4}, {0, 0, 0, 1}, {0, 0, 0}});
    // A zero scale collapses every point to the key translation (2,3,4) plus the rest translation
    // (1,0,0), which is (3,3,4), and every normal becomes zero.
    skeleton.Interpolate(keys, 0, 0, 0.0f);
    const Vector3 p = Apply(skeleton.bones[0].vertexMatrix, {7, 8, 9});
    EXPECT_FLOAT_EQ(p.x, 3.0f);
    EXPECT_FLOAT_EQ(p.y, 3.0f);
    EXPECT_FLOAT_EQ(p.z, 4.0f);
    const Vector3 n = Apply(skeleton.bones[0].normalMatrix, {1, 1, 1});
    EXPECT_FLOAT_EQ(n.x, 0.0f);
    EXPECT_FLOAT_EQ(n.y, 0.0f);
    EXPECT_FLOAT_EQ(n.z, 0.0f);
}

TEST(Skeleton, BoxIsTheUnionOfThePosedBonesThatTakePart) {
    Skeleton skeleton(3);
    // Each bone's unit box is posed by its matrix. Bone 0, moved 10 in x, spans 9 to 11, and bone
    // 1, scaled by 2, spans -2 to 2. Bone 2 is left out, so x runs from -2 to 11 with centre 4.5.
    for (int i = 0; i < 3; ++i) skeleton.bones[i].boundingBox = BoundingBox({-1, -1, -1}, {1, 1, 1});
    skeleton.bones[2].excludeFromBox = true;
    std::vector<float> keys;
    Append(keys, Key{{10, 0, 0}, {0, 0, 0, 1}});
    Append(keys, Key{{0, 0, 0}, {0, 0, 0, 1}, {2, 2, 2}});
    Append(keys, Key{{100, 100, 100}, {0, 0, 0, 1}});  // moves vertices, not the box
    skeleton.Interpolate(keys, 0, 0, 0.0f);
    const BoundingBox& box = skeleton.boundingBox;
    EXPECT_FLOAT_EQ(box.min.x, -2.0f);
    EXPECT_FLOAT_EQ(box.max.x, 11.0f);
    EXPECT_FLOAT_EQ(box.min.y, -2.0f);
    EXPECT_FLOAT_EQ(box.max.z, 2.0f);
    EXPECT_FLOAT_EQ(box.centre.x, 4.5f);
    EXPECT_FLOAT_EQ(skeleton.bones[2].vertexMatrix.m[3], 100.0f);

    // A copy carries the pose and the box.
    Skeleton copy(skeleton);
    EXPECT_EQ(copy.boneCount, 3);
    EXPECT_NE(copy.bones.get(), skeleton.bones.get());
    EXPECT_TRUE(copy.bones[2].excludeFromBox);
    ExpectMatrixNear(copy.bones[0].vertexMatrix, skeleton.bones[0].vertexMatrix, "copied pose");
    EXPECT_FLOAT_EQ(copy.boundingBox.max.x, 11.0f);
}

TEST(Skeleton, FramesBeyondTheKeysLeaveThePose) {
    Skeleton skeleton(2);
    std::vector<float> keys;
    Append(keys, Key{{1, 0, 0}, {0, 0, 0, 1}});
    // Two bones use up one frame of keys, so frame 1 has none.
    Append(keys, Key{{2, 0, 0}, {0, 0, 0, 1}});  // one frame of two bones
    skeleton.Interpolate(keys, 0, 0, 0.0f);
    EXPECT_FLOAT_EQ(skeleton.bones[1].translation.x, 2.0f);
    // Asking for frame 1 leaves bone 1 where frame 0 put it.
    skeleton.Interpolate(keys, 0, 1, 0.5f);
    EXPECT_FLOAT_EQ(skeleton.bones[1].translation.x, 2.0f);
}

}  // namespace
