/*
 * Loads, saves and edits pictures held in memory as packed bytes of 8, 24 or 32 bits per pixel.
 * The extension of the file name picks one of four codecs for reading and writing. The loaders
 * open files through FileManager and log a FileError instead of throwing it. Create is where the
 * pixel array is sized and allocated, and ConvertTo, Resize and Crop build their result in a
 * temporary Image and copy it back with TakeContentOf, so a source is never rebuilt while it is
 * being read.
 */
#include "engine/core/image/Image.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/image/ImageBmp.h"
#include "engine/core/image/ImageCodec.h"
#include "engine/core/image/ImageJpeg.h"
#include "engine/core/image/ImagePng.h"
#include "engine/core/image/ImageTga.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Color.h"
#include "engine/core/strings/StringUtils.h"

namespace Halvorn {

namespace {

// Files up to this size are read whole at opening.
constexpr std::uint32_t kWholeFileLimit = 0x200000;

enum class ImageType { Unknown, Bmp, Tga, Jpeg, Png };

// Unknown falls through to false, though the public loaders reject it before any file is opened.
bool Decode(ImageType type, Image& image, FileBinary& file, bool loadPixels) {
    switch (type) {
        case ImageType::Bmp:
            return LoadBmp(image, file, loadPixels);
        case ImageType::Tga:
            return LoadTga(image, file, loadPixels);
        case ImageType::Jpeg:
            return LoadJpeg(image, file, loadPixels);
        case ImageType::Png:
            return LoadPng(image, file, loadPixels);
        case ImageType::Unknown:
            break;
    }
    return false;
}

// One rule for reading and writing, so that every picture the engine saves loads back: the text after
// the last '.', in any case.
ImageType TypeOf(const std::wstring& name) {
    const std::wstring extension = ToLowerCopy(GetFileExtension(name));
    if (extension == L"bmp") return ImageType::Bmp;
    if (extension == L"tga") return ImageType::Tga;
    if (extension == L"jpg" || extension == L"jpeg") return ImageType::Jpeg;
    if (extension == L"png") return ImageType::Png;
    return ImageType::Unknown;
}

// Returns false so that callers can end with return UnknownType(name).
bool UnknownType(const std::wstring& name) {
    LogError(L"Unknown '" + name + L"' image file type");
    return false;
}

// The three weights add up to 1, so a grey value stays on the scale of one channel. Example: (100,
// 200, 50) gives 22.2 + 141.4 + 3.55 = 167.15, stored as 167.
constexpr float kRedWeight = 0.222f;
constexpr float kGreenWeight = 0.707f;
constexpr float kBlueWeight = 0.071f;

// Float to byte: times 255, truncated, low 8 bits kept.
inline std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(static_cast<std::int64_t>(v * 255.0f)); }

}  // namespace

Image::~Image() { Free(); }

// The type comes from the name before opening, so an unknown extension never touches the file. A
// FileError from opening or decoding is logged and gives false; other exceptions pass on.
bool Image::Load(const std::string& name, Image& image, bool loadPixels) {
    const ImageType type = TypeOf(ToWide(name));
    if (type == ImageType::Unknown) return UnknownType(ToWide(name));
    try {
        std::unique_ptr<FileBinary> file = FileManager::Instance()->OpenForRead(name, kWholeFileLimit);
        return Decode(type, image, *file, loadPixels);
    } catch (const FileError& error) {
        LogError(error.GetText());
        return false;
    }
}

// Works like Load, but opens a disk path through OpenDiskFile and always decodes the pixels.
bool Image::LoadFromDisk(const std::wstring& name, Image& image) {
    const ImageType type = TypeOf(name);
    if (type == ImageType::Unknown) return UnknownType(name);
    try {
        std::unique_ptr<FileBinary> file = FileManager::Instance()->OpenDiskFile(name, false, kWholeFileLimit);
        return Decode(type, image, *file, true);
    } catch (const FileError& error) {
        LogError(error.GetText());
        return false;
    }
}

// Picks the codec by the same TypeOf rule as reading and returns that codec's result.
bool Image::Save(const std::wstring& name, const Image& image) {
    switch (TypeOf(name)) {
        case ImageType::Bmp:
            return SaveBmp(image, name);
        case ImageType::Tga:
            return SaveTga(image, name);
        case ImageType::Jpeg:
            return SaveJpeg(image, name);
        case ImageType::Png:
            return SavePng(image, name);
        case ImageType::Unknown:
            break;
    }
    return UnknownType(name);
}

// size and format keep their old values; Create sets both again before the array is used.
void Image::Free() {
    delete[] data;
    data = nullptr;
    width = height = bitsPerPixel = 0;
    empty = true;
}

void Image::Create(std::uint32_t w, std::uint32_t h, std::uint32_t bpp, bool allocate, std::uint32_t byteSize,
                   std::uint32_t fmt) {
    // Computed in 64 bits: a size wrapped to 32 bits would give an array that the pixels overrun.
    const std::uint64_t computed = (std::uint64_t{w} * h * bpp) >> 3;
    // Checked only when no explicit byte size is given, because an explicit byteSize replaces the
    // computed one. Example: 64 by 64 at 24 bits gives 64*64*24/8 = 12288 bytes.
    if (!byteSize && computed > UINT32_MAX) throw std::bad_array_new_length();
    // A change of width, height or depth frees the array and marks the image empty.
    if (!empty && (w != width || h != height || bpp != bitsPerPixel)) Free();
    const std::uint32_t newSize = byteSize ? byteSize : static_cast<std::uint32_t>(computed);
    // An array of another size would be overrun (or under-used) by the new layout.
    if (data && newSize != size) {
        delete[] data;
        data = nullptr;
    }
    empty = false;
    width = w;
    height = h;
    bitsPerPixel = bpp;
    size = newSize;
    format = fmt;
    // With allocate false, the array stays null after a free, or an old array of the same size is
    // kept. A freshly allocated array is not initialised.
    if (!data && allocate) data = new std::uint8_t[size];
    // A depth-based format is chosen only when the caller passed FormatNone: 8 gives grey, 24
    // gives RGB and 32 gives RGBA. Other depths keep FormatNone.
    if (format == FormatNone) {
        if (bpp == 8)
            format = FormatGrey;
        else if (bpp == 24)
            format = FormatRGB;
        else if (bpp == 32)
            format = FormatRGBA;
    }
}

// Allocates only when the other image has pixels, copies size bytes, then replaces the format
// Create derived with the other image's format.
void Image::TakeContentOf(const Image& other) {
    Create(other.width, other.height, other.bitsPerPixel, other.data != nullptr, other.size);
    if (data && other.data) std::memcpy(data, other.data, size);
    format = other.format;
}

// Without a target, the conversion goes through a temporary, because ConvertInto reads this
// image's pixels while Create on the same image could free them.
void Image::ConvertTo(std::uint32_t bpp, Image* target) {
    if (target) {
        ConvertInto(bpp, *target);
        return;
    }
    if (bpp == bitsPerPixel) return;
    Image temporary;
    ConvertInto(bpp, temporary);
    TakeContentOf(temporary);
}

void Image::ConvertInto(std::uint32_t bpp, Image& dst) const {
    if (bpp == bitsPerPixel) {
        dst.TakeContentOf(*this);
        return;
    }
    dst.Create(width, height, bpp, true, 0, 0);
    const std::uint32_t pixels = width * height;
    const std::uint8_t* s = data;
    std::uint8_t* d = dst.data;
    if (s && d) {
        // Grey to colour copies the grey byte into every channel, so a 32-bit result also gets
        // alpha equal to grey.
        if (bitsPerPixel == 8 && (bpp == 24 || bpp == 32)) {
            const std::uint32_t n = bpp / 8;
            for (std::uint32_t i = 0; i < pixels; ++i)
                for (std::uint32_t k = 0; k < n; ++k) d[i * n + k] = s[i];
        } else if (bitsPerPixel == 24 && bpp == 8) {
            for (std::uint32_t i = 0; i < pixels; ++i) {
                // Computed in long double and truncated, so (100, 200, 50) gives 167.
                const long double grey = static_cast<long double>(kRedWeight) * s[i * 3] +
                                         static_cast<long double>(kGreenWeight) * s[i * 3 + 1] +
                                         static_cast<long double>(kBlueWeight) * s[i * 3 + 2];
                d[i] = static_cast<std::uint8_t>(static_cast<std::int64_t>(grey));
            }
        } else if (bitsPerPixel == 24 && bpp == 32) {
            for (std::uint32_t i = 0; i < pixels; ++i) {
                d[i * 4] = s[i * 3];
                d[i * 4 + 1] = s[i * 3 + 1];
                d[i * 4 + 2] = s[i * 3 + 2];
                // The added alpha is fully opaque.
                d[i * 4 + 3] = 255;
            }
        } else if (bitsPerPixel == 32 && bpp == 8) {
            // Going from 32 to 8 bits keeps the alpha byte, not a grey value of the colour.
            for (std::uint32_t i = 0; i < pixels; ++i) d[i] = s[i * 4 + 3];
        } else if (bitsPerPixel == 32 && bpp == 24) {
            for (std::uint32_t i = 0; i < pixels; ++i) {
                d[i * 3] = s[i * 4];
                d[i * 3 + 1] = s[i * 4 + 1];
                d[i * 3 + 2] = s[i * 4 + 2];
            }
        }
    }
}

void Image::SwapRedBlue() {
    if (bitsPerPixel == 8 || !data) return;
    const std::uint32_t step = BytesPerPixel();
    if (step < 3) return;
    // Swaps bytes 0 and 2 of each pixel. The bound stops before a trailing partial pixel.
    for (std::uint32_t i = 0; i + step <= size; i += step) std::swap(data[i], data[i + 2]);
}

void Image::FlipHorizontal() {
    if (!data || (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)) return;
    const std::uint32_t n = BytesPerPixel();
    const std::uint32_t row = RowBytes();
    // The mirror is built in a separate buffer, because copying straight into data would read
    // columns that were already overwritten. Example: at width 4, column 0 takes column 3 and
    // column 3 takes column 0.
    std::vector<std::uint8_t> flipped(static_cast<std::size_t>(row) * height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            std::memcpy(&flipped[y * row + x * n], &data[y * row + (width - 1 - x) * n], n);
    std::memcpy(data, flipped.data(), flipped.size());
}

void Image::ResizeFrom(const Image& source, std::uint32_t w, std::uint32_t h) {
    if (w == source.width && h == source.height) {
        TakeContentOf(source);
        return;
    }
    Create(w, h, source.bitsPerPixel, true, 0, 0);
    if (!source.data || !data) return;
    const std::uint32_t n = source.BytesPerPixel();
    const std::uint32_t srcRow = source.RowBytes();
    // A one-pixel side maps everything to the first row or column.
    const std::uint32_t hDiv = h > 1 ? h - 1 : 1;
    const std::uint32_t wDiv = w > 1 ? w - 1 : 1;
    for (std::uint32_t i = 0; i < h; ++i) {
        // Nearest-pixel mapping that pins both ends: a source width of 10 scaled to 4 takes
        // columns 0, 3, 6 and 9 (j*9/3, truncated).
        const std::uint32_t sy = h > 1 ? i * (source.height - 1) / hDiv : 0;
        for (std::uint32_t j = 0; j < w; ++j) {
            const std::uint32_t sx = w > 1 ? j * (source.width - 1) / wDiv : 0;
            // Destination rows are packed at w*n bytes, while source rows step by the source's
            // RowBytes.
            std::memcpy(&data[(i * w + j) * n], &source.data[sy * srcRow + sx * n], n);
        }
    }
}

// ResizeFrom calls Create on its own image, so resizing in place has to go through a temporary.
void Image::Resize(std::uint32_t w, std::uint32_t h) {
    Image temporary;
    temporary.ResizeFrom(*this, w, h);
    TakeContentOf(temporary);
}

void Image::Fill(const Color& c) {
    if (!data) return;
    const std::uint32_t pixels = width * height;
    if (bitsPerPixel == 8) {
        // Colour components are on a 0 to 1 scale and ToByte multiplies by 255, so 1 gives 255 and
        // 0.5 gives 127. An 8-bit image is filled with the weighted grey.
        float grey = kRedWeight * c.r;
        grey += kGreenWeight * c.g;
        grey += kBlueWeight * c.b;
        std::memset(data, ToByte(grey), pixels);
    } else if (bitsPerPixel == 24 || bitsPerPixel == 32) {
        // A 24-bit image takes only the first three bytes, so alpha is dropped. Depths other than
        // 8, 24 and 32 are left unchanged.
        const std::uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
        const std::uint32_t n = BytesPerPixel();
        for (std::uint32_t i = 0; i < pixels; ++i) std::memcpy(&data[i * n], px, n);
    }
}

void Image::CopyFrom(std::uint32_t x, std::uint32_t y, const Image& source) {
    if (source.bitsPerPixel != bitsPerPixel) {
        Image converted;
        // A source of another depth is converted first, and the call repeats with matching depths.
        source.ConvertInto(bitsPerPixel, converted);
        CopyFrom(x, y, converted);
        return;
    }
    if (!data || !source.data) return;
    // The copy is clipped at the right and bottom edges and is empty when x or y is at or past the
    // edge. Example: width 64, x 60 and source width 8 give 4 columns.
    const std::uint32_t cw = x + 1 > width ? 0 : std::min(width - x, source.width);
    const std::uint32_t ch = y + 1 > height ? 0 : std::min(height - y, source.height);
    const std::uint32_t n = BytesPerPixel();
    // Destination rows step by width*n, source rows by the source's RowBytes.
    for (std::uint32_t r = 0; r < ch; ++r)
        std::memcpy(&data[((y + r) * width + x) * n], &source.data[r * source.RowBytes()], cw * n);
}

void Image::DrawAlphaBlended(std::uint32_t x, std::uint32_t y, const Image& source) {
    // Every source is first converted to 32 bits, so each source pixel has an alpha byte.
    if (source.bitsPerPixel != 32) {
        Image converted;
        source.ConvertInto(32, converted);
        DrawAlphaBlended(x, y, converted);
        return;
    }
    if (!data || !source.data) return;
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) return;
    const std::uint32_t n = BytesPerPixel();
    // Clipped at the right and bottom. A start past the edge makes the loops run zero times.
    const std::uint32_t endX = std::min(x + source.width, width);
    const std::uint32_t endY = std::min(y + source.height, height);
    for (std::uint32_t c = x; c < endX; ++c) {
        for (std::uint32_t r = y; r < endY; ++r) {
            const std::uint8_t* s = &source.data[((r - y) * source.width + (c - x)) * 4];
            std::uint8_t* d = &data[(r * width + c) * n];
            // Example: with alpha 128, alpha is about 0.502 and rest about 0.498, so a destination
            // byte of 200 under a source byte of 0 becomes 99.
            const float alpha = s[3] / 255.0f;
            const float rest = 1.0f - alpha;
            if (n == 1) {
                // An 8-bit target blends the plain average of red, green and blue, not the
                // weighted grey.
                const int grey = (s[0] + s[1] + s[2]) / 3;
                d[0] = static_cast<std::uint8_t>(static_cast<int>(d[0] * rest + grey * alpha));
                continue;
            }
            for (int k = 0; k < 3; ++k) d[k] = static_cast<std::uint8_t>(static_cast<int>(s[k] * alpha + d[k] * rest));
            // The target's alpha becomes the source alpha plus the rest of its own: 128 over 200
            // gives 128 + 99.6, stored as 227.
            if (n == 4) d[3] = static_cast<std::uint8_t>(static_cast<int>(s[3] + d[3] * rest));
        }
    }
}

void Image::CopyRegion(const Image& source, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
    // Past the source's edge the region is empty rather than wrapping around.
    const std::uint32_t cw = x > source.width ? 0 : std::min(w, source.width - x);
    const std::uint32_t ch = y > source.height ? 0 : std::min(h, source.height - y);
    Create(cw, ch, source.bitsPerPixel, true, 0, 0);
    if (!data || !source.data) return;
    const std::uint32_t n = source.BytesPerPixel();
    // Destination rows are packed at cw*n bytes, and source rows step by the source width.
    // Example: a source 10 wide with x 8 and w 5 gives cw 2.
    for (std::uint32_t i = 0; i < ch; ++i)
        std::memcpy(&data[i * cw * n], &source.data[((y + i) * source.width + x) * n], cw * n);
}

// CopyRegion calls Create on its own image, so cropping in place goes through a temporary.
void Image::Crop(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
    Image temporary;
    temporary.CopyRegion(*this, x, y, w, h);
    TakeContentOf(temporary);
}

void Image::CreateCheckerboard() {
    // 64*64*3 is 0x3000 bytes, so the explicit size equals the computed one.
    Create(64, 64, 24, true, 0x3000, FormatRGB);
    Fill(Color{0, 0, 0, 1});
    Image tile;
    // 8*8*4 is 256 bytes. Color{1, 1, 0, 1} sets red and green to 255 and blue to 0.
    tile.Create(8, 8, 32, true, 256, FormatRGBA);
    tile.Fill(Color{1, 1, 0, 1});
    // CopyFrom converts the 32-bit tile to 24 bits. Tiles go where i + j is even, with x taken
    // from i and y from j, giving alternating squares on the black background.
    for (std::uint32_t i = 0; i < 8; ++i)
        for (std::uint32_t j = 0; j < 8; ++j)
            if ((i + j) % 2 == 0) CopyFrom(8 * i, 8 * j, tile);
}

}  // namespace Halvorn
