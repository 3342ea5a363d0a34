// The texture registry over arbitrary bytes as "data\textures.tsf", then look-ups of names the seeds
// hold and of one they do not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/texture/TextureInfoBox.h"
#include "tests/support/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Halvorn::TextureInfoBox registry(
        TestSupport::ReadFromMemory(std::string(reinterpret_cast<const char*>(data), size)));
    std::string color;
    std::string alpha;
    for (const char* name : {"data\\a", "data\\b", "data\\c", "data\\missing"}) {
        if (const Halvorn::TextureInfoBox::Entry* entry = registry.FindTexture(name, &color, &alpha))
            (void)(entry->Width() + entry->Height() + entry->BitsPerPixel() + entry->Format() + entry->Flag());
    }
    return 0;
}
