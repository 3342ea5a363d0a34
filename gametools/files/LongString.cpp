/*
 * Reads and writes zero-terminated strings that are prefixed by their u32 length, as the game's
 * binary files store them.
 */
#include "gametools/files/LongString.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"

namespace GameTools {

void ReadLongString(Halvorn::FileBinary& file, std::string& text) {
    std::uint32_t length = 0;
    file.Read(&length, 4, 1);
    // Checked before anything is allocated: a damaged length must not ask for gigabytes.
    const std::uint64_t stored = static_cast<std::uint64_t>(length) + 1;
    if (stored > file.BytesLeft())
        throw Halvorn::FileError(L"Failed to read " + std::to_wstring(stored) + L" bytes from '" + file.GetName() +
                                 L"' file");
    std::string bytes(static_cast<std::size_t>(stored), '\0');
    file.Read(bytes.data(), 1, static_cast<std::uint32_t>(stored));
    // The text ends at the first zero byte, so a zero inside the stored bytes cuts it short.
    bytes.resize(std::find(bytes.begin(), bytes.end(), '\0') - bytes.begin());
    text = std::move(bytes);
}

void WriteLongString(Halvorn::FileBinary& file, const std::string& text) {
    // Example: "abc" writes length 3 and then four bytes, the zero included.
    const std::string_view bytes(text.c_str());
    const auto length = static_cast<std::uint32_t>(bytes.size());
    file.Write(&length, 4, 1);
    file.Write(bytes.data(), 1, length + 1);
}

}  // namespace GameTools
