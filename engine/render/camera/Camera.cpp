#include "engine/render/camera/Camera.h"

#include <cmath>

#include "engine/core/window/Window.h"
#include "engine/render/camera/Frustum.h"

namespace Halvorn {

namespace {

Matrix4 Transposed(const Matrix4& a) {
    Matrix4 t;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) t.m[c * 4 + r] = a.m[r * 4 + c];
    }
    return t;
}

// Less width than this never stays visible on a full-screen orthographic camera.
constexpr float kMinimumVisibleWidth = 1024.0f;

}  // namespace

// What the bounds depend on: the window's design and the desktop it is shown on.
struct Camera::Display {
    float designAspect;
    float desktopAspect;
    bool fullScreen;
    bool wider;
    bool narrower;
};

Camera::Camera(bool isOrthographic)
    : zoomTransform(Matrix4::Identity()),
      orthographic(isOrthographic),
      extraTransform(Matrix4::Identity()),
      view(Matrix4::Identity()),
      frustum(std::make_unique<Frustum>()) {}

Camera::~Camera() = default;

void Camera::Update() {
    // Without a window (tools, tests) the camera shows a 4:3 design as it is.
    Display display{4.0f / 3.0f, 4.0f / 3.0f, false, false, false};
    if (const Window* window = Window::Instance()) {
        display = {window->GetDesignAspect(), window->GetDesktopAspect(), window->fullScreen,
                   window->IsWiderThanDesign(), window->IsNarrowerThanDesign()};
    }
    if (orthographic) {
        UpdateOrthographic(display);
    } else {
        UpdatePerspective(display);
    }
    UpdateView();
    rightAxis = {view.m[0], view.m[4], view.m[8]};
    upAxis = {view.m[1], view.m[5], view.m[9]};
    backAxis = {view.m[2], view.m[6], view.m[10]};
    backAxis.SetLength(1.0f);
    frustum->Update(projection, view);
}

void Camera::UpdatePerspective(const Display& display) {
    const float a = display.designAspect;
    const float t = std::tan(fieldOfView * a * 0.25f) * nearPlane;
    top = visibleTop = t;
    bottom = visibleBottom = -t;
    left = visibleLeft = -t * a;
    right = visibleRight = t * a;
    if (display.fullScreen) {
        if (display.wider) {
            const float k = display.desktopAspect / a;
            visibleLeft *= k;
            visibleRight *= k;
        } else if (display.narrower) {
            const float k = a / display.desktopAspect;
            visibleTop *= k;
            visibleBottom *= k;
        }
    }

    const float n = nearPlane;
    const float f = farPlane;
    projection = Matrix4{};
    projection.m[0] = 2.0f * n / (right - left);
    projection.m[5] = 2.0f * n / (top - bottom);
    projection.m[8] = (right + left) / (right - left);
    projection.m[9] = (top + bottom) / (top - bottom);
    projection.m[10] = -(f + n) / (f - n);
    projection.m[11] = -1.0f;
    projection.m[14] = -2.0f * f * n / (f - n);

    const float farther = f + 1.0f;
    farProjection = projection;
    farProjection.m[10] = -(farther + n) / (farther - n);
    farProjection.m[14] = -2.0f * farther * n / (farther - n);
}

void Camera::UpdateOrthographic(const Display& display) {
    top = visibleTop = orthoHeight;
    bottom = visibleBottom = 0.0f;
    left = visibleLeft = 0.0f;
    right = visibleRight = orthoWidth;
    // Within the same tolerance as the perspective camera a desktop counts as the design's own
    // aspect: trimming a fraction of a unit would move every GUI texel off the pixel grid.
    if (display.fullScreen && (display.wider || display.narrower)) {
        // Trim the sides to the display's aspect, but keep at least the minimum width; what the
        // display then lacks in width it shows as extra height.
        const float w = orthoWidth;
        const float h = orthoHeight;
        const float g = display.desktopAspect;
        const float sideForAspect = (w - h * g) * 0.5f;
        const float sideForMinimum = (w - kMinimumVisibleWidth) * 0.5f;
        const float s = sideForMinimum < sideForAspect ? sideForMinimum : sideForAspect;
        const float visibleHeight = (w - 2.0f * s) / g;
        const float u = (h - visibleHeight) * 0.5f;
        visibleBottom += u;
        visibleTop -= u;
        visibleLeft += s;
        visibleRight -= s;
    }

    const float n = nearPlane;
    const float f = farPlane;
    projection = Orthographic(left, right, top, bottom, n, f);

    const float farther = f + 1.0f;
    farProjection = projection;
    farProjection.m[10] = -2.0f / (farther - n);
    farProjection.m[14] = -(farther + n) / (farther - n);
}

Matrix4 Camera::Orthographic(float l, float r, float t, float b, float n, float f) {
    Matrix4 p;
    p.m[0] = 2.0f / (r - l);
    p.m[5] = 2.0f / (t - b);
    p.m[10] = 1.0f / (n - f);
    p.m[12] = -(r + l) / (r - l);
    p.m[13] = -(t + b) / (t - b);
    p.m[14] = n / (n - f);
    p.m[15] = 1.0f;
    return p;
}

void Camera::UpdateView() {
    const Vector3 back{-position.x, -position.y, -position.z};
    view = Matrix4::Multiply(Transposed(rotation.ToMatrix()), Matrix4::Translation(back));
    if (useExtraTransform) view = Matrix4::Multiply(view, extraTransform);
    ApplyZoom();
    view = Transposed(view);
}

void Camera::ApplyZoom() {
    if (IsZoomed()) view = Matrix4::Multiply(view, zoomTransform);
}

}  // namespace Halvorn
