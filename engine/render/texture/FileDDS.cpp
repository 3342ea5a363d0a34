/*
 * Reads block-compressed DDS files level by level. The constructor reads the header and picks
 * formatCode: the DXT code when the device takes it, or Format32 when there is no device or the
 * code is not DXTn. Level geometry comes from the header alone through LevelDimensions,
 * GetLevelSize and LevelOffset. ReadLevel checks the level, then either decompresses the snappy
 * payload, caching every level when there are several, or reads stored blocks from the file and
 * decodes them. Errors are FileError throws, which ReadLevel turns into a logged false.
 */
#include "engine/render/texture/FileDDS.h"

#include <snappy.h>

#include <algorithm>
#include <cstring>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/image/Image.h"
#include "engine/core/image/ImageCodec.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/texture/DxtBlocks.h"
#include "engine/render/texture/TextureImage.h"

namespace Halvorn {

namespace {

constexpr std::uint32_t kHeaderSize = sizeof(FileDDS::Header);

// Packs four characters with the first in the lowest byte.
constexpr std::uint32_t FourCC(const char (&code)[5]) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[0])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[3])) << 24;
}

// DXT1 to DXT5 in order; nothing for any other code.
std::optional<DxtKind> KindOf(std::uint32_t fourCC) {
    static constexpr std::uint32_t kCodes[] = {FourCC("DXT1"), FourCC("DXT2"), FourCC("DXT3"), FourCC("DXT4"),
                                               FourCC("DXT5")};
    // The index matches the DxtKind order, DXT1 at 0 to DXT5 at 4.
    for (std::uint32_t i = 0; i < 5; ++i)
        if (fourCC == kCodes[i]) return static_cast<DxtKind>(i);
    return std::nullopt;
}

FileError NotSupported() { return FileError(L"DDS format not supported (only DXTn)!"); }

FileError Incorrect(const std::string& name) { return FileError(L"Incorrect '" + ToWide(name) + L"' file format"); }

FileError MissingLevel(const std::string& name, std::uint32_t level, std::uint32_t held) {
    return FileError(L"'" + ToWide(name) + L"' holds " + UIntToWString(held) + L" levels, not level " +
                     UIntToWString(level));
}

// A snappy stream starts with its uncompressed length in at most five bytes.
constexpr std::uint32_t kLengthPrefixBytes = 5;

// Halving stops at 1, so a 1-texel side stays 1 at every deeper level.
std::uint32_t Halve(std::uint32_t side) { return side < 2 ? 1 : side / 2; }

// Blocks a side, rounded up: 10 texels take 3 blocks, and 1 texel takes 1.
std::uint64_t Blocks(std::uint32_t side) { return (static_cast<std::uint64_t>(side) + 3) / 4; }

std::optional<std::uint32_t> DeviceFormats() {
    if (const RenderSystem* renderSystem = RenderSystem::Instance()) return renderSystem->textureFormats;
    return std::nullopt;
}

// One buffer for the compressed payloads of all files, allocated on first use.
std::uint8_t* PayloadBuffer() {
    // Allocated once and shared by every FileDDS; each compressed read fills it anew.
    static const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[FileDDS::kPayloadLimit]);
    return buffer.get();
}

}  // namespace

FileDDS::FileDDS(const std::string& name)
    : FileDDS(FileManager::Instance()->OpenForRead(name, kWholeFileLimit), name, DeviceFormats()) {}

FileDDS::FileDDS(std::unique_ptr<FileBinary> file, std::string name, std::optional<std::uint32_t> deviceFormats)
    : m_file(std::move(file)), m_name(std::move(name)) {
    ReadHeader(deviceFormats);
}

FileDDS::~FileDDS() = default;

void FileDDS::ReadHeader(std::optional<std::uint32_t> deviceFormats) {
    m_file->Read(&header, sizeof header, 1);
    // A pixel format without a fourCC is refused at once; a fourCC that is not DXTn passes here
    // and is refused by CheckLevel.
    if (!(header.pixelFormatFlags & PixelFormatFourCC)) throw NotSupported();
    const std::optional<DxtKind> kind = KindOf(header.fourCC);
    // Without a device the blocks are decoded to 32-bit pixels; an unknown code also lands here.
    if (!deviceFormats || !kind) {
        formatCode = TextureImage::Format32;
        return;
    }
    // The device's format bits are numbered by the engine's format codes, DXT1 to DXT5 at 7 to 11.
    const std::uint32_t code = TextureImage::FormatDXT1 + static_cast<std::uint32_t>(*kind);
    // DXT5 is kind 4, so bit FormatDXT1 + 4 of the device's formats must be set.
    if (!(*deviceFormats & (1u << code))) throw FileError(L"Video card not supported DXTn!");
    formatCode = code;
}

std::uint32_t FileDDS::Width() const { return header.flags & FlagWidth ? header.width : 1; }

std::uint32_t FileDDS::Height() const { return header.flags & FlagHeight ? header.height : 1; }

std::uint32_t FileDDS::LevelCount() const {
    // No flag, or a count of 0 or 1, means one level.
    return header.flags & FlagLevelCount && header.levelCount > 1 ? header.levelCount : 1;
}

std::uint64_t FileDDS::GetLevelSize(std::uint32_t level) const {
    const std::optional<DxtKind> kind = KindOf(header.fourCC);
    if (!kind) return 0;
    // For DXT1 at 10 x 6, level 0 is 3 x 2 blocks of 8 bytes, 48; level 1 (5 x 3) is 16; level 2
    // (2 x 1) is 8.
    const auto [w, h] = LevelDimensions(level);
    // No file comes near the clamp; it only keeps sums of level sizes from wrapping.
    return std::min<std::uint64_t>(Blocks(w) * Blocks(h), UINT32_MAX) * DxtBlockBytes(*kind);
}

std::pair<std::uint32_t, std::uint32_t> FileDDS::LevelDimensions(std::uint32_t level) const {
    std::uint32_t w = Width();
    std::uint32_t h = Height();
    // Past 1 x 1 every level is 1 x 1.
    for (std::uint32_t i = 0; i < level && (w > 1 || h > 1); ++i) {
        w = Halve(w);
        h = Halve(h);
    }
    return {w, h};
}

std::uint64_t FileDDS::LevelOffset(std::uint32_t level) const {
    std::uint64_t offset = kHeaderSize;
    // Levels follow each other with no gaps, so for DXT1 at 10 x 6, level 2 starts at 128 + 48 +
    // 16 = 192.
    for (std::uint32_t i = 0; i < level; ++i) offset += GetLevelSize(i);
    return offset;
}

void FileDDS::CheckLevel(std::uint32_t level) const {
    if (!KindOf(header.fourCC)) throw NotSupported();
    if (Width() == 0 || Height() == 0) throw Incorrect(m_name);
    std::uint32_t chain = 1;
    // Counts the levels down to 1 x 1: 10 x 6 has a chain of 4.
    for (std::uint32_t w = Width(), h = Height(); w > 1 || h > 1; w = Halve(w), h = Halve(h)) ++chain;
    const std::uint32_t count = LevelCount();
    if (count > chain || level >= count) throw Incorrect(m_name);
    // The total block bytes must fit 32 bits, which ReadCompressedLevel's casts to 32 bits rely
    // on.
    if (LevelOffset(count) - kHeaderSize > UINT32_MAX) throw Incorrect(m_name);
}

std::uint32_t FileDDS::LevelsEndingAt(std::uint64_t length) const {
    const std::uint32_t count = LevelCount();
    std::uint64_t end = 0;
    // Adds level sizes, largest first, until the sum meets length: for 48, 16, 8, a length of 64
    // gives 2 and a length of 50 gives 0.
    for (std::uint32_t held = 1; held <= count; ++held) {
        end += GetLevelSize(held - 1);
        if (end == length) return held;
        if (end > length) break;
    }
    return 0;
}

std::uint32_t FileDDS::HeldLevelCount() {
    const std::uint64_t fileSize = m_file->GetSize();
    if (fileSize <= kHeaderSize) return 0;
    if (formatCode == TextureImage::Format32) {
        // Stored as they are: the levels whose blocks end within the file.
        std::uint32_t held = 0;
        while (held < LevelCount() && LevelOffset(held + 1) <= fileSize) ++held;
        return held;
    }
    // Once every level has been decompressed, the count found then is reused.
    if (m_levels) return m_heldLevels;
    // Reads only the length prefix, fewer bytes when the file is shorter, and maps the declared
    // length to levels; an unreadable prefix gives 0.
    char prefix[kLengthPrefixBytes];
    const auto wanted = static_cast<std::uint32_t>(std::min<std::uint64_t>(sizeof prefix, fileSize - kHeaderSize));
    std::uint32_t got = 0;
    m_file->Seek(0, kHeaderSize);
    m_file->Read(prefix, 1, wanted, &got);
    std::size_t declared = 0;
    if (!snappy::GetUncompressedLength(prefix, got, &declared)) return 0;
    return LevelsEndingAt(declared);
}

bool FileDDS::ReadLevel(Image& image, std::uint32_t level) {
    try {
        CheckLevel(level);
        if (formatCode == TextureImage::Format32)
            DecodeLevel(image, level);
        else
            ReadCompressedLevel(image, level);
        return true;
    } catch (const FileError& error) {
        // Any FileError from checking or reading ends here: it is logged when a message manager
        // exists, the image is freed, and false is returned.
        if (MessageManager* log = MessageManager::Instance()) log->Error(error.GetText());
        image.Free();
        return false;
    }
}

void FileDDS::ReadCompressedLevel(Image& image, std::uint32_t level) {
    const auto [w, h] = LevelDimensions(level);
    const auto size = static_cast<std::uint32_t>(GetLevelSize(level));
    // The level's place in the decompressed stream, which has no header.
    const std::uint64_t start = LevelOffset(level) - kHeaderSize;
    // Levels already decompressed are copied from the cache without touching the file.
    if (m_levels) {
        if (level >= m_heldLevels) throw MissingLevel(m_name, level, m_heldLevels);
        image.Create(w, h, 32, true, size);
        std::memcpy(image.data, m_levels.get() + start, size);
        return;
    }

    // The stream has to hold whole levels, the largest first, and no more than the header announces,
    // and to be whole itself, before anything is allocated for it. A stream that stops early still
    // gives the levels it holds.
    const std::uint32_t payload = m_file->GetSize() - kHeaderSize;
    if (payload > kPayloadLimit)
        throw FileError(L"'" + ToWide(m_name) + L"' holds more than " + UIntToWString(kPayloadLimit) +
                        L" bytes of compressed data");
    auto* stream = reinterpret_cast<char*>(PayloadBuffer());
    m_file->Seek(0, kHeaderSize);
    m_file->Read(stream, 1, payload);
    std::size_t declared = 0;
    // Both the declared length and the whole stream are checked before any output buffer is
    // allocated.
    if (!snappy::GetUncompressedLength(stream, payload, &declared) || !snappy::IsValidCompressedBuffer(stream, payload))
        throw Incorrect(m_name);
    // The declared length must be a sum of whole levels; a partial level makes held 0.
    const std::uint32_t held = LevelsEndingAt(declared);
    if (held == 0) throw Incorrect(m_name);
    if (level >= held) throw MissingLevel(m_name, level, held);

    // With one level, only level 0 can be asked for and its size equals the declared length, so
    // the stream goes straight into the image with no cache.
    if (held == 1) {
        image.Create(w, h, 32, true, size);
        if (!snappy::RawUncompress(stream, payload, reinterpret_cast<char*>(image.data))) throw Incorrect(m_name);
        return;
    }
    // With several levels, all are decompressed once and kept, so later calls copy from m_levels.
    std::unique_ptr<std::uint8_t[]> levels(new std::uint8_t[declared]);
    if (!snappy::RawUncompress(stream, payload, reinterpret_cast<char*>(levels.get()))) throw Incorrect(m_name);
    m_levels = std::move(levels);
    m_heldLevels = held;
    image.Create(w, h, 32, true, size);
    std::memcpy(image.data, m_levels.get() + start, size);
}

void FileDDS::DecodeLevel(Image& image, std::uint32_t level) {
    const auto [w, h] = LevelDimensions(level);
    const std::uint64_t offset = LevelOffset(level);
    // The level must end within the file, its offset must fit the signed seek argument, and the
    // pixel size must be acceptable.
    if (offset + GetLevelSize(level) > m_file->GetSize() || offset > INT32_MAX || !AcceptableImageSize(w, h, 32))
        throw Incorrect(m_name);
    // Four bytes a pixel, with the buffer never below 64 bytes.
    image.Create(w, h, 32, true, std::max<std::uint32_t>(w * h * 4, 64));
    m_file->Seek(0, static_cast<std::int32_t>(offset));

    const DxtKind kind = *KindOf(header.fourCC);
    const std::uint32_t blockBytes = DxtBlockBytes(kind);
    std::uint8_t block[16];
    std::uint8_t texels[4][4][4];
    // Blocks are stored row by row of blocks, left to right, and are read in that order.
    for (std::uint32_t m = 0; m < Blocks(h); ++m) {
        for (std::uint32_t n = 0; n < Blocks(w); ++n) {
            m_file->Read(block, 1, blockBytes);
            DecodeDxtBlock(kind, block, texels);
            // Edge blocks are clipped: at width 10, block column n = 2 copies 10 - 8 = 2 texels a
            // row.
            const std::uint32_t rows = std::min(4u, h - 4 * m);
            const std::uint32_t columns = std::min(4u, w - 4 * n);
            for (std::uint32_t r = 0; r < rows; ++r) {
                // The byte offset of the row's first texel is the pixel row times the width, plus
                // the column, all times 4.
                const std::size_t pixel = (static_cast<std::size_t>(4 * m + r) * w + 4 * n) * 4;
                std::memcpy(&image.data[pixel], texels[r], columns * 4);
            }
        }
    }
}

}  // namespace Halvorn
