/*
 * Holds the generator's state. Seed spreads one 32-bit seed over the 17 words. Each NextU32 mixes
 * the words at two positions, rewrites both and moves the positions on.
 */
#include "particles/math/CRandom.h"

#include <ctime>

namespace EmberParticles {

CRandom& CRandom::Instance() {
    static CRandom generator(static_cast<std::uint32_t>(std::clock()));
    return generator;
}

void CRandom::Seed(std::uint32_t seed) {
    for (std::uint32_t& word : m_words) {
        word = (seed - 97832771u) ^ (seed + 341392369u);
        seed = ((seed >> 7) | (seed << 25)) + 1734929173u;
    }
    m_p1 = 0;
    m_p2 = 1;
}

std::uint32_t CRandom::NextU32() {
    const std::uint32_t a = m_words[m_p1];
    const std::uint32_t b = m_words[m_p2];
    const std::uint32_t x = ((a + b) << 7) ^ (b >> 7);
    const std::uint32_t r = b + x * 371u - 1260060265u;
    m_words[m_p1] = a ^ r;
    m_words[m_p2] += r * r * 317u + x + 2342812u;
    // Both positions normally step by one, but m_p1 stays put when m_p2 wraps to 0, so the gap
    // between them changes. Any step where they meet is skipped, so each draw reads two different
    // words.
    do {
        if (++m_p2 == kWords) {
            m_p2 = 0;
        } else if (++m_p1 == kWords) {
            m_p1 = 0;
        }
    } while (m_p1 == m_p2);
    return r;
}

}  // namespace EmberParticles
