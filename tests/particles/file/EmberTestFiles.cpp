/*
 * Supplies the shared helpers for the particle tests: a read-only in-memory stream the effect
 * loader can read and seek, library creation at the SDK's own version, loading an effect from
 * bytes, turning a thrown library error into its message, and a tiny TGA-based effect of one shape
 * and one prototype for loader tests.
 */
#include "tests/particles/file/EmberTestFiles.h"

#include <algorithm>
#include <cstring>

#include "particles/base/CEmberException.h"
#include "particles/base/CEmberGraphicsException.h"
#include "particles/base/CException.h"
#include "tests/support/ImageWriter.h"

namespace ParticleTests {

std::int32_t StringIO::Read(void* buffer, std::int32_t size) {
    // The 64-bit difference clamps a read to the bytes left; at the end, or with a size of zero or
    // below, n is not positive and nothing is copied.
    const std::int64_t n = std::min<std::int64_t>(size, std::int64_t(m_bytes.size()) - m_position);
    if (n <= 0) return 0;
    std::memcpy(buffer, m_bytes.data() + m_position, static_cast<std::size_t>(n));
    m_position += static_cast<std::int32_t>(n);
    return static_cast<std::int32_t>(n);
}

std::int32_t StringIO::Seek(std::int32_t offset, std::int32_t origin) {
    // Origin 0 counts from the start, 1 from the current position and anything else from the end.
    const std::int64_t base = origin == 0 ? 0 : origin == 1 ? m_position : std::int64_t(m_bytes.size());
    const std::int64_t target = base + offset;
    // Positions from 0 to the size inclusive are allowed; anything else returns -1 and leaves the
    // position as it was.
    if (target < 0 || target > std::int64_t(m_bytes.size())) return -1;
    m_position = static_cast<std::int32_t>(target);
    return 0;
}

LibraryPtr MakeLibrary(std::uint32_t flags) {
    // Passing the SDK's own version makes the version check pass, so only the flags differ between
    // libraries.
    return LibraryPtr(EmberParticles::CreateParticleLibrary(EmberParticles::EMBER_SDK_VERSION, flags));
}

FilePtr Load(EmberParticles::IEmberParticleLibrary& library, const std::string& bytes) {
    // The stream is local and is destroyed as soon as LoadEmberFile returns.
    StringIO io(bytes);
    return FilePtr(library.LoadEmberFile(&io));
}

std::string ErrorOf(const std::function<void()>& action) {
    // Only the library's three exception kinds are caught; any other exception goes on to the
    // caller.
    try {
        action();
    } catch (const EmberParticles::CEmberException& error) {
        return error.GetMessage();
    } catch (const EmberParticles::EmberGraphics::CEmberGraphicsException& error) {
        return error.GetMessage();
    } catch (const Engine::CException& error) {
        return error.GetMessage();
    }
    return "<none>";
}

std::string TgaFrame() {
    TestSupport::TgaLayout tga;
    tga.width = 2;
    tga.height = 2;
    tga.depth = 32;
    tga.descriptor = 0x20;
    // Blue, green, red, alpha.
    tga.pixels = std::string("\x00\x00\xFF\xFF\x00\xFF\x00\xFF\xFF\x00\x00\xFF\xFF\xFF\xFF\x80", 16);
    return TestSupport::WriteTga(tga);
}

// The same four pixels as TgaFrame, in the order the decoder is expected to give them.
std::string TgaPixels() { return std::string("\xFF\x00\x00\xFF\x00\xFF\x00\xFF\x00\x00\xFF\xFF\xFF\xFF\xFF\x80", 16); }

TestSupport::EmberFileLayout OneEmitter(std::int32_t version) {
    TestSupport::EmberFileLayout layout;
    layout.version = version;
    TestSupport::EmberShapeLayout shape;
    shape.frames.push_back({TgaFrame(), 32.0f, 16.0f});
    layout.shapes.push_back(shape);
    TestSupport::EmberLayerLayout layer;
    layer.hasShape = true;
    // Id 1 refers to the one shape pushed above.
    layer.shapeId = 1;
    TestSupport::EmberPrototypeLayout prototype;
    prototype.name = "fire";
    prototype.layers.push_back(layer);
    layout.prototypes.push_back(prototype);
    return layout;
}

}  // namespace ParticleTests
