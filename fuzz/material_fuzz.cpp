// Material files (".srf") over arbitrary bytes: the header, the layer records and their names, then
// every frame name and the sharing key of what was read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/shader/ShaderManager.h"
#include "tests/support/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        const auto file = TestSupport::ReadFromMemory(bytes);
        const Halvorn::ShaderDescriptor descriptor(*file, "data\\fuzz\\fuzz.srf");
        for (std::uint32_t layer = 0; layer <= descriptor.layers.size(); ++layer) {
            for (std::uint32_t frame : {0u, 7u, 65535u, 4294967295u}) descriptor.GetLayerFileName(layer, frame);
        }
        Halvorn::ShaderManager::MakeShaderKey(descriptor);
    } catch (const Halvorn::Error&) {
        // Refused: what the engine does with such a file.
    }
    return 0;
}
