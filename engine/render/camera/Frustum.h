// The six planes of a camera's view volume, for culling models by their bounding spheres.
#pragma once

#include "engine/core/math/Plane.h"

namespace Halvorn {

struct BoundingBox;
struct Matrix4;

class Frustum {
public:
    enum { Right = 0, Left = 1, Bottom = 2, Top = 3, Far = 4, Near = 5, PlaneCount = 6 };

    virtual ~Frustum() = default;

    // Rebuilds the planes from a projection and a view, both in the device's row-vector layout.
    // Every plane's normal points into the volume and has length 1.
    void Update(const Matrix4& projection, const Matrix4& view);

    // The box's bounding sphere lies at least partly inside. A degenerate sphere is never visible,
    // nor one that only touches a plane from outside.
    bool IsSphereVisible(const BoundingBox& box) const;

    Plane planes[PlaneCount];
};

}  // namespace Halvorn
