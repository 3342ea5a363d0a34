/*
 * Writes and reads a video player's 36-byte saved record field by field, with nothing between the
 * fields. Save and Load must therefore keep one order and one type per field.
 */
#include "gametools/video/VideoPlayerState.h"

#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"

namespace GameTools {

using Halvorn::FileBinary;
using Halvorn::WriteBool;

// Bools go through WriteBool, and numbers are written as their in-memory bytes, one item each.
void VideoPlayerState::Save(FileBinary& file) const {
    WriteBool(file, loop);
    WriteBool(file, reservedFlag);
    file.Write(&reserved1, sizeof reserved1, 1);
    file.Write(&reserved2, sizeof reserved2, 1);
    file.Write(&speed, sizeof speed, 1);
    file.Write(&colourTime, sizeof colourTime, 1);
    file.Write(&alphaTime, sizeof alphaTime, 1);
    WriteBool(file, hasColourVideo);
    WriteBool(file, hasAlphaVideo);
    file.Write(&state, sizeof state, 1);
}

// Nothing read here is checked: a state or speed is taken as stored, and the caller must judge it.
void VideoPlayerState::Load(FileBinary& file) {
    Halvorn::ReadBool(file, loop);
    Halvorn::ReadBool(file, reservedFlag);
    file.Read(&reserved1, sizeof reserved1, 1);
    file.Read(&reserved2, sizeof reserved2, 1);
    file.Read(&speed, sizeof speed, 1);
    file.Read(&colourTime, sizeof colourTime, 1);
    file.Read(&alphaTime, sizeof alphaTime, 1);
    Halvorn::ReadBool(file, hasColourVideo);
    Halvorn::ReadBool(file, hasAlphaVideo);
    file.Read(&state, sizeof state, 1);
}

}  // namespace GameTools
