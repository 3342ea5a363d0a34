// PNG pictures, as the engine loads them from a data name: the header alone and the whole picture.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/PictureFuzz.h"

namespace {

std::uint32_t LoadBigEndian(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The input with the checksum of every whole chunk after the signature made right.
std::vector<std::uint8_t> WithChunkChecksums(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    constexpr std::size_t kSignature = 8;
    for (std::size_t at = kSignature; at < size && size - at >= 12;) {
        const std::uint32_t length = LoadBigEndian(&bytes[at]);
        if (length > size - at - 12) break;
        const auto crc = static_cast<std::uint32_t>(crc32(0, &bytes[at + 4], length + 4));
        for (int i = 0; i < 4; ++i) bytes[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += 12 + std::size_t{length};
    }
    return bytes;
}

}  // namespace

// libpng refuses a chunk whose checksum is wrong before it looks inside, so that nearly every changed
// input would end at its first chunk. The input is loaded as it is and then, when a checksum was
// wrong, once more with every checksum made right.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSupport::LoadPicture("fuzz.png", data, size);
    if (size < 8 || size > FuzzSupport::kMaxInput) return 0;
    const std::vector<std::uint8_t> repaired = WithChunkChecksums(data, size);
    if (std::memcmp(repaired.data(), data, size) != 0) FuzzSupport::LoadPicture("fuzz.png", repaired.data(), size);
    return 0;
}
