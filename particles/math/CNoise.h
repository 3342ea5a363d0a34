// One-dimensional gradient noise, integrated in closed form so that a time step costs a few table
// look-ups. The tables come from a fixed seed and are made while compiling; the integral is inline,
// as every moving particle takes two or three of them per step.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace EmberParticles {

class CNoise {
public:
    static constexpr int kTable = 512;

    // The integral of the noise over [min(a, b), max(a, b)]; the same value whichever comes first.
    static float NoiseIntegral(float a, float b);

    // The gradient at the start of a cell (the cell index taken modulo the table).
    static float Gradient(double cell);

private:
    // Each cell's gradient (looked up through the permutation), doubled past the end so that the
    // next cell's entry never needs wrapping.
    using CellGradients = std::array<float, 2 * kTable + 2>;
    static const CellGradients s_cellGradient;

    // The cell index of a whole-numbered value modulo the table, defined for any value. The table's
    // size is a power of two, so the index is the low bits of the whole number in two's complement.
    // Beyond 2^62 a float or double has no bits below 512 left, so every such value is a multiple of
    // the table; NaN has no cell and takes the first.
    static_assert((kTable & (kTable - 1)) == 0);
    template <class Real>
    static int Wrap(Real cell) {
        if (!(std::fabs(cell) < static_cast<Real>(0x1p62))) return 0;
        return static_cast<int>(static_cast<std::int64_t>(cell) & (kTable - 1));
    }

    // The integral from lo to hi, whose whole parts are f0 and f1 and whose cells are i0 and i1.
    static float Integral(float lo, float hi, float f0, float f1, int i0, int i1);

    // The antiderivative of the noise on one cell, at local coordinate t: in Horner's form, as
    // 0.4 (g0 - g1) t^5 + (1.25 g1 - 0.75 g0) t^4 - g1 t^3 + 0.5 g0 t^2.
    static float CellIntegral(float g0, float g1, float t) {
        return t * t * (0.5f * g0 + t * (-g1 + t * ((1.25f * g1 - 0.75f * g0) + t * (0.4f * (g0 - g1)))));
    }
};

inline float CNoise::NoiseIntegral(float a, float b) {
    // Cells are counted from -10000, so the usual small negative times stay in positive cells.
    const float lo = std::min(a, b) + 10000.0f;
    const float hi = std::max(a, b) + 10000.0f;
    // The usual case: from cell 0 to below 2^30, where the whole part is the truncation and its cell
    // the low bits, both from one conversion. Infinite and undefined ends fail the test.
    if (lo >= 0.0f && hi < 0x1p30f) {
        const int c0 = static_cast<int>(lo);
        const int c1 = static_cast<int>(hi);
        return Integral(lo, hi, static_cast<float>(c0), static_cast<float>(c1), c0 & (kTable - 1), c1 & (kTable - 1));
    }
    // No cell to look up: an undefined time gives an undefined integral rather than a stray index.
    if (!std::isfinite(lo) || !std::isfinite(hi)) return std::numeric_limits<float>::quiet_NaN();
    const float f0 = std::floor(lo);
    const float f1 = std::floor(hi);
    return Integral(lo, hi, f0, f1, Wrap(f0), Wrap(f1));
}

inline float CNoise::Integral(float lo, float hi, float f0, float f1, int i0, int i1) {
    const float t0 = lo - f0;
    const float t1 = hi - f1;
    const float g00 = s_cellGradient[i0];
    const float g01 = s_cellGradient[i0 + 1];
    if (f0 == f1) return CellIntegral(g00, g01, t1) - CellIntegral(g00, g01, t0);
    float sum = CellIntegral(g00, g01, 1.0f) - CellIntegral(g00, g01, t0);
    // Whole cells in between: each adds 0.15 (g[i] - g[i + 1]), and the run telescopes, so a span of
    // any length costs the same.
    const double whole = static_cast<double>(f1) - f0 - 1.0;
    if (whole > 0) sum += 0.15f * (g01 - s_cellGradient[i1]);
    const float g10 = s_cellGradient[i1];
    const float g11 = s_cellGradient[i1 + 1];
    return sum + CellIntegral(g10, g11, t1);
}

}  // namespace EmberParticles
