// Fields the scene state records share beyond the engine's encodings: u8 flags, kept as numbers in
// the records, and pairs of f32.
#pragma once

#include <cstdint>

namespace Halvorn {
class FileBinary;
struct Vector2;
}  // namespace Halvorn

namespace SceneTools {

// Written as 1 or 0; any non-zero byte reads as 1.
void WriteStateFlag(Halvorn::FileBinary& file, std::uint8_t value);
void ReadStateFlag(Halvorn::FileBinary& file, std::uint8_t& value);
// x, then y.
void WriteStatePair(Halvorn::FileBinary& file, const Halvorn::Vector2& value);
void ReadStatePair(Halvorn::FileBinary& file, Halvorn::Vector2& value);

}  // namespace SceneTools
