/*
 * Reads and writes TGA pictures by hand over FileBinary, converting to the engine's Image layout:
 * 8-bit grey, 24-bit RGB or 32-bit RGBA, red byte first. LoadTga parses the 18-byte header and
 * checks every size against the file. It reads the colour map through ReadColourMap, takes pixel
 * bytes from the file's memory when it has any, and expands run-length packets with
 * ExpandRunLength. Only then does it create the image and convert it row by row. Every FileError
 * raised by these checks comes before Image::Create. SaveTga builds the whole body in one buffer,
 * then writes the header and the body inside a try that turns a FileError into a logged false.
 */
#include "engine/core/image/ImageTga.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/image/Image.h"
#include "engine/core/image/ImageCodec.h"
#include "engine/core/log/MessageManager.h"

namespace Halvorn {

namespace {

// The twelve fields read at the top of LoadTga add up to these 18 bytes.
constexpr std::uint32_t kHeaderBytes = 18;
// Image-type bit marking run-length data. Clearing it leaves the base type: 1 for colour-mapped, 3
// for grey.
constexpr std::uint8_t kRunLengthBit = 0x08;
constexpr std::uint8_t kColourMappedType = 1;
constexpr std::uint8_t kGreyType = 3;
// Descriptor bit for a picture stored top row first.
constexpr std::uint8_t kTopLeftOrigin = 0x20;
constexpr std::uint32_t kMaxPacketPixels = 128;
// One entry per byte value, the size of the grey map SaveTga writes for 8-bit images.
constexpr std::uint32_t kColourMapEntries = 256;
constexpr std::uint32_t kWriteLimit = 0x200000;

// Expands run-length packets into `out`, which has the image's byte size. A packet that needs
// more bytes than remain, or that would run past the image, makes the file incorrect.
void ExpandRunLength(const std::uint8_t* in, std::uint64_t available, std::uint32_t pixelBytes,
                     std::vector<std::uint8_t>& out, const FileBinary& file) {
    std::uint64_t read = 0;
    std::size_t written = 0;
    // Stops as soon as out is full; any input left after that is ignored.
    while (written < out.size()) {
        if (read >= available) throw FileError(IncorrectFormatText(file));
        const std::uint8_t header = in[read++];
        // The low seven bits hold the count minus one, so a packet covers 1 to 128 pixels. Header
        // 0x85 is a run of 6 copies, and 0x05 is 6 literal pixels.
        const std::uint32_t count = (header & 0x7F) + 1u;
        const std::size_t bytes = std::size_t{count} * pixelBytes;
        // Checked before any copy, so a packet cannot write past out. For example, with 9 bytes
        // left and 3-byte pixels, a count of 4 (12 bytes) fails.
        if (bytes > out.size() - written) throw FileError(IncorrectFormatText(file));
        // A run packet stores one pixel, which is repeated count times.
        if (header & 0x80) {
            if (available - read < pixelBytes) throw FileError(IncorrectFormatText(file));
            for (std::uint32_t i = 0; i < count; ++i)
                std::memcpy(&out[written + i * pixelBytes], in + read, pixelBytes);
            read += pixelBytes;
        } else {
            // A literal packet stores all count pixels.
            if (available - read < bytes) throw FileError(IncorrectFormatText(file));
            std::memcpy(&out[written], in + read, bytes);
            read += bytes;
        }
        written += bytes;
    }
}

// A colour map as the image holds its pixels: red, green, blue (alpha) per entry.
struct ColourMap {
    // 3 or 4, from the map's entry bits.
    std::uint32_t entryBytes = 0;
    std::vector<std::uint8_t> entries;
    bool grey = true;  // every entry has red, green and blue equal
};

// Reads `length` entries of 24 or 32 bits (stored blue, green, red, alpha) from `start`, which the
// caller has checked against the file's size.
ColourMap ReadColourMap(FileBinary& file, std::uint64_t start, std::uint32_t length, std::uint32_t entryBits) {
    ColourMap map;
    map.entryBytes = entryBits / 8;
    map.entries.resize(std::size_t{length} * map.entryBytes);
    file.Seek(0, static_cast<std::int32_t>(start));
    file.Read(map.entries.data(), map.entryBytes, length);
    for (std::size_t i = 0; i < map.entries.size(); i += map.entryBytes) {
        // Swapping the first and third bytes turns stored blue, green, red into red, green, blue;
        // alpha stays fourth.
        std::swap(map.entries[i], map.entries[i + 2]);
        // One entry with unequal colour bytes makes the whole map count as colour.
        map.grey = map.grey && map.entries[i] == map.entries[i + 1] && map.entries[i] == map.entries[i + 2];
    }
    return map;
}

}  // namespace

bool LoadTga(Image& image, FileBinary& file, bool loadPixels) {
    const std::uint8_t idLength = ReadField<std::uint8_t>(file);
    const std::uint8_t mapType = ReadField<std::uint8_t>(file);
    const std::uint8_t imageType = ReadField<std::uint8_t>(file);
    const std::uint16_t mapFirst = ReadField<std::uint16_t>(file);
    const std::uint16_t mapLength = ReadField<std::uint16_t>(file);
    const std::uint8_t mapEntryBits = ReadField<std::uint8_t>(file);
    ReadField<std::uint16_t>(file);  // origin
    ReadField<std::uint16_t>(file);
    const std::uint16_t width = ReadField<std::uint16_t>(file);
    const std::uint16_t height = ReadField<std::uint16_t>(file);
    const std::uint8_t depth = ReadField<std::uint8_t>(file);
    const std::uint8_t descriptor = ReadField<std::uint8_t>(file);

    // Only whole-byte depths are accepted; any other depth is reported as unsupported rather than
    // incorrect.
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) throw FileError(UnsupportedFormatText(file));
    const std::uint8_t baseType = imageType & ~kRunLengthBit;
    const bool runLength = (imageType & kRunLengthBit) != 0;
    const bool colourMapped = baseType == kColourMappedType;
    // Grey pictures of 16 bits carry a grey byte and an alpha byte per pixel.
    const bool greyAlpha = baseType == kGreyType && depth == 16;
    if (colourMapped) {
        // Colour-mapped files need single-byte indices and 24- or 32-bit entries. A map the header
        // leaves absent or empty makes the file incorrect.
        if (depth != 8 || (mapEntryBits != 24 && mapEntryBits != 32)) throw FileError(UnsupportedFormatText(file));
        if (mapType != 1 || mapLength == 0) throw FileError(IncorrectFormatText(file));
    }
    const std::uint32_t pixelBytes = depth / 8u;

    // The image ID and the colour map come before the pixels, each as long as the header says.
    const std::uint64_t mapStart = kHeaderBytes + std::uint64_t{idLength};
    // Entry size rounds up to whole bytes, so a 15-bit map in a file that is not colour-mapped
    // still skips 2 bytes per entry.
    const std::uint64_t mapEntryBytes = (mapEntryBits + 7u) / 8u;
    // For example, idLength 0 and 256 entries of 24 bits put the pixels at 18 + 768 = 786.
    const std::uint64_t dataStart = mapStart + mapLength * mapEntryBytes;
    if (dataStart > file.GetSize()) throw FileError(IncorrectFormatText(file));

    // Colour-mapped pictures take their depth from the map: grey entries give a grey image, 24-bit
    // colours an RGB one, 32-bit entries an RGBA one.
    ColourMap map;
    // 16-bit pixels widen to 32-bit images; 8-, 24- and 32-bit ones keep their depth.
    std::uint32_t imageBits = depth == 16 ? 32 : depth;
    if (colourMapped) {
        map = ReadColourMap(file, mapStart, mapLength, mapEntryBits);
        // A 32-bit map gives 32 bits; a 24-bit map gives 8 when every entry is grey and 24
        // otherwise.
        imageBits = mapEntryBits == 32 ? 32 : map.grey ? 8 : 24;
    }
    if (!AcceptableImageSize(width, height, imageBits)) throw FileError(IncorrectFormatText(file));

    // Everything from the pixel start to the end of the file counts as available.
    const std::uint64_t available = file.GetSize() - dataStart;
    const std::uint64_t pixels = std::uint64_t{width} * height;
    const std::uint64_t n = pixels * pixelBytes;
    // A packet holds at most 128 pixels, so run-length data has a header byte and a pixel per 128.
    const std::uint64_t needed = runLength ? (pixels + kMaxPacketPixels - 1) / kMaxPacketPixels * (1 + pixelBytes) : n;
    // For run-length data this is only the least it can take. 300 pixels of 3 bytes need at least
    // 3 packets of 4 bytes, 12 bytes in all; ExpandRunLength checks the actual packets.
    if (needed > available) throw FileError(IncorrectFormatText(file));

    // Sizes are checked before this return, so a header-only load rejects the same short plain
    // files a full load would.
    if (!loadPixels) {
        image.Create(width, height, imageBits, false, 0, 0);
        return true;
    }

    // Positions the blockwise Read below. With the content in memory, the bytes are taken from
    // GetData at dataStart instead.
    file.Seek(0, static_cast<std::int32_t>(dataStart));
    const std::uint8_t* source = file.GetData();
    std::vector<std::uint8_t> read;
    if (source) {
        source += dataStart;
    } else {
        // Without in-memory content, all remaining bytes go into read, which must outlive source.
        read.resize(static_cast<std::size_t>(available));
        file.Read(read.data(), 1, static_cast<std::uint32_t>(available));
        source = read.data();
    }
    std::vector<std::uint8_t> expanded;
    if (runLength) {
        // Holds exactly n bytes; ExpandRunLength either fills it completely or throws.
        expanded.resize(static_cast<std::size_t>(n));
        ExpandRunLength(source, available, pixelBytes, expanded, file);
        source = expanded.data();
    }
    // Every index must select an entry of the map; checked before the image changes.
    if (colourMapped)
        for (std::size_t i = 0; i < n; ++i)
            if (source[i] < mapFirst || source[i] - mapFirst >= mapLength) throw FileError(IncorrectFormatText(file));

    image.Create(width, height, imageBits, true, 0, 0);
    // Stored rows are packed at width × pixelBytes, while image rows lie RowBytes apart.
    const std::size_t storedRow = std::size_t{width} * pixelBytes;
    const std::size_t imageRow = image.RowBytes();
    const std::uint32_t outBytes = imageBits / 8;
    for (std::uint32_t r = 0; r < height; ++r) {
        const std::uint8_t* s = source + storedRow * r;
        // Without the top-left bit, the file's first row is the picture's bottom, which matches
        // the image's bottom-first layout, so rows are kept in order. With the bit set they are
        // reversed.
        std::uint8_t* d = image.data + imageRow * ((descriptor & kTopLeftOrigin) ? height - 1 - r : r);
        // Rows that are not mapped and 8 bits deep already are the image's grey bytes, so they are
        // copied whole.
        if (depth == 8 && !colourMapped) {
            std::memcpy(d, s, storedRow);
            continue;
        }
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = s + std::size_t{x} * pixelBytes;
            std::uint8_t* q = d + std::size_t{x} * outBytes;
            if (colourMapped) {
                // The index minus mapFirst selects the entry. For a grey map outBytes is 1, so
                // only the first byte is copied, which equals the other two.
                std::memcpy(q, &map.entries[static_cast<std::size_t>(p[0] - mapFirst) * map.entryBytes], outBytes);
            } else if (greyAlpha) {
                q[0] = q[1] = q[2] = p[0];
                q[3] = p[1];
            } else if (depth == 16) {
                // Little-endian pixel: bit 15 is alpha, then 5 bits each of red, green and blue.
                // Each 5-bit value is shifted left by 3, so 31 becomes 248.
                const std::uint32_t v = p[0] | (p[1] << 8);
                q[0] = static_cast<std::uint8_t>(((v >> 10) & 31) << 3);
                q[1] = static_cast<std::uint8_t>(((v >> 5) & 31) << 3);
                q[2] = static_cast<std::uint8_t>((v & 31) << 3);
                q[3] = (v & 0x8000) ? 255 : 0;
            } else {
                // 24- and 32-bit pixels are stored blue, green, red (alpha) and reordered here to
                // red first.
                q[0] = p[2];
                q[1] = p[1];
                q[2] = p[0];
                if (depth == 32) q[3] = p[3];
            }
        }
    }
    return true;
}

bool SaveTga(const Image& image, const std::wstring& name) {
    const std::uint32_t bits = image.bitsPerPixel;
    // Dimensions are 16-bit fields.
    if (!image.data || (bits != 8 && bits != 24 && bits != 32) || image.width > 0xFFFF || image.height > 0xFFFF) {
        LogError(FailedToSaveText(name));
        return false;
    }
    const bool grey = bits == 8;
    const std::uint32_t n = image.BytesPerPixel();
    const std::size_t rowBytes = image.RowBytes();
    // 8-bit images are written colour-mapped, with a 256-entry grey map ahead of the pixels.
    // LoadTga finds that map grey and loads it back as 8 bits.
    const std::size_t mapBytes = grey ? 3 * kColourMapEntries : 0;

    // Top row first, to match the top-left origin; colour pixels stored blue, green, red (alpha).
    std::vector<std::uint8_t> block(mapBytes + rowBytes * image.height);
    // Entry k is three bytes of k, so index k shows as grey level k; entry 200 is 200, 200, 200.
    for (std::uint32_t k = 0; k < mapBytes / 3; ++k) std::memset(&block[3 * k], static_cast<int>(k), 3);
    for (std::uint32_t i = 0; i < image.height; ++i) {
        // Image row i goes to file row height-1-i. The image's first row, the picture's bottom, is
        // written last to match the declared top-left origin.
        std::uint8_t* target = &block[mapBytes + rowBytes * (image.height - 1 - i)];
        std::memcpy(target, image.data + rowBytes * i, rowBytes);
        if (!grey)
            for (std::uint32_t x = 0; x < image.width; ++x) std::swap(target[n * x], target[n * x + 2]);
    }

    try {
        std::unique_ptr<FileBinary> file = FileManager::Instance()->OpenDiskFile(name, true, kWriteLimit);
        WriteField<std::uint8_t>(*file, 0);
        // Colour-map type 1 only for grey images.
        WriteField<std::uint8_t>(*file, grey ? 1 : 0);
        // Image type 1 (colour-mapped) for grey and 2 (true colour) otherwise; neither carries the
        // run-length bit.
        WriteField<std::uint8_t>(*file, grey ? 1 : 2);
        WriteField<std::uint16_t>(*file, 0);
        // A grey image declares 256 map entries of 24 bits; others declare no map.
        WriteField<std::uint16_t>(*file, grey ? kColourMapEntries : 0);
        WriteField<std::uint8_t>(*file, grey ? 24 : 0);
        WriteField<std::uint16_t>(*file, 0);
        WriteField<std::uint16_t>(*file, 0);
        WriteField<std::uint16_t>(*file, static_cast<std::uint16_t>(image.width));
        WriteField<std::uint16_t>(*file, static_cast<std::uint16_t>(image.height));
        // Pixel depth: 8-bit indices for grey, otherwise 24 or 32.
        WriteField<std::uint8_t>(*file, static_cast<std::uint8_t>(bits));
        WriteField<std::uint8_t>(*file, kTopLeftOrigin);
        file->Write(block.data(), 1, static_cast<std::uint32_t>(block.size()));
    } catch (const FileError& error) {
        // Errors from OpenDiskFile, WriteField and Write all arrive as FileError and end as a
        // logged false.
        LogError(error.GetText());
        return false;
    }
    return true;
}

}  // namespace Halvorn
