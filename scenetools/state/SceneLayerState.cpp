#include "scenetools/state/SceneLayerState.h"

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/strings/StringUtils.h"

namespace SceneTools {

using Halvorn::FileBinary;

namespace {

void WriteFlag(FileBinary& file, std::uint8_t value) {
    const std::uint8_t flag = value ? 1 : 0;
    file.Write(&flag, 1, 1);
}

void ReadFlag(FileBinary& file, std::uint8_t& value) {
    bool flag = false;
    Halvorn::ReadBool(file, flag);
    value = flag ? 1 : 0;
}

void WritePair(FileBinary& file, const Halvorn::Vector2& value) {
    file.Write(&value.x, 4, 1);
    file.Write(&value.y, 4, 1);
}

void ReadPair(FileBinary& file, Halvorn::Vector2& value) {
    file.Read(&value.x, 4, 1);
    file.Read(&value.y, 4, 1);
}

}  // namespace

void SceneLayerState::Save(FileBinary& file) const {
    Halvorn::WriteShortString(file, name);
    file.Write(&clock, 4, 1);
    file.Write(&alpha, 4, 1);
    WriteFlag(file, visible);
    WriteFlag(file, enabled);
    WritePair(file, position);
    WritePair(file, scale);
    Halvorn::WriteShortString(file, cursor);
    file.Write(color, 4, 4);
    file.Write(&height, 4, 1);
    WriteFlag(file, mirrored);
    file.Write(&angle, 4, 1);
    WritePair(file, pivot);
    Halvorn::WriteShortString(file, requestedPlayerState);
    animation.Write(file);
}

void SceneLayerState::Load(FileBinary& file) {
    std::string readName;
    Halvorn::ReadShortString(file, readName);
    if (readName != name)
        throw Halvorn::FileError(L"Can't load layer '" + Halvorn::ToWide(name) + L"' state - wrong name '" +
                                 Halvorn::ToWide(readName) + L"'");
    file.Read(&clock, 4, 1);
    file.Read(&alpha, 4, 1);
    ReadFlag(file, visible);
    ReadFlag(file, enabled);
    ReadPair(file, position);
    ReadPair(file, scale);
    Halvorn::ReadShortString(file, cursor);
    file.Read(color, 4, 4);
    file.Read(&height, 4, 1);
    ReadFlag(file, mirrored);
    file.Read(&angle, 4, 1);
    ReadPair(file, pivot);
    Halvorn::ReadShortString(file, requestedPlayerState);
    animation.Read(file);
}

void SceneLayerContainerState::Save(FileBinary& file) const {
    for (const auto& layer : layers) layer->Save(file);
}

void SceneLayerContainerState::Load(FileBinary& file) {
    for (const auto& layer : layers) layer->Load(file);
}

}  // namespace SceneTools
