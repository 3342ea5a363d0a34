// JPEG (JFIF) pictures through libjpeg.
#pragma once

#include <cstdint>

namespace CBitmapIO {

class CFile;
struct CDecodedImage;

class CJpegDecoder {
public:
    // Gray pictures give red = green = blue; alpha is the given value.
    static bool Decode(CFile& file, std::uint8_t alpha, CDecodedImage& out);
};

}  // namespace CBitmapIO
