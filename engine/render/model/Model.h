// The engine's drawable mesh: a vertex and an index buffer drawn with one shader through one
// camera, with an optional frame animation (vertex frames or a skeleton), a box for culling, a
// depth key for ordering, three placement matrices and an optional clip rectangle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector3.h"

namespace Halvorn {

class AnimationControl;
class Camera;
class FileBinary;
class IndexBuffer;
class Shader;
class ShaderDescriptor;
class Skeleton;
class VertexBuffer;
struct ClipBox;
struct Vector2;

struct VertexInfluence {
    std::uint16_t bone = 0;
    float weight = 0.0f;
    float position[3] = {};
    float normal[3] = {};
};

struct VertexWeights {
    static constexpr std::uint16_t kMaxInfluences = 4;
    std::uint16_t count = 0;
    VertexInfluence influences[kMaxInfluences];
};

// Gives a model's use of its shader back to the shader manager.
struct ShaderRelease {
    void operator()(Shader* shader) const;
};

class Model {
public:
    // Flag values are shared with callers and model files.
    static constexpr std::uint32_t kFlagStatic = 0x1;
    static constexpr std::uint32_t kFlagVertexAnimation = 0x2;
    static constexpr std::uint32_t kFlagSkeleton = 0x4;
    static constexpr std::uint32_t kFlagTriangleList = 0x8;
    static constexpr std::uint32_t kFlagColors = 0x20;
    static constexpr std::uint32_t kFlagLit = 0x40;
    static constexpr std::uint32_t kFlagDepthTest = 0x80;
    static constexpr std::uint32_t kFlagFirstList = 0x200;
    static constexpr std::uint32_t kFlagSecondList = 0x400;
    static constexpr std::uint32_t kFlagOwnDepthKey = 0x800;
    static constexpr std::uint32_t kFlagZBiased = 0x1000;
    static constexpr std::uint32_t kFlagCullClockwise = 0x2000;
    static constexpr std::uint32_t kFlagTwoPasses = 0x4000;
    static constexpr std::uint32_t kFlagVisible = 0x40000;
    static constexpr std::uint32_t kFlagNoDepthWrite = 0x80000;
    static constexpr std::uint32_t kFlagDynamicIndices = 0x100000;
    static constexpr std::uint32_t kFlagDynamicVertices = 0x200000;
    static constexpr std::uint32_t kFlagCullCounterClockwise = 0x400000;
    static constexpr std::uint32_t kFlagStencil = 0x800000;
    static constexpr std::uint32_t kFlagMeshScale = 0x1000000;
    using DrawCallback = void (*)(Model* model, void* data);

    // A copy of the template; the camera falls back to the template's, then to the default camera.
    Model(const Model& source, Camera* camera, std::uint32_t extraFlags);
    // Buffers of the given sizes, contents left to the caller.
    Model(std::uint32_t flags, std::uint32_t vertexCount, std::uint32_t indexCount, const ShaderDescriptor* descriptor,
          Camera* camera, bool shaderFlag, bool registrationFlag);
    // An axis-aligned box of 12 triangles.
    Model(const Vector3& minCorner, const Vector3& maxCorner, std::uint32_t extraFlags);
    // Read from a model file (".mlf"), its shader from the material file beside it when there is one.
    // Raises Error, already logged, when the file cannot be read, is damaged or names a vertex or bone
    // it does not hold. Extra flags must not choose the vertex data (0x1, 0x2, 0x4) or the mesh scale.
    Model(const std::string& fileName, std::uint32_t extraFlags, bool shaderFlag);
    virtual ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Unregistered copy of a template, through the template's camera.
    static std::unique_ptr<Model> Create(const Model& source);
    static std::unique_ptr<Model> CreateBox(const Vector3& minCorner, const Vector3& maxCorner,
                                            std::uint32_t extraFlags);

    // The per-frame step: animation, culling, depth key, animated vertices and clipping.
    void Update(bool cullTest);
    void Render();
    void UpdatePrimitiveCount();
    // ORs the flags in; a list choice or a cull choice among them replaces the other ones.
    void SetFlags(std::uint32_t newFlags);
    Matrix4 GetWorldMatrix() const;
    void UseDefaultCamera();
    // The buffers to edit: the unclipped source while a clip box is set.
    VertexBuffer* GetActiveVertexBuffer() const;
    IndexBuffer* GetActiveIndexBuffer() const;
    float GetVertexAlpha() const;
    void SetShader(const ShaderDescriptor& descriptor);
    void SetUniqueShader(const Shader& source);
    void ScaleTextureCoordinates(const Vector2& scale);
    void UpdateBoundingBox(BoundingBox& box) const;
    void SetClipBox(ClipBox* box);
    // The base transform back into the transform and the box, which is recomputed.
    void ResetPlacement();
    // The matrix applied after the current transform (as the left factor); the box follows.
    void ApplyPlacement(const Matrix4& placement);
    // For models built from outside data: every index names a vertex, every vertex has at most four
    // influences naming existing bones, and the animation tables hold every frame. Returns what is
    // wrong, empty when nothing is.
    std::wstring CheckReferences() const;

    DrawCallback drawCallback = nullptr;
    void* drawCallbackData = nullptr;
    std::uint32_t flags = 0;
    std::int32_t strip = 1;
    std::unique_ptr<IndexBuffer> indexBuffer;
    std::unique_ptr<VertexBuffer> vertexBuffer;
    std::unique_ptr<AnimationControl> animationControl;
    std::unique_ptr<IndexBuffer> sourceIndexBuffer;
    std::unique_ptr<VertexBuffer> sourceVertexBuffer;
    std::unique_ptr<Shader, ShaderRelease> shader;
    std::vector<VertexWeights> vertexWeights;
    std::vector<float> frameVertices;  // per frame and vertex: u, v, nx, ny, nz, x, y, z
    std::unique_ptr<Skeleton> skeleton;
    std::vector<float> skeletonKeys;
    Camera* camera = nullptr;
    ClipBox* clipBox = nullptr;
    std::int32_t clipStrip = 0;
    Matrix4 transform;
    Matrix4 meshTransform;
    Matrix4 baseTransform;
    std::vector<BoundingBox> frameBoxes;
    BoundingBox boundingBox;
    std::int32_t primitiveCount = 0;
    std::int32_t inView = 0;
    float depthKey = 0.0f;
    float depthBias = 0.0f;
    bool animateVertices = true;
    bool hasLastFrame = false;
    std::int32_t lastFrame = 0;
    std::int32_t lastNextFrame = 0;
    float lastBlend = 0.0f;
    float alpha = 1.0f;
    float uvScaleU = 1.0f;
    float uvScaleV = 1.0f;
    // Rises with every model made: what orders models whose depths are equal.
    const std::uint64_t sequence = NextSequence();

private:
    static std::uint64_t NextSequence();
    void ReadFile(FileBinary& file, const std::string& fileName);
    void RewriteVertices(std::uint32_t current, std::uint32_t next, float t);
    void ApplyClip();
};

}  // namespace Halvorn
