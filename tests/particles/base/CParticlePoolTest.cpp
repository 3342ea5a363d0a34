/*
 * Tests CParticlePool, which hands out fixed-size blocks carved from chunks of kBlocksPerChunk
 * blocks. Fresh blocks come from a chunk in rising address order. Freed blocks are reused last-in
 * first-out before any fresh block is taken. ReleaseAll empties the pool so that allocation starts
 * over.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "particles/base/CParticlePool.h"

namespace {

using EmberParticles::CParticlePool;

// Bytes in one chunk. A block outside this span above the first block belongs to another chunk.
constexpr std::size_t kChunkBytes = CParticlePool::kBlockSize * CParticlePool::kBlocksPerChunk;

std::uintptr_t Address(void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// The pool is process-wide: every case starts from an empty one.
class CParticlePoolTest : public ::testing::Test {
protected:
    void SetUp() override { CParticlePool::ReleaseAll(); }
    void TearDown() override { CParticlePool::ReleaseAll(); }
};

TEST_F(CParticlePoolTest, AChunkHandsOutItsBlocksInAddressOrderThenANewChunkStarts) {
    std::vector<void*> blocks;
    // One more block than a chunk holds, so the last one must come from a new chunk.
    for (int i = 0; i < CParticlePool::kBlocksPerChunk + 1; ++i) blocks.push_back(CParticlePool::AllocBlock());
    for (int i = 0; i < CParticlePool::kBlocksPerChunk; ++i) {
        EXPECT_EQ(Address(blocks[i]), Address(blocks[0]) + i * CParticlePool::kBlockSize);
        EXPECT_EQ(Address(blocks[i]) % alignof(std::max_align_t), 0u);
        // The whole block is usable.
        std::memset(blocks[i], 0xAB, CParticlePool::kBlockSize);
    }
    const std::uintptr_t sixtyFifth = Address(blocks.back());
    // The new chunk may lie below or above the first one, but not inside it.
    EXPECT_TRUE(sixtyFifth < Address(blocks[0]) || sixtyFifth >= Address(blocks[0]) + kChunkBytes);
    EXPECT_EQ(sixtyFifth % alignof(std::max_align_t), 0u);
}

TEST_F(CParticlePoolTest, TheLastFreedBlockComesBackFirst) {
    void* a = CParticlePool::AllocBlock();
    void* b = CParticlePool::AllocBlock();
    void* c = CParticlePool::AllocBlock();
    CParticlePool::FreeBlock(a);
    CParticlePool::FreeBlock(c);
    EXPECT_EQ(CParticlePool::AllocBlock(), c);
    EXPECT_EQ(CParticlePool::AllocBlock(), a);
    // b and c are neighbours, and once the free list is used up the next fresh block follows c.
    EXPECT_EQ(Address(b) + CParticlePool::kBlockSize, Address(c));
    EXPECT_EQ(Address(CParticlePool::AllocBlock()), Address(c) + CParticlePool::kBlockSize);
}

TEST_F(CParticlePoolTest, BlocksCanBeTakenAgainAfterReleaseAll) {
    for (int i = 0; i < 3 * CParticlePool::kBlocksPerChunk; ++i) CParticlePool::AllocBlock();
    CParticlePool::ReleaseAll();
    std::vector<void*> blocks;
    for (int i = 0; i < CParticlePool::kBlocksPerChunk + 2; ++i) {
        blocks.push_back(CParticlePool::AllocBlock());
        std::memset(blocks.back(), i, CParticlePool::kBlockSize);
    }
    for (void* block : blocks) CParticlePool::FreeBlock(block);
    // The block freed last is the one taken first.
    EXPECT_EQ(CParticlePool::AllocBlock(), blocks.back());
}

}  // namespace
