/*
 * Checks the particle library's lifecycle against fake devices: the SDK version check at creation,
 * the vertex buffer Init asks for and Done drops, the errors Init raises when no buffer comes
 * back, the adaptor that lets a lock-style device serve buffer updates and quad draws, and the
 * shared particle pool that lives as long as any library does. LockDevice is a small device whose
 * buffer is plain memory, so a test can read what the adaptor wrote and can make Lock fail.
 * Libraries come from MakeLibrary and are destroyed through LibraryPtr, and that pair moves the
 * live count the tests read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "particles/base/CEmberException.h"
#include "particles/base/CEmberGraphicsException.h"
#include "particles/base/CParticlePool.h"
#include "particles/device/CVertexBuffer2Adaptor.h"
#include "particles/file/CEmberParticleLibrary.h"
#include "tests/particles/RecordingDevice.h"
#include "tests/particles/file/EmberTestFiles.h"

namespace {

using namespace EmberParticles;
using namespace ParticleTests;

// Only what a device must give: vertex buffers through the lock-style call, when asked to.
class LockDevice : public EG::IDevice {
public:
    // Vertex memory the test can inspect directly; Lock reports whatever status the test puts in
    // lockStatus, so a failing lock can be staged without touching the library.
    class Buffer : public EG::IVertexBuffer {
    public:
        explicit Buffer(std::size_t size) : memory(size) {}
        std::int32_t Lock() override { return lockStatus; }
        std::int32_t Unlock() override { return 0; }
        void* GetData() override { return memory.data(); }
        std::vector<std::uint8_t> memory;
        std::int32_t lockStatus = 0;
    };

    std::int32_t SetRenderState(std::int32_t, std::int32_t) override { return 0; }
    std::int32_t SetBlendFactors(std::int32_t, std::int32_t) override { return 0; }
    std::int32_t CreateVertexBuffer(EG::IVertexBuffer** out, std::int32_t count, std::int32_t size, std::uint32_t,
                                    std::int32_t) override {
        // With makeBuffers off, the base class call runs instead, and Init then fails with status
        // -1; giveNothing instead reports success but hands back no buffer.
        if (!makeBuffers) return EG::IDevice::CreateVertexBuffer(out, count, size, 0, 0);
        *out = nullptr;
        if (giveNothing) return 0;
        // The byte size is vertex count times vertex size, so the default layout's 2048 vertices
        // of 28 bytes give 57344 bytes; made keeps the raw buffer so tests can compare it with
        // what DrawQuads receives.
        made = new Buffer(static_cast<std::size_t>(count) * size);
        *out = made;
        return 0;
    }
    std::int32_t ReservedOperation(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { return -1; }
    std::int32_t CreateTexture(EG::ITexture**, EG::CBitmap*, std::int32_t) override { return -1; }
    std::int32_t CreateBitmap(EG::CBitmap**, const void*, std::int32_t, std::int32_t, std::int32_t) override {
        return -1;
    }
    std::int32_t SetMeshTransform(const float*) override { return 0; }
    std::int32_t SetTexture(std::int32_t, EG::ITexture*) override { return 0; }
    // Records the buffer and the first/count pair, so a test can tell which buffer the adaptor
    // unwrapped and passed through.
    std::int32_t DrawQuads(EG::IVertexBuffer* buffer, std::int32_t first, std::int32_t count, std::int32_t) override {
        drawn = buffer;
        drawnQuads = {first, count};
        return 0;
    }
    std::int32_t IsColorRGBA() override { return 0; }

    bool makeBuffers = true;
    bool giveNothing = false;
    Buffer* made = nullptr;
    EG::IVertexBuffer* drawn = nullptr;
    std::pair<std::int32_t, std::int32_t> drawnQuads;
};

// A version other than the SDK's makes creation throw, and the message names both versions; a live
// count of 0 shows the refused library was not left counted.
TEST(CEmberParticleLibrary, RefusesAnotherInterfaceVersionNamingBoth) {
    EXPECT_EQ(ErrorOf([] { CreateParticleLibrary(0x10110, 0); }),
              "Incompatible Ember library and SDK version (DLL = 1.1.16, SDK = 1.1.15)");
    EXPECT_EQ(CEmberParticleLibrary::GetLiveCount(), 0);
}

TEST(CEmberParticleLibrary, InitAsksForTheVertexBufferOfItsLayout) {
    struct Case {
        std::uint32_t flags;
        std::int32_t vertexSize;
        std::uint32_t format;
    };
    // The plain layout asks for 28-byte vertices and the EMBER_LIB_3D layout for 24-byte ones,
    // each with its own format value.
    for (const Case& c : {Case{0, 28, 0x1000D}, Case{EMBER_LIB_3D, 24, 0x10009}}) {
        SCOPED_TRACE(c.flags);
        RecordingDevice device;
        LibraryPtr library = MakeLibrary(c.flags);
        EXPECT_EQ(library->GetBatchCapacity(), 512);
        library->Init(&device, nullptr);
        EXPECT_EQ(library->GetBatchCapacity(), 512);
        ASSERT_EQ(device.buffers.size(), 1u);
        // 2048 vertices is four for each of the 512 batch slots, and the capacity itself does not
        // change across Init.
        EXPECT_EQ(device.buffers[0].vertexCount, 2048);
        EXPECT_EQ(device.buffers[0].vertexSize, c.vertexSize);
        EXPECT_EQ(device.buffers[0].format, c.format);
        EXPECT_EQ(device.buffers[0].flags, 0);
        auto& own = static_cast<CEmberParticleLibrary&>(*library);
        EXPECT_EQ(own.GetVertexBuffer(), device.buffers[0].buffer);
        // Done drops the vertex buffer but keeps the device, which is what lets Init run again
        // below and create a second buffer.
        library->Done();
        EXPECT_EQ(own.GetVertexBuffer(), nullptr);
        EXPECT_EQ(own.GetDevice(), &device);
        // Init again after Done.
        library->Init(&device, nullptr);
        EXPECT_EQ(device.buffers.size(), 2u);
    }
}

TEST(CEmberParticleLibrary, InitFailsWithTheDeviceStatus) {
    struct Case {
        const char* name;
        bool makeBuffers;
        bool giveNothing;
    };
    for (const Case& c :
         {Case{"CreateVertexBuffer not overridden", false, false}, Case{"success without a buffer", true, true}}) {
        SCOPED_TRACE(c.name);
        LockDevice device;
        device.makeBuffers = c.makeBuffers;
        device.giveNothing = c.giveNothing;
        LibraryPtr library = MakeLibrary();
        try {
            library->Init(&device, nullptr);
            ADD_FAILURE() << "no exception";
        } catch (const EG::CEmberGraphicsException& error) {
            // Both ways of getting no buffer give the same message and status -1, and the library
            // is left holding no buffer.
            EXPECT_STREQ(error.GetMessage(), "Can't particles vertex buffer");
            EXPECT_EQ(error.GetStatus(), -1);
        }
        EXPECT_EQ(static_cast<CEmberParticleLibrary&>(*library).GetVertexBuffer(), nullptr);
    }
    RecordingDevice recording;
    // A failing status from the device is passed on unchanged in the exception.
    recording.createBufferStatus = -9;
    LibraryPtr library = MakeLibrary();
    try {
        library->Init(&recording, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const EG::CEmberGraphicsException& error) {
        EXPECT_EQ(error.GetStatus(), -9);
    }
}

TEST(CEmberParticleLibrary, DefaultDeviceCallsGoThroughTheAdaptor) {
    LockDevice device;
    LibraryPtr library = MakeLibrary();
    library->Init(&device, nullptr);
    auto* buffer = static_cast<CEmberParticleLibrary&>(*library).GetVertexBuffer();
    ASSERT_NE(dynamic_cast<EG::CVertexBuffer2Adaptor*>(buffer), nullptr);
    ASSERT_EQ(device.made->memory.size(), 2048u * 28);

    const char bytes[] = "abcdef";
    // Update writes 6 bytes at offset 10 through the lock-style buffer and returns 0.
    EXPECT_EQ(buffer->Update(bytes, 10, 6, 0), 0);
    EXPECT_EQ(std::memcmp(device.made->memory.data() + 10, "abcdef", 6), 0);
    // Once Lock returns 3, Update returns that same 3 and writes nothing, so byte 0 stays zero.
    device.made->lockStatus = 3;
    EXPECT_EQ(buffer->Update("zz", 0, 2, 1), 3);
    EXPECT_EQ(device.made->memory[0], 0);

    // DrawQuads2 unwraps the adaptor and draws the device's own buffer with the same first and
    // count; a buffer that is not an adaptor gives -1.
    EXPECT_EQ(device.DrawQuads2(buffer, 2, 5, 0), 0);
    EXPECT_EQ(device.drawn, device.made);
    EXPECT_EQ(device.drawnQuads, std::make_pair(2, 5));
    NullDevice::Buffer other;
    EXPECT_EQ(device.DrawQuads2(&other, 0, 1, 0), -1);
}

TEST(CEmberParticleLibrary, TheLastLibraryToGoReleasesTheParticlePool) {
    // Empties the pool first, so the test does not depend on blocks left over from earlier tests.
    CParticlePool::ReleaseAll();
    LibraryPtr first = MakeLibrary();
    LibraryPtr second = MakeLibrary();
    std::vector<void*> blocks;
    // Taking a whole chunk and freeing it in order leaves the last block freed at the head of the
    // free list.
    for (int i = 0; i < CParticlePool::kBlocksPerChunk; ++i) blocks.push_back(CParticlePool::AllocBlock());
    for (void* block : blocks) CParticlePool::FreeBlock(block);

    first.reset();
    // The pool is still there: the last block freed comes back first.
    void* again = CParticlePool::AllocBlock();
    EXPECT_EQ(again, blocks.back());
    CParticlePool::FreeBlock(again);

    second.reset();
    EXPECT_EQ(CEmberParticleLibrary::GetLiveCount(), 0);
    // A fresh pool starts a new chunk at its lowest block.
    void* fresh = CParticlePool::AllocBlock();
    EXPECT_NE(fresh, blocks.back());
    CParticlePool::FreeBlock(fresh);
    // third goes out of scope at the end of the test, so the live count is back to zero for later
    // tests.
    LibraryPtr third = MakeLibrary();
}

}  // namespace
