// One population of particles of a prototype: its image, blending and particle parameters, and the
// child prototypes its particles emit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particles/base/CString.h"
#include "particles/file/CEmberAse.h"
#include "particles/file/CEmberCurve.h"

namespace EmberParticles {

class CEmberFile;
class CEmberParticleEmitterPrototype;
class CEmberParticleLibrary;
class CEmberParticleShape;
class CEmberReader;
class IEmberParticleShapeVisitor;

// The meshes a layer's particles carry, picked by weight.
struct CEmberMeshList {
    // One weighted choice. mesh is looked up by id in the file's meshes when the layer is read.
    struct Entry {
        const CEmberAse::CMeshRecord* mesh = nullptr;
        std::uint32_t weight = 0;
        float scale = 1.0f;
        bool randomOrientation = false;
    };

    std::vector<Entry> entries;
    // The sum of the entry weights, added up as the entries are read.
    std::uint64_t totalWeight = 0;
};

class CEmberParticleLayer {
public:
    // In the order of the file.
    enum Curve : int {
        // These values index curves and must keep the file order, because Read fills ranges such
        // as Life through SpinOverLife in one loop.
        Life,
        Size,
        Spin,
        Velocity,
        Number,
        Opacity,
        MotionRand,
        LifeVar,
        SizeVar,
        NumberVar,
        MotionRandVar,
        VelocityVar,
        SizeOverLife,
        MotionRandOverLife,
        VelocityOverLife,
        SpinOverLife,
        // For files older than the height fields, Height through HeightOverLife are copied from
        // the size curves.
        Height,
        HeightVar,
        HeightOverLife,
        Weight,
        WeightOverLife,
        WeightVar,
        Wind,
        WindVar,
        WindOverLife,
        OpacityOverLife,
        // Set to a constant 0 for files that lack it.
        OpacityVar,
        Reserved,
        ReservedVar,
        ReservedOverLife,
        PolarAngleA,
        PolarAngleB,
        Orbit,
        Attraction,
        VarCurveA,
        VarCurveB,
        OrbitOverLife,
        AttractionOverLife,
        SpinVar,
        MeshSpin,
        MeshSpinVar,
        MeshSpinOverLife,
        kCurveCount
    };

    explicit CEmberParticleLayer(CEmberParticleEmitterPrototype* owner);
    ~CEmberParticleLayer();
    CEmberParticleLayer(const CEmberParticleLayer&) = delete;
    CEmberParticleLayer& operator=(const CEmberParticleLayer&) = delete;

    // depth is the nesting of the owner prototype (0 at the top).
    void Read(CEmberReader& reader, int depth);
    void VisitShapes(IEmberParticleShapeVisitor& visitor);
    // True when this layer's particles emit child prototypes.
    bool HasChildren() const { return !children.empty(); }

    // library, file and owner are taken from the owning prototype at construction.
    CEmberParticleLibrary* library;
    CEmberFile* file;
    CEmberParticleEmitterPrototype* owner;

    CEmberCurve curves[kCurveCount];
    bool additive = true;
    bool flipU = false;
    bool flipV = false;
    bool burst = false;
    bool infiniteLife = false;
    bool randomSpinSign = false;
    bool randomOrbitSign = false;
    // Read stores the inverse of flag bit 32 here.
    bool sameHeight = true;
    bool drawNewestFirst = false;
    float attachToEmitter = 0.0f;
    // The layer owns its child prototypes, and each child's parent is this layer's owner.
    std::vector<std::unique_ptr<CEmberParticleEmitterPrototype>> children;
    Engine::CString name;
    std::int32_t orientationMode = 1;
    float angles[3] = {};
    bool sourceAlpha = true;
    std::int32_t burstCount = 1;
    CEmberMeshList meshList;
    float anchor[2] = {};
    std::int32_t rotationMode = 0;
    float rotationOffset = 0.0f;
    CEmberGradient gradient;
    // Null when the layer names no shape or the id matches none.
    CEmberParticleShape* shape = nullptr;
};

}  // namespace EmberParticles
