// Culling by bounding spheres against the planes of a camera's view volume.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/BoundingBox.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/Frustum.h"
#include "tests/engine/render/DesktopWindow.h"

namespace {

using namespace Halvorn;
using RenderTest::DesktopWindow;

// The cases assume the box's sphere reaches half·√3 from the centre, 1.73 for half 1.
BoundingBox Cube(const Vector3& centre, float half) {
    return BoundingBox({centre.x - half, centre.y - half, centre.z - half},
                       {centre.x + half, centre.y + half, centre.z + half});
}

TEST(Frustum, PerspectiveCameraAcceptsAndRejectsBoxes) {
    // At (0, 0, 10) looking along -z, a square view of 90 degrees, depth 1 to 100.
    DesktopWindow::Show(600, 600, 1920, 1080, false);
    Camera camera(false);
    camera.position = {0, 0, 10};
    camera.farPlane = 100.0f;
    // With a field of view of π the side planes stand at 45° on the square design, so at z = 0, 10
    // in front, the edges are x = ±10 and y = ±10.
    camera.fieldOfView = 3.14159265f;  // tan(fov / 4) = 1 for a square design
    camera.Update();

    struct Case {
        const char* name;
        Vector3 centre;
        float half;
        bool visible;
    };
    // Margins worked: near lies at z = 9 and far at z = −90, so a sphere at −91 of radius 1.73
    // reaches −89.27 and stays in, one at −100 does not; a 45° plane lies 0.5/√2 ≈ 0.35 from x =
    // 10.5, more than the 0.17 radius of a half-0.1 cube, while at −10.5 the radius 1.73 overlaps;
    // the last sphere has radius 0.0005 and is rejected though centred.
    const Case cases[] = {
        {"straight ahead", {0, 0, 0}, 1, true},
        {"behind the camera", {0, 0, 20}, 1, false},
        {"straddling the camera", {0, 0, 10}, 1, true},
        {"beyond the far plane", {0, 0, -100}, 1, false},
        {"reaching back over the far plane", {0, 0, -91}, 1, true},
        {"far off to the left", {-30, 0, 0}, 1, false},
        {"far off to the right", {30, 0, 0}, 1, false},
        {"far above", {0, 30, 0}, 1, false},
        {"far below", {0, -30, 0}, 1, false},
        {"just inside the right edge", {9.5f, 0, 0}, 0.1f, true},
        {"just outside the right edge", {10.5f, 0, 0}, 0.1f, false},
        {"overlapping the left edge", {-10.5f, 0, 0}, 1, true},
        {"a large box around everything", {0, 0, 0}, 500, true},
        {"too small to count", {0, 0, 0}, 0.0005f / std::sqrt(3.0f), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(camera.frustum->IsSphereVisible(Cube(c.centre, c.half)), c.visible) << c.name;
    }
}

TEST(Frustum, PlanesFaceInwardWithUnitNormals) {
    DesktopWindow::Show(800, 600, 1920, 1080, false);
    Camera camera(true);
    camera.orthoWidth = 800;
    camera.orthoHeight = 600;
    camera.Update();
    const Frustum& f = *camera.frustum;
    // Unit normals make each plane's value a signed distance, so testing it against a radius
    // compares like with like.
    for (const Plane& p : f.planes) EXPECT_NEAR(std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c), 1.0f, 1e-5f);
    // The orthographic volume spans x 0..800, y 0..600 in front of the camera.
    const auto side = [&](int plane, float x, float y, float z) {
        const Plane& p = f.planes[plane];
        return p.a * x + p.b * y + p.c * z + p.d;
    };
    // Points on each edge give 0 and points 10 units inside give a positive value, so the normals
    // point into the volume.
    EXPECT_NEAR(side(Frustum::Left, 0, 300, -5), 0.0f, 1e-3f);
    EXPECT_NEAR(side(Frustum::Right, 800, 300, -5), 0.0f, 1e-3f);
    EXPECT_NEAR(side(Frustum::Bottom, 400, 0, -5), 0.0f, 1e-3f);
    EXPECT_NEAR(side(Frustum::Top, 400, 600, -5), 0.0f, 1e-3f);
    EXPECT_GT(side(Frustum::Left, 10, 300, -5), 0.0f);
    EXPECT_GT(side(Frustum::Right, 790, 300, -5), 0.0f);
    EXPECT_GT(side(Frustum::Bottom, 400, 10, -5), 0.0f);
    EXPECT_GT(side(Frustum::Top, 400, 590, -5), 0.0f);
}

TEST(Frustum, ASphereTouchingAPlaneFromOutsideIsNotVisible) {
    // Every plane but one lies far away, so only x >= 0 decides.
    Frustum frustum;
    // Each other plane reads z + 1000, which is 1000 at every centre tested, so none of them cuts
    // a sphere off.
    for (Plane& p : frustum.planes) {
        p.a = 0;
        p.b = 0;
        p.c = 1;
        p.d = 1000;
    }
    frustum.planes[Frustum::Left].a = 1;
    frustum.planes[Frustum::Left].c = 0;
    frustum.planes[Frustum::Left].d = 0;

    BoundingBox box = Cube({0, 0, 0}, 1);
    // The radius is set by hand over whatever the cube gave, so the distances below are exact.
    box.radius = 2.0f;
    struct Case {
        float x;
        bool visible;
    };
    // The plane is x = 0 facing +x: at −2 the sphere is exactly one radius out and touching counts
    // as not visible, −1.99 overlaps by 0.01, −2.01 misses by 0.01, and 5 lies inside.
    for (const Case& c : {Case{-2.0f, false}, Case{-1.99f, true}, Case{-2.01f, false}, Case{5.0f, true}}) {
        box.centre = {c.x, 0, 0};
        EXPECT_EQ(frustum.IsSphereVisible(box), c.visible) << "centre x " << c.x;
    }
}

}  // namespace
