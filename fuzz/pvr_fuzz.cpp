// PVR textures over arbitrary bytes, every level the header announces decoded as the texture image
// asks for them, up to the first that fails.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/image/Image.h"
#include "screensaver/textures/FilePVR.h"
#include "tests/support/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        ScenePlayer::FilePVR pvr(TestSupport::ReadFromMemory(std::string(reinterpret_cast<const char*>(data), size)),
                                 "fuzz.pvr");
        for (std::uint32_t level = 0; level < pvr.LevelCount(); ++level) {
            Halvorn::Image image;
            if (!pvr.Load(level, image)) break;
        }
    } catch (const Halvorn::FileError&) {
        // Refused at the header: what the texture image logs and replaces by the placeholder.
    }
    return 0;
}
