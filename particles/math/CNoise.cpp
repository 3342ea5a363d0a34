#include "particles/math/CNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "particles/math/CLcgRandom.h"

namespace EmberParticles {

namespace {

constexpr int kTable = 512;

struct Tables {
    // Doubled past the end so that the next cell's entry never needs wrapping.
    int permutation[2 * kTable + 2];
    float gradient[2 * kTable + 2];
    // Each cell's gradient looked up through the permutation once, here, rather than per step.
    float cellGradient[2 * kTable + 2];

    Tables() {
        CLcgRandom random(548485);
        for (int i = 0; i < kTable; ++i) {
            permutation[i] = i;
            gradient[i] = static_cast<float>(random.Next() % 1024 - 512) * (1.0f / 512.0f);
        }
        for (int k = kTable - 1; k >= 1; --k) std::swap(permutation[k], permutation[random.Next() % kTable]);
        for (int i = kTable; i < 2 * kTable + 2; ++i) {
            permutation[i] = permutation[i - kTable];
            gradient[i] = gradient[i - kTable];
        }
        for (int i = 0; i < 2 * kTable + 2; ++i) cellGradient[i] = gradient[permutation[i]];
    }

    float CellGradient(int index) const { return cellGradient[index]; }
};

const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

// The cell index of a whole-numbered value modulo the table, defined for any value. The table's
// size is a power of two, so the index is the low bits of the whole number in two's complement.
// Beyond 2^62 a float or double has no bits below 512 left, so every such value is a multiple of
// the table; NaN has no cell and takes the first.
static_assert((kTable & (kTable - 1)) == 0);
template <class Real>
int Wrap(Real cell) {
    if (!(std::fabs(cell) < static_cast<Real>(0x1p62))) return 0;
    return static_cast<int>(static_cast<std::int64_t>(cell) & (kTable - 1));
}

// The antiderivative of the noise on one cell, at local coordinate t.
float CellIntegral(float g0, float g1, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.4f * (g0 - g1) * t3 * t2 + (1.25f * g1 - 0.75f * g0) * t2 * t2 - g1 * t3 + 0.5f * g0 * t2;
}

}  // namespace

float CNoise::Gradient(double cell) { return GetTables().CellGradient(Wrap(std::floor(cell))); }

float CNoise::NoiseIntegral(float a, float b) {
    // Cells are counted from -10000, so the usual small negative times stay in positive cells.
    const float lo = std::min(a, b) + 10000.0f;
    const float hi = std::max(a, b) + 10000.0f;
    // No cell to look up: an undefined time gives an undefined integral rather than a stray index.
    if (!std::isfinite(lo) || !std::isfinite(hi)) return std::numeric_limits<float>::quiet_NaN();
    const Tables& tables = GetTables();
    const float f0 = std::floor(lo);
    const float f1 = std::floor(hi);
    const float t0 = lo - f0;
    const float t1 = hi - f1;
    const int i0 = Wrap(f0);
    const int i1 = Wrap(f1);
    const float g00 = tables.CellGradient(i0);
    const float g01 = tables.CellGradient(i0 + 1);
    if (f0 == f1) return CellIntegral(g00, g01, t1) - CellIntegral(g00, g01, t0);
    float sum = CellIntegral(g00, g01, 1.0f) - CellIntegral(g00, g01, t0);
    // Whole cells in between: each adds 0.15 (g[i] - g[i + 1]), and the run telescopes, so a span of
    // any length costs the same.
    const double whole = static_cast<double>(f1) - f0 - 1.0;
    if (whole > 0) sum += 0.15f * (g01 - tables.CellGradient(i1));
    const float g10 = tables.CellGradient(i1);
    const float g11 = tables.CellGradient(i1 + 1);
    return sum + CellIntegral(g10, g11, t1);
}

}  // namespace EmberParticles
