// The particle library's image decoder over arbitrary bytes: once as the library loads pictures,
// then again in alpha-only mode over the picture just held.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "particles/base/CMemoryFile.h"
#include "particles/image/CBitmapFile.h"
#include "particles/image/CImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<std::int32_t>::max())) return 0;
    Engine::CMemoryFile memory(data, static_cast<std::int32_t>(size));
    EmberParticles::CBitmapFile file(&memory);
    CBitmapIO::CImage image;
    image.Load(&file, 255, 0, 0);
    memory.Seek(0, 0);
    image.Load(&file, 255, 1, 1);
    return 0;
}
