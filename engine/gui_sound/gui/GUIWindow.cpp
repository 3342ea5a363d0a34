/*
 * Gives each GUI window its model, its place in a tree of parent and child windows, and its hit
 * testing. A window draws either a copy of a source model or a unit quad built from a shader
 * descriptor, and UpdateModel scales and moves that model to the window's size and absolute
 * position. Visibility, enabled state, alpha, depth layer, camera and clip box are pushed down by
 * recursive setters, so a change at one window reaches its whole subtree. Hit tests compare the
 * cursor with the placed rectangle, or for transformed windows with the model extent after the
 * inverse transform, and record the hit and hover state.
 */
#include "engine/gui_sound/gui/GUIWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/log/MessageManager.h"
#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Vector3.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/buffers/IndexBuffer.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/model/ClipBox.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/shader/Shader.h"

namespace Halvorn {

namespace {

// Static vertex data with colours, drawn in the second list with a depth key the window sets.
constexpr std::uint32_t kQuadFlags = 0xC31;
// A copied model loses lighting, depth testing, visibility and the first list, and gains the
// second list and its own depth key, so it sorts by the depth the window writes, as the built quad
// does.
constexpr std::uint32_t kCopyClearedFlags =
    Model::kFlagLit | Model::kFlagDepthTest | Model::kFlagVisible | Model::kFlagFirstList;
constexpr std::uint32_t kCopySetFlags = Model::kFlagSecondList | Model::kFlagOwnDepthKey;
constexpr std::uint32_t kBlendSourceAlpha = 4;
constexpr std::uint32_t kBlendInverseSourceAlpha = 5;

// Takes the matrix by value, so the caller's matrix is left as it was.
Matrix4 Inverse(Matrix4 matrix) {
    matrix.Invert();
    return matrix;
}

// The point is lifted to z 0, and only x and y of the result are kept.
Vector2 TransformPoint(const Vector2& point, const Matrix4& matrix) {
    const Vector3 p = Vector3::Transform(Vector3{point.x, point.y, 0.0f}, matrix);
    return {p.x, p.y};
}

float Clamp(float value) { return std::clamp(value, 0.0f, 1.0f); }

void SetWindowVisibleFlag(Model& model, bool on) {
    if (on)
        model.flags |= Model::kFlagVisible;
    else
        model.flags &= ~Model::kFlagVisible;
}

// The unit square as a strip of two triangles, texture coordinates equal to the positions.
void WriteQuad(Model& model) {
    // Vertices 0 and 1 lie on the right edge and 2 and 3 on the left, so the strip 0-1-2, 1-2-3
    // covers the square; the mirror and rotate methods below rely on this order.
    static constexpr float kCorners[4][2] = {{1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 1.0f}};
    VertexBuffer& vertices = *model.vertexBuffer;
    const std::uint32_t white = vertices.FromColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
    std::uint8_t* vertex = vertices.Lock(0, 4);
    for (const auto& corner : kCorners) {
        const float data[6] = {corner[0], corner[1], 0.0f, 0.0f, 0.0f, 1.0f};
        std::memcpy(vertex, data, sizeof data);
        // Colour goes in only when the buffer holds colours; position and UV are always written.
        if (vertices.colors) std::memcpy(vertex + VertexBuffer::kColorOffset, &white, sizeof white);
        std::memcpy(vertex + vertices.UvOffset(), corner, sizeof corner);
        vertex += vertices.stride;
    }
    vertices.Unlock();
    static constexpr std::uint32_t kIndices[4] = {0, 1, 2, 3};
    model.indexBuffer->Fill(4, kIndices);
}

// Null when no GUI manager exists, which makes the camera comparison in RunHitTest treat every
// non-null camera as a foreign one.
Camera* GuiCamera() {
    const GUIManager* gui = GUIManager::Instance();
    return gui ? gui->camera : nullptr;
}

}  // namespace

// With a source model the window copies it and hit-tests by the model's extent scaled by the size;
// with only a descriptor it builds a unit quad and keeps the plain rectangle; with neither there
// is no model and every model step is skipped.
GUIWindow::GUIWindow(GUIWindow* parentWindow, const Model* sourceModel, Camera* windowCamera,
                     const Vector2& windowPosition, const Vector2& windowSize, const ShaderDescriptor* descriptor)
    : camera(windowCamera), transform(Matrix4::Identity()) {
    if (sourceModel) {
        model = ModelManager::Instance()->CreateModel(*sourceModel, windowCamera, Model::kFlagColors);
        model->flags = (model->flags & ~kCopyClearedFlags) | kCopySetFlags;
        if (descriptor) model->SetShader(*descriptor);
        alpha = model->GetVertexAlpha();
        model->flags |= Model::kFlagVisible;
        plainRect = false;
    } else if (descriptor) {
        model =
            ModelManager::Instance()->CreateModelWithBuffers(kQuadFlags, 4, 4, descriptor, windowCamera, false, false);
        WriteQuad(*model);
        // The local box is computed first and then moved by the model's transform, so the extent
        // below is read from the world corners.
        model->UpdateBoundingBox(model->boundingBox);
        model->boundingBox.transform = model->transform;
        model->boundingBox.Update(true);
        model->flags |= Model::kFlagVisible;
    }
    // Stored as min x, min y, max x, max y.
    if (model) {
        const BoundingBox& box = model->boundingBox;
        modelExtent[0] = box.worldMin.x;
        modelExtent[1] = box.worldMin.y;
        modelExtent[2] = box.worldMax.x;
        modelExtent[3] = box.worldMax.y;
    }
    // Starts at the window's own alpha; SetParent then multiplies in the parent's effective alpha.
    effectiveAlpha = alpha;
    SetParent(parentWindow);
    // Runs after SetParent, so any clip box rewrite it triggers already sees the parent's position
    // and box.
    GUIWindow::SetPosition(windowPosition);
    size = windowSize;
    // Blends by source alpha against inverse source alpha, so the alpha set through SetAlpha and
    // UpdateModel fades the window over what lies behind it.
    if (model && model->shader) {
        model->shader->alphaBlend = true;
        model->shader->blendSource = kBlendSourceAlpha;
        model->shader->blendDestination = kBlendInverseSourceAlpha;
    }
}

// The manager forgets the window and the parent drops it before the children are released, so no
// list still points at a window being destroyed.
GUIWindow::~GUIWindow() {
    if (GUIManager* gui = GUIManager::Instance()) gui->ForgetWindow(this);
    if (parent) parent->RemoveChild(this);
    // Children outlive their parent: they are only let go.
    for (GUIWindow* child : std::exchange(children, {})) {
        child->parent = nullptr;
        child->depth = kDetachedDepth;
        child->SetModelDepth(kDetachedDepth);
        child->SetClipBox(child->OwnClipBox());
        child->UpdateVisible();
        child->UpdateEnabled();
        child->UpdateAlpha();
    }
    if (model) {
        ModelManager* models = ModelManager::Instance();
        // The model is deleted only if the manager still listed it, so a model already taken off
        // the list is not freed here.
        if (models && models->models.Remove(model)) delete model;
    }
}

// Update counts the clip box and HitTest does not; both ignore the two flags.
bool GUIWindow::Update(const Vector2& point, bool, bool) { return RunHitTest(point, true); }

bool GUIWindow::HitTest(const Vector2& point, bool, bool) { return RunHitTest(point, false); }

void GUIWindow::SetPosition(const Vector2& point) {
    // Only operator!= is used: an equal position returns before the clip boxes are rewritten.
    if (!(point != position)) return;
    position = point;
    UpdateClipBoxes();
}

void GUIWindow::SetSize(const Vector2& newSize) { size = newSize; }

// Depth falls by 0.01 per layer below the parent's: a parent at 0.5 and layer 3 give 0.47. Without
// a parent the depth stays as it is, and children always re-derive theirs from the new value.
void GUIWindow::SetDepthLayer(std::int32_t layer) {
    depthLayer = layer;
    if (parent) {
        depth = parent->depth - static_cast<float>(layer) * 0.01f;
        SetModelDepth(depth);
    }
    for (GUIWindow* child : children) child->SetDepthLayer(child->depthLayer);
}

void GUIWindow::SetCamera(Camera* newCamera) {
    camera = newCamera;
    // A null camera is kept on the window, while the model falls back to the default camera.
    if (model) model->camera = newCamera ? newCamera : CameraManager::Instance()->GetDefaultCamera();
    for (GUIWindow* child : children) child->SetCamera(newCamera);
}

void GUIWindow::SetClipBox(ClipBox* box) {
    clipBox = box;
    if (model) model->SetClipBox(box);
    for (GUIWindow* child : children) child->SetClipBox(box);
}

// A window counts as visible only if it and every ancestor are; becoming visible clears the hover,
// so a stale hover from before hiding is not shown.
void GUIWindow::UpdateVisible() {
    const bool was = effectiveVisible;
    effectiveVisible = visible && (!parent || parent->effectiveVisible);
    if (effectiveVisible && !was) hovered = false;
    if (model) SetWindowVisibleFlag(*model, effectiveVisible);
    for (GUIWindow* child : children) child->UpdateVisible();
}

void GUIWindow::UpdateEnabled() {
    const bool was = effectiveEnabled;
    effectiveEnabled = enabled && (!parent || parent->effectiveEnabled);
    if (effectiveEnabled && !was) hovered = false;
    for (GUIWindow* child : children) child->UpdateEnabled();
}

// The product down the tree: 0.5 under a parent at 0.4 gives 0.2.
void GUIWindow::UpdateAlpha() {
    effectiveAlpha = alpha * (parent ? parent->effectiveAlpha : 1.0f);
    for (GUIWindow* child : children) child->UpdateAlpha();
}

// The loop starts at the new parent itself, so a window made its own parent is refused as well.
void GUIWindow::SetParent(GUIWindow* newParent) {
    // A window under itself would close a circle that every walk down the children follows forever.
    for (const GUIWindow* ancestor = newParent; ancestor; ancestor = ancestor->parent) {
        if (ancestor == this) {
            LogError(L"GUIWindow::SetParent: a window cannot hang under itself or one of its children");
            return;
        }
    }
    if (parent) parent->RemoveChild(this);
    parent = newParent;
    if (parent) {
        parent->children.push_back(this);
        // Recomputes this window's depth, and its children's, from the new parent's depth.
        SetDepthLayer(depthLayer);
    } else {
        depth = kDetachedDepth;
        SetModelDepth(kDetachedDepth);
    }
    // A box taken from the old parent belongs to a scroll area that may go before this window does.
    SetClipBox(parent && parent->clipBox ? parent->clipBox : OwnClipBox());
    UpdateVisible();
    UpdateEnabled();
    UpdateAlpha();
}

void GUIWindow::RemoveChild(GUIWindow* child) {
    const auto found = std::find(children.begin(), children.end(), child);
    if (found != children.end()) children.erase(found);
}

// The sum of the ancestors' positions only; the window's own position is added by
// GetAbsolutePosition.
Vector2 GUIWindow::GetGlobalPosition() const {
    Vector2 sum;
    for (const GUIWindow* ancestor = parent; ancestor; ancestor = ancestor->parent) {
        sum.x += ancestor->position.x;
        sum.y += ancestor->position.y;
    }
    return sum;
}

Vector2 GUIWindow::GetAbsolutePosition() const {
    const Vector2 global = GetGlobalPosition();
    return {position.x + global.x, position.y + global.y};
}

// Unlike the position sum, this one counts the window's own layer.
std::int32_t GUIWindow::GetGlobalDepthLayer() const {
    std::int32_t sum = 0;
    for (const GUIWindow* window = this; window; window = window->parent) sum += window->depthLayer;
    return sum;
}

// For a model window the extent is offset from the origin and its width and height are scaled by
// the size: extents 0 to 1 with size 100 by 40 at (10, 20) give (10, 20) to (110, 60).
GUIWindow::Rect GUIWindow::PlacedRect() const {
    const Vector2 origin = GetAbsolutePosition();
    if (plainRect) return {origin, {origin.x + size.x, origin.y + size.y}};
    const Vector2 low{origin.x + modelExtent[0], origin.y + modelExtent[1]};
    return {low,
            {low.x + (modelExtent[2] - modelExtent[0]) * size.x, low.y + (modelExtent[3] - modelExtent[1]) * size.y}};
}

namespace {
// Edges are excluded, so a point exactly on the border misses.
bool StrictlyInside(const Vector2& point, const Vector2& low, const Vector2& high) {
    return point.x > low.x && point.x < high.x && point.y > low.y && point.y < high.y;
}
}  // namespace

bool GUIWindow::ContainsPoint(const Vector2& point) const {
    // A transformed window maps the point back into model space and tests it against the raw
    // extent.
    if (transformed)
        return StrictlyInside(TransformPoint(point, Inverse(transform)), {modelExtent[0], modelExtent[1]},
                              {modelExtent[2], modelExtent[3]});
    const Rect rect = PlacedRect();
    return StrictlyInside(point, rect.low, rect.high);
}

// Returns false only when the window is hidden, disabled or nearly transparent; true means the
// test ran, and its result is in hit. A locked hover is kept, except when that early return clears
// it.
bool GUIWindow::RunHitTest(const Vector2& point, bool withClipBox) {
    hit = false;
    if (!hoverLocked) hovered = false;
    if (!effectiveVisible || !effectiveEnabled || effectiveAlpha < kAlphaEpsilon) {
        hovered = false;
        return false;
    }
    localCursor = point;
    Vector2 tested;
    Rect rect;
    if (transformed) {
        tested = TransformPoint(point, Inverse(transform));
        rect = {{modelExtent[0], modelExtent[1]}, {modelExtent[2], modelExtent[3]}};
        // The zoom is undone on both the stored cursor and the tested point.
        if (camera && camera->IsZoomed()) {
            const Matrix4 unzoom = Inverse(camera->zoomTransform);
            localCursor = TransformPoint(localCursor, unzoom);
            tested = TransformPoint(tested, unzoom);
        }
    } else {
        rect = PlacedRect();
        // For a camera other than the GUI's, the rectangle is moved by that camera's extra
        // transform and the cursor is unzoomed before the test.
        if (camera && camera != GuiCamera()) {
            rect.low = TransformPoint(rect.low, camera->extraTransform);
            rect.high = TransformPoint(rect.high, camera->extraTransform);
            if (camera->IsZoomed()) localCursor = TransformPoint(localCursor, Inverse(camera->zoomTransform));
        }
        tested = localCursor;
    }
    hit = StrictlyInside(tested, rect.low, rect.high);
    // The clip box is tested with the untransformed point.
    if (withClipBox && clipBox) hit = hit && clipBox->box.Contains2D(point.x, point.y);
    if (!hoverLocked) hovered = hit;
    return true;
}

// A window rewrites its clip box only when the box is not shared with its parent, and then sets it
// to the window's absolute rectangle; children are always visited.
void GUIWindow::UpdateClipBoxes() {
    if (clipBox && (!parent || parent->clipBox != clipBox)) {
        const Vector2 low = GetAbsolutePosition();
        clipBox->box = BoundingBox(Vector3{low.x, low.y, 0.0f}, Vector3{low.x + size.x, low.y + size.y, 0.0f});
    }
    for (GUIWindow* child : children) child->UpdateClipBoxes();
}

// The window's alpha is clamped to 0..1; the vertex colour tints the active buffer.
void GUIWindow::SetColor(const Color& color) {
    alpha = Clamp(color.a);
    UpdateAlpha();
    if (!model) return;
    if (VertexBuffer* vertices = model->GetActiveVertexBuffer()) vertices->SetDiffuseColor(color);
    model->alpha = color.a;
}

void GUIWindow::SetAlpha(float value) {
    alpha = Clamp(value);
    UpdateAlpha();
}

// Returns the clamped result: 0.9 plus 0.3 gives 1.
float GUIWindow::ChangeAlpha(float delta) {
    alpha = Clamp(alpha + delta);
    UpdateAlpha();
    return alpha;
}

// Reads the UVs of the first four vertices, lets the change edit them and writes them back; a
// buffer with fewer than four vertices is left alone.
template <class Change>
void GUIWindow::ChangeQuadTexture(Change change) {
    if (!model) return;
    VertexBuffer* vertices = model->GetActiveVertexBuffer();
    if (!vertices || vertices->vertexCount < 4) return;
    std::uint8_t* first = vertices->Lock(0, 4);
    float uv[4][2];
    for (int i = 0; i < 4; ++i) std::memcpy(uv[i], first + i * vertices->stride + vertices->UvOffset(), sizeof uv[i]);
    change(uv);
    for (int i = 0; i < 4; ++i) std::memcpy(first + i * vertices->stride + vertices->UvOffset(), uv[i], sizeof uv[i]);
    vertices->Unlock();
}

// With the quad's vertex order, 0 and 2 sit on opposite vertical edges, as do 1 and 3, so swapping
// their u flips left and right.
void GUIWindow::MirrorTextureHorizontally() {
    ChangeQuadTexture([](float(&uv)[4][2]) {
        std::swap(uv[0][0], uv[2][0]);
        std::swap(uv[1][0], uv[3][0]);
    });
}

// Vertices 0 and 1, and 2 and 3, differ only in v, so swapping it flips top and bottom.
void GUIWindow::MirrorTextureVertically() {
    ChangeQuadTexture([](float(&uv)[4][2]) {
        std::swap(uv[0][1], uv[1][1]);
        std::swap(uv[2][1], uv[3][1]);
    });
}

void GUIWindow::RotateTexture90(bool clockwise) {
    ChangeQuadTexture([clockwise](float(&uv)[4][2]) {
        // The corners in the order a pair moves along them: 0 takes from[0]'s pair, and so on.
        static constexpr int kCounterClockwise[4] = {2, 0, 3, 1};  // for vertices 0, 1, 2, 3
        static constexpr int kClockwise[4] = {1, 3, 0, 2};
        const int* from = clockwise ? kClockwise : kCounterClockwise;
        float old[4][2];
        // Reads come from a copy because each written vertex may be read later in the loop;
        // clockwise on the built quad, vertex 0 takes vertex 1's (1, 1).
        std::memcpy(old, uv, sizeof old);
        for (int i = 0; i < 4; ++i) {
            uv[i][0] = old[from[i]][0];
            uv[i][1] = old[from[i]][1];
        }
    });
}

// Returns false and changes nothing while hidden. Alpha is reapplied to the vertices only when it
// moved past the epsilon since the last draw.
bool GUIWindow::UpdateModel() {
    if (!effectiveVisible) return false;
    if (model) {
        if (std::fabs(effectiveAlpha - drawnAlpha) > kAlphaEpsilon) {
            VertexBuffer* source =
                model->sourceVertexBuffer ? model->sourceVertexBuffer.get() : model->vertexBuffer.get();
            if (source) source->ApplyAlpha(effectiveAlpha);
            model->alpha = effectiveAlpha;
        }
        if (effectiveAlpha > kAlphaEpsilon) {
            model->flags |= Model::kFlagVisible;
            model->ResetPlacement();
            if (transformed) {
                model->ApplyPlacement(transform);
            } else {
                const Vector2 origin = GetAbsolutePosition();
                Matrix4 placement = Matrix4::Translation(Vector3{origin.x, origin.y, 0.0f});
                // The diagonal entries scale the unit geometry to the window's size before the
                // translation applies.
                placement.m[0] = size.x;
                placement.m[5] = size.y;
                model->ApplyPlacement(placement);
            }
        } else {
            // A nearly transparent window is hidden instead of drawn with its placement.
            model->flags &= ~Model::kFlagVisible;
        }
    }
    drawnAlpha = effectiveAlpha;
    return true;
}

// Prefers the animation of the shader's first layer and falls back to the model's own; either
// counts only with at least two frames.
AnimationControl* GUIWindow::GetStateAnimation() const {
    if (!model) return nullptr;
    if (model->shader && !model->shader->layerStates.empty()) {
        AnimationControl* layer = model->shader->layerStates.front()->animation.get();
        if (layer && layer->frameCount >= 2) return layer;
    }
    AnimationControl* own = model->animationControl.get();
    return own && own->frameCount >= 2 ? own : nullptr;
}

void GUIWindow::ShowStateFrame(std::uint32_t state) {
    if (AnimationControl* frames = GetStateAnimation()) HoldStateFrame(*frames, state);
}

void GUIWindow::HoldStateFrame(AnimationControl& frames, std::uint32_t state) {
    // A state past the last frame shows frame 0: with three frames, state 5 shows the first.
    const std::uint32_t frame = state < frames.frameCount ? state : 0;
    // The control works its frame out of its time at every update, before the frame is drawn: the
    // time holds the state's frame there, and the state neither runs on into the next frame nor
    // wraps from the last back to the first.
    frames.time = static_cast<float>(frame);
    frames.loop = false;
    frames.currentFrame = frame;
}

// Without a model the depth is only kept on the window.
void GUIWindow::SetModelDepth(float value) {
    if (model) model->depthKey = value;
}

}  // namespace Halvorn
