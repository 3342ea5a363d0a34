// PNG pictures through libpng.
#pragma once

#include <cstdint>

namespace CBitmapIO {

class CFile;
struct CDecodedImage;

class CPngDecoder {
public:
    // Pictures without an alpha channel or transparency get the given alpha.
    static bool Decode(CFile& file, std::uint8_t alpha, CDecodedImage& out);
};

}  // namespace CBitmapIO
