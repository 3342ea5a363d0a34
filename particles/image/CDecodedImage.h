// What a decoder produces: rows from top to bottom, each pixel red, green, blue, alpha.
#pragma once

#include <cstdint>
#include <memory>

namespace CBitmapIO {

struct CDecodedImage {
    // Larger sides are refused before anything is allocated.
    static constexpr std::int64_t kMaxSide = 16384;

    static bool SidesFit(std::int64_t width, std::int64_t height) {
        return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
    }
    // A zeroed array for a picture of these sides, or null when they do not fit or memory is short.
    // Decoders that long-jump hold it raw and free it with delete[] on their failure path.
    static std::uint8_t* NewPixels(std::int64_t width, std::int64_t height);

    // Allocates the pixels for the picture's sides; false when they do not fit.
    bool Allocate(std::int64_t width, std::int64_t height);
    std::uint8_t* Pixel(std::int64_t x, std::int64_t y) { return pixels.get() + (y * width + x) * 4; }

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::unique_ptr<std::uint8_t[]> pixels;
};

}  // namespace CBitmapIO
