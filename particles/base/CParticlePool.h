// The process-wide pool every particle comes from: fixed-size blocks taken from chunks of 64, so a
// particle is born and dies without a heap call. Chunks go back to the heap only in ReleaseAll.
#pragma once

#include <cstddef>

namespace EmberParticles {

class CParticlePool {
public:
    // Room for one particle record; blocks are aligned for any type.
    static constexpr std::size_t kBlockSize = 320;
    static constexpr int kBlocksPerChunk = 64;
    static_assert(kBlockSize % alignof(std::max_align_t) == 0);

    // The most recently freed block, or the lowest free one of a new chunk; throws std::bad_alloc.
    static void* AllocBlock();
    static void FreeBlock(void* block);
    // Frees every chunk; blocks handed out before are gone.
    static void ReleaseAll();
};

}  // namespace EmberParticles
