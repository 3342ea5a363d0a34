// A camera: position, orientation and lens settings turned into a projection, a view and the
// frustum that culls against them. Users set the fields; the next Update takes them.
#pragma once

#include <memory>

#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector3.h"
#include "engine/render/camera/Quaternion.h"

namespace Halvorn {

class Frustum;

class Camera {
public:
    explicit Camera(bool orthographic);
    virtual ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // Recomputes bounds, projections, view, axes and frustum for the window as it is now.
    virtual void Update();
    virtual void Apply() {}
    virtual void ApplyZBiased() {}
    // Runs inside Update while `view` still holds the column-vector view: appends the zoom.
    virtual void ApplyZoom();

    bool IsZoomed() const { return zoom > 1.0f; }

    float zoom = 1.0f;
    Matrix4 zoomTransform;
    bool orthographic;
    float nearPlane = 1.0f;
    float farPlane = 1000.0f;
    float fieldOfView = 1.5707964f;
    float orthoWidth = 1.0f;
    float orthoHeight = 1.0f;
    Quaternion rotation;
    Vector3 position;
    bool useExtraTransform = false;
    // This camera's space into GUI space; the identity until a camera animation moves the camera.
    // Hit tests of its windows use it whether or not the view does.
    Matrix4 extraTransform;
    Matrix4 projection;
    Matrix4 farProjection;  // the far plane one unit further
    Matrix4 view;           // the device's row-vector layout, right-handed
    Matrix4 modelMatrix;
    bool useModelMatrix = false;
    float top = 1.0f;
    float bottom = -1.0f;
    float left = -1.0f;
    float right = 1.0f;
    // The bounds as a full-screen display of another aspect shows them.
    float visibleTop = 1.0f;
    float visibleBottom = -1.0f;
    float visibleLeft = -1.0f;
    float visibleRight = 1.0f;
    Vector3 rightAxis;
    Vector3 upAxis;
    Vector3 backAxis;  // opposite to the viewing direction, length 1
    std::unique_ptr<Frustum> frustum;

protected:
    // The projection of an orthographic box, depth 0 at the near plane to 1 at the far one.
    static Matrix4 Orthographic(float left, float right, float top, float bottom, float nearZ, float farZ);

private:
    struct Display;
    void UpdatePerspective(const Display& display);
    void UpdateOrthographic(const Display& display);
    void UpdateView();
};

}  // namespace Halvorn
