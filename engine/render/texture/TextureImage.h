// The memory side of one texture: its colour and alpha pictures, size, depth, pixel format and
// mip levels. The pictures are held only while the device texture is being filled, unless the
// texture was made from pictures its owner keeps filling.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/config/Config.h"

namespace Halvorn {

class Image;

// 32768 above 32768, else the smallest power of two not below n (1 for 0 and 1).
std::uint32_t NextPowerOfTwo(std::uint32_t n);
bool IsPowerOfTwo(std::uint32_t n);

class TextureImage {
public:
    // Pixel-format codes of the engine's texture formats.
    enum { Format24 = 1, Format32 = 3, FormatDXT1 = 7, FormatDXT5 = 11 };

    TextureImage(const char* name, bool mipmaps, bool showMipmaps);
    // Takes both pictures over; the alpha picture may be null.
    TextureImage(Image* color, Image* alpha, bool mipmaps, bool showMipmaps);
    virtual ~TextureImage();
    TextureImage(const TextureImage&) = delete;
    TextureImage& operator=(const TextureImage&) = delete;

    // The size without keeping any picture.
    void ReadSize();
    // The pictures, padded to powers of two and fitted to the device, with the mip chain.
    void LoadImages();
    void GenerateMipmaps();
    // A texture made from a name drops its pictures; every texture drops its mip levels.
    void ReleaseImages();

    Config::EngineVariables* settings;
    char name[260] = {};
    char colorFile[260] = {};
    char alphaFile[260] = {};
    bool fromFile;
    Image* colorImage = nullptr;
    Image* alphaImage = nullptr;
    bool wantsMipmaps;
    bool marksMipmaps;
    std::vector<Image*> levels;  // below the base picture, largest first
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t format = 0;

private:
    void SetMipmapFlags(bool mipmaps, bool showMipmaps);
    void DeleteLevels();
    void FitToDevice();
    void TakeDepthFromImages();
};

}  // namespace Halvorn
