// A picture in memory: 8-, 24- or 32-bit pixels, rows bottom-up without gaps. 24-bit pixels are
// red, green, blue; 32-bit ones red, green, blue, alpha (format 5: blue, green, red, alpha).
#pragma once

#include <cstdint>
#include <string>

namespace Halvorn {

struct Color;

class Image {
public:
    // Pixel-format codes.
    enum { FormatNone = 0, FormatGrey = 1, FormatRGB = 2, FormatRGBA = 4, FormatBGRA = 5 };

    Image() = default;
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    void Free();
    // Sets up the image. A size of 0 is computed from the dimensions; a format of 0 is derived
    // from the depth. The pixel array is reused only when it already has exactly the needed size.
    // Dimensions whose byte size does not fit the 32-bit size throw std::bad_array_new_length
    // before the image changes.
    void Create(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel, bool allocate,
                std::uint32_t size = 0, std::uint32_t format = 0);

    // Reads a picture through the file manager (loose file or pack entry), choosing the reader by
    // the extension after the last '.' in any case: "bmp", "tga", "jpg" or "jpeg", "png". Without
    // `loadPixels` only width, height, depth and size are set. Failures are logged and give false;
    // the image may then keep the size fields of the failed read.
    static bool Load(const std::string& name, Image& image, bool loadPixels);
    // Reads a disk file under the root, chosen by its extension as `Load` does.
    static bool LoadFromDisk(const std::wstring& name, Image& image);
    // Writes to disk by the extension in any case: BMP, TGA, JPEG (quality 85) or PNG.
    static bool Save(const std::wstring& name, const Image& image);

    // Converts to another depth, into `target` or (null) in place.
    void ConvertTo(std::uint32_t bitsPerPixel, Image* target = nullptr);
    void SwapRedBlue();
    void FlipHorizontal();
    // Nearest-neighbour resize that keeps the corner pixels.
    void ResizeFrom(const Image& source, std::uint32_t width, std::uint32_t height);
    void Resize(std::uint32_t width, std::uint32_t height);
    void Fill(const Color& colour);
    // Copies `source` with its lower-left pixel at (x, y), clipped to this image.
    void CopyFrom(std::uint32_t x, std::uint32_t y, const Image& source);
    // Blends `source` by its alpha over this image with its lower-left pixel at (x, y).
    void DrawAlphaBlended(std::uint32_t x, std::uint32_t y, const Image& source);
    // This image becomes the sub-rectangle of `source` whose lower-left pixel is (x, y).
    void CopyRegion(const Image& source, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);
    void Crop(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);
    // The yellow and black placeholder for a picture that cannot be loaded.
    void CreateCheckerboard();

    std::uint32_t BytesPerPixel() const { return bitsPerPixel / 8; }
    std::uint32_t RowBytes() const { return width * bitsPerPixel / 8; }

    bool empty = true;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t size = 0;
    std::uint8_t* data = nullptr;
    std::uint32_t format = FormatNone;

private:
    void ConvertInto(std::uint32_t bitsPerPixel, Image& target) const;
    // Takes another image's content (dimensions, bytes, format); the other keeps its own.
    void TakeContentOf(const Image& other);
};

}  // namespace Halvorn
