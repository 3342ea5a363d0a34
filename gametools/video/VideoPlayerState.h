// A video player's position and play state as its owners save it inside their own files: 36 bytes,
// little-endian: u8 loop, u8 and two u32 reserved (kept as read), f32 speed, f64 colour and alpha
// video times in seconds, u8 has colour video, u8 has alpha video, i32 state.
#pragma once

#include <cstdint>

namespace Halvorn {
class FileBinary;
}

namespace GameTools {

class VideoPlayerState {
public:
    static constexpr std::uint32_t kSize = 36;

    VideoPlayerState() = default;
    virtual ~VideoPlayerState() = default;
    virtual void Save(Halvorn::FileBinary& file) const;
    // A short file raises the file's read error.
    virtual void Load(Halvorn::FileBinary& file);

    bool loop = false;
    bool reservedFlag = false;
    std::uint32_t reserved1 = 0;
    std::uint32_t reserved2 = 0;
    float speed = 0.0f;
    double colourTime = 0.0;
    double alphaTime = 0.0;
    bool hasColourVideo = false;
    bool hasAlphaVideo = false;
    std::int32_t state = 0;
};

}  // namespace GameTools
