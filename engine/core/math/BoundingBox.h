// The box every model, skeleton, sprite and widget carries: its own corners, the placement that
// puts it in the world, and the world extremes, centre and radius derived from them. 51 floats,
// copied as a whole.
#pragma once

#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector3.h"

namespace Halvorn {

struct BoundingBox {
    BoundingBox() = default;
    BoundingBox(const Vector3& minCorner, const Vector3& maxCorner);

    // Recomputes the world values. Unplaced: the matrices become the identity and the world
    // extremes are the box's own corners. Placed: the eight corners go through `transform`.
    void Update(bool placed);

    // The box between the two boxes' centres and half extents, unplaced.
    static BoundingBox Lerp(const BoundingBox& from, const BoundingBox& to, float t);

    // Inclusive test against the world extremes.
    bool Contains2D(float x, float y) const {
        return worldMin.x <= x && x <= worldMax.x && worldMin.y <= y && y <= worldMax.y;
    }

    Vector3 min;
    Vector3 max;
    Matrix4 transform;
    Matrix4 secondTransform;  // reset with `transform`; nothing here reads it
    Vector3 worldMin;
    Vector3 worldMax;
    Vector3 centre;
    Vector3 halfExtents;
    float radius = 0.0f;  // through the corners, for frustum culling
};

static_assert(sizeof(BoundingBox) == 51 * sizeof(float));

}  // namespace Halvorn
