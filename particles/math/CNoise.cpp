/*
 * Builds the gradient table that CNoise's inline integral reads, at compile time. A fixed-seed
 * sequence gives 512 gradients and shuffles their order, and the table is then repeated past its
 * end.
 */
#include "particles/math/CNoise.h"

#include <utility>

#include "particles/math/CLcgRandom.h"

namespace EmberParticles {

namespace {

constexpr std::array<float, 2 * CNoise::kTable + 2> MakeCellGradients() {
    constexpr int kTable = CNoise::kTable;
    int permutation[2 * kTable + 2] = {};
    float gradient[2 * kTable + 2] = {};
    CLcgRandom random(548485);
    for (int i = 0; i < kTable; ++i) {
        permutation[i] = i;
        // random.Next() % 1024 is 0 to 1023, so each gradient lies in [-1, 1) in steps of 1/512.
        gradient[i] = static_cast<float>(random.Next() % 1024 - 512) * (1.0f / 512.0f);
    }
    // Each position is swapped with a random one anywhere in the table. The fixed seed gives the
    // same order on every build.
    for (int k = kTable - 1; k >= 1; --k) std::swap(permutation[k], permutation[random.Next() % kTable]);
    for (int i = kTable; i < 2 * kTable + 2; ++i) {
        permutation[i] = permutation[i - kTable];
        gradient[i] = gradient[i - kTable];
    }
    std::array<float, 2 * kTable + 2> cells = {};
    for (int i = 0; i < 2 * kTable + 2; ++i) cells[i] = gradient[permutation[i]];
    return cells;
}

}  // namespace

constinit const CNoise::CellGradients CNoise::s_cellGradient = MakeCellGradients();

// The value is floored and then wrapped, so a negative cell such as -1 maps to 511.
float CNoise::Gradient(double cell) { return s_cellGradient[Wrap(std::floor(cell))]; }

}  // namespace EmberParticles
