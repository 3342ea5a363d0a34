// The library's entry points. They keep the contract of a separately loadable module: the caller
// states the interface version it was built against, and destroys the library through the
// matching entry point.
#pragma once

#include <cstdint>

namespace EmberParticles {

namespace EmberGraphics {
class IDevice;
}
class IEmberFile;
class IEmberFileIO;
class IEmberShapeProvider;

// Shape and mesh images go to the device as their undecoded file bytes.
constexpr std::uint32_t EMBER_LIB_RAW_BITMAPS = 1;
// Particles are written as untransformed 3-D vertices of 24 bytes instead of screen vertices.
constexpr std::uint32_t EMBER_LIB_3D = 2;
// Shapes no layer uses keep their frames and get textures too.
constexpr std::uint32_t EMBER_LIB_KEEP_UNUSED_SHAPES = 4;

// 1.1.15.
constexpr std::uint32_t EMBER_SDK_VERSION = 0x1010F;

class IEmberParticleLibrary {
public:
    virtual IEmberFile* LoadEmberFile(IEmberFileIO* io) = 0;
    virtual IEmberFile* LoadEmberFileFromPath(const char* path) = 0;
    // Keeps the device and the provider (optional), and makes the particle vertex buffer.
    virtual void Init(EmberGraphics::IDevice* device, IEmberShapeProvider* provider) = 0;
    // Releases what Init made; Init may follow again.
    virtual void Done() = 0;
    // Quads per batch.
    virtual std::int32_t GetBatchCapacity() = 0;
    virtual ~IEmberParticleLibrary() = default;
};

// Throws CEmberException unless version is EMBER_SDK_VERSION; null when memory is short.
IEmberParticleLibrary* CreateParticleLibrary(std::uint32_t version, std::uint32_t flags);
void DestroyParticleLibrary(IEmberParticleLibrary* library);

}  // namespace EmberParticles
