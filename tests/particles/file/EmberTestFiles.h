// Effect files for the particle tests: a host stream over bytes, the library held the way a host
// holds it, and small writer-made effects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "particles/base/IEmberFileIO.h"
#include "particles/file/IEmberFile.h"
#include "particles/file/IEmberParticleLibrary.h"
#include "tests/support/EmberWriter.h"

namespace ParticleTests {

class StringIO : public EmberParticles::IEmberFileIO {
public:
    explicit StringIO(std::string bytes) : m_bytes(std::move(bytes)) {}
    std::int32_t Read(void* buffer, std::int32_t size) override;
    std::int32_t Write(const void*, std::int32_t) override { return 0; }
    std::int32_t Seek(std::int32_t offset, std::int32_t origin) override;
    std::int32_t Tell() override { return m_position; }

private:
    std::string m_bytes;
    std::int32_t m_position = 0;
};

struct LibraryDeleter {
    void operator()(EmberParticles::IEmberParticleLibrary* library) const {
        EmberParticles::DestroyParticleLibrary(library);
    }
};
using LibraryPtr = std::unique_ptr<EmberParticles::IEmberParticleLibrary, LibraryDeleter>;
using FilePtr = std::unique_ptr<EmberParticles::IEmberFile>;

LibraryPtr MakeLibrary(std::uint32_t flags = 0);
FilePtr Load(EmberParticles::IEmberParticleLibrary& library, const std::string& bytes);

// The message of the exception action throws (any of the library's three kinds), or "<none>".
std::string ErrorOf(const std::function<void()>& action);

// A 2 x 2 32-bit TGA stored top down: red, green / blue, white at alpha 0x80.
std::string TgaFrame();
// The RGBA pixels TgaFrame decodes to.
std::string TgaPixels();

// A file of one shape (id 1, one TGA frame) and one prototype "fire" with one layer that uses it.
TestSupport::EmberFileLayout OneEmitter(std::int32_t version = 0x28000);

}  // namespace ParticleTests
