// BMP pictures, as the engine loads them from a data name: the header alone and the whole picture.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSupport::LoadPicture("fuzz.bmp", data, size);
    return 0;
}
