/*
 * Reads one layer: its shape, blending and flags, the gradient, the curves in file order, its
 * child prototypes and its mesh list. Shapes and meshes are resolved by id through the owning
 * file, so the file must have read them first. For files older than the height and
 * opacity-variation fields, those curves are filled in, so every curve holds a value after Read.
 */
#include "particles/file/CEmberParticleLayer.h"

#include "particles/file/CEmberFile.h"
#include "particles/file/CEmberParticleEmitterPrototype.h"
#include "particles/file/CEmberParticleShape.h"
#include "particles/file/CEmberReader.h"

namespace EmberParticles {

namespace {

constexpr std::int32_t kHeightVersion = 0x26000;
constexpr std::int32_t kOpacityVarVersion = 0x27000;
constexpr std::uint32_t kMeshEntryBytes = 16;
constexpr std::uint32_t kMinPrototypeBytes = 200;

// Reads the curves from first to last inclusive, relying on the enum following the file order.
void ReadCurves(CEmberReader& reader, CEmberCurve* curves, int first, int last) {
    for (int c = first; c <= last; ++c) curves[c].Read(reader);
}

}  // namespace

CEmberParticleLayer::CEmberParticleLayer(CEmberParticleEmitterPrototype* owner)
    : library(owner->library), file(owner->file), owner(owner) {}

CEmberParticleLayer::~CEmberParticleLayer() = default;

void CEmberParticleLayer::Read(CEmberReader& reader, int depth) {
    const std::int32_t version = reader.GetVersion();
    // A flag says whether a shape id follows. An id that no shape has leaves shape null.
    if (reader.Bool32()) shape = file->FindShape(reader.I32());
    name = reader.String();
    additive = reader.Bool32();
    rotationMode = reader.I32();
    rotationOffset = reader.F32();
    flipU = reader.Bool32();
    flipV = reader.Bool32();
    const std::uint32_t layerFlags = reader.U32();
    burst = layerFlags & 1;
    infiniteLife = layerFlags & 2;
    randomSpinSign = layerFlags & 4;
    randomOrbitSign = layerFlags & 16;
    // A set bit 32 means a separate height, so sameHeight stores its inverse. The value 8 is not
    // decoded here.
    sameHeight = !(layerFlags & 32);
    gradient.Read(reader);

    ReadCurves(reader, curves, Life, SpinOverLife);
    if (version >= kHeightVersion) {
        ReadCurves(reader, curves, Height, HeightOverLife);
    } else {
        // Older files have no height curves, so the height, its variation and its over-life curve
        // copy the size ones.
        curves[Height] = curves[Size];
        curves[HeightVar] = curves[SizeVar];
        curves[HeightOverLife] = curves[SizeOverLife];
    }
    ReadCurves(reader, curves, Weight, OpacityOverLife);
    if (version >= kOpacityVarVersion) {
        curves[OpacityVar].Read(reader);
    } else {
        // A single key with value 0 makes OpacityVar evaluate to 0 everywhere.
        const CEmberCurveKey zero;
        curves[OpacityVar].SetKeys(&zero, 1, false);
    }
    attachToEmitter = reader.F32();
    drawNewestFirst = reader.Bool32();
    ReadCurves(reader, curves, Reserved, ReservedOverLife);

    const std::uint32_t childCount = reader.Count(kMinPrototypeBytes);
    // The depth is refused before any child is created. depth + 1 is the depth the children are
    // read at.
    if (childCount > 0 && depth + 1 > CEmberParticleEmitterPrototype::kMaxDepth) CEmberReader::Corrupted();
    children.reserve(childCount);
    for (std::uint32_t i = 0; i < childCount; ++i)
        children.push_back(std::make_unique<CEmberParticleEmitterPrototype>(file, this));
    for (auto& child : children) child->Read(reader, depth + 1);

    orientationMode = reader.I32();
    for (float& angle : angles) angle = reader.F32();
    ReadCurves(reader, curves, PolarAngleA, SpinVar);

    // The entry count is bounded by the 16 bytes each entry takes.
    meshList.entries.resize(reader.Count(kMeshEntryBytes));
    for (CEmberMeshList::Entry& entry : meshList.entries) {
        entry.mesh = file->meshes.FindRecord(reader.U32());
        entry.weight = reader.U32();
        entry.scale = reader.F32();
        entry.randomOrientation = reader.Bool32();
        // The weights are summed in 64 bits, which is wider than each 32-bit weight.
        meshList.totalWeight += entry.weight;
    }
    sourceAlpha = reader.Bool32();
    burstCount = reader.I32();
    ReadCurves(reader, curves, MeshSpin, MeshSpinOverLife);
    anchor[0] = reader.F32();
    anchor[1] = reader.F32();
}

void CEmberParticleLayer::VisitShapes(IEmberParticleShapeVisitor& visitor) {
    // Reports this layer's shape, then every nested child's, so the visitor sees each shape in the
    // subtree.
    if (shape) visitor.visit(shape);
    for (auto& child : children) child->VisitShapes(visitor);
}

}  // namespace EmberParticles
