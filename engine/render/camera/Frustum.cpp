#include "engine/render/camera/Frustum.h"

#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Matrix4.h"

namespace Halvorn {

namespace {

// Column j of the combined matrix plus `sign` times column k, as a plane.
Plane Combine(const Matrix4& c, int j, float sign, int k) {
    Plane p;
    p.a = c.m[j] + sign * c.m[k];
    p.b = c.m[4 + j] + sign * c.m[4 + k];
    p.c = c.m[8 + j] + sign * c.m[8 + k];
    p.d = c.m[12 + j] + sign * c.m[12 + k];
    p.Normalize();
    return p;
}

}  // namespace

void Frustum::Update(const Matrix4& projection, const Matrix4& view) {
    // Row vectors: a point p is inside when each clip coordinate lies within -w..w of p * C.
    const Matrix4 c = Matrix4::Multiply(view, projection);
    planes[Right] = Combine(c, 3, -1.0f, 0);
    planes[Left] = Combine(c, 3, 1.0f, 0);
    planes[Bottom] = Combine(c, 3, 1.0f, 1);
    planes[Top] = Combine(c, 3, -1.0f, 1);
    planes[Far] = Combine(c, 3, -1.0f, 2);
    planes[Near] = Combine(c, 3, 1.0f, 2);
}

bool Frustum::IsSphereVisible(const BoundingBox& box) const {
    const float r = box.radius;
    if (r < 0.001f) return false;
    const Vector3& centre = box.centre;
    for (const Plane& p : planes) {
        const float distance = p.a * centre.x + p.b * centre.y + p.c * centre.z + p.d;
        if (distance <= -r) return false;
    }
    return true;
}

}  // namespace Halvorn
