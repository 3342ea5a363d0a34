/*
 * Writes and reads a saved full-screen video record in one fixed field order, with the player's
 * state last. Load reads the whole record into a scratch object before taking any of it.
 */
#include "game/app/VideoManagerState.h"

#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "gametools/video/VideoPlayerState.h"

namespace TheGame {

using Halvorn::FileBinary;

// The player state always exists, so Save and Load use it without a check.
VideoManagerState::VideoManagerState() : playerState(std::make_unique<GameTools::VideoPlayerState>()) {}

VideoManagerState::~VideoManagerState() = default;

void VideoManagerState::Save(FileBinary& file) const {
    Halvorn::WriteBool(file, fadingIn);
    Halvorn::WriteBool(file, secondFlag);
    // The counter, height and vertical position are written as the raw bytes of their in-memory
    // form.
    file.Write(&framesNotPlaying, sizeof framesNotPlaying, 1);
    Halvorn::WriteShortString(file, stateText);
    Halvorn::WriteShortString(file, videoName);
    Halvorn::WriteShortString(file, soundName);
    file.Write(&height, sizeof height, 1);
    file.Write(&verticalPosition, sizeof verticalPosition, 1);
    playerState->Save(file);
}

void VideoManagerState::Load(FileBinary& file) {
    // Read aside: a record cut short must not leave half of a saved video behind.
    VideoManagerState read;
    Halvorn::ReadBool(file, read.fadingIn);
    Halvorn::ReadBool(file, read.secondFlag);
    file.Read(&read.framesNotPlaying, sizeof read.framesNotPlaying, 1);
    Halvorn::ReadShortString(file, read.stateText);
    Halvorn::ReadShortString(file, read.videoName);
    Halvorn::ReadShortString(file, read.soundName);
    file.Read(&read.height, sizeof read.height, 1);
    file.Read(&read.verticalPosition, sizeof read.verticalPosition, 1);
    read.playerState->Load(file);

    // Only reached once every field has been read.
    fadingIn = read.fadingIn;
    secondFlag = read.secondFlag;
    framesNotPlaying = read.framesNotPlaying;
    stateText = std::move(read.stateText);
    videoName = std::move(read.videoName);
    soundName = std::move(read.soundName);
    height = read.height;
    verticalPosition = read.verticalPosition;
    // Swapping hands the old player state to the scratch object, which frees it when it goes out
    // of scope.
    playerState.swap(read.playerState);
}

}  // namespace TheGame
