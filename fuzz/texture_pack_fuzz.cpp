// Texture pack files ("GFTPF") over arbitrary bytes: the header, the layer, frame and mask counts,
// names and every field of each version; then every layer is looked up by its name. Damage must end
// in an Error, never in a crash, a read out of bounds or an allocation a count asked for.
#include <cstddef>
#include <cstdint>

#include "engine/core/base/Error.h"
#include "fuzz/support/FuzzSupport.h"
#include "gametools/sprites/TexturePack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const FuzzSupport::InputFile input("fuzz.tpf", data, size);
    try {
        const GameTools::TexturePack::Layers layers = GameTools::TexturePack::ReadLayers(input.Name());
        if (layers.empty()) FuzzSupport::Fail("a pack was read without layers");
        for (const auto& [name, layer] : layers) {
            if (layer->frames.empty()) FuzzSupport::Fail("a layer was read without frames");
            for (const auto& frame : layer->frames) FuzzSupport::Touch(frame->mask.data(), frame->mask.size());
        }
    } catch (const Halvorn::Error&) {
        // Refused: what the engine does with such a file.
    }
    return 0;
}
