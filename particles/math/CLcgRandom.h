// The sequence of the Windows C library's srand and rand, made here so that the noise tables come
// out as the effects were authored against, whatever this C library's rand does, and without
// touching its process-wide state.
#pragma once

#include <cstdint>

namespace EmberParticles {

class CLcgRandom {
public:
    constexpr explicit CLcgRandom(std::uint32_t seed) : m_state(seed) {}

    // 0 to 32767.
    constexpr int Next() {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }

private:
    std::uint32_t m_state;
};

}  // namespace EmberParticles
