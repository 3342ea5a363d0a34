#include "particles/base/CParticlePool.h"

#include <memory>
#include <new>

namespace EmberParticles {

namespace {

struct FreeBlockLink {
    FreeBlockLink* next;
};

struct Chunk {
    std::unique_ptr<Chunk> next;
    alignas(std::max_align_t) std::byte blocks[CParticlePool::kBlocksPerChunk][CParticlePool::kBlockSize];
};

struct Pool {
    std::unique_ptr<Chunk> chunks;
    FreeBlockLink* freeList = nullptr;

    ~Pool() { Release(); }

    void Release() {
        freeList = nullptr;
        // One chunk at a time: a long chain must not unwind through nested destructors.
        while (chunks) chunks = std::move(chunks->next);
    }
};

Pool pool;

}  // namespace

void* CParticlePool::AllocBlock() {
    if (!pool.freeList) {
        auto chunk = std::make_unique_for_overwrite<Chunk>();
        // Threaded so that the lowest address is handed out first.
        for (int i = kBlocksPerChunk - 1; i >= 0; --i) {
            auto* link = new (chunk->blocks[i]) FreeBlockLink{pool.freeList};
            pool.freeList = link;
        }
        chunk->next = std::move(pool.chunks);
        pool.chunks = std::move(chunk);
    }
    FreeBlockLink* block = pool.freeList;
    pool.freeList = block->next;
    return block;
}

void CParticlePool::FreeBlock(void* block) {
    if (!block) return;
    pool.freeList = new (block) FreeBlockLink{pool.freeList};
}

void CParticlePool::ReleaseAll() { pool.Release(); }

}  // namespace EmberParticles
