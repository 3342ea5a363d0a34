// Photoshop pictures: the merged image of gray, indexed, RGB and CMYK files, 8 or 16 bits per
// sample, raw or PackBits-compressed.
#pragma once

#include <cstdint>

namespace CBitmapIO {

class CImageReader;
struct CDecodedImage;

class CPsdDecoder {
public:
    static bool Decode(CImageReader& input, std::uint8_t alpha, CDecodedImage& out);
};

}  // namespace CBitmapIO
