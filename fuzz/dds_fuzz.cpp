// DDS files over arbitrary bytes, read as the device takes them (one snappy stream of blocks) and
// as they are decoded without a device, every level the header announces.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/image/Image.h"
#include "engine/render/texture/FileDDS.h"
#include "tests/support/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<std::uint32_t> devices[] = {0xF80u, std::nullopt};
    for (const std::optional<std::uint32_t>& device : devices) {
        try {
            Halvorn::FileDDS dds(TestSupport::ReadFromMemory(bytes), "fuzz.dds", device);
            const std::uint32_t levels = std::min(dds.LevelCount(), 16u);
            for (std::uint32_t level = 0; level < levels; ++level) {
                Halvorn::Image image;
                if (!dds.ReadLevel(image, level)) break;
            }
        } catch (const Halvorn::FileError&) {
            // Refused at the header: what the engine does with such a file.
        }
    }
    return 0;
}
