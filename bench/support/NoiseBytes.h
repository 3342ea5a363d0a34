// Reproducible noise for the audio benches: sound data that no shortcut can skip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace BenchSupport {

inline std::vector<std::uint8_t> NoiseBytes(std::size_t bytes, std::uint32_t seed) {
    std::vector<std::uint8_t> out(bytes);
    for (auto& b : out) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return out;
}

}  // namespace BenchSupport
