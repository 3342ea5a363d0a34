// The particle library's ".ember" reader over arbitrary bytes, as a host loads an effect: through
// its stream, with a device that accepts every call, then the file's textures; then a few steps and
// a drawing of the emitters whose particles carry no child emitters (children multiply the work of
// a step by the file's counts, which the fuzzer would spend its time on).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "particles/base/CEmberException.h"
#include "particles/base/CEmberGraphicsException.h"
#include "particles/base/IEmberFileIO.h"
#include "particles/emitter/IEmberParticleEmitter.h"
#include "particles/file/CEmberFile.h"
#include "particles/file/CEmberParticleEmitterPrototype.h"
#include "particles/file/CEmberParticleLayer.h"
#include "particles/file/IEmberFile.h"
#include "particles/file/IEmberParticleLibrary.h"
#include "tests/particles/RecordingDevice.h"

namespace {

// Serves the input bytes to the reader as a stream over memory; writes store nothing and report
// zero bytes.
class BytesIO : public EmberParticles::IEmberFileIO {
public:
    BytesIO(const std::uint8_t* data, std::int32_t size) : m_data(data), m_size(size) {}
    std::int32_t Read(void* buffer, std::int32_t size) override {
        // The count is taken in 64 bits, so size minus position cannot overflow; at the end it is
        // zero and the read returns 0. For example, a size of 10, a position of 8 and a request of
        // 5 give 2 bytes.
        const std::int64_t n = std::min<std::int64_t>(size, std::int64_t{m_size} - m_position);
        if (n <= 0) return 0;
        std::memcpy(buffer, m_data + m_position, static_cast<std::size_t>(n));
        m_position += static_cast<std::int32_t>(n);
        return static_cast<std::int32_t>(n);
    }
    std::int32_t Write(const void*, std::int32_t) override { return 0; }
    std::int32_t Seek(std::int32_t offset, std::int32_t origin) override {
        // Origin 0 counts from the start, 1 from the position, and any other value from the end.
        // For example, a size of 10, origin 2 and offset -3 give position 7.
        const std::int64_t base = origin == 0 ? 0 : origin == 1 ? m_position : m_size;
        const std::int64_t target = base + offset;
        // A target before the start or past the end returns -1 and leaves the position as it was.
        if (target < 0 || target > m_size) return -1;
        m_position = static_cast<std::int32_t>(target);
        return 0;
    }
    std::int32_t Tell() override { return m_position; }

private:
    const std::uint8_t* m_data;
    std::int32_t m_size;
    std::int32_t m_position = 0;
};

// Hands the library back to DestroyParticleLibrary instead of deleting it.
struct LibraryDeleter {
    void operator()(EmberParticles::IEmberParticleLibrary* library) const {
        EmberParticles::DestroyParticleLibrary(library);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs over 1 MiB are skipped, which also keeps the size within the int32 cast below.
    if (size > (1u << 20)) return 0;
    ParticleTests::NullDevice device;
    std::unique_ptr<EmberParticles::IEmberParticleLibrary, LibraryDeleter> library(
        EmberParticles::CreateParticleLibrary(EmberParticles::EMBER_SDK_VERSION, 0));
    library->Init(&device, nullptr);
    BytesIO io(data, static_cast<std::int32_t>(size));
    try {
        std::unique_ptr<EmberParticles::IEmberFile> file(library->LoadEmberFile(&io));
        file->CreateTextures();
        // The cast reaches the prototypes, which the loop reads by index.
        auto& own = static_cast<EmberParticles::CEmberFile&>(*file);
        for (std::int32_t i = 0; i < file->GetNumEmitters() && i < 4; ++i) {
            auto& prototype = *own.prototypes[static_cast<std::size_t>(i)];
            bool simple = true;
            // Any layer with children makes the prototype skipped; one with no layers counts as
            // simple.
            for (const auto& layer : prototype.layers) simple = simple && !layer->HasChildren();
            if (!simple) continue;
            std::unique_ptr<EmberParticles::IEmberParticleEmitter> emitter(file->CreateEmitter(prototype.GetName()));
            // Three steps at times 0.02, 0.04 and 0.06, each 0.02 long.
            for (int step = 1; step <= 3; ++step) {
                emitter->MoveParticles(step * 0.02f, 0.02f);
                emitter->Move(step * 0.02f, 0.02f, 10.0f, 20.0f, 0.0f, 1);
            }
            emitter->Render();
            emitter->Render(5, 1);
        }
    } catch (const EmberParticles::CEmberException&) {
    } catch (const EmberParticles::EmberGraphics::CEmberGraphicsException&) {
    }
    // Exceptions of the two caught kinds end the input quietly; any other kind is not caught here.
    return 0;
}
