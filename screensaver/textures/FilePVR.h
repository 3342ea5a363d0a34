// A texture in the PowerVR container with its 52-byte version 2 header, the levels following the
// header one after the other, largest first. The whole file is read at opening; any level decodes to
// 32-bit RGBA pixels: PVRTC 2 and 4 bpp through the PVRTC decoder, RGBA 4444 widened, RGBA 8888 as
// stored. The other pixel types are only reported by their engine format code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Halvorn {
class FileBinary;
class Image;
}  // namespace Halvorn

namespace ScenePlayer {

class FilePVR {
public:
    // The header's thirteen little-endian fields in file order.
    struct Header {
        std::uint32_t headerSize;  // where the first level begins
        std::uint32_t height;
        std::uint32_t width;
        std::uint32_t mipCount;
        std::uint32_t flags;  // low byte: pixel type
        std::uint32_t dataSize;
        std::uint32_t bitsPerPixel;
        std::uint32_t redMask;
        std::uint32_t greenMask;
        std::uint32_t blueMask;
        std::uint32_t alphaMask;
        std::uint32_t tag;
        std::uint32_t surfaceCount;
    };
    static_assert(sizeof(Header) == 52);

    enum : std::uint32_t {
        TypeRGBA4444 = 0x10,
        TypeRGBA1555 = 0x11,
        TypeRGBA8888 = 0x12,
        TypeRGB888 = 0x15,
        TypePVRTC2Old = 0x0C,
        TypePVRTC4Old = 0x0D,
        TypePVRTC2 = 0x18,
        TypePVRTC4 = 0x19,
    };
    // The header flag of a file that holds mip levels.
    static constexpr std::uint32_t kFlagMipmaps = 0x100;

    // Opens the data name through the file manager (loose files first, then packs) and reads the
    // file whole. FileError, naming the file, for a file that cannot be read, one shorter than the
    // header, a header size past the file's end, or a size without pixels or beyond the largest
    // picture the engine takes.
    explicit FilePVR(const std::string& name);
    // The same over an open file.
    FilePVR(std::unique_ptr<Halvorn::FileBinary> file, std::string name);
    virtual ~FilePVR();
    FilePVR(const FilePVR&) = delete;
    FilePVR& operator=(const FilePVR&) = delete;

    // The level's pixels, w x h at 32 bits with w and h halved per level (not below 1), rows top
    // first. A level the file does not hold whole, a pixel type it cannot decode or any other
    // failure is logged as an error, clears the image and gives false.
    bool Load(std::uint32_t level, Halvorn::Image& image);

    std::uint32_t PixelType() const { return header.flags & 0xFF; }
    // The levels the file announces: its mip count with the flag, else 1, and never more than the
    // halvings down to 1 x 1.
    std::uint32_t LevelCount() const;
    // Bytes of a w x h level of the file's pixel type: PVRTC levels no smaller than their blocks
    // allow, the others exactly; 0 for a type that is not decoded.
    std::uint64_t LevelBytes(std::uint32_t width, std::uint32_t height) const;

    Header header{};
    // The header's count when the mip-map flag is set, else 0.
    std::uint32_t mipCount = 0;
    // The engine's pixel-format code of the header's type; 3 (RGBA 8888) once a level was loaded.
    std::uint32_t format = 0;

private:
    void ReadHeader();
    void DecodeLevel(std::uint32_t level, Halvorn::Image& image);

    std::unique_ptr<Halvorn::FileBinary> m_file;
    std::string m_name;
    std::unique_ptr<std::uint8_t[]> m_bytes;
    std::uint64_t m_size = 0;
};

}  // namespace ScenePlayer
