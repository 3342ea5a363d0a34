#include "game/app/ExtrasPuzzle.h"

#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "game/app/BodyFields.h"

namespace TheGame {

using Halvorn::FileBinary;
using namespace BodyFields;

namespace {

void WriteList(FileBinary& file, const std::vector<std::int32_t>& list) {
    WriteU32(file, static_cast<std::uint32_t>(list.size()));
    if (!list.empty()) file.Write(list.data(), 4, static_cast<std::uint32_t>(list.size()));
}

void ReadList(FileBinary& file, std::vector<std::int32_t>& list) {
    const std::uint32_t count = ReadCount(file, 4);
    list.assign(count, 0);
    if (count != 0) file.Read(list.data(), 4, count);
}

}  // namespace

void ExtrasPuzzle::CollectorState::Write(FileBinary& file) const {
    WriteU32(file, static_cast<std::uint32_t>(pieces.size()));
    if (!pieces.empty()) file.Write(pieces.data(), 4, static_cast<std::uint32_t>(pieces.size()));
}

void ExtrasPuzzle::CollectorState::Read(FileBinary& file) {
    const std::uint32_t count = ReadCount(file, 4);
    if (count == 0) return;
    pieces.assign(count, 0);
    file.Read(pieces.data(), 4, count);
}

void ExtrasPuzzle::State::Write(FileBinary& file) const {
    Halvorn::WriteBool(file, valid);
    WriteList(file, available);
    WriteList(file, panelSequence);
    WriteList(file, placed);
    WriteI32(file, next);
}

void ExtrasPuzzle::State::Read(FileBinary& file) {
    valid = ReadBool(file);
    ReadList(file, available);
    ReadList(file, panelSequence);
    ReadList(file, placed);
    next = ReadI32(file);
}

}  // namespace TheGame
