/*
 * Reads and writes the game's profile-body fields: four-byte values are copied straight between
 * file and variable, booleans and short strings go through the engine's field helpers, and
 * ReadCount vets a record count before callers size anything by it.
 */
#include "game/app/BodyFields.h"

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/strings/StringUtils.h"

namespace TheGame::BodyFields {

using Halvorn::FileBinary;

std::uint32_t ReadU32(FileBinary& file) {
    std::uint32_t value = 0;
    file.Read(&value, 4, 1);
    return value;
}

std::int32_t ReadI32(FileBinary& file) {
    std::int32_t value = 0;
    file.Read(&value, 4, 1);
    return value;
}

float ReadFloat(FileBinary& file) {
    float value = 0.0f;
    file.Read(&value, 4, 1);
    return value;
}

bool ReadBool(FileBinary& file) {
    bool value = false;
    Halvorn::ReadBool(file, value);
    return value;
}

std::string ReadText(FileBinary& file) {
    std::string text;
    Halvorn::ReadShortString(file, text);
    return text;
}

void WriteU32(FileBinary& file, std::uint32_t value) { file.Write(&value, 4, 1); }
void WriteI32(FileBinary& file, std::int32_t value) { file.Write(&value, 4, 1); }
void WriteFloat(FileBinary& file, float value) { file.Write(&value, 4, 1); }

std::uint32_t ReadCount(FileBinary& file, std::uint64_t minBytes) {
    const std::uint32_t count = ReadU32(file);
    // The product is formed in 64 bits: 1,000 short strings need at least 2,000 bytes, so with 500
    // left this throws before any container grows.
    if (static_cast<std::uint64_t>(count) * minBytes > file.BytesLeft())
        throw Halvorn::FileError(L"Failed to read " + Halvorn::UIntToWString(count) + L" records from '" +
                                 file.GetName() + L"' file");
    return count;
}

}  // namespace TheGame::BodyFields
