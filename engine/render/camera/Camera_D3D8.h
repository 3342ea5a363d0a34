// A camera of the Direct3D 8 renderer: keeps the device projections of its visible bounds and
// applies them with its view.
#pragma once

#include "engine/render/camera/Camera.h"

class IDirect3DDevice8;

namespace Halvorn {

class Camera_D3D8 : public Camera {
public:
    Camera_D3D8(bool orthographic, IDirect3DDevice8* device);

    // The device projections come from the bounds of the previous update, so a change of the
    // bounds reaches the device one update later.
    void Update() override;
    void Apply() override;
    // Applies the projection whose depths all lie slightly nearer, so that z-biased models win
    // depth ties.
    void ApplyZBiased() override;

    IDirect3DDevice8* device;  // the render system's, not owned
    Matrix4 deviceProjection;
    Matrix4 deviceProjectionZBiased;

private:
    void UpdateDeviceProjections();
    void ApplyProjection(const Matrix4& matrix, const char* operation);
};

}  // namespace Halvorn
