// Encodes small pictures in memory for the demo data, tests and fuzzing seeds: JPEG, PNG and JPEG 2000 through
// their libraries, TGA, Photoshop and DDS files laid out byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DataTools {

// Little- and big-endian byte strings for hand-built files.
class ByteString {
public:
    ByteString& U8(std::uint32_t v);
    ByteString& U16(std::uint32_t v) { return U8(v).U8(v >> 8); }
    ByteString& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    ByteString& U16BE(std::uint32_t v) { return U8(v >> 8).U8(v); }
    ByteString& U32BE(std::uint32_t v) { return U16BE(v >> 16).U16BE(v & 0xFFFF); }
    ByteString& Raw(const std::string& bytes);
    ByteString& Raw(const std::vector<std::uint8_t>& bytes);
    const std::string& Str() const { return m_bytes; }

private:
    std::string m_bytes;
};

// components 1 (gray), 3 (red, green, blue) or 4 (CMYK), samples row by row; JFIF, baseline, no
// colour subsampling.
std::string EncodeJpeg(int width, int height, int components, const std::vector<std::uint8_t>& samples,
                       int quality = 100);

struct PngLayout {
    int width = 1;
    int height = 1;
    int colorType = 2;  // PNG's codes: 0 gray, 2 RGB, 3 palette, 4 gray + alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<std::uint8_t> rows;     // packed rows as stored, 16-bit samples most significant byte first
    std::vector<std::uint8_t> palette;  // red, green, blue per entry
    std::vector<std::uint8_t> transparency;
};
std::string EncodePng(const PngLayout& layout);

// One JPEG 2000 component: one sample every dx columns and dy rows of the picture.
struct Jp2Component {
    int dx = 1;
    int dy = 1;
    std::vector<std::int32_t> samples;  // ceil(width / dx) x ceil(height / dy), row by row
};
// Lossless, in the JP2 container.
std::string EncodeJp2(int width, int height, const std::vector<Jp2Component>& components);

struct TgaLayout {
    int type = 2;  // 1 colour-mapped, 2 colour, 3 gray; + 8 run-length encoded
    int width = 1;
    int height = 1;
    int depth = 24;
    int descriptor = 0;  // bit 4 right to left, bit 5 top to bottom
    std::string id;
    int mapType = 0;
    int mapLength = 0;
    int mapEntryBits = 0;
    std::string map;
    std::string pixels;  // as stored: raw pixels or packets
};
std::string WriteTga(const TgaLayout& layout);

struct PsdLayout {
    int channels = 3;
    int width = 1;
    int height = 1;
    int depth = 8;
    int mode = 3;  // 1 gray, 2 indexed, 3 RGB, 4 CMYK
    std::string colourData;
    int compression = 0;              // 0 raw, 1 PackBits
    std::vector<std::string> planes;  // one per channel, raw samples, 16-bit ones most significant byte first
    std::string packed;               // with PackBits: when given, stored as the data instead of packing the planes
};
// PackBits rows are packed one by one, with their byte counts in front.
std::string WritePsd(const PsdLayout& layout);
// PackBits as Photoshop writes it: runs of three or more as repeat packets.
std::string PackBits(const std::string& bytes);

struct DdsFileLayout {
    std::uint32_t flags = 0x1007;  // caps, height, width, pixel format
    int width = 1;
    int height = 1;
    std::uint32_t pitchOrLinearSize = 0;
    std::uint32_t depth = 0;
    std::uint32_t formatFlags = 0x40;  // 0x1 alpha pixels, 0x4 FourCC, 0x40 RGB
    std::string fourCC;
    std::uint32_t bitCount = 32;
    std::uint32_t masks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};  // red, green, blue, alpha
    std::uint32_t caps = 0x1000;
    std::uint32_t caps2 = 0;
    std::string data;
};
std::string WriteDds(const DdsFileLayout& layout);

}  // namespace DataTools
