// Camera bounds for full-screen displays of other aspects, the projections and the view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/core/math/Vector3.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/Frustum.h"
#include "tests/engine/render/DesktopWindow.h"

namespace {

using namespace Halvorn;
using RenderTest::DesktopWindow;

// A point through the row-vector view: p * view.
Vector3 ToView(const Vector3& p, const Matrix4& view) {
    // Reads the matrix in row-vector, row-major form: the translation sits in m[12], m[13] and
    // m[14], and the fourth column is ignored, so the result is only right for an affine view.
    const float* m = view.m;
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

// Each component is checked on its own within 1e-4, and the label goes with every failure, so the
// case that broke shows by name.
void ExpectVector(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(Camera, OrthographicVisibleBoundsFollowTheFullScreenDisplay) {
    struct Case {
        const char* name;
        std::uint32_t width, height;                // the design and the camera's size
        std::uint32_t desktopWidth, desktopHeight;  // the display
        bool fullScreen;
        float left, right, bottom, top;
    };
    // Worked rows: on 4:3 the 768 rows stay and 768 · 4/3 = 1024 units of width show, centred at
    // (1366 − 1024) / 2 = 171; on 16:10, 768 · 1.6 = 1228.8 leaves margins of 68.6; on 5:4 the
    // width stays 1024 and the height grows to 1024 / 1.25 = 819.2, 25.6 past each edge; a 1024
    // design on 16:9 needs 768 · 16/9 = 1365.33, so 170.67 more on each side. 1366/768 ≈ 1.7786
    // against 1.7778 counts as the same aspect.
    const Case cases[] = {
        {"1366x768 on 4:3 keeps 1024 of width", 1366, 768, 1024, 768, true, 171, 1195, 0, 768},
        {"1366x768 on 16:10", 1366, 768, 1680, 1050, true, 68.6f, 1297.4f, 0, 768},
        {"1366x768 on 5:4 shows extra height", 1366, 768, 1280, 1024, true, 171, 1195, -25.6f, 793.6f},
        {"1024x768 on 16:9 shows extra width", 1024, 768, 1920, 1080, true, -170.67f, 1194.67f, 0, 768},
        {"windowed: the bounds themselves", 1366, 768, 1024, 768, false, 0, 1366, 0, 768},
        {"full screen of the same aspect", 1366, 768, 1366, 768, true, 0, 1366, 0, 768},
        {"16:9 within the aspect tolerance keeps the pixel grid", 1366, 768, 1920, 1080, true, 0, 1366, 0, 768},
    };
    for (const Case& c : cases) {
        DesktopWindow::Show(c.width, c.height, c.desktopWidth, c.desktopHeight, c.fullScreen);
        Camera camera(true);
        camera.orthoWidth = static_cast<float>(c.width);
        camera.orthoHeight = static_cast<float>(c.height);
        camera.Update();
        EXPECT_NEAR(camera.visibleLeft, c.left, 0.01f) << c.name;
        EXPECT_NEAR(camera.visibleRight, c.right, 0.01f) << c.name;
        EXPECT_NEAR(camera.visibleBottom, c.bottom, 0.01f) << c.name;
        EXPECT_NEAR(camera.visibleTop, c.top, 0.01f) << c.name;
        // Only the visible bounds follow the display; the projection bounds keep the design's own
        // values.
        EXPECT_EQ(camera.left, 0.0f) << c.name;
        EXPECT_EQ(camera.right, camera.orthoWidth) << c.name;
        EXPECT_EQ(camera.top, camera.orthoHeight) << c.name;
    }
}

TEST(Camera, PerspectiveBoundsWidenForTheDisplayOnlyInFullScreen) {
    const float design = 4.0f / 3.0f;
    // The expected bound at unit distance: 1.5707964 · 4/3 · 0.25 = π/6, whose tangent 0.57735 is
    // camera.top; right is that times 4/3, 0.76980.
    const float t = std::tan(1.5707964f * design * 0.25f);  // tan(pi / 6)
    struct Case {
        const char* name;
        std::uint32_t desktopWidth, desktopHeight;
        bool fullScreen;
        float horizontal, vertical;  // scale of the visible bounds
    };
    // Derived scales: 16:9 on a 4:3 design widens by (16/9) / (4/3) = 1.3333; 5:4 is narrower and
    // heightens by (4/3) / 1.25 = 1.0667; 1000/745 ≈ 1.3423 is near enough to 4:3 that nothing
    // changes.
    const Case cases[] = {
        {"windowed on a wide desktop", 1920, 1080, false, 1, 1},
        {"full screen, wider", 1920, 1080, true, (16.0f / 9.0f) / design, 1},
        {"full screen, narrower", 1280, 1024, true, 1, design / 1.25f},
        {"full screen, within the margin", 1000, 745, true, 1, 1},
    };
    for (const Case& c : cases) {
        DesktopWindow::Show(800, 600, c.desktopWidth, c.desktopHeight, c.fullScreen);
        Camera camera(false);
        camera.Update();
        EXPECT_NEAR(camera.top, 0.57735f, 1e-5f) << c.name;
        EXPECT_NEAR(camera.right, 0.76980f, 1e-5f) << c.name;
        EXPECT_NEAR(camera.left, -0.76980f, 1e-5f) << c.name;
        EXPECT_NEAR(camera.visibleRight, t * design * c.horizontal, 1e-5f) << c.name;
        EXPECT_NEAR(camera.visibleLeft, -t * design * c.horizontal, 1e-5f) << c.name;
        EXPECT_NEAR(camera.visibleTop, t * c.vertical, 1e-5f) << c.name;
        EXPECT_NEAR(camera.visibleBottom, -t * c.vertical, 1e-5f) << c.name;
    }
}

// The projection maps the near and far planes to -1 and 1 in normalised depth; the far projection
// places the far plane one unit further.
TEST(Camera, PerspectiveProjectionMapsNearAndFarPlanes) {
    DesktopWindow::Show(600, 600, 1920, 1080, false);
    Camera camera(false);
    camera.nearPlane = 2.0f;
    camera.farPlane = 100.0f;
    camera.Update();
    // In row-vector layout, a point on the axis at view depth z has clip z = z·m[10] + m[14] and
    // clip w = z·m[11], and their ratio is its normalised depth; the camera looks along −z, so
    // near 2 and far 100 sit at z = −2 and −100.
    const auto depth = [](const Matrix4& p, float z) { return (z * p.m[10] + p.m[14]) / (z * p.m[11]); };
    EXPECT_NEAR(depth(camera.projection, -2.0f), -1.0f, 1e-5f);
    EXPECT_NEAR(depth(camera.projection, -100.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(depth(camera.farProjection, -101.0f), 1.0f, 1e-5f);
    // The right edge of the near plane lands on x = 1.
    const float n = camera.nearPlane;
    // Clip x of the point (camera.right, 0, −n) is right·m[0] − n·m[8]; dividing by n gives the
    // quotient checked.
    EXPECT_NEAR((camera.right * camera.projection.m[0] - n * camera.projection.m[8]) / n, 1.0f, 1e-5f);
}

TEST(Camera, ViewMovesAndTurnsTheWorldIntoCameraSpace) {
    DesktopWindow::Show(600, 600, 1920, 1080, false);
    Camera camera(false);
    camera.position = {1, 2, 10};
    camera.Update();
    // With no rotation the camera looks along −z, so (1, 2, 0) lies 10 straight ahead: the view
    // takes off the position and keeps the axes.
    ExpectVector(ToView({1, 2, 0}, camera.view), {0, 0, -10}, "straight ahead");
    ExpectVector(camera.backAxis, {0, 0, 1}, "back axis");

    // Turned a quarter to the left about y: it now looks along -x.
    const float h = std::sqrt(0.5f);
    camera.position = {0, 0, 0};
    // Read as (x, y, z, w) this is a 45° half-angle about y, a quarter turn: right (+x) becomes −z
    // and the view direction turns from −z to −x, so (−5, 0, 0) lies 5 ahead.
    camera.rotation = {0, h, 0, h};
    camera.Update();
    ExpectVector(ToView({-5, 0, 0}, camera.view), {0, 0, -5}, "turned");
    ExpectVector(camera.rightAxis, {0, 0, -1}, "right axis turned");
    ExpectVector(camera.upAxis, {0, 1, 0}, "up axis turned");
    ExpectVector(camera.backAxis, {1, 0, 0}, "back axis turned");

    // A quaternion of another length gives the same rotation.
    camera.rotation = {0, 3 * h, 0, 3 * h};
    camera.Update();
    ExpectVector(ToView({-5, 0, 0}, camera.view), {0, 0, -5}, "long quaternion");
}

TEST(Camera, ZoomAndExtraTransformTakePartOnlyWhenEnabled) {
    // A translation by the zero vector serves as the identity; setting the diagonal to 2 makes a
    // uniform scale.
    Matrix4 doubling = Matrix4::Translation(Vector3{});
    doubling.m[0] = doubling.m[5] = doubling.m[10] = 2.0f;
    Matrix4 shift = Matrix4::Translation(Vector3{1, 0, -3});

    struct Case {
        const char* name;
        float zoom;
        bool extra;
        // The values follow the order scale, shift, camera offset: (1, 1, 0) doubled is (2, 2, 0),
        // shifted by (1, 0, −3) is (3, 2, −3), and with the camera 10 back it is (3, 2, −13); the
        // −10 is never doubled, so the scale comes before the move.
        Vector3 expected;  // the view of (1, 1, 0) with the camera at (0, 0, 10)
    };
    const Case cases[] = {
        {"zoom 1 is no zoom", 1.0f, false, {1, 1, -10}},
        {"zoom 2 applies the zoom transform", 2.0f, false, {2, 2, -10}},
        {"the zoom first, then the extra transform", 2.0f, true, {3, 2, -13}},
        {"the extra transform alone", 1.0f, true, {2, 1, -13}},
    };
    DesktopWindow::Show(600, 600, 1920, 1080, false);
    for (const Case& c : cases) {
        Camera camera(false);
        camera.position = {0, 0, 10};
        camera.zoom = c.zoom;
        camera.zoomTransform = doubling;
        camera.useExtraTransform = c.extra;
        camera.extraTransform = shift;
        camera.Update();
        // The zoom value only decides whether zoomTransform is used, and IsZoomed is true only
        // above 1; the scale itself comes from the matrix.
        EXPECT_EQ(camera.IsZoomed(), c.zoom > 1.0f) << c.name;
        ExpectVector(ToView({1, 1, 0}, camera.view), c.expected, c.name);
    }
}

}  // namespace
