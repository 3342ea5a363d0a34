// Turns decoded YCbCr frames into the 32-bit pixels of a video texture (A << 24 | R << 16 | G << 8 |
// B, rows bottom-up): texture row i takes the frame's row h - 1 - i. Pixels come in pairs that share
// one chroma sample, taken from the frame buffer's own chroma planes by their size (4:2:0, 4:2:2 or
// 4:4:4). Every conversion stays inside the frame buffers, the target and the given size; a row or
// pair one source lacks is left as it is, or for the alpha sources, made transparent.
#pragma once

#include <theora/theora.h>

#include <cstdint>

namespace Halvorn {
class Image;
}

namespace GameTools {

class VideoFrameConverter {
public:
    // The part of the target the conversion writes: the video's size.
    struct Area {
        std::uint32_t width;
        std::uint32_t height;
    };

    // Every pixel opaque.
    static void Opaque(const yuv_buffer& colour, Halvorn::Image& target, Area area);
    // The alpha video's red value as alpha; 2 or less gives transparent black. Its samples are
    // read from `alphaOffsetX` columns to the right.
    static void WithAlphaVideo(const yuv_buffer& colour, const yuv_buffer& alpha, std::uint32_t alphaOffsetX,
                               Halvorn::Image& target, Area area);
    // One grey byte per pixel of the area, rows bottom-up; the alpha is m x 255 >> 8.
    static void WithMask(const yuv_buffer& colour, const Halvorn::Image& mask, Halvorn::Image& target, Area area);
    // The left half in colour; each pixel of the right half gives its blue value as the alpha of the
    // pixel half the video's width to its left and becomes transparent itself.
    static void PackedAlpha(const yuv_buffer& colour, Halvorn::Image& target, Area area);
    // A still picture's colour (rows bottom-up, the area's size) with the alpha video's alpha.
    static void PictureWithAlphaVideo(const Halvorn::Image& picture, const yuv_buffer& alpha,
                                      std::uint32_t alphaOffsetX, Halvorn::Image& target, Area area);

    // Whether the buffer holds planes a conversion can read.
    static bool IsUsable(const yuv_buffer& frame);
};

}  // namespace GameTools
