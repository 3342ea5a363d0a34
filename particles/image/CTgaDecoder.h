// Truevision TGA pictures: colour-mapped, 16-, 24- and 32-bit colour and 8-bit gray, raw or
// run-length encoded.
#pragma once

#include <cstdint>

namespace CBitmapIO {

class CImageReader;
struct CDecodedImage;

class CTgaDecoder {
public:
    static constexpr int kHeaderSize = 18;

    // TGA has no signature: a pixel depth of 8, 16, 24 or 32 and non-zero sides are taken as one.
    static bool IsHeader(const std::uint8_t* header);
    // Reads what follows the header.
    static bool Decode(CImageReader& input, const std::uint8_t* header, std::uint8_t alpha, CDecodedImage& out);
};

}  // namespace CBitmapIO
