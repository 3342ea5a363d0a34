// The library object: the host's device and shape provider, the one dynamic vertex buffer all
// particles are drawn through, and the scratch array quads are collected in.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particles/device/CBitmap.h"
#include "particles/device/IDeviceObject.h"
#include "particles/file/IEmberParticleLibrary.h"

namespace EmberParticles {

class CEmberParticleLibrary : public IEmberParticleLibrary {
public:
    static constexpr std::int32_t kCapacity = 512;

    // A bitmap the device made and the pixels it was made from, which live as long as it.
    struct CBitmapHolder {
        std::unique_ptr<EmberGraphics::CBitmap> bitmap;
        std::unique_ptr<std::uint8_t[]> pixels;
    };

    explicit CEmberParticleLibrary(std::uint32_t flags);
    ~CEmberParticleLibrary() override;
    CEmberParticleLibrary(const CEmberParticleLibrary&) = delete;
    CEmberParticleLibrary& operator=(const CEmberParticleLibrary&) = delete;

    IEmberFile* LoadEmberFile(IEmberFileIO* io) override;
    IEmberFile* LoadEmberFileFromPath(const char* path) override;
    void Init(EmberGraphics::IDevice* device, IEmberShapeProvider* provider) override;
    void Done() override;
    std::int32_t GetBatchCapacity() override { return kCapacity; }

    EmberGraphics::IDevice* GetDevice() const { return m_device; }
    IEmberShapeProvider* GetShapeProvider() const { return m_provider; }
    std::uint32_t GetFlags() const { return m_flags; }
    // 24 bytes with EMBER_LIB_3D, else 28.
    std::int32_t GetVertexSize() const;
    EmberGraphics::IVertexBuffer2* GetVertexBuffer() const { return m_vertexBuffer.get(); }
    std::uint8_t* GetScratch() { return m_scratch.data(); }
    std::int32_t verticesUsed = 0;

    // A device bitmap of an encoded picture: the file bytes with EMBER_LIB_RAW_BITMAPS, else the
    // decoded pixels. Returns the device's status (-1 for a success without a bitmap); a picture
    // that does not decode throws CEmberGraphicsException "Unable to load bitmap".
    std::int32_t MakeBitmap(const std::vector<std::uint8_t>& data, CBitmapHolder& out);

    // Libraries alive in the process; the particle pool goes when the last one does.
    static std::int32_t GetLiveCount();

private:
    EmberGraphics::IDevice* m_device = nullptr;
    IEmberShapeProvider* m_provider = nullptr;
    std::unique_ptr<EmberGraphics::IVertexBuffer2> m_vertexBuffer;
    std::vector<std::uint8_t> m_scratch;
    std::uint32_t m_flags;
};

}  // namespace EmberParticles
