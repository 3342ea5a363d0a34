// The meshes of an effect file: images, materials, geometry objects and mesh records (an object
// with a scale) that layers attach to their particles.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particles/base/CString.h"
#include "particles/device/IDeviceObject.h"
#include "particles/file/CEmberParticleLibrary.h"

namespace Engine {
class CArchive;
}

namespace EmberParticles {

class CEmberReader;

class CEmberAse {
public:
    struct CImage {
        std::uint32_t id = 0;
        Engine::CString name;
        std::vector<std::uint8_t> data;
        // Never made by the library: the host's device may do what it likes with the bitmap.
        EmberGraphics::ITexture* texture = nullptr;
        CEmberParticleLibrary::CBitmapHolder bitmap;
    };

    struct CMap {
        std::uint32_t values[5] = {};
        std::uint32_t imageId = 0;
        CImage* image = nullptr;
    };

    struct CMaterial {
        std::uint32_t id = 0;
        std::uint32_t values[13] = {};
        bool hasMap[2] = {};
        CMap maps[2];
    };

    class CObject {
    public:
        virtual ~CObject() = default;
        virtual std::int32_t GetType() const = 0;
        virtual void Prepare() {}
        virtual void Write(Engine::CArchive& archive) const;
        virtual void Read(CEmberReader& reader);

        std::uint32_t id = 0;
        Engine::CString name;
        float matrix[12] = {};
    };

    class CGeomObject : public CObject {
    public:
        static constexpr std::uint32_t kMaxTextureSets = 128;

        struct CTextureSet {
            std::vector<float> vertices;       // u, v
            std::vector<std::uint32_t> faces;  // 3 indices into the vertices each
        };

        std::int32_t GetType() const override { return 1; }
        void Write(Engine::CArchive& archive) const override;
        // Refuses indices past their arrays and faces without a texture face of set 0.
        void Read(CEmberReader& reader) override;
        // One 24-byte vertex per face corner; throws CEmberGraphicsException.
        void CreateVertexBuffer(CEmberParticleLibrary& library);

        std::vector<float> vertices;       // x, y, z
        std::vector<std::uint32_t> faces;  // 3 vertex indices each
        std::vector<CTextureSet> textureSets;
        std::uint32_t materialId = 0;
        CMaterial* material = nullptr;
        std::unique_ptr<EmberGraphics::IVertexBuffer2> vertexBuffer;
    };

    struct CMeshRecord {
        std::uint32_t id = 0;
        std::uint32_t objectId = 0;
        float scale[3] = {1.0f, 1.0f, 1.0f};
        CObject* object = nullptr;
    };

    // Reads the block and resolves its ids; an id that matches nothing resolves to none.
    void Read(CEmberReader& reader);
    // A vertex buffer for every geometry object a mesh record refers to.
    void CreateVertexBuffers(CEmberParticleLibrary& library);
    // Bitmaps of the images; throws CEmberGraphicsException "Can't create mesh bitmap".
    void CreateMeshBitmaps(CEmberParticleLibrary& library);
    const CMeshRecord* FindRecord(std::uint32_t id) const;

    std::vector<CImage> images;
    std::vector<CMaterial> materials;
    std::vector<std::unique_ptr<CObject>> objects;
    std::vector<CMeshRecord> records;
};

}  // namespace EmberParticles
