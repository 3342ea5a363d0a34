/*
 * Loads the mesh block of an effect file, links its ids into pointers, writes objects back out,
 * and turns geometry and images into device resources. Read must run first: it fills images,
 * materials, objects and mesh records in file order, then resolves ids between them. Image and
 * material pointers point into their vectors, so those vectors must not be resized after Read;
 * objects sit behind unique_ptr, so record pointers stay put. The two Create calls need the
 * library's device and throw CEmberGraphicsException when it is missing or a call fails.
 */
#include "particles/file/CEmberAse.h"

#include <cstring>
#include <limits>

#include "particles/base/CArchive.h"
#include "particles/base/CEmberGraphicsException.h"
#include "particles/device/IDevice.h"
#include "particles/file/CEmberReader.h"

namespace EmberParticles {

namespace {

// The smallest size each record takes in the file, for refusing counts it cannot hold.
constexpr std::uint32_t kMinImageBytes = 9;
constexpr std::uint32_t kMinMaterialBytes = 64;
constexpr std::uint32_t kMinObjectBytes = 73;
// Each texture set opens with two 4-byte counts, so 8 bytes.
constexpr std::uint32_t kMinTextureSetBytes = 8;
// Id, object id and three scale floats: 4 + 4 + 12 = 20 bytes.
constexpr std::uint32_t kRecordBytes = 20;
// Twelve bytes of position, four of colour and eight of texture coordinates, as CreateVertexBuffer
// lays them out.
constexpr std::int32_t kMeshVertexSize = 24;
constexpr std::uint32_t kMeshFormat = 0x10009;

void ReadFloats(CEmberReader& reader, std::vector<float>& out, std::uint32_t count, std::uint32_t each) {
    // size_t arithmetic keeps count times each from wrapping at 32 bits.
    out.resize(std::size_t{count} * each);
    for (float& v : out) v = reader.F32();
}

// count faces of three indices, every one below limit.
void ReadIndices(CEmberReader& reader, std::vector<std::uint32_t>& out, std::uint32_t count, std::uint64_t limit) {
    out.resize(std::size_t{count} * 3);
    for (std::uint32_t& index : out) {
        index = reader.U32();
        // With limit 0 every index is refused, so a mesh with no vertices can only have zero
        // faces.
        if (index >= limit) CEmberReader::Corrupted();
    }
}

void WriteU32(Engine::CArchive& archive, std::uint32_t value) {
    // Bytes go out low first whatever the host's byte order: 0x11223344 is written as 44 33 22 11.
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    archive.WriteBytes(bytes, 4);
}

void WriteF32(Engine::CArchive& archive, float value) {
    std::uint32_t bits;
    // memcpy copies the float's bit pattern into an integer without breaking aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    WriteU32(archive, bits);
}

}  // namespace

void CEmberAse::CObject::Read(CEmberReader& reader) {
    id = reader.U32();
    name = reader.String();
    for (float& v : matrix) v = reader.F32();
}

// Writes fields in the same order Read takes them, so the two must change together.
void CEmberAse::CObject::Write(Engine::CArchive& archive) const {
    WriteU32(archive, id);
    archive.WriteString(name);
    for (float v : matrix) WriteF32(archive, v);
}

void CEmberAse::CGeomObject::Read(CEmberReader& reader) {
    CObject::Read(reader);
    // Count(12) because each vertex is three 4-byte floats; a face is likewise three 4-byte
    // indices.
    const std::uint32_t vertexCount = reader.Count(12);
    ReadFloats(reader, vertices, vertexCount, 3);
    const std::uint32_t faceCount = reader.Count(12);
    // The device buffer holds three 24-byte vertices per face, counted in 32 bits.
    if (std::uint64_t{faceCount} * 3 * kMeshVertexSize > std::numeric_limits<std::int32_t>::max())
        CEmberReader::Corrupted();
    ReadIndices(reader, faces, faceCount, vertexCount);
    const std::uint32_t setCount = reader.Count(kMinTextureSetBytes);
    // Caps the set count at kMaxTextureSets (128) before resizing.
    if (setCount > kMaxTextureSets) CEmberReader::Corrupted();
    textureSets.resize(setCount);
    for (CTextureSet& set : textureSets) {
        const std::uint32_t textureVertexCount = reader.Count(8);
        ReadFloats(reader, set.vertices, textureVertexCount, 2);
        // Texture faces are counted apart from mesh faces and may outnumber them; their indices
        // are checked against this set's own vertex count.
        ReadIndices(reader, set.faces, reader.Count(12), textureVertexCount);
    }
    // Face k of the mesh takes its texture coordinates from texture face k of set 0.
    if (faceCount > 0 && (textureSets.empty() || textureSets[0].faces.size() < faces.size())) CEmberReader::Corrupted();
    // A materialId of 0 means no material, and Read skips it when linking.
    materialId = reader.U32();
}

void CEmberAse::CGeomObject::Write(Engine::CArchive& archive) const {
    CObject::Write(archive);
    // Counts come from vector sizes divided by the strides Read multiplied by.
    WriteU32(archive, static_cast<std::uint32_t>(vertices.size() / 3));
    for (float v : vertices) WriteF32(archive, v);
    WriteU32(archive, static_cast<std::uint32_t>(faces.size() / 3));
    for (std::uint32_t index : faces) WriteU32(archive, index);
    WriteU32(archive, static_cast<std::uint32_t>(textureSets.size()));
    for (const CTextureSet& set : textureSets) {
        WriteU32(archive, static_cast<std::uint32_t>(set.vertices.size() / 2));
        for (float v : set.vertices) WriteF32(archive, v);
        WriteU32(archive, static_cast<std::uint32_t>(set.faces.size() / 3));
        for (std::uint32_t index : set.faces) WriteU32(archive, index);
    }
    WriteU32(archive, materialId);
}

void CEmberAse::CGeomObject::CreateVertexBuffer(CEmberParticleLibrary& library) {
    // A geometry object shared by several mesh records gets its buffer only once.
    if (vertexBuffer) return;
    EmberGraphics::IDevice* device = library.GetDevice();
    // One vertex per face corner, three per face; the check in Read keeps cornerCount * 24 within
    // int32.
    const auto cornerCount = static_cast<std::int32_t>(faces.size());
    EmberGraphics::IVertexBuffer2* made = nullptr;
    std::int32_t status =
        device ? device->CreateVertexBuffer2(&made, cornerCount, kMeshVertexSize, kMeshFormat, 0) : -1;
    // The buffer is kept only on success, and a success that hands back no buffer is turned into
    // -1 so it throws too.
    vertexBuffer.reset(status < 0 ? nullptr : made);
    if (status >= 0 && !made) status = -1;
    if (status < 0) throw EmberGraphics::CEmberGraphicsException(status, "Unable to create mesh vertex buffer");

    std::vector<std::uint8_t> data(static_cast<std::size_t>(cornerCount) * kMeshVertexSize);
    for (std::size_t corner = 0; corner < faces.size(); ++corner) {
        std::uint8_t* vertex = data.data() + corner * kMeshVertexSize;
        const float* position = &vertices[std::size_t{faces[corner]} * 3];
        // Read ensures set 0 exists with at least as many texture faces as mesh faces whenever
        // there are faces, so corner stays within its faces.
        const float* uv = &textureSets[0].vertices[std::size_t{textureSets[0].faces[corner]} * 2];
        // Every corner gets all colour bits set.
        const std::uint32_t white = 0xFFFFFFFF;
        std::memcpy(vertex, position, 12);
        std::memcpy(vertex + 12, &white, 4);
        std::memcpy(vertex + 16, uv, 8);
    }
    const std::int32_t copied = vertexBuffer->Update(data.data(), 0, cornerCount * kMeshVertexSize, 1);
    if (copied < 0)
        throw EmberGraphics::CEmberGraphicsException(copied, "Can't copy buffer data to mesh vertex buffer");
}

void CEmberAse::Read(CEmberReader& reader) {
    // Each image holds a length-prefixed byte blob after its id and name.
    images.resize(reader.Count(kMinImageBytes));
    for (CImage& image : images) {
        image.id = reader.U32();
        image.name = reader.String();
        reader.Bytes(image.data, reader.U32());
    }

    // Thirteen values, then for each of two maps a presence flag and, only when set, five values
    // and an image id.
    materials.resize(reader.Count(kMinMaterialBytes));
    for (CMaterial& material : materials) {
        material.id = reader.U32();
        for (std::uint32_t& v : material.values) v = reader.U32();
        for (int m = 0; m < 2; ++m) {
            material.hasMap[m] = reader.Bool32();
            if (!material.hasMap[m]) continue;
            for (std::uint32_t& v : material.maps[m].values) v = reader.U32();
            material.maps[m].imageId = reader.U32();
        }
    }

    const std::uint32_t objectCount = reader.Count(kMinObjectBytes);
    objects.reserve(objectCount);
    for (std::uint32_t i = 0; i < objectCount; ++i) {
        // A geometry object is the only kind there is.
        if (reader.U32() != 1) CEmberReader::Corrupted();
        auto object = std::make_unique<CGeomObject>();
        object->Read(reader);
        objects.push_back(std::move(object));
    }

    records.resize(reader.Count(kRecordBytes));
    for (CMeshRecord& record : records) {
        record.id = reader.U32();
        record.objectId = reader.U32();
        for (float& v : record.scale) v = reader.F32();
    }

    // Linking runs after everything is read, so an id may refer to an entry later in the file;
    // with repeated ids the first match wins, and no match leaves the pointer null.
    for (CMaterial& material : materials)
        for (int m = 0; m < 2; ++m) {
            if (!material.hasMap[m]) continue;
            for (CImage& image : images)
                if (image.id == material.maps[m].imageId) {
                    material.maps[m].image = &image;
                    break;
                }
        }
    for (auto& object : objects) {
        // The static_cast holds because the loop above creates only CGeomObject.
        auto& geometry = static_cast<CGeomObject&>(*object);
        if (geometry.materialId == 0) continue;
        for (CMaterial& material : materials)
            if (material.id == geometry.materialId) {
                geometry.material = &material;
                break;
            }
    }
    for (CMeshRecord& record : records)
        for (auto& object : objects)
            if (object->id == record.objectId) {
                record.object = object.get();
                break;
            }
}

void CEmberAse::CreateVertexBuffers(CEmberParticleLibrary& library) {
    // Only objects reached through a mesh record get buffers; unlinked records are skipped, and
    // the type check guards the cast.
    for (CMeshRecord& record : records)
        if (record.object && record.object->GetType() == 1)
            static_cast<CGeomObject*>(record.object)->CreateVertexBuffer(library);
}

void CEmberAse::CreateMeshBitmaps(CEmberParticleLibrary& library) {
    for (CImage& image : images) {
        // An image the host already gave a texture needs no bitmap.
        if (image.texture) continue;
        CEmberParticleLibrary::CBitmapHolder bitmap;
        // Without a device this fails with -1 and throws.
        const std::int32_t status = library.GetDevice() ? library.MakeBitmap(image.data, bitmap) : -1;
        if (status < 0) throw EmberGraphics::CEmberGraphicsException(status, "Can't create mesh bitmap");
        // The bitmap is stored only after MakeBitmap succeeds; a throw leaves images handled
        // earlier with their bitmaps.
        image.bitmap = std::move(bitmap);
    }
}

const CEmberAse::CMeshRecord* CEmberAse::FindRecord(std::uint32_t id) const {
    // Linear search; with repeated ids the first record wins, and null means no match.
    for (const CMeshRecord& record : records)
        if (record.id == id) return &record;
    return nullptr;
}

}  // namespace EmberParticles
