// The fields of the game's part of a profile body, little-endian as the quest engine's, with counts
// checked against the bytes left before anything grows.
#pragma once

#include <cstdint>
#include <string>

namespace Halvorn {
class FileBinary;
}

namespace TheGame::BodyFields {

// A short string takes at least its length byte and its closing zero.
constexpr std::uint64_t kMinShortStringBytes = 2;

std::uint32_t ReadU32(Halvorn::FileBinary& file);
std::int32_t ReadI32(Halvorn::FileBinary& file);
float ReadFloat(Halvorn::FileBinary& file);
bool ReadBool(Halvorn::FileBinary& file);
std::string ReadText(Halvorn::FileBinary& file);
void WriteU32(Halvorn::FileBinary& file, std::uint32_t value);
void WriteI32(Halvorn::FileBinary& file, std::int32_t value);
void WriteFloat(Halvorn::FileBinary& file, float value);
// A count of entries of at least `minBytes` each; a count the bytes left cannot hold is a FileError.
std::uint32_t ReadCount(Halvorn::FileBinary& file, std::uint64_t minBytes);

}  // namespace TheGame::BodyFields
