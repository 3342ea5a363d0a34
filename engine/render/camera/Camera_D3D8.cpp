/*
 * Direct3D 8 camera: each update builds device projections from the visible bounds, and each apply
 * sends one of them to the device and the view through the render system.
 */
#include "engine/render/camera/Camera_D3D8.h"

#include "engine/render/device/RenderSystem_D3D8.h"
#include "platform/d3d8/IDirect3DDevice8.h"

namespace Halvorn {

namespace {

// A left-handed perspective (the render system flips the view to match), depth 0 near to 1 far.
Matrix4 Perspective(float l, float r, float t, float b, float n, float f) {
    Matrix4 p;
    p.m[0] = 2.0f * n / (r - l);
    p.m[5] = 2.0f * n / (t - b);
    p.m[8] = (r + l) / (l - r);
    p.m[9] = (t + b) / (b - t);
    p.m[10] = f / (f - n);
    p.m[11] = 1.0f;
    // With n = 1 and f = 1000, a point at distance 1 gets depth 0 and one at distance 1000 gets
    // depth 1.
    p.m[14] = f * n / (n - f);
    return p;
}

}  // namespace

Camera_D3D8::Camera_D3D8(bool isOrthographic, IDirect3DDevice8* d3dDevice)
    : Camera(isOrthographic), device(d3dDevice) {}

void Camera_D3D8::Update() {
    UpdateDeviceProjections();
    Camera::Update();
}

void Camera_D3D8::UpdateDeviceProjections() {
    // The orthographic and perspective builders share a signature, so one function pointer serves
    // both calls.
    auto* make = orthographic ? &Camera::Orthographic : &Perspective;
    deviceProjection = make(visibleLeft, visibleRight, visibleTop, visibleBottom, nearPlane, farPlane);
    deviceProjectionZBiased = make(visibleLeft, visibleRight, visibleTop, visibleBottom, nearPlane, farPlane + 1.0f);
}

void Camera_D3D8::Apply() { ApplyProjection(deviceProjection, "Camera_D3D8::Apply"); }

void Camera_D3D8::ApplyZBiased() { ApplyProjection(deviceProjectionZBiased, "Camera_D3D8::ApplyZBiased"); }

void Camera_D3D8::ApplyProjection(const Matrix4& matrix, const char* operation) {
    // Straight to the device: the render system's projection cache is not involved.
    D3DMATRIX m;
    // Copies the 16 floats in order, four to each row of the device matrix.
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = matrix.m[i];
    RenderSystem_D3D8* renderSystem = RenderSystem_D3D8::Get();
    renderSystem->CheckResult(operation, device->SetTransform(D3DTS_PROJECTION, &m));
    // The view goes through the render system's setter, which skips its update when the matrix
    // equals the cached one.
    renderSystem->SetViewMatrix(view);
}

}  // namespace Halvorn
