// Sprite movement files ("HVMVF") over arbitrary bytes: the header and both point lists, for a
// material with as many frames as the file claims offsets, so that sound files read to the end. Damage must end in a
// FileError, never in a crash, a read out of bounds or an allocation that a count asked for.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/math/Vector2.h"
#include "fuzz/support/FuzzSupport.h"
#include "gametools/sprites/Sprite2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const FuzzSupport::InputFile input("fuzz.mvf", data, size);
    std::uint32_t frameCount = 0;
    if (size >= 17) std::memcpy(&frameCount, data + 13, sizeof frameCount);
    std::vector<Halvorn::Vector2> offsets;
    std::vector<Halvorn::Vector2> sizes;
    try {
        GameTools::Sprite2D::ReadMovementFile(input.Name(), frameCount, offsets, sizes);
        if (offsets.size() != frameCount || sizes.size() != frameCount)
            FuzzSupport::Fail("a movement file was read with lists that do not match its frames");
    } catch (const Halvorn::FileError&) {
        // Refused: the sprite is not built.
    }
    return 0;
}
