#include "particles/image/CPsdDecoder.h"

#include <algorithm>
#include <vector>

#include "particles/image/CDecodedImage.h"
#include "particles/image/CImageReader.h"

namespace CBitmapIO {

namespace {

enum Mode { kGray = 1, kIndexed = 2, kRgb = 3, kCmyk = 4 };

// One channel plane, decoded in order: only the most significant byte of each sample is kept, in
// byte `slot` of every pixel.
class PlaneWriter {
public:
    PlaneWriter(CDecodedImage& image, int slot, int sampleBytes)
        : m_out(image.pixels.get() + slot), m_sampleBytes(sampleBytes) {}

    void Put(std::uint8_t value) {
        if (m_index++ % m_sampleBytes == 0) {
            *m_out = value;
            m_out += 4;
        }
    }

private:
    std::uint8_t* m_out;
    int m_sampleBytes;
    std::int64_t m_index = 0;
};

// PackBits: a header n >= 128 repeats the next byte 257 - n times, otherwise n + 1 bytes follow.
// A packet that runs past the plane or the data fails.
bool Unpack(const std::uint8_t*& p, const std::uint8_t* end, std::int64_t planeBytes, PlaneWriter& writer) {
    std::int64_t done = 0;
    while (done < planeBytes) {
        if (p == end) return false;
        const int header = *p++;
        if (header >= 128) {
            const std::int64_t run = 257 - header;
            if (p == end || done + run > planeBytes) return false;
            for (std::int64_t i = 0; i < run; ++i) writer.Put(*p);
            ++p;
            done += run;
        } else {
            const std::int64_t run = header + 1;
            if (end - p < run || done + run > planeBytes) return false;
            for (std::int64_t i = 0; i < run; ++i) writer.Put(*p++);
            done += run;
        }
    }
    return true;
}

}  // namespace

bool CPsdDecoder::Decode(CImageReader& input, std::uint8_t alpha, CDecodedImage& out) {
    std::uint8_t header[26];
    if (!input.Read(header, sizeof header)) return false;
    const std::uint32_t version = CImageReader::U16BE(header + 4);
    const int channels = static_cast<int>(CImageReader::U16BE(header + 12));
    const std::int64_t height = CImageReader::U32BE(header + 14);
    const std::int64_t width = CImageReader::U32BE(header + 18);
    const int depth = static_cast<int>(CImageReader::U16BE(header + 22));
    const int mode = static_cast<int>(CImageReader::U16BE(header + 24));
    if (version != 1 || channels < 1 || channels > 24 || (depth != 8 && depth != 16)) return false;
    if (!CDecodedImage::SidesFit(width, height)) return false;

    int needed = 0;  // channels read, from the first
    switch (mode) {
        case kGray:
            if (channels != 1 && depth != 8) return false;
            needed = 1;
            break;
        case kIndexed:
            // Indices are 8-bit: wider samples could point past any palette.
            if (depth != 8) return false;
            needed = 1;
            break;
        case kRgb:
            if (channels < 3) return false;
            needed = std::min(channels, 4);
            break;
        case kCmyk:
            if (channels < 4) return false;
            needed = std::min(channels, 5);
            break;
        default:
            return false;
    }

    // Sections are skipped by their lengths; the colour-mode section of an indexed picture is its
    // palette: all reds, then all greens, then all blues.
    std::uint8_t length[4];
    if (!input.Read(length, 4)) return false;
    const std::int64_t colourBytes = CImageReader::U32BE(length);
    std::vector<std::uint8_t> palette;
    if (mode == kIndexed) {
        if (colourBytes % 3 != 0 || !input.Read(palette, colourBytes)) return false;
    } else if (!input.Skip(colourBytes)) {
        return false;
    }
    for (int section = 0; section < 2; ++section)
        if (!input.Read(length, 4) || !input.Skip(CImageReader::U32BE(length))) return false;

    std::uint8_t compressionBytes[2];
    if (!input.Read(compressionBytes, 2)) return false;
    const std::uint32_t compression = CImageReader::U16BE(compressionBytes);
    const int sampleBytes = depth / 8;
    const std::int64_t planeBytes = width * height * sampleBytes;
    std::vector<std::uint8_t> data;
    if (compression == 0) {
        if (!input.Read(data, planeBytes * needed)) return false;
    } else if (compression == 1) {
        // Past the row byte counts, each packet gives at most 129 bytes for its 2.
        if (!input.Skip(std::int64_t{channels} * height * 2)) return false;
        if ((planeBytes + 128) / 129 * 2 * needed > input.Remaining() || !input.ReadRest(data)) return false;
    } else {
        return false;
    }
    if (!out.Allocate(width, height)) return false;

    const std::int64_t count = width * height;
    const std::uint8_t* p = data.data();
    const std::uint8_t* const end = p + data.size();
    for (int channel = 0; channel < needed; ++channel) {
        // CMYK's fifth channel is the alpha, read into the byte freed once the colour is made.
        const int slot = channel == 4 ? 3 : channel;
        PlaneWriter writer(out, slot, sampleBytes);
        if (compression == 0) {
            for (std::int64_t i = 0; i < planeBytes; ++i) writer.Put(*p++);
        } else if (!Unpack(p, end, planeBytes, writer)) {
            return false;
        }
        if (mode == kCmyk && channel == 3) {
            for (std::int64_t i = 0; i < count; ++i) {
                std::uint8_t* pixel = out.pixels.get() + i * 4;
                const int k3 = pixel[3];
                for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>(pixel[c] * k3 >> 8);
                pixel[3] = alpha;
            }
        }
    }

    const std::int64_t paletteEntries = static_cast<std::int64_t>(palette.size()) / 3;
    for (std::int64_t i = 0; i < count; ++i) {
        std::uint8_t* pixel = out.pixels.get() + i * 4;
        switch (mode) {
            case kGray:
                pixel[1] = pixel[2] = pixel[0];
                pixel[3] = alpha;
                break;
            case kIndexed: {
                const std::int64_t index = pixel[0];
                if (index >= paletteEntries) return false;
                pixel[0] = palette[index];
                pixel[1] = palette[paletteEntries + index];
                pixel[2] = palette[2 * paletteEntries + index];
                pixel[3] = alpha;
                break;
            }
            case kRgb:
                if (needed < 4) pixel[3] = alpha;
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace CBitmapIO
