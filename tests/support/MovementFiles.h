// Writes sprite movement files ("HVMVF") exactly as the engine reads them, for tests and fuzzing
// seeds, with counts that may claim more points than are written and a header that may lie.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

struct MovementFile {
    std::uint32_t version = 100;
    std::string magic = "HVMVF";
    std::vector<std::pair<float, float>> offsets;
    std::vector<std::pair<float, float>> sizes;
    std::optional<std::uint32_t> claimedOffsets;  // written in place of the offsets' count
    std::optional<std::uint32_t> claimedSizes;
    std::optional<std::uint32_t> claimedFileSize;  // written in place of the total size
};

// The header (total size, magic, version), the offsets and the sizes, each a count and its pairs.
std::string BuildMovementFile(const MovementFile& file);

}  // namespace TestSupport
