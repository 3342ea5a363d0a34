// One-dimensional gradient noise, integrated in closed form so that a time step costs a few table
// look-ups. The tables are built once, on first use, from a fixed seed.
#pragma once

namespace EmberParticles {

class CNoise {
public:
    // The integral of the noise over [min(a, b), max(a, b)]; the same value whichever comes first.
    static float NoiseIntegral(float a, float b);

    // The gradient at the start of a cell (the cell index taken modulo the table).
    static float Gradient(double cell);
};

}  // namespace EmberParticles
