/*
 * Allocates zeroed RGBA pixel arrays, but only for sides that pass SidesFit.
 */
#include "particles/image/CDecodedImage.h"

#include <new>

namespace CBitmapIO {

std::uint8_t* CDecodedImage::NewPixels(std::int64_t width, std::int64_t height) {
    if (!SidesFit(width, height)) return nullptr;
    return new (std::nothrow) std::uint8_t[static_cast<std::size_t>(width * height * 4)]();
}

// On failure pixels is null, while width and height keep their old values.
bool CDecodedImage::Allocate(std::int64_t w, std::int64_t h) {
    pixels.reset(NewPixels(w, h));
    if (!pixels) return false;
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    return true;
}

}  // namespace CBitmapIO
