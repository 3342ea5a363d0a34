/*
 * Writes and reads one layer's saved fields in a fixed order, followed by its animation records;
 * the container does the same for each layer in list order. Loading fills layer objects that
 * already exist, so the list must hold the same layers in the same order as when saved.
 */
#include "scenetools/state/SceneLayerState.h"

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/strings/StringUtils.h"
#include "scenetools/state/StateFields.h"

namespace SceneTools {

using Halvorn::FileBinary;

void SceneLayerState::Save(FileBinary& file) const {
    Halvorn::WriteShortString(file, name);
    // Four-byte fields are copied raw, so the file takes the machine's byte order and field sizes.
    file.Write(&clock, 4, 1);
    file.Write(&alpha, 4, 1);
    WriteStateFlag(file, visible);
    WriteStateFlag(file, enabled);
    WriteStatePair(file, position);
    WriteStatePair(file, scale);
    Halvorn::WriteShortString(file, cursor);
    file.Write(color, 4, 4);
    file.Write(&height, 4, 1);
    WriteStateFlag(file, mirrored);
    file.Write(&angle, 4, 1);
    WriteStatePair(file, pivot);
    Halvorn::WriteShortString(file, requestedPlayerState);
    animation.Write(file);
}

void SceneLayerState::Load(FileBinary& file) {
    std::string readName;
    Halvorn::ReadShortString(file, readName);
    // The name is checked before any field is overwritten, so a mismatch throws with this layer
    // unchanged.
    if (readName != name)
        throw Halvorn::FileError(L"Can't load layer '" + Halvorn::ToWide(name) + L"' state - wrong name '" +
                                 Halvorn::ToWide(readName) + L"'");
    file.Read(&clock, 4, 1);
    file.Read(&alpha, 4, 1);
    ReadStateFlag(file, visible);
    ReadStateFlag(file, enabled);
    ReadStatePair(file, position);
    ReadStatePair(file, scale);
    Halvorn::ReadShortString(file, cursor);
    file.Read(color, 4, 4);
    file.Read(&height, 4, 1);
    ReadStateFlag(file, mirrored);
    file.Read(&angle, 4, 1);
    ReadStatePair(file, pivot);
    Halvorn::ReadShortString(file, requestedPlayerState);
    animation.Read(file);
}

void SceneLayerContainerState::Save(FileBinary& file) const {
    for (const auto& layer : layers) layer->Save(file);
}

void SceneLayerContainerState::Load(FileBinary& file) {
    // No count is read: one record is read for each layer already in the list.
    for (const auto& layer : layers) layer->Load(file);
}

}  // namespace SceneTools
