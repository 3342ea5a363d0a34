/*
 * Creates and destroys library objects behind a version check, loads effect files from a host
 * stream or a path, and owns the per-library drawing resources. Init stores the device and shape
 * provider, then makes one vertex buffer and a scratch byte array sized for kCapacity quads. Done
 * frees both, and Init and the destructor each call it, so Init can be repeated. A count of live
 * libraries, shared by all of them, lets the last destructor release the particle pool. MakeBitmap
 * turns encoded picture bytes into a device bitmap.
 */
#include "particles/file/CEmberParticleLibrary.h"

#include <cstdio>
#include <memory>
#include <new>

#include "particles/base/CArchive.h"
#include "particles/base/CEmberException.h"
#include "particles/base/CEmberFileIO.h"
#include "particles/base/CEmberGraphicsException.h"
#include "particles/base/CException.h"
#include "particles/base/CMemoryFile.h"
#include "particles/base/CParticlePool.h"
#include "particles/base/CStdioFile.h"
#include "particles/device/IDevice.h"
#include "particles/file/CEmberFile.h"
#include "particles/image/CBitmapFile.h"
#include "particles/image/CImage.h"

namespace EmberParticles {

namespace {

std::int32_t liveLibraries = 0;

constexpr std::uint32_t kFormat3D = 0x10009;
constexpr std::uint32_t kFormatScreen = 0x1000D;

}  // namespace

IEmberParticleLibrary* CreateParticleLibrary(std::uint32_t version, std::uint32_t flags) {
    // For a version of 0x1010F the message shows 1.1.15: the top bits give 1, the middle byte 1
    // and the low byte 15; the SDK side of the message is written as fixed numbers.
    if (version != EMBER_SDK_VERSION)
        throw CEmberException("Incompatible Ember library and SDK version (DLL = %d.%d.%d, SDK = %d.%d.%d)",
                              static_cast<int>(version >> 16), static_cast<int>((version >> 8) & 0xFF),
                              static_cast<int>(version & 0xFF), 1, 1, 15);
    // Null rather than an exception when memory is short.
    return new (std::nothrow) CEmberParticleLibrary(flags);
}

void DestroyParticleLibrary(IEmberParticleLibrary* library) { delete library; }

CEmberParticleLibrary::CEmberParticleLibrary(std::uint32_t flags) : m_flags(flags) { ++liveLibraries; }

CEmberParticleLibrary::~CEmberParticleLibrary() {
    Done();
    if (--liveLibraries == 0) CParticlePool::ReleaseAll();
}

std::int32_t CEmberParticleLibrary::GetLiveCount() { return liveLibraries; }

std::int32_t CEmberParticleLibrary::GetVertexSize() const { return (m_flags & EMBER_LIB_3D) ? 24 : 28; }

void CEmberParticleLibrary::Init(EmberGraphics::IDevice* device, IEmberShapeProvider* provider) {
    // Releases any buffer from an earlier Init before making a new one; the device and provider
    // are replaced even when the creation below throws.
    Done();
    m_device = device;
    m_provider = provider;
    EmberGraphics::IVertexBuffer2* buffer = nullptr;
    // Four vertices per quad: 512 quads ask for 2048 vertices of 24 or 28 bytes; a null device
    // gives status -1 and so the exception below.
    std::int32_t status = device ? device->CreateVertexBuffer2(&buffer, kCapacity * 4, GetVertexSize(),
                                                               (m_flags & EMBER_LIB_3D) ? kFormat3D : kFormatScreen, 0)
                                 : -1;
    // A success that leaves buffer null is treated as a failure.
    if (status >= 0 && !buffer) status = -1;
    if (status < 0) {
        // A failed call hands out nothing.
        throw EmberGraphics::CEmberGraphicsException(status, "Can't particles vertex buffer");
    }
    m_vertexBuffer.reset(buffer);
    // Scratch holds the same 2048 vertices as zeroed bytes: 49152 bytes with EMBER_LIB_3D, 57344
    // without.
    m_scratch.assign(static_cast<std::size_t>(kCapacity) * GetVertexSize() * 4, 0);
}

void CEmberParticleLibrary::Done() {
    m_scratch.clear();
    // shrink_to_fit gives the memory back; clear alone would keep the capacity.
    m_scratch.shrink_to_fit();
    m_vertexBuffer.reset();
}

IEmberFile* CEmberParticleLibrary::LoadEmberFile(IEmberFileIO* io) {
    CEmberFileIO stream(io);
    Engine::CArchive archive(&stream);
    // The partly read file goes with whatever stops the reading.
    auto file = std::make_unique<CEmberFile>(this);
    try {
        // Errors of the archive layer reach the host as CEmberException with the same message.
        file->Read(archive);
    } catch (const Engine::CException& error) {
        throw CEmberException("%s", error.GetMessage());
    }
    // Reading that stops before the stream's end counts as corruption, so trailing bytes are
    // refused.
    if (stream.Tell() != stream.GetSize()) throw CEmberException("Invalid or corrupted .ember file ");
    return file.release();
}

IEmberFile* CEmberParticleLibrary::LoadEmberFileFromPath(const char* path) {
    std::FILE* handle = path ? std::fopen(path, "rb") : nullptr;
    // A null path shows as an empty name in the message.
    if (!handle) throw CEmberException("Unable to open .ember file '%s'", path ? path : "");
    Engine::CStdioFile stream(handle, true);
    Engine::CArchive archive(&stream);
    auto file = std::make_unique<CEmberFile>(this);
    // Unlike LoadEmberFile, exceptions from reading pass through without being rewrapped.
    file->Read(archive);
    if (stream.Tell() != stream.GetSize()) throw CEmberException("Invalid or corrupted .ember file '%s'", path);
    return file.release();
}

std::int32_t CEmberParticleLibrary::MakeBitmap(const std::vector<std::uint8_t>& data, CBitmapHolder& out) {
    // Clears any earlier bitmap and pixels first, so out holds nothing after a throw or a failure.
    out = {};
    EmberGraphics::CBitmap* bitmap = nullptr;
    const auto size = static_cast<std::int32_t>(data.size());
    std::int32_t status = 0;
    if (m_flags & EMBER_LIB_RAW_BITMAPS) {
        // With EMBER_LIB_RAW_BITMAPS the undecoded bytes and their count go to the device;
        // m_device is used as is, so Init must have been given a device.
        status = m_device->CreateBitmap(&bitmap, data.data(), size, 0, 1);
    } else {
        Engine::CMemoryFile memory(data.data(), size);
        CBitmapFile stream(&memory);
        CBitmapIO::CImage image;
        if (!image.Load(&stream, 255, 0, 0)) throw EmberGraphics::CEmberGraphicsException(-1, "Unable to load bitmap");
        const std::int32_t width = image.GetWidth();
        const std::int32_t height = image.GetHeight();
        // The decoded pixels move into out so they stay alive as long as the bitmap made from
        // them.
        out.pixels = image.ReleasePixels();
        status = m_device->CreateBitmap(&bitmap, out.pixels.get(), width, height, 0);
    }
    // A failed call hands out nothing; a success without a bitmap counts as a failure.
    if (status < 0 || !bitmap) {
        // Frees the decoded pixels too when the device fails.
        out = {};
        return status < 0 ? status : -1;
    }
    out.bitmap.reset(bitmap);
    return status;
}

}  // namespace EmberParticles
