/*
 * Builds a movement file's bytes: a header of total size, a five-byte magic and a version, then
 * the offsets and the sizes, each as a count followed by its float pairs.
 */
#include "tests/support/MovementFiles.h"

#include "tests/support/LittleEndian.h"

namespace TestSupport {

namespace {

void PutPoints(std::string& out, const std::vector<std::pair<float, float>>& points,
               std::optional<std::uint32_t> claimed) {
    PutU32(out, claimed.value_or(static_cast<std::uint32_t>(points.size())));
    for (const auto& [x, y] : points) {
        PutF32(out, x);
        PutF32(out, y);
    }
}

}  // namespace

std::string BuildMovementFile(const MovementFile& file) {
    std::string body;
    PutPoints(body, file.offsets, file.claimedOffsets);
    PutPoints(body, file.sizes, file.claimedSizes);
    std::string magic = file.magic;
    // The magic always takes exactly five bytes: a shorter one is padded with zeros and a longer
    // one is cut.
    magic.resize(5, '\0');
    std::string out;
    // The 13 header bytes are the size (4), the magic (5) and the version (4); one offset and no
    // sizes give a body of 4 + 8 + 4 = 16 bytes, so 29.
    PutU32(out, file.claimedFileSize.value_or(static_cast<std::uint32_t>(13 + body.size())));
    out += magic;
    PutU32(out, file.version);
    return out + body;
}

}  // namespace TestSupport
