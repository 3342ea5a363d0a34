// A texture file in the DDS container. Only block-compressed files (DXT1 to DXT5) are accepted. In
// the engine's own files everything after the 128-byte header is one raw snappy stream holding the
// levels' blocks back to back, largest level first; the device takes the blocks as they are. Without
// a device the blocks are read as stored, uncompressed, and decoded to 32-bit pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Halvorn {

class FileBinary;
class Image;

class FileDDS {
public:
    // The header's fields in file order.
    struct Header {
        std::uint32_t magic;
        std::uint32_t size;
        std::uint32_t flags;
        std::uint32_t height;
        std::uint32_t width;
        std::uint32_t pitchOrLinearSize;
        std::uint32_t depth;
        std::uint32_t levelCount;
        std::uint32_t reserved1[11];
        std::uint32_t pixelFormatSize;
        std::uint32_t pixelFormatFlags;
        std::uint32_t fourCC;
        std::uint32_t bitCount;
        std::uint32_t redMask;
        std::uint32_t greenMask;
        std::uint32_t blueMask;
        std::uint32_t alphaMask;
        std::uint32_t caps[4];
        std::uint32_t reserved2;
    };
    static_assert(sizeof(Header) == 128);

    // Header flags.
    enum : std::uint32_t { FlagHeight = 2, FlagWidth = 4, FlagLevelCount = 0x20000, PixelFormatFourCC = 4 };
    // Compressed payloads are read whole into one buffer of this size.
    static constexpr std::uint32_t kPayloadLimit = 4194304;
    // Files up to this size are read into memory at opening.
    static constexpr std::uint32_t kWholeFileLimit = 8388608;

    // Opens a data name through the file manager and reads the header. Throws FileError for a
    // file that cannot be read, that is not block-compressed ("DDS format not supported (only
    // DXTn)!") or whose format the render system's device cannot make ("Video card not supported
    // DXTn!"). Without a render system the blocks are decoded.
    explicit FileDDS(const std::string& name);
    // The same over an open file. `deviceFormats` are the render system's texture-format bits, or
    // nothing when there is no device to take compressed blocks.
    FileDDS(std::unique_ptr<FileBinary> file, std::string name, std::optional<std::uint32_t> deviceFormats);
    virtual ~FileDDS();
    FileDDS(const FileDDS&) = delete;
    FileDDS& operator=(const FileDDS&) = delete;

    // The level's blocks (compressed formats) or decoded pixels in the image. A level that cannot
    // be read, or whose data disagrees with the header, is logged as an error, empties the image
    // and gives false; nothing is read past the file's end.
    bool ReadLevel(Image& image, std::uint32_t level);
    // Bytes of the level's blocks: 8 (DXT1) or 16 per 4 x 4 block, at least one block a side; 0
    // for any other code.
    std::uint64_t GetLevelSize(std::uint32_t level) const;

    // The size a missing flag leaves at 1, and the levels the header announces (1 without the flag).
    std::uint32_t Width() const;
    std::uint32_t Height() const;
    std::uint32_t LevelCount() const;
    // The levels the data really holds, largest first: a file may stop after fewer levels than its
    // header announces. 0 when not even the first is there.
    std::uint32_t HeldLevelCount();

    Header header{};
    // 7 to 11: DXT1 to DXT5 blocks for the device; 3: pixels decoded to red, green, blue, alpha.
    std::uint32_t formatCode = 0;

private:
    void ReadHeader(std::optional<std::uint32_t> deviceFormats);
    // Width and height halved `level` times, a side below 2 becoming 1.
    std::pair<std::uint32_t, std::uint32_t> LevelDimensions(std::uint32_t level) const;
    // Where the level's blocks begin in the file, or in the decompressed stream after the header.
    std::uint64_t LevelOffset(std::uint32_t level) const;
    // FileError for a code that is no DXTn, an empty size, a level the file does not hold, more
    // levels than the size has, or levels that together exceed 4 GiB.
    void CheckLevel(std::uint32_t level) const;
    // How many of the announced levels make up exactly `length` bytes of blocks; 0 when no number does.
    std::uint32_t LevelsEndingAt(std::uint64_t length) const;
    void ReadCompressedLevel(Image& image, std::uint32_t level);
    void DecodeLevel(Image& image, std::uint32_t level);

    std::unique_ptr<FileBinary> m_file;
    std::string m_name;
    // Every level of a file that holds more than one, decompressed once for all of them.
    std::unique_ptr<std::uint8_t[]> m_levels;
    std::uint32_t m_heldLevels = 0;  // in m_levels
};

}  // namespace Halvorn
