// A running full-screen video as the game keeps it in its per-scene save files. The body, little
// endian: u8 fading in, u8 second flag, u32 frames not playing, short strings state text, video
// name and sound name, f32 height, f32 vertical position, then the player's own state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Halvorn {
class FileBinary;
}

namespace GameTools {
class VideoPlayerState;
}

namespace TheGame {

class VideoManagerState {
public:
    VideoManagerState();
    virtual ~VideoManagerState();
    VideoManagerState(const VideoManagerState&) = delete;
    VideoManagerState& operator=(const VideoManagerState&) = delete;

    // A name too long for a short string is a FileError.
    virtual void Save(Halvorn::FileBinary& file) const;
    // A body cut short raises the file's read error and leaves the record as it was.
    virtual void Load(Halvorn::FileBinary& file);

    bool fadingIn = false;
    bool secondFlag = false;
    std::uint32_t framesNotPlaying = 0;
    std::string stateText;
    std::string videoName;
    std::string soundName;
    float height = 528.0f;
    float verticalPosition = 160.0f;
    std::unique_ptr<GameTools::VideoPlayerState> playerState;
};

}  // namespace TheGame
