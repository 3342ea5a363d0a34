// Ogg Theora videos (".ogv") over arbitrary bytes: the stream's pages and header packets, every frame
// decoded in turn and converted into a texture picture. Damage must end in the format error or a
// logged bad packet, never in a crash or a read outside the decoder's frame buffer.
#include <cstddef>
#include <cstdint>

#include "engine/core/base/Error.h"
#include "engine/core/image/Image.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/VideoFuzz.h"
#include "gametools/video/VideoFile.h"
#include "gametools/video/VideoFrameConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > FuzzSupport::kMaxInput || FuzzSupport::ClaimsHugeFrame(data, size)) return 0;
    const FuzzSupport::InputFile input("fuzz.ogv", data, size);
    try {
        GameTools::VideoFile video(input.Name());
        if (video.width == 0 || video.height == 0) FuzzSupport::Fail("a video was read without a frame size");
        video.Start();
        Halvorn::Image picture;
        picture.Create(video.width, video.height, 32, true, 0, Halvorn::Image::FormatBGRA);
        const GameTools::VideoFrameConverter::Area area{video.width, video.height};
        for (int frame = 0; frame < 256; ++frame) {
            if (!video.DecodeFrame(true, 0.0)) {
                if (video.state == GameTools::VideoFile::StateEnded) break;
                continue;
            }
            GameTools::VideoFrameConverter::Opaque(video.frameBuffer, picture, area);
            GameTools::VideoFrameConverter::PackedAlpha(video.frameBuffer, picture, area);
            GameTools::VideoFrameConverter::WithAlphaVideo(video.frameBuffer, video.frameBuffer, video.info.offset_x,
                                                           picture, area);
        }
        FuzzSupport::Touch(picture.data, picture.size);
    } catch (const Halvorn::FileError&) {
        // Refused: what the player does with such a file.
    }
    return 0;
}
