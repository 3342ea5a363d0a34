#include "particles/file/CEmberFile.h"

#include <cstring>

#include "particles/base/CArchive.h"
#include "particles/base/CEmberException.h"
#include "particles/file/CEmberParticleEmitterPrototype.h"
#include "particles/file/CEmberParticleLibrary.h"
#include "particles/file/CEmberParticleShape.h"
#include "particles/file/CEmberReader.h"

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
    CEmberReader header(archive, 0);
    if (header.U32() != kFileId) throw CEmberException("Invalid .ember file ID");
    const std::int32_t version = header.I32();
    if (version < kOldestVersion)
        throw CEmberException("File was saved using old Ember editor. Please, update this .ember file.");
    if (version > kNewestVersion)
        throw CEmberException(
            "File was saved using new Ember editor. Please, make sure your are using SDK from the same "
            "distribution.");
    CEmberReader reader(archive, version);

    meshes.Read(reader);

    const std::uint32_t shapeCount = reader.Count(kMinShapeBytes);
    shapes.reserve(shapeCount);
    for (std::uint32_t i = 0; i < shapeCount; ++i) shapes.push_back(std::make_unique<CEmberParticleShape>(this));
    for (auto& shape : shapes) shape->Read(reader);

    const std::uint32_t prototypeCount = reader.Count(kMinPrototypeBytes);
    prototypes.reserve(prototypeCount);
    for (std::uint32_t i = 0; i < prototypeCount; ++i)
        prototypes.push_back(std::make_unique<CEmberParticleEmitterPrototype>(this, nullptr));
    for (auto& prototype : prototypes) prototype->Read(reader, 0);

    if (!(m_library->GetFlags() & EMBER_LIB_KEEP_UNUSED_SHAPES)) FreeUnusedShapes();
    meshes.CreateVertexBuffers(*m_library);

    // The trailer's thirteen values mean nothing to the library.
    for (int i = 0; i < 13; ++i) reader.U32();
}

void CEmberFile::FreeUnusedShapes() {
    for (auto& shape : shapes) {
        CEmberParticleShapeIsUsedVisitor visitor(shape.get());
        for (auto& prototype : prototypes) prototype->VisitShapes(visitor);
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
    meshes.CreateMeshBitmaps(*m_library);
}

void CEmberFile::DestroyTextures() {
    for (auto& shape : shapes) shape->DestroyTextures();
}

void CEmberFile::RestoreTextures() {
    for (auto& shape : shapes)
        for (auto& frame : shape->frames)
            if (frame.texture) frame.texture->Restore();
}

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
        if (unnamed ? !own : own && std::strcmp(own, name) == 0) return prototype.get();
    }
    return nullptr;
}

IEmberParticleEmitterPrototype* CEmberFile::GetEmitter(std::int32_t index) {
    if (index < 0 || index >= GetNumEmitters()) return nullptr;
    return prototypes[static_cast<std::size_t>(index)].get();
}

IEmberParticleEmitter* CEmberFile::CreateEmitter(const char* name) {
    if (!FindEmitter(name)) throw CEmberException("Unable to find Ember emitter '%s'", name ? name : "");
    return nullptr;
}

std::int32_t CEmberFile::RenderEmitters(IEmberParticleEmitterList*) { return 0; }

}  // namespace EmberParticles
