/*
 * Loads an effect file and serves it through the effect-file interface. Read checks the header,
 * then reads meshes, shapes and prototypes in that order, because layers resolve shape ids through
 * FindShape and mesh ids through meshes while they are read. Afterwards, shapes that no prototype
 * uses lose their frames unless the library flag keeps them. The texture calls walk every shape's
 * frames. RenderEmitters draws several emitters of one prototype in one pass by linking their
 * particle lists for the duration of each layer's draw.
 */
#include "particles/file/CEmberFile.h"

#include <cstring>
#include <new>
#include <vector>

#include "particles/base/CArchive.h"
#include "particles/base/CEmberException.h"
#include "particles/emitter/CEmberParticleEmitter.h"
#include "particles/file/CEmberParticleEmitterPrototype.h"
#include "particles/file/CEmberParticleLibrary.h"
#include "particles/file/CEmberParticleShape.h"
#include "particles/file/CEmberReader.h"
#include "particles/render/CEmberParticleRenderer.h"

namespace EmberParticles {

namespace {

// Bytes that the smallest shape and prototype of any accepted version take, for refusing counts
// the file cannot hold.
constexpr std::uint32_t kMinShapeBytes = 19;
constexpr std::uint32_t kMinPrototypeBytes = 200;

}  // namespace

CEmberFile::CEmberFile(CEmberParticleLibrary* library) : m_library(library) {}

CEmberFile::~CEmberFile() = default;

void CEmberFile::Read(Engine::CArchive& archive) {
    // The header is read with version 0 because the version is not known yet. The real reader is
    // made only after the version is checked.
    CEmberReader header(archive, 0);
    if (header.U32() != kFileId) throw CEmberException("Invalid .ember file ID");
    const std::int32_t version = header.I32();
    if (version < kOldestVersion)
        throw CEmberException("File was saved using old Ember editor. Please, update this .ember file.");
    if (version > kNewestVersion)
        throw CEmberException(
            "File was saved using new Ember editor. Please, make sure your are using SDK from the same "
            "distribution.");
    // All later fields are read under the checked version, which selects the older layouts in the
    // prototypes and layers.
    CEmberReader reader(archive, version);

    meshes.Read(reader);

    const std::uint32_t shapeCount = reader.Count(kMinShapeBytes);
    // All shapes are created first and then read in order. The count was already bounded by Count
    // before reserve uses it.
    shapes.reserve(shapeCount);
    for (std::uint32_t i = 0; i < shapeCount; ++i) shapes.push_back(std::make_unique<CEmberParticleShape>(this));
    for (auto& shape : shapes) shape->Read(reader);

    const std::uint32_t prototypeCount = reader.Count(kMinPrototypeBytes);
    prototypes.reserve(prototypeCount);
    // Top-level prototypes have no owner layer, and they are read at depth 0.
    for (std::uint32_t i = 0; i < prototypeCount; ++i)
        prototypes.push_back(std::make_unique<CEmberParticleEmitterPrototype>(this, nullptr));
    for (auto& prototype : prototypes) prototype->Read(reader, 0);

    // This runs after every prototype is read, because a shape counts as used when a layer at any
    // depth names it.
    if (!(m_library->GetFlags() & EMBER_LIB_KEEP_UNUSED_SHAPES)) FreeUnusedShapes();
    meshes.CreateVertexBuffers(*m_library);

    // The trailer's thirteen values mean nothing to the library.
    for (int i = 0; i < 13; ++i) reader.U32();
}

void CEmberFile::FreeUnusedShapes() {
    for (auto& shape : shapes) {
        // One visitor per shape walks every prototype, and through their layers every nested
        // child.
        CEmberParticleShapeIsUsedVisitor visitor(shape.get());
        for (auto& prototype : prototypes) prototype->VisitShapes(visitor);
        // Only the frames are freed. The shape stays in the list, so FindShape still finds it.
        if (!visitor.IsUsed()) shape->FreeFrames();
    }
}

CEmberParticleShape* CEmberFile::FindShape(std::int32_t id) const {
    for (const auto& shape : shapes)
        if (shape->id == id) return shape.get();
    return nullptr;
}

void CEmberFile::CreateTextures() {
    // Unused shapes have no frames left unless the library keeps them.
    for (auto& shape : shapes)
        for (std::int32_t i = 0; i < shape->GetFrameCount(); ++i) shape->CreateFrameTexture(i);
    // Mesh bitmaps are created after the shape textures.
    meshes.CreateMeshBitmaps(*m_library);
}

void CEmberFile::DestroyTextures() {
    for (auto& shape : shapes) shape->DestroyTextures();
}

void CEmberFile::RestoreTextures() {
    // Only frames that still hold a texture are restored, so frames that were never created or
    // were already destroyed are skipped.
    for (auto& shape : shapes)
        for (auto& frame : shape->frames)
            if (frame.texture) frame.texture->Restore();
}

// Both outputs start at zero, and each texture's GetSizeInfo is handed the same two pointers in
// turn.
void CEmberFile::GetTextureSizeInfo(std::int32_t* a, std::int32_t* b) {
    *a = 0;
    *b = 0;
    for (auto& shape : shapes)
        for (auto& frame : shape->frames)
            if (frame.texture) frame.texture->GetSizeInfo(a, b);
}

IEmberParticleEmitterPrototype* CEmberFile::FindEmitter(const char* name) {
    // An unnamed prototype's GetName is null: a null or empty name finds it, so that an emitter can
    // be made again by the name another one reports.
    const bool unnamed = !name || !*name;
    for (auto& prototype : prototypes) {
        const char* own = prototype->GetName();
        // A name with text never matches an unnamed prototype, because an unnamed prototype's own
        // name is null.
        if (unnamed ? !own : own && std::strcmp(own, name) == 0) return prototype.get();
    }
    return nullptr;
}

IEmberParticleEmitterPrototype* CEmberFile::GetEmitter(std::int32_t index) {
    // An index out of range gives null rather than throwing.
    if (index < 0 || index >= GetNumEmitters()) return nullptr;
    return prototypes[static_cast<std::size_t>(index)].get();
}

IEmberParticleEmitter* CEmberFile::CreateEmitter(const char* name) {
    auto* prototype = static_cast<CEmberParticleEmitterPrototype*>(FindEmitter(name));
    // A null name is shown as an empty string in the message.
    if (!prototype) throw CEmberException("Unable to find Ember emitter '%s'", name ? name : "");
    // A failed allocation returns null instead of throwing. The emitter refers to a prototype that
    // this file owns.
    return new (std::nothrow) CEmberParticleEmitter(prototype, nullptr);
}

std::int32_t CEmberFile::RenderEmitters(IEmberParticleEmitterList* list) {
    const std::int32_t n = list->GetCount();
    if (n <= 0) return 0;
    // A single emitter draws itself, with no linking.
    if (n == 1) return list->GetEmitter(0)->Render();
    std::vector<CEmberParticleEmitter*> emitters;
    auto* first = dynamic_cast<CEmberParticleEmitter*>(list->GetEmitter(0));
    // If the first emitter is not of this library's emitter type, nothing is drawn.
    if (!first) return 0;
    // Only emitters of the first one's prototype have the same layers.
    for (std::int32_t i = 0; i < n; ++i) {
        auto* emitter = dynamic_cast<CEmberParticleEmitter*>(list->GetEmitter(i));
        if (emitter && emitter->prototype == first->prototype) emitters.push_back(emitter);
    }
    std::int32_t drawn = 0;
    for (std::size_t j = 0; j < first->layers.size(); ++j) {
        std::vector<CEmberLayerInstance*> chain;
        for (CEmberParticleEmitter* emitter : emitters)
            if (emitter->layers[j].newest) chain.push_back(&emitter->layers[j]);
        if (chain.empty()) continue;
        // One list from the first emitter's newest particle to the last one's oldest, drawn
        // through the first; the links are undone however the drawing ends.
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
            // Links each list's oldest particle to the next list's newest, in both directions. For
            // lists A and B, A.oldest.next becomes B.newest and B.newest.previous becomes
            // A.oldest.
            chain[i]->oldest->next = chain[i + 1]->newest;
            chain[i + 1]->newest->previous = chain[i]->oldest;
        }
        CEmberParticle* const ownOldest = chain[0]->oldest;
        // Each instance's own oldest is saved before chain[0]->oldest is overwritten, because the
        // undo must clear the next link of each of those particles.
        std::vector<CEmberParticle*> ends;
        for (CEmberLayerInstance* instance : chain) ends.push_back(instance->oldest);
        // The first instance now ends at the last list's oldest particle, so walking it covers
        // every chained particle.
        chain[0]->oldest = chain.back()->oldest;
        // Declared after the links are made, so its destructor runs at the end of each layer's
        // iteration, before the next layer is joined.
        struct Unchain {
            std::vector<CEmberLayerInstance*>& chain;
            std::vector<CEmberParticle*>& ends;
            CEmberParticle* ownOldest;
            ~Unchain() {
                chain[0]->oldest = ownOldest;
                for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
                    ends[i]->next = nullptr;
                    chain[i + 1]->newest->previous = nullptr;
                }
            }
        } unchain{chain, ends, ownOldest};
        // The particles drawn are added up over all layers.
        drawn += CEmberParticleRenderer::RenderLayer(*chain[0], -1, 0);
    }
    return drawn;
}

}  // namespace EmberParticles
