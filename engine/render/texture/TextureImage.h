// The memory side of one texture: the files it is made of (a colour picture and an optional alpha
// picture, or one compressed DDS file), its size, depth, pixel format and mip levels. The pictures
// are held only while the device texture is being filled, unless the texture was made from
// pictures its owner keeps filling.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/config/Config.h"

namespace Halvorn {

class Image;

// A texture file that a program reads beside the engine's pictures and DDS files, chosen by the text
// after the colour file's last '.' (compared as written, as "dds" is). Its levels arrive decoded, at
// 24 or 32 bits, largest first, and go to the device as the file holds them: no padding, no size
// limit, no generated levels. The engine registers none; a program adds its own at start.
struct TextureFileReader {
    struct Description {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t bitsPerPixel = 0;
        std::uint32_t format = 0;
        std::uint32_t levelCount = 0;  // mip levels are kept only when this is above 1
    };
    // The file's description from its header; FileError for a file that cannot be read.
    void (*describe)(const std::string& file, Description& description) = nullptr;
    // Level 0, then, when `withLevels`, the further levels up to the first that fails; empty when
    // level 0 fails. The reader logs its failures; FileError for a file that cannot be read.
    std::vector<std::unique_ptr<Image>> (*load)(const std::string& file, bool withLevels) = nullptr;
};
// A reader without functions takes the extension out of the table again.
void RegisterTextureFileReader(const std::string& extension, const TextureFileReader& reader);
// Null for an extension no reader was registered for.
const TextureFileReader* FindTextureFileReader(const std::string& extension);

// 32768 above 32768, else the smallest power of two not below n (1 for 0 and 1).
std::uint32_t NextPowerOfTwo(std::uint32_t n);
bool IsPowerOfTwo(std::uint32_t n);

class TextureImage {
public:
    // Pixel-format codes of the engine's texture formats.
    enum {
        Format24 = 1,
        Format32 = 3,
        FormatDXT1 = 7,
        FormatDXT2 = 8,
        FormatDXT3 = 9,
        FormatDXT4 = 10,
        FormatDXT5 = 11,
    };

    // From a texture name: the registry names its files and may know its size in advance.
    TextureImage(const char* name, bool mipmaps, bool showMipmaps);
    // From pictures that the texture keeps for its whole life; the alpha picture may be null.
    TextureImage(std::unique_ptr<Image> color, std::unique_ptr<Image> alpha, bool mipmaps, bool showMipmaps);
    virtual ~TextureImage();
    TextureImage(const TextureImage&) = delete;
    TextureImage& operator=(const TextureImage&) = delete;

    // The size, depth and format from the file headers, without keeping any picture.
    void ReadSize();
    // The pictures, or the DDS levels as stored, padded to powers of two and fitted to the device,
    // with the mip chain. A picture that cannot be read becomes the placeholder.
    void LoadImages();
    void GenerateMipmaps();
    // A texture made from a name drops its pictures; every texture drops its mip levels.
    void ReleaseImages();

    Config::EngineVariables* settings;
    std::string name;
    std::string colorFile;
    std::string alphaFile;  // empty: no alpha picture
    bool fromFile;
    std::unique_ptr<Image> colorImage;
    std::unique_ptr<Image> alphaImage;
    bool wantsMipmaps;
    bool marksMipmaps;
    std::vector<std::unique_ptr<Image>> levels;  // below the base picture, largest first
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t format = 0;
    std::uint8_t registryFlag = 0;  // the registry entry's flag, kept as read

private:
    void SetMipmapFlags(bool mipmaps, bool showMipmaps);
    // The DDS levels into colorImage and levels; false after a failure, which is logged.
    bool LoadDds();
    // The levels of a registered reader's file, as LoadDds does; the same placeholder on failure.
    bool LoadWithReader(const TextureFileReader& reader);
    // Mip levels stay wanted (and marked) only for a file of more than one level.
    void KeepMipmapsFor(std::uint32_t levelCount);
    void ReadDdsSize();
    void FitToDevice();
    void TakeDepthFromImages();
};

}  // namespace Halvorn
