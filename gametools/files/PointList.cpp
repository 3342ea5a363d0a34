/*
 * Reads a counted list of 2-D points from a binary file, checking the count against the bytes
 * left.
 */
#include "gametools/files/PointList.h"

#include <cstdint>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"

namespace GameTools {

void ReadPointList(Halvorn::FileBinary& file, std::vector<Halvorn::Vector2>& points, const std::wstring& name) {
    std::uint32_t count = 0;
    file.Read(&count, sizeof count, 1);
    if (count == 0) return;
    // Each pair of floats takes eight bytes, counted in 64 bits so that a huge count cannot wrap;
    // 3 points need 24 bytes.
    const std::uint64_t needed = std::uint64_t{count} * 8;
    if (needed > file.BytesLeft()) throw Halvorn::FileError(L"Incorrect '" + name + L"' file format");
    std::vector<Halvorn::Vector2> read(count);
    for (Halvorn::Vector2& point : read) {
        file.Read(&point.x, sizeof point.x, 1);
        file.Read(&point.y, sizeof point.y, 1);
    }
    // The caller's list changes only after every pair has been read.
    points = std::move(read);
}

}  // namespace GameTools
