// The library's random generator, apart from the engine's: 17 words of state stepped by two
// positions. The process-wide one is seeded from the processor time on first use, so runs differ.
#pragma once

#include <cstdint>

namespace EmberParticles {

class CRandom {
public:
    static constexpr int kWords = 17;

    explicit CRandom(std::uint32_t seed) { Seed(seed); }

    // The process-wide generator every emitter draws from.
    static CRandom& Instance();

    // Refills the state from the seed and starts the positions at words 0 and 1.
    void Seed(std::uint32_t seed);

    std::uint32_t NextU32();
    // 0 to 1, both ends included.
    double NextUnit() { return NextU32() * 2.3283064370807974e-10; }
    // -1 to 1.
    double NextSigned() { return 2.0 * NextUnit() - 1.0; }
    // 0 to 2 pi.
    double NextAngle() { return NextUnit() * 6.283185307179586; }

    std::uint32_t GetWord(int index) const { return m_words[index]; }

private:
    std::uint32_t m_words[kWords];
    int m_p1 = 0;
    int m_p2 = 1;
};

}  // namespace EmberParticles
