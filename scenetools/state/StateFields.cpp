/*
 * Encodes the flag and f32-pair fields of the scene state records. A flag goes through the
 * engine's bool encoding, so any non-zero value is written as true. A pair is x and then y, four
 * bytes each.
 */
#include "scenetools/state/StateFields.h"

#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/math/Vector2.h"

namespace SceneTools {

void WriteStateFlag(Halvorn::FileBinary& file, std::uint8_t value) { Halvorn::WriteBool(file, value != 0); }

void ReadStateFlag(Halvorn::FileBinary& file, std::uint8_t& value) {
    bool flag = false;
    Halvorn::ReadBool(file, flag);
    value = flag ? 1 : 0;
}

void WriteStatePair(Halvorn::FileBinary& file, const Halvorn::Vector2& value) {
    file.Write(&value.x, 4, 1);
    file.Write(&value.y, 4, 1);
}

void ReadStatePair(Halvorn::FileBinary& file, Halvorn::Vector2& value) {
    file.Read(&value.x, 4, 1);
    file.Read(&value.y, 4, 1);
}

}  // namespace SceneTools
