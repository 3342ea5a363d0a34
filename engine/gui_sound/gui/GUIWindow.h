// The base of every widget of the engine's GUI: a rectangle in GUI units with a parent and
// children, drawn by one model it owns, whose visibility, enabled state and alpha combine with
// those of its parents, ordered in z by depth layers, with an optional camera and clip box and a
// per-frame hit test against the cursor.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector2.h"

namespace Halvorn {

class AnimationControl;
class Camera;
class Model;
class ShaderDescriptor;
struct ClipBox;

class GUIWindow {
public:
    // The depth of a window that hangs under no parent.
    static constexpr float kDetachedDepth = -175.0f;
    // Windows whose effective alpha is this low are neither hovered nor drawn.
    static constexpr float kAlphaEpsilon = 0.0001f;

    // Parent, source model and shader descriptor may be null. A source model gives the window a
    // registered copy of it; a descriptor alone gives it the unit quad; neither makes a container.
    GUIWindow(GUIWindow* parent, const Model* sourceModel, Camera* camera, const Vector2& position, const Vector2& size,
              const ShaderDescriptor* descriptor);
    // Detaches the children (they live on at the detached depth) and deletes the model.
    virtual ~GUIWindow();
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;

    // The hit test with the clip box. Always true: the window took part in the test; `hit` and
    // `hovered` tell whether the point is over it.
    virtual bool Update(const Vector2& point, bool held, bool pressed);
    // The same without the clip box.
    virtual bool HitTest(const Vector2& point, bool held, bool pressed);
    // Moves the window when the point differs by the tolerance or more, then its clip boxes.
    virtual void SetPosition(const Vector2& point);
    virtual void SetSize(const Vector2& newSize);
    virtual void SetDepthLayer(std::int32_t layer);
    virtual void SetCamera(Camera* newCamera);
    virtual void SetClipBox(ClipBox* box);
    // The clip box the window made for itself (a scroll area's), kept when it moves.
    virtual ClipBox* OwnClipBox() const { return nullptr; }
    virtual void UpdateVisible();
    virtual void UpdateEnabled();
    virtual void UpdateAlpha();

    void SetParent(GUIWindow* newParent);
    void RemoveChild(GUIWindow* child);
    // The sum of the ancestors' positions: where the window's own coordinates start.
    Vector2 GetGlobalPosition() const;
    Vector2 GetAbsolutePosition() const;
    std::int32_t GetGlobalDepthLayer() const;
    // Strictly inside the hit rectangle, whatever the window's state, camera and clip box.
    bool ContainsPoint(const Vector2& point) const;
    void UpdateClipBoxes();

    // The alpha is clamped for the window; the vertices take the colour as given.
    void SetColor(const Color& color);
    void SetAlpha(float value);
    float ChangeAlpha(float delta);

    // Texture coordinates of the four-vertex quad.
    void MirrorTextureHorizontally();
    void MirrorTextureVertically();
    void RotateTexture90(bool clockwise);

    // Per frame before drawing: the vertex alpha when it moved, and the placement. False when the
    // window is not effectively visible.
    bool UpdateModel();

    // The frame animation that shows a widget's state, or null when the model has none to show.
    AnimationControl* GetStateAnimation() const;
    // Shows the state's frame, frame 0 for a state beyond the animation.
    void ShowStateFrame(std::uint32_t state);
    // Holds an animation on the state's frame (frame 0 beyond it) until the state changes.
    static void HoldStateFrame(AnimationControl& frames, std::uint32_t state);

    bool visible = true;
    bool effectiveVisible = false;
    bool enabled = true;
    bool effectiveEnabled = true;
    Vector2 position;
    Vector2 size;
    GUIWindow* parent = nullptr;
    std::vector<GUIWindow*> children;
    Camera* camera = nullptr;  // null: the GUI camera for hit tests, the default camera for drawing
    std::int32_t depthLayer = 1;
    float depth = kDetachedDepth;
    bool hovered = false;
    bool hit = false;
    bool hoverLocked = false;
    std::int32_t clickPriority = 0;
    Vector2 localCursor;
    bool transformed = false;
    Matrix4 transform;
    bool plainRect = true;
    Model* model = nullptr;  // registered in the model manager; deleted with the window
    ClipBox* clipBox = nullptr;
    float alpha = 1.0f;
    float effectiveAlpha = 1.0f;
    float drawnAlpha = 1.0f;
    float modelExtent[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // x0, y0, x1, y1
    bool inTopList = false;

private:
    struct Rect {
        Vector2 low;
        Vector2 high;
    };
    // The rectangle of an untransformed window in GUI space.
    Rect PlacedRect() const;
    bool RunHitTest(const Vector2& point, bool withClipBox);
    void SetModelDepth(float value);
    // Rewrites the (u, v) pairs of the quad's four vertices through `change`.
    template <class Change>
    void ChangeQuadTexture(Change change);
};

}  // namespace Halvorn
