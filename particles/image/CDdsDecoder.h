// DirectDraw surfaces: the top level of DXT1 to DXT5 and of uncompressed 8- to 32-bit pictures.
#pragma once

#include <cstdint>

namespace CBitmapIO {

class CImageReader;
struct CDecodedImage;

class CDdsDecoder {
public:
    static bool Decode(CImageReader& input, CDecodedImage& out);
};

}  // namespace CBitmapIO
