/*
 * Keeps a box's world extremes, centre, half extents and radius in step with its own corners and
 * its transform. Update derives them either from the corners alone or from the eight transformed
 * corners, and the constructor and Lerp call it unplaced.
 */
#include "engine/core/math/BoundingBox.h"

#include <algorithm>
#include <cmath>

namespace Halvorn {

BoundingBox::BoundingBox(const Vector3& minCorner, const Vector3& maxCorner) : min(minCorner), max(maxCorner) {
    Update(false);
}

void BoundingBox::Update(bool placed) {
    if (!placed) {
        // A translation by zero is the identity.
        transform = Matrix4::Translation(Vector3{});
        secondTransform = transform;
        worldMin = min;
        worldMax = max;
    } else {
        // The start values take part in the comparison: a box placed wholly beyond 100000 on an
        // axis keeps the start value there.
        worldMin = {100000.0f, 100000.0f, 100000.0f};
        worldMax = {-100000.0f, -100000.0f, -100000.0f};
        for (int corner = 0; corner < 8; ++corner) {
            // Bits 0, 1 and 2 of corner pick max or min on x, y and z, so the eight values visit
            // every corner.
            const Vector3 p{(corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y, (corner & 4) ? max.z : min.z};
            const Vector3 w = Vector3::Transform(p, transform);
            worldMin = {std::min(worldMin.x, w.x), std::min(worldMin.y, w.y), std::min(worldMin.z, w.z)};
            worldMax = {std::max(worldMax.x, w.x), std::max(worldMax.y, w.y), std::max(worldMax.z, w.z)};
        }
    }
    // Example: world extremes (0,0,0) and (2,4,4) give half extents (1,2,2), centre (1,2,2) and
    // radius 3.
    halfExtents = Vector3::Scale(worldMax - worldMin, 0.5f);
    centre = worldMin + halfExtents;
    radius = std::sqrt(halfExtents.x * halfExtents.x + halfExtents.y * halfExtents.y + halfExtents.z * halfExtents.z);
}

BoundingBox BoundingBox::Lerp(const BoundingBox& from, const BoundingBox& to, float t) {
    const Vector3 c = Vector3::Lerp(from.centre, to.centre, t);
    const Vector3 h = Vector3::Lerp(from.halfExtents, to.halfExtents, t);
    // The constructor runs Update(false), so any placement of either box is dropped.
    return BoundingBox(c - h, c + h);
}

}  // namespace Halvorn
