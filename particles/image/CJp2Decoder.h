// JPEG 2000 pictures in the JP2 container through OpenJPEG.
#pragma once

#include <cstdint>

namespace CBitmapIO {

class CImageReader;
struct CDecodedImage;

class CJp2Decoder {
public:
    // Three components give red, green and blue, any other count gray from the first; each
    // component is sampled at its own resolution. Alpha is the given value.
    static bool Decode(CImageReader& input, std::uint8_t alpha, CDecodedImage& out);
};

}  // namespace CBitmapIO
