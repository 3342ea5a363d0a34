/*
 * Decodes TGA from a header already read by the format check, continuing from the ID field. It
 * skips or loads the colour map, reads enough data to cover the picture, then writes each stored
 * pixel through one lambda. That lambda maps the storage order to rows and columns by the
 * descriptor's direction bits. Raw and run-length data share the lambda, so indexing and
 * orientation behave identically for both.
 */
#include "particles/image/CTgaDecoder.h"

#include <array>
#include <vector>

#include "particles/image/CDecodedImage.h"
#include "particles/image/CImageReader.h"

namespace CBitmapIO {

namespace {

using Rgba = std::array<std::uint8_t, 4>;

// One stored pixel of 2, 3 or 4 bytes as red, green, blue, alpha.
Rgba Colour(const std::uint8_t* p, int bytes, std::uint8_t alpha) {
    // Example for 2 bytes: v = 0x7FFF gives 31 * 8 = 248 in each colour; the top bit is ignored.
    switch (bytes) {
        case 2: {
            const std::uint32_t v = CImageReader::U16(p);
            return {static_cast<std::uint8_t>((v >> 10 & 31) * 8), static_cast<std::uint8_t>((v >> 5 & 31) * 8),
                    static_cast<std::uint8_t>((v & 31) * 8), alpha};
        }
        case 3:
            // Stored order is blue, green, red, so the bytes are reversed.
            return {p[2], p[1], p[0], alpha};
        default:
            return {p[2], p[1], p[0], p[3]};
    }
}

}  // namespace

bool CTgaDecoder::IsHeader(const std::uint8_t* header) {
    // Only the depth and nonzero sizes are checked, which is all Detect uses to accept a
    // headerless format.
    const int depth = header[16];
    return (depth == 8 || depth == 16 || depth == 24 || depth == 32) && CImageReader::U16(header + 12) > 0 &&
           CImageReader::U16(header + 14) > 0;
}

bool CTgaDecoder::Decode(CImageReader& input, const std::uint8_t* header, std::uint8_t alpha, CDecodedImage& out) {
    const int idLength = header[0];
    const int mapType = header[1];
    const int type = header[2];
    const std::int64_t mapLength = CImageReader::U16(header + 5);
    const int mapEntryBits = header[7];
    const std::int64_t width = CImageReader::U16(header + 12);
    const std::int64_t height = CImageReader::U16(header + 14);
    const int depth = header[16];
    // Descriptor bit 4 flips columns, bit 5 rows; the default is bottom-up, left to right.
    const bool rightToLeft = header[17] & 0x10;
    const bool topToBottom = header[17] & 0x20;
    // Type bit 3 marks run-length data; the low three bits give the kind, 3 being gray.
    const bool runLength = type & 8;
    const bool gray = (type & 7) == 3;
    // Any 8-bit picture that is not gray is treated as colour-mapped.
    const bool indexed = depth == 8 && !gray;
    const int pixelBytes = depth / 8;

    if (!CDecodedImage::SidesFit(width, height) || !input.Skip(idLength)) return false;

    // Colour-mapped pixels look their colour up here; any other picture passes over a map it carries.
    std::vector<Rgba> map;
    // Example: 15-bit entries take 2 bytes.
    const int mapEntryBytes = (mapEntryBits + 7) / 8;
    if (indexed) {
        if (mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32) return false;
        std::vector<std::uint8_t> entries;
        // The map's byte count is checked against what remains before the vector is sized.
        if (!input.Read(entries, mapLength * mapEntryBytes)) return false;
        for (std::int64_t i = 0; i < mapLength; ++i)
            map.push_back(Colour(&entries[i * mapEntryBytes], mapEntryBytes, alpha));
    } else if (mapType != 0 && !input.Skip(mapLength * mapEntryBytes)) {
        return false;
    }

    // The data must be able to cover the picture before the picture is allocated; a run-length packet
    // covers at most 128 pixels.
    const std::int64_t count = width * height;
    // Example: 1000 pixels at 3 bytes need 3000 raw bytes, or at least 8 packets of 4 bytes (32)
    // when run-length.
    const std::int64_t needed = runLength ? (count + 127) / 128 * (1 + pixelBytes) : count * pixelBytes;
    std::vector<std::uint8_t> data;
    // Run-length data has no stated length, so everything remaining is read.
    if (needed > input.Remaining() || !input.Read(data, runLength ? input.Remaining() : needed)) return false;
    if (!out.Allocate(width, height)) return false;

    std::int64_t stored = 0;
    // Returns false only for an index outside the map; otherwise writes one pixel and advances
    // stored.
    auto put = [&](const std::uint8_t* p) {
        Rgba colour;
        if (gray) {
            colour = {p[0], p[0], p[0], static_cast<std::uint8_t>(p[0] | alpha)};
        } else if (indexed) {
            if (std::size_t{p[0]} >= map.size()) return false;  // an index past the map
            colour = map[p[0]];
        } else {
            colour = Colour(p, pixelBytes, alpha);
        }
        const std::int64_t row = stored / width, column = stored % width;
        // Example: width 4, height 3, bottom-up, stored 5 gives row 1, column 1, so y is 1.
        const std::int64_t y = topToBottom ? row : height - 1 - row;
        const std::int64_t x = rightToLeft ? width - 1 - column : column;
        std::uint8_t* pixel = out.Pixel(x, y);
        for (int c = 0; c < 4; ++c) pixel[c] = colour[c];
        ++stored;
        return true;
    };

    const std::uint8_t* p = data.data();
    const std::uint8_t* const end = p + data.size();
    if (!runLength) {
        for (; stored < count; p += pixelBytes)
            if (!put(p)) return false;
        return true;
    }
    while (stored < count) {
        if (p == end) return false;
        const int packet = *p++;
        // Example: packet 0x85 (133) repeats one pixel 6 times; packet 5 gives 6 literal pixels.
        const std::int64_t run = packet & 0x80 ? packet - 127 : packet + 1;
        // A packet that runs past the last pixel fails rather than wrapping.
        if (stored + run > count) return false;
        if (packet & 0x80) {
            // A repeat packet needs one whole stored pixel.
            if (end - p < pixelBytes) return false;
            for (std::int64_t i = 0; i < run; ++i)
                if (!put(p)) return false;
            p += pixelBytes;
        } else {
            // A literal packet needs all its pixels present.
            if (end - p < run * pixelBytes) return false;
            for (std::int64_t i = 0; i < run; ++i, p += pixelBytes)
                if (!put(p)) return false;
        }
    }
    return true;
}

}  // namespace CBitmapIO
