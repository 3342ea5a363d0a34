// A named template of emitters: emitter-wide parameters, mostly curves over the emitter's time,
// and the layers. It answers the emitter calls itself, with no particles.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particles/base/CString.h"
#include "particles/emitter/IEmberParticleEmitter.h"
#include "particles/file/CEmberCurve.h"

namespace EmberParticles {

class CEmberFile;
class CEmberParticleLayer;
class CEmberParticleLibrary;
class CEmberReader;
class IEmberParticleShapeVisitor;

class CEmberParticleEmitterPrototype : public IEmberParticleEmitterPrototype {
public:
    // In the order of the file.
    enum Curve : int {
        LifeFactor,
        SizeFactor,
        NumberFactor,
        SpinFactor,
        VelocityFactor,
        OpacityFactor,
        MotionRandFactor,
        Direction,
        Spread,
        WeightFactor,
        ParticleScale,
        ShapeAngle,
        ShapeWidth,
        ShapeHeight,
        ColourMix,
        WindFactor,
        ReservedFactor,
        OrbitFactor,
        AttractionFactor,
        MeshSpinFactor,
        kCurveCount
    };
    // Children of children nest no deeper than this.
    static constexpr int kMaxDepth = 32;

    // A top-level prototype has no owner layer.
    CEmberParticleEmitterPrototype(CEmberFile* file, CEmberParticleLayer* ownerLayer);
    ~CEmberParticleEmitterPrototype() override;

    // depth counts the layers above (0 at the top); deeper than kMaxDepth is a damaged file.
    void Read(CEmberReader& reader, int depth);
    void VisitShapes(IEmberParticleShapeVisitor& visitor);

    void KillParticles() override {}
    std::int32_t Render(std::int32_t, std::int32_t) override { return 0; }
    std::int32_t Render() override { return 0; }
    void Move(float, float, float, float, float, std::int32_t) override {}
    void Update(float, float) override {}
    void MoveParticles(float, float) override {}
    // The flag of the top-level prototype.
    std::int32_t Is3D() override;
    const char* GetName() override { return name.IsEmpty() ? nullptr : name.GetString(); }
    void SetRotation(const float[12]) override {}
    void SetTransform(const float[12]) override {}
    void SetWind(float x, float y, float z) override;
    void GetWind(float* x, float* y, float* z) override;
    void SetColour(float r, float g, float b, float a) override;
    void GetColour(float* r, float* g, float* b, float* a) override;
    void SetTint(float, float, float, float) override {}
    void GetTint(float*, float*, float*, float*) override {}
    std::int32_t HasParticles() override { return 0; }
    std::int32_t GetNumParticles() override { return 0; }
    void AddCollider(IEmberParticleCollider*) override {}
    void SetOffset(float, float, float) override {}
    void GetOffset(float*, float*, float*) override {}
    void SetScale(float) override {}
    float GetScale() override { return 1.0f; }
    void SetEmitCallback(EmberEmitCallback, void*) override {}
    void SetUserValue(std::int32_t value) override { userValue = value; }
    std::int32_t GetUserValue() override { return userValue; }
    float GetExtraValue() override { return extraValue; }
    std::int32_t HasInfiniteLife() override;

    CEmberParticleLayer* ownerLayer;
    CEmberParticleEmitterPrototype* parent;
    CEmberFile* file;
    CEmberParticleLibrary* library;
    float colour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    CEmberCurve curves[kCurveCount];
    Engine::CString name;
    bool inward = false;
    bool outward = true;
    bool uniform = false;
    std::int32_t countA = 1;
    std::int32_t countB = 1;
    float wind[3] = {};
    std::vector<std::unique_ptr<CEmberParticleLayer>> layers;
    // 0 point, 1 line, 2 ellipse outline, 3 ellipse area, 4 rectangle.
    std::int32_t emissionShape = 0;
    // For a child: 0 at the parent particle's birth, 1 at its death.
    std::int32_t spawnMoment = 0;
    float extraValue = 100.0f;
    bool is3D = false;
    std::uint32_t flags = 0;
    std::int32_t userValue = 0;
};

}  // namespace EmberParticles
