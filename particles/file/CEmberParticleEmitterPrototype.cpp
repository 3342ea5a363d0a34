/*
 * Builds an emitter prototype from the reader and answers the emitter interface for it without
 * particles. Read takes the emitter-wide curves, then the layers, each of which may read child
 * prototypes one level deeper, then the name and settings, converting older layouts as it goes.
 * ownerLayer and parent link a child back up the tree, so Is3D can defer to the top prototype.
 */
#include "particles/file/CEmberParticleEmitterPrototype.h"

#include "particles/file/CEmberFile.h"
#include "particles/file/CEmberParticleLayer.h"
#include "particles/file/CEmberReader.h"

namespace EmberParticles {

namespace {

constexpr std::int32_t kShapeHeightVersion = 0x25000;
constexpr std::uint32_t kMinLayerBytes = 300;

}  // namespace

// A child's parent is the prototype that owns its layer. library is taken from file, so file must
// not be null.
CEmberParticleEmitterPrototype::CEmberParticleEmitterPrototype(CEmberFile* file, CEmberParticleLayer* ownerLayer)
    : ownerLayer(ownerLayer),
      parent(ownerLayer ? ownerLayer->owner : nullptr),
      file(file),
      library(file->GetLibrary()) {}

CEmberParticleEmitterPrototype::~CEmberParticleEmitterPrototype() = default;

void CEmberParticleEmitterPrototype::Read(CEmberReader& reader, int depth) {
    // The depth is checked here as well as in the layer, so a top-level read given too large a
    // depth is refused too.
    if (depth > kMaxDepth) CEmberReader::Corrupted();
    const std::int32_t version = reader.GetVersion();
    // Reads LifeFactor through ShapeWidth in enum order, which is the file order.
    for (int c = LifeFactor; c <= ShapeWidth; ++c) curves[c].Read(reader);
    if (version >= kShapeHeightVersion) {
        curves[ShapeHeight].Read(reader);
    } else {
        // Older editors stored the half width and no height.
        curves[ShapeWidth].ScaleValues(2.0f);
        curves[ShapeHeight] = curves[ShapeWidth];
    }
    curves[ColourMix].Read(reader);
    curves[WindFactor].Read(reader);
    // The file stores only two wind components. z starts at 0, and only SetWind changes it.
    wind[0] = reader.F32();
    wind[1] = reader.F32();
    wind[2] = 0.0f;
    curves[ReservedFactor].Read(reader);

    const std::uint32_t layerCount = reader.Count(kMinLayerBytes);
    layers.reserve(layerCount);
    // All layers are created first and then read in order, each at this prototype's depth.
    for (std::uint32_t i = 0; i < layerCount; ++i) layers.push_back(std::make_unique<CEmberParticleLayer>(this));
    for (auto& layer : layers) layer->Read(reader, depth);

    name = reader.String();
    for (float& channel : colour) channel = reader.F32();
    uniform = reader.Bool32();
    countA = reader.I32();
    // Older files hold one count, which is used for both.
    countB = version >= kShapeHeightVersion ? reader.I32() : countA;
    inward = reader.Bool32();
    outward = reader.Bool32();
    emissionShape = reader.I32();
    flags = reader.U32();
    // Only bit 0 of flags is decoded here, but the whole word is kept.
    is3D = flags & 1;
    curves[OrbitFactor].Read(reader);
    curves[AttractionFactor].Read(reader);
    curves[MeshSpinFactor].Read(reader);
    spawnMoment = reader.I32();
    extraValue = reader.F32();
}

void CEmberParticleEmitterPrototype::VisitShapes(IEmberParticleShapeVisitor& visitor) {
    for (auto& layer : layers) layer->VisitShapes(visitor);
}

std::int32_t CEmberParticleEmitterPrototype::Is3D() {
    const CEmberParticleEmitterPrototype* top = this;
    while (top->parent) top = top->parent;
    // Walks the parent links to the top-level prototype, whose flag answers for the whole tree.
    return top->is3D ? 1 : 0;
}

void CEmberParticleEmitterPrototype::SetWind(float x, float y, float z) {
    wind[0] = x;
    wind[1] = y;
    wind[2] = z;
}

void CEmberParticleEmitterPrototype::GetWind(float* x, float* y, float* z) {
    *x = wind[0];
    *y = wind[1];
    *z = wind[2];
}

void CEmberParticleEmitterPrototype::SetColour(float r, float g, float b, float a) {
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
    colour[3] = a;
}

void CEmberParticleEmitterPrototype::GetColour(float* r, float* g, float* b, float* a) {
    *r = colour[0];
    *g = colour[1];
    *b = colour[2];
    *a = colour[3];
}

std::int32_t CEmberParticleEmitterPrototype::HasInfiniteLife() {
    for (auto& layer : layers)
        if (layer->infiniteLife) return 1;
    return 0;
}

}  // namespace EmberParticles
