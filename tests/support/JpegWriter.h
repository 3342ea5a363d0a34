// Writes JPEG files through libjpeg in the layouts the engine's own writer never makes (CMYK, with
// and without the Adobe marker that image editors write), for reader tests and fuzz seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

enum class JpegColours {
    Grey,                   // 1 byte per pixel
    Rgb,                    // red, green, blue
    Cmyk,                   // 4 bytes per pixel as stored, with the Adobe marker
    Ycck,                   // the same 4 bytes, stored as YCCK (Adobe marker, transform 2)
    CmykWithoutAdobeMarker  // the same 4 bytes, no marker saying what they mean
};

// The file's bytes: `pixels` are the rows top first, at quality 100 without subsampling, so flat
// areas keep their values within a few units. Throws std::runtime_error when the library refuses.
std::string EncodeJpeg(std::uint32_t width, std::uint32_t height, JpegColours colours,
                       const std::vector<std::uint8_t>& pixels);

}  // namespace TestSupport
