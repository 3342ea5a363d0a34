// What the video harnesses share: inputs whose Theora header asks for a huge frame are skipped. The
// reader takes frames up to the largest texture, but the decoder allocates several such frames at
// once, and the fuzzer learns nothing from running out of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace FuzzSupport {

// Any identification header ("\x80theora", then the version and the frame size in macroblocks,
// 16 bits big-endian each) of more than 1024 x 1024 pixels.
inline bool ClaimsHugeFrame(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kMagic[7] = {0x80, 't', 'h', 'e', 'o', 'r', 'a'};
    for (std::size_t i = 0; i + 14 <= size; ++i) {
        if (std::memcmp(data + i, kMagic, sizeof kMagic) != 0) continue;
        const std::uint32_t columns = static_cast<std::uint32_t>(data[i + 10] << 8 | data[i + 11]);
        const std::uint32_t rows = static_cast<std::uint32_t>(data[i + 12] << 8 | data[i + 13]);
        if (columns * rows > 64 * 64) return true;
    }
    return false;
}

}  // namespace FuzzSupport
