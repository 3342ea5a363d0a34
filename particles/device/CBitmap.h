// A picture as the host's device receives it: decoded 32-bit pixels, or the undecoded file bytes
// (file-data flag 1, width the byte count). Filled by the device's CreateBitmap; the library reads
// only the data pointer and keeps the pixels it decoded alive as long as the bitmap.
#pragma once

#include <cstdint>

namespace EmberParticles::EmberGraphics {

class CBitmap {
public:
    CBitmap() = default;
    CBitmap(const void* data, std::int32_t width, std::int32_t height, std::int32_t fileData)
        : data(data), width(width), height(height), fileData(fileData) {}
    virtual ~CBitmap() = default;

    const void* data = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t fileData = 0;
};

}  // namespace EmberParticles::EmberGraphics
