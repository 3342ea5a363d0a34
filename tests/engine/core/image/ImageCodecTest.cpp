/*
 * Exercises Image::Load, Image::LoadFromDisk and Image::Save for BMP, TGA, PNG and JPEG, through a
 * FileManager rooted in a temporary folder. Hand-built files come from the small writers here,
 * with Bytes laying out raw fields. Pictures are compared as Picture values, which keep the
 * engine's layout: bottom row first, channels red, green, blue and alpha. A refusal is judged by
 * the last message in the shared MessageManager, whose error texts start with a newline and end
 * with "!".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/files/FileManager.h"
#include "engine/core/image/Image.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "tests/support/JpegWriter.h"
#include "tests/support/PackWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using Halvorn::FileManager;
using Halvorn::Image;
using Halvorn::MessageManager;
using TestSupport::PackWriter;
using TestSupport::TempDir;
using TestSupport::W;

// Little- and big-endian byte strings for hand-built files.
class Bytes {
public:
    // U8 keeps only the low byte. U16 and U32 build little-endian values from it and the BE forms
    // big-endian ones, so U32(0x04030201) appends 01 02 03 04 and U32BE appends the reverse.
    Bytes& U8(std::uint32_t v) {
        m_bytes.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    Bytes& U16(std::uint32_t v) { return U8(v).U8(v >> 8); }
    Bytes& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Bytes& U16BE(std::uint32_t v) { return U8(v >> 8).U8(v); }
    Bytes& U32BE(std::uint32_t v) { return U16BE(v >> 16).U16BE(v & 0xFFFF); }
    Bytes& Raw(const std::string& bytes) {
        m_bytes += bytes;
        return *this;
    }
    Bytes& Raw(const std::vector<std::uint8_t>& bytes) {
        m_bytes.append(bytes.begin(), bytes.end());
        return *this;
    }
    Bytes& Zeros(std::size_t count) {
        m_bytes.append(count, '\0');
        return *this;
    }
    const std::string& Str() const { return m_bytes; }

private:
    std::string m_bytes;
};

// memcpy gives the host's byte order, which matches the file's little-endian fields on a
// little-endian host.
std::uint32_t Field32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// A picture as the engine holds it: rows bottom first, red, green, blue (alpha) or grey.
struct Picture {
    // bits is 8, 24 or 32 here, and PixelBytes is bits / 8.
    std::uint32_t width = 0, height = 0, bits = 0;
    std::vector<std::uint8_t> bytes;

    std::uint32_t PixelBytes() const { return bits / 8; }
    // Row 0 is the bottom row and the first in memory; rows carry no padding.
    const std::uint8_t* Row(std::uint32_t y) const { return bytes.data() + y * width * PixelBytes(); }
};

// Values that differ across rows, columns and channels, so a flip or a channel swap shows.
Picture Reference(std::uint32_t bits, std::uint32_t width = 5, std::uint32_t height = 3) {
    Picture p{width, height, bits, {}};
    // Channel c of pixel (x, y) is 37x + 71y + 101c + 13 and alpha is 200 - 29x + 17y, both taken
    // modulo 256. Pixel (1, 0) is 50, 151, 252 with alpha 171, so neighbours, rows and channels
    // all differ.
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (std::uint32_t c = 0; c < bits / 8; ++c)
                p.bytes.push_back(c == 3 ? static_cast<std::uint8_t>(200 - 29 * x + 17 * y)
                                         : static_cast<std::uint8_t>(37 * x + 71 * y + 101 * c + 13));
    return p;
}

// Smooth enough for JPEG to keep within a few units.
Picture Gradient(std::uint32_t bits) {
    // Values never wrap: the largest, blue at (15, 15), is 150 + 45 + 60 = 255, and alpha falls by
    // 4 per column from 255.
    Picture p{16, 16, bits, {}};
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x)
            for (std::uint32_t c = 0; c < bits / 8; ++c)
                p.bytes.push_back(static_cast<std::uint8_t>(c == 3 ? 255 - 4 * x : 10 * y + 3 * x + 30 * c));
    return p;
}

// Copies each grey value into every colour channel and sets alpha to 255: what an 8-bit source
// should look like when loaded at a greater depth.
Picture Expand(const Picture& grey, std::uint32_t bits) {
    Picture p{grey.width, grey.height, bits, {}};
    for (std::uint8_t v : grey.bytes)
        for (std::uint32_t c = 0; c < bits / 8; ++c) p.bytes.push_back(c == 3 ? 255 : v);
    return p;
}

// Drops every fourth byte, turning RGBA into RGB, which is how a 32-bit picture saved as JPEG is
// expected to load.
Picture Strip(const Picture& rgba) {
    Picture p{rgba.width, rgba.height, 24, {}};
    for (std::size_t i = 0; i < rgba.bytes.size(); i += 4)
        p.bytes.insert(p.bytes.end(), &rgba.bytes[i], &rgba.bytes[i] + 3);
    return p;
}

// A header-only load leaves data null, which gives a Picture with sizes but no bytes.
Picture Of(const Image& image) {
    Picture p{image.width, image.height, image.bitsPerPixel, {}};
    if (image.data) p.bytes.assign(image.data, image.data + image.size);
    return p;
}

// The rows are copied as they stand, so the Image receives the engine layout unchanged.
void Fill(Image& image, const Picture& p) {
    image.Create(p.width, p.height, p.bits, true, 0, 0);
    std::memcpy(image.data, p.bytes.data(), p.bytes.size());
}

::testing::AssertionResult Near(const Picture& actual, const Picture& expected, int tolerance) {
    // Shapes are compared first, and only then the bytes. Any byte further than tolerance from its
    // expected value fails and reports its index.
    if (actual.width != expected.width || actual.height != expected.height || actual.bits != expected.bits)
        return ::testing::AssertionFailure()
               << actual.width << "x" << actual.height << "x" << actual.bits << " instead of " << expected.width << "x"
               << expected.height << "x" << expected.bits;
    for (std::size_t i = 0; i < expected.bytes.size(); ++i)
        if (std::abs(actual.bytes[i] - expected.bytes[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "byte " << i << " is " << int{actual.bytes[i]} << " instead of " << int{expected.bytes[i]};
    return ::testing::AssertionSuccess();
}

// --- BMP, as other programs write it: rows bottom-up, each padded to four bytes.

// A top-down file has a negative height and its top row first.
std::string BmpFile(const Picture& p, bool topDown = false) {
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and are
    // stored in 16.
    const std::uint32_t rowBytes = p.width * p.PixelBytes();
    const std::uint32_t stride = (rowBytes + 3) & ~3u;
    // Only 8-bit files get a palette: 256 entries of four bytes each.
    const std::uint32_t palette = p.bits == 8 ? 4 * 256 : 0;
    Bytes b;
    // File header: "BM" read as the little-endian 0x4D42, the total size, two reserved words, and
    // the pixel offset past the 54 header bytes and the palette.
    b.U16(0x4D42).U32(54 + palette + stride * p.height).U16(0).U16(0).U32(54 + palette);
    // 40-byte info header: width; height, negated for top-down, where 0 - height wraps to the
    // two's complement; one plane; the depth; no compression; and the pixel data size.
    b.U32(40).U32(p.width).U32(topDown ? 0 - p.height : p.height).U16(1).U16(p.bits).U32(0).U32(stride * p.height);
    // The two resolution fields, then the count of palette colours in use and the count of
    // important colours.
    b.U32(2835).U32(2835).U32(p.bits == 8 ? 256 : 0).U32(0);
    // A coloured palette: blue k, green 3k, red 255 - k.
    for (std::uint32_t k = 0; k < palette / 4; ++k) b.U8(k).U8(3 * k).U8(255 - k).U8(0);
    for (std::uint32_t y = 0; y < p.height; ++y) {
        // A top-down file stores the engine's last row first; a bottom-up file stores row 0 first.
        const std::uint8_t* row = p.Row(topDown ? p.height - 1 - y : y);
        for (std::uint32_t x = 0; x < p.width; ++x) {
            const std::uint8_t* px = row + x * p.PixelBytes();
            if (p.bits == 8)
                b.U8(px[0]);
            else
                b.U8(px[2]).U8(px[1]).U8(px[0]);
            if (p.bits == 32) b.U8(px[3]);
        }
        b.Zeros(stride - rowBytes);
    }
    return b.Str();
}

// What the coloured palette above turns an 8-bit picture into.
Picture ThroughBmpPalette(const Picture& indices) {
    // Index k becomes red 255 - k, green 3k and blue k, from the palette written above in blue,
    // green, red order. Green wraps, so index 100 gives green 300 - 256 = 44.
    Picture p{indices.width, indices.height, 24, {}};
    for (std::uint8_t k : indices.bytes) {
        p.bytes.push_back(static_cast<std::uint8_t>(255 - k));
        p.bytes.push_back(static_cast<std::uint8_t>(3 * k));
        p.bytes.push_back(k);
    }
    return p;
}

// --- TGA.

struct TgaOptions {
    // Sets descriptor bit 0x20, so the first stored row is the top one.
    bool topLeft = false;
    // Adds 8 to the image type, turning 1, 2 and 3 into the run-length types 9, 10 and 11.
    bool runLength = false;
    // Length of an ID field of 'i' bytes that sits between the header and the map.
    std::uint8_t idLength = 0;
    std::uint16_t mapEntries = 0;  // a colour map of 24-bit grey entries, entry k = k
};

// A colour map given entry by entry as stored (blue, green, red, alpha), for the first index.
struct TgaMap {
    std::string entries;
    // Entry size in bits, written to the header's map entry size field.
    std::uint8_t bits = 24;
    // The index of the first map entry, so index `first` selects entries[0].
    std::uint16_t first = 0;
};

// One pixel as stored: the index or grey byte, or blue, green, red and, for 32 bits, alpha.
std::string TgaPixel(const Picture& p, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* px = p.Row(y) + x * p.PixelBytes();
    Bytes b;
    if (p.bits == 8)
        b.U8(px[0]);
    else
        b.U8(px[2]).U8(px[1]).U8(px[0]);
    if (p.bits == 32) b.U8(px[3]);
    return b.Str();
}

// 8-bit pictures are grey, or colour-map indices when the options give a map.
std::string TgaFile(const Picture& p, const TgaOptions& o = {}, const TgaMap& map = {}) {
    // A given map sets the entry count from its byte length: at 24 bits, three bytes make an
    // entry. Otherwise mapEntries asks for a grey map, which is written further down.
    const std::uint32_t entries = map.entries.empty() ? o.mapEntries : map.entries.size() / (map.bits / 8);
    // Type 1 is colour-mapped, 3 grey and 2 true colour; the map type byte is 1 whenever there are
    // entries.
    const std::uint8_t type = (p.bits == 8 ? (entries ? 1 : 3) : 2) | (o.runLength ? 8 : 0);
    Bytes b;
    // The 18-byte header in order: ID length, map type, image type, first map index, map length
    // and entry size, then the x and y origins, width, height, depth and descriptor. The
    // damaged-file cases patch these fields by offset.
    b.U8(o.idLength).U8(entries ? 1 : 0).U8(type).U16(map.first).U16(entries).U8(entries ? map.bits : 0);
    b.U16(0).U16(0).U16(p.width).U16(p.height).U8(p.bits).U8(o.topLeft ? 0x20 : 0);
    b.Raw(std::string(o.idLength, 'i'));
    b.Raw(map.entries);
    if (map.entries.empty())
        for (std::uint32_t k = 0; k < o.mapEntries; ++k) b.U8(k).U8(k).U8(k);
    std::vector<std::string> pixels;
    for (std::uint32_t r = 0; r < p.height; ++r)
        for (std::uint32_t x = 0; x < p.width; ++x) pixels.push_back(TgaPixel(p, x, o.topLeft ? p.height - 1 - r : r));
    if (!o.runLength) {
        for (const std::string& px : pixels) b.Raw(px);
        return b.Str();
    }
    // Runs of equal pixels become repeat packets, everything else literal packets of at most 3.
    for (std::size_t i = 0; i < pixels.size();) {
        std::size_t run = 1;
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) ++run;
        // A repeat packet covers at most 128 pixels: a header of 0x80 | (run - 1), then the pixel
        // once.
        if (run > 1) {
            b.U8(0x80 | (run - 1)).Raw(pixels[i]);
            i += run;
            continue;
        }
        std::size_t literal = 1;
        // A literal ends before any pixel that equals its successor, so that pair starts a repeat
        // packet. For example, A B C C becomes a literal of A B, then a repeat of C twice.
        while (i + literal < pixels.size() && literal < 3 &&
               (i + literal + 1 >= pixels.size() || pixels[i + literal] != pixels[i + literal + 1]))
            ++literal;
        // The literal header is the count minus one, 0 to 2 here.
        b.U8(literal - 1);
        for (std::size_t k = 0; k < literal; ++k) b.Raw(pixels[i + k]);
        i += literal;
    }
    return b.Str();
}

// Four colour-map entries stored blue, green, red (alpha): entry k is red 30k + 3, green 20k + 2,
// blue 10k + 1 and alpha 255 - 60k.
std::string ColourMap(std::uint32_t bits) {
    Bytes b;
    for (std::uint32_t k = 0; k < 4; ++k) {
        b.U8(10 * k + 1).U8(20 * k + 2).U8(30 * k + 3);
        if (bits == 32) b.U8(255 - 60 * k);
    }
    return b.Str();
}

// Uses the same formulas as ColourMap, keeping alpha only for 32 bits. Index 3 gives red 93, green
// 62, blue 31 and alpha 75.
Picture ThroughColourMap(const Picture& indices, std::uint32_t bits) {
    Picture p{indices.width, indices.height, bits, {}};
    for (std::uint32_t k : indices.bytes) {
        const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(30 * k + 3), static_cast<std::uint8_t>(20 * k + 2),
                                      static_cast<std::uint8_t>(10 * k + 1), static_cast<std::uint8_t>(255 - 60 * k)};
        p.bytes.insert(p.bytes.end(), rgba, rgba + bits / 8);
    }
    return p;
}

// --- PNG, with stored (uncompressed) deflate blocks so that no compressor is needed.

std::uint32_t Crc32(const std::string& bytes) {
    // The bitwise form of the standard CRC-32 with reversed polynomial 0xEDB88320, as PNG chunks
    // need. 0 - (crc & 1) is all ones only when the low bit is set, so the polynomial is applied
    // only then.
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// The length field counts only the data, and the CRC covers type and data, not the length.
std::string Chunk(const std::string& type, const std::string& data) {
    Bytes b;
    b.U32BE(static_cast<std::uint32_t>(data.size())).Raw(type).Raw(data).U32BE(Crc32(type + data));
    return b.Str();
}

// Adler-32: a sums the bytes plus one, s sums the running values of a, both modulo 65521, and the
// pair is stored big-endian as s then a.
std::string Zlib(const std::string& raw) {
    std::uint32_t a = 1, s = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        s = (s + a) % 65521;
    }
    Bytes b;
    // The zlib header 0x78 0x01 is divisible by 31 as its check bits require. 0x01 then opens a
    // final stored deflate block, followed by its length and that length's ones' complement,
    // little-endian. A stored block holds at most 65535 bytes, which bounds raw.
    b.U8(0x78).U8(0x01).U8(0x01).U16(static_cast<std::uint32_t>(raw.size()));
    b.U16(~static_cast<std::uint32_t>(raw.size()) & 0xFFFF).Raw(raw).U32BE((s << 16) | a);
    return b.Str();
}

// colourType 0 grey, 2 RGB, 3 palette, 6 RGBA. `rows` are the stored rows, top first, unfiltered.
std::string PngFile(std::uint32_t width, std::uint32_t height, int colourType, const std::vector<std::string>& rows,
                    const std::string& palette = "", const std::string& transparency = "") {
    Bytes header;
    // IHDR: width, height, bit depth 8, colour type, then compression, filter and interlace
    // methods, all 0.
    header.U32BE(width).U32BE(height).U8(8).U8(colourType).U8(0).U8(0).U8(0);
    std::string raw;
    // Each row is preceded by filter type 0, meaning unfiltered.
    for (const std::string& row : rows) raw += '\0' + row;
    // The 8-byte PNG signature comes first, then IHDR.
    std::string file = "\x89PNG\r\n\x1A\n" + Chunk("IHDR", header.Str());
    if (!palette.empty()) file += Chunk("PLTE", palette);
    if (!transparency.empty()) file += Chunk("tRNS", transparency);
    // PLTE and tRNS, when present, come before IDAT.
    return file + Chunk("IDAT", Zlib(raw)) + Chunk("IEND", "");
}

// PNG stores the top row first, so the engine's last row leads. Depth 8 maps to grey, 24 to RGB
// and 32 to RGBA.
std::string PngFile(const Picture& p) {
    std::vector<std::string> rows;
    for (std::uint32_t r = 0; r < p.height; ++r) {
        const std::uint8_t* row = p.Row(p.height - 1 - r);
        rows.emplace_back(row, row + p.width * p.PixelBytes());
    }
    return PngFile(p.width, p.height, p.bits == 8 ? 0 : p.bits == 24 ? 2 : 6, rows);
}

// --- JPEG: a grey 8 x 16 baseline file of two DC-only blocks, white above black. Quantisation 1
// and DC-only blocks decode exactly.

std::string JpegWhiteOverBlack() {
    Bytes b;
    // Start-of-image marker.
    b.U8(0xFF).U8(0xD8);
    // One quantisation table, id 0, 8-bit precision, all 64 values 1; the length 67 is 2 + 1 + 64.
    b.U8(0xFF).U8(0xDB).U16BE(67).U8(0);
    for (int i = 0; i < 64; ++i) b.U8(1);
    // Baseline frame: precision 8, height 16, width 8, and one component with id 1, sampling 1 by
    // 1 and table 0. The picture is therefore two 8 x 8 blocks stacked one above the other.
    b.U8(0xFF).U8(0xC0).U16BE(11).U8(8).U16BE(16).U16BE(8).U8(1).U8(1).U8(0x11).U8(0);
    // DC table: category 10 is "0", category 11 is "10". AC table: end-of-block is "0".
    b.U8(0xFF).U8(0xC4).U16BE(3 + 16 + 2).U8(0x00).U8(1).U8(1);
    b.Zeros(14).U8(10).U8(11);
    b.U8(0xFF).U8(0xC4).U16BE(3 + 16 + 1).U8(0x10).U8(1).Zeros(15).U8(0x00);
    // Start of scan for the single component with both tables 0, spectral range 0 to 63 and no
    // successive approximation.
    b.U8(0xFF).U8(0xDA).U16BE(8).U8(1).U8(1).U8(0x00).U8(0).U8(63).U8(0);
    // Top block DC 8 * 127 = 1016: "0", 1111111000, EOB "0". Bottom block difference -2040: "10",
    // 00000000111, EOB "0". Then one-bits to the byte boundary.
    const std::string bits = std::string("0") + "1111111000" + "0" + "10" + "00000000111" + "0" + "111111";
    // The 32 bits make four bytes, 0x7F 0x08 0x03 0xBF, each read as base-2 text. None of them is
    // 0xFF, so no byte stuffing is needed.
    for (std::size_t i = 0; i < bits.size(); i += 8) b.U8(std::stoul(bits.substr(i, 8), nullptr, 2));
    b.U8(0xFF).U8(0xD9);
    return b.Str();
}

// A root folder with the engine's file manager and a quiet log whose messages the tests read.
class ImageCodecTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Created first, so the FileManager is built over an existing folder.
        std::filesystem::create_directories(m_root);
        MessageManager::Instance(new MessageManager(L"Test", L"", L"", false, false));
        Mount();
    }
    // Replaces the FileManager instance. It is called again after new files are written, when a
    // fresh instance has to see them.
    void Mount() { FileManager::Instance(new FileManager(W(m_root), W(m_dir / "save"), true, W(m_dir / "none"))); }

    // Names are relative to the root, which is also where Load looks them up.
    std::string Put(const std::string& name, const std::string& bytes) { return m_dir.Write("root/" + name, bytes); }
    // Error messages quote this full path rather than the name as given.
    std::wstring FullPath(const std::string& name) { return FileManager::Instance()->GetFullPath(W(name)); }
    // The bytes of the smooth 24-bit picture as the engine writes it in the given format.
    std::string WrittenGradient(const std::string& extension) {
        Image image;
        Fill(image, Gradient(24));
        const std::string name = "written." + extension;
        EXPECT_TRUE(Image::Save(W(name), image));
        // Save writes below the root, so the valid file is read back from there; the tests then
        // damage or resize its copies.
        return TempDir::Read(m_root + "/" + name);
    }
    std::wstring LastError() {
        const auto& messages = MessageManager::Instance()->GetMessages();
        return messages.empty() ? L"<none>" : messages.back()->text;
    }
    // Matches the log's error form: a leading newline, the text, then "!".
    static std::wstring Logged(const std::wstring& text) { return L"\n" + text + L"!"; }

    TempDir m_dir;
    // Declared after m_dir, and members initialise in declaration order, so m_dir exists before
    // this path is taken from it.
    std::string m_root = m_dir / "root";
};

TEST_F(ImageCodecTest, SavedImagesLoadBackAtEveryDepth) {
    struct Case {
        const char* extension;
        std::uint32_t bits;
        std::uint32_t loadedBits;
        int tolerance;
    };
    // loadedBits differs where a format cannot keep the depth: 8-bit BMP and PNG load as 24 bits,
    // and a 32-bit JPEG loses its alpha. JPEG is lossy, hence a tolerance of 6.
    const Case cases[] = {
        {"bmp", 8, 24, 0},  {"bmp", 24, 24, 0}, {"bmp", 32, 32, 0}, {"tga", 8, 8, 0},
        {"tga", 24, 24, 0}, {"tga", 32, 32, 0}, {"png", 8, 24, 0},  {"png", 24, 24, 0},
        {"png", 32, 32, 0}, {"jpg", 8, 8, 6},   {"jpg", 24, 24, 6}, {"jpg", 32, 24, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extension << " " << c.bits);
        // JPEG needs a smooth picture; the others take the one with a different value per byte.
        const Picture source = c.tolerance ? Gradient(c.bits) : Reference(c.bits);
        Image image;
        Fill(image, source);
        // The out folder does not exist beforehand, so Save is expected to make it.
        const std::string name = std::string("out/picture.") + c.extension;
        ASSERT_TRUE(Image::Save(W(name), image));
        EXPECT_EQ(Of(image).bytes, source.bytes);  // saving leaves the image alone

        Picture expected = source;
        // An 8-bit source becomes grey RGB. The only other mismatch is the 32-bit JPEG, which is
        // stripped to RGB.
        if (c.loadedBits != c.bits) expected = c.bits == 8 ? Expand(source, c.loadedBits) : Strip(source);
        Image loaded;
        // Load takes a narrow name through the FileManager and LoadFromDisk a wide one; both must
        // give the same picture.
        ASSERT_TRUE(Image::Load(name, loaded, true));
        EXPECT_TRUE(Near(Of(loaded), expected, c.tolerance));
        Image fromDisk;
        ASSERT_TRUE(Image::LoadFromDisk(W(name), fromDisk));
        EXPECT_TRUE(Near(Of(fromDisk), expected, c.tolerance));
    }
}

TEST_F(ImageCodecTest, FilesFromOtherProgramsLoadBottomRowFirst) {
    const Picture grey = Reference(8), rgb = Reference(24), rgba = Reference(32);
    // A side of 16384 pixels is the largest taken.
    const Picture wide = Reference(24, 16384, 1), tall = Reference(32, 1, 16384);
    // Bottom row first: the black lower block is the first 64 bytes, then 64 bytes of white.
    Picture jpegExpected{8, 16, 8, std::vector<std::uint8_t>(64, 0)};
    jpegExpected.bytes.resize(128, 255);
    // Eight indices, 0 to 3, into the four-entry colour maps.
    const Picture indices{4, 2, 8, {0, 1, 2, 3, 3, 3, 3, 1}};
    Picture shifted = indices, inverted = indices;
    // The same indices raised by 5, for a map whose first index is 5, so both files load alike.
    for (std::uint8_t& index : shifted.bytes) index += 5;
    // The grey map below turns index k into 255 - k, and the picture stays 8 bits.
    for (std::uint8_t& value : inverted.bytes) value = static_cast<std::uint8_t>(255 - value);
    // Entry k is 255 - k: a grey map that is not the identity.
    Bytes greyMap;
    for (std::uint32_t k = 0; k < 256; ++k) greyMap.U8(255 - k).U8(255 - k).U8(255 - k);
    struct Case {
        const char* name;
        std::string file;
        Picture expected;
    };
    // A map whose entries are all grey, as in tga-grey-map, loads as 8 bits. Coloured maps load at
    // their entry depth of 24 or 32, and 8-bit BMP and PNG load as 24 bits.
    const Case cases[] = {
        {"bmp8.bmp", BmpFile(grey), ThroughBmpPalette(grey)},
        {"bmp24.bmp", BmpFile(rgb), rgb},
        {"bmp32.bmp", BmpFile(rgba), rgba},
        {"bmp8-top-down.bmp", BmpFile(grey, true), ThroughBmpPalette(grey)},
        {"bmp24-top-down.bmp", BmpFile(rgb, true), rgb},
        {"bmp32-top-down.bmp", BmpFile(rgba, true), rgba},
        {"bmp-wide.bmp", BmpFile(wide), wide},
        {"tga8.tga", TgaFile(grey), grey},
        {"tga24.tga", TgaFile(rgb), rgb},
        {"tga32.tga", TgaFile(rgba), rgba},
        {"tga-tall.tga", TgaFile(tall, {false, true, 0, 0}), tall},
        {"tga-map24.tga", TgaFile(indices, {}, {ColourMap(24), 24, 0}), ThroughColourMap(indices, 24)},
        {"tga-map24-run-length.tga", TgaFile(indices, {false, true, 0, 0}, {ColourMap(24), 24, 0}),
         ThroughColourMap(indices, 24)},
        {"tga-map24-top-left.tga", TgaFile(indices, {true, false, 2, 0}, {ColourMap(24), 24, 0}),
         ThroughColourMap(indices, 24)},
        {"tga-map32.tga", TgaFile(indices, {}, {ColourMap(32), 32, 0}), ThroughColourMap(indices, 32)},
        {"tga-map-from-entry-5.tga", TgaFile(shifted, {}, {ColourMap(24), 24, 5}), ThroughColourMap(indices, 24)},
        {"tga-grey-map.tga", TgaFile(indices, {}, {greyMap.Str(), 24, 0}), inverted},
        {"png8.png", PngFile(grey), Expand(grey, 24)},
        {"png24.png", PngFile(rgb), rgb},
        {"png32.png", PngFile(rgba), rgba},
        {"png-wide.png", PngFile(wide), wide},
        {"grey.jpg", JpegWhiteOverBlack(), jpegExpected},
    };
    // Each file loads twice: once with pixels, compared exactly, and once header-only, which must
    // leave data null yet report the same width, height, depth and byte size.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.name, c.file);
        Image image;
        ASSERT_TRUE(Image::Load(c.name, image, true)) << Halvorn::ToNarrow(LastError());
        EXPECT_TRUE(Near(Of(image), c.expected, 0));

        Image header;
        ASSERT_TRUE(Image::Load(c.name, header, false));
        EXPECT_EQ(header.data, nullptr);
        EXPECT_EQ(header.width, c.expected.width);
        EXPECT_EQ(header.height, c.expected.height);
        EXPECT_EQ(header.bitsPerPixel, c.expected.bits);
        EXPECT_EQ(header.size, c.expected.bytes.size());
    }
}

TEST_F(ImageCodecTest, EveryTgaLayoutLoadsTheSamePicture) {
    // Long runs for repeat packets, then varied pixels for literal ones.
    for (std::uint32_t bits : {8u, 24u, 32u}) {
        Picture p = Reference(bits, 40, 3);
        // Byte i takes the value of byte i % PixelBytes, a copy of the first pixel, across the
        // first half. The second half keeps Reference's varied pixels.
        for (std::size_t i = 0; i < p.bytes.size() / 2; ++i) p.bytes[i] = p.bytes[i % p.PixelBytes()];
        // Top-left origin, run-length, both together, a 7-byte ID field, and a 256-entry identity
        // grey map. The map case must load as the same 8-bit picture.
        const TgaOptions layouts[] = {
            {true, false, 0, 0}, {false, true, 0, 0}, {true, true, 0, 0}, {false, false, 7, 0}, {false, false, 3, 256},
        };
        for (const TgaOptions& o : layouts) {
            SCOPED_TRACE(testing::Message()
                         << bits << " " << o.topLeft << o.runLength << " " << int{o.idLength} << " " << o.mapEntries);
            // Colour maps exist for 8-bit pictures only.
            if (o.mapEntries && bits != 8) continue;
            Put("layout.tga", TgaFile(p, o));
            Image image;
            ASSERT_TRUE(Image::Load("layout.tga", image, true)) << Halvorn::ToNarrow(LastError());
            EXPECT_TRUE(Near(Of(image), p, 0));
        }
    }
}

TEST_F(ImageCodecTest, SixteenBitTgaBecomesThirtyTwoBit) {
    struct Case {
        const char* name;
        std::uint8_t type;
        std::vector<std::uint8_t> expected;
    };
    // Five bits of 31 scale to 31 << 3 = 248, and the top bit gives alpha 0 or 255. Read as grey,
    // 0x7FFF is grey byte 0xFF with alpha byte 0x7F, which is 127.
    const Case cases[] = {
        // Colour: 5 bits each of red, green and blue, and an alpha bit.
        {"colour.tga", 2, {248, 248, 248, 0, 248, 248, 248, 255}},
        // Grey: a grey byte and an alpha byte.
        {"grey.tga", 3, {255, 255, 255, 127, 255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 2 x 1 picture of 16 bits: bytes 3 to 11 zero, width and height at 12, depth 16,
        // descriptor 0, then the little-endian pixels 0x7FFF and 0xFFFF.
        Put(c.name, Bytes().Zeros(2).U8(c.type).Zeros(9).U16(2).U16(1).U8(16).U8(0).U16(0x7FFF).U16(0xFFFF).Str());
        Image image;
        ASSERT_TRUE(Image::Load(c.name, image, true));
        EXPECT_EQ(Of(image).bytes, c.expected);
        Image header;
        ASSERT_TRUE(Image::Load(c.name, header, false));
        EXPECT_EQ(header.bitsPerPixel, 32u);
    }
}

TEST_F(ImageCodecTest, PngPaletteAndGreyTransparencyGainAlpha) {
    // Two pixels per row, palette entries red and green; green is half transparent.
    const std::string palette = std::string("\xFF\x00\x00\x00\xFF\x00", 6);
    // tRNS gives palette entries 0 and 1 alpha 0xFF and 0x80, so green loads with alpha 128.
    Put("palette.png", PngFile(2, 1, 3, {std::string("\x00\x01", 2)}, palette, std::string("\xFF\x80", 2)));
    // For grey, tRNS holds one big-endian grey value, here 0x0020 = 32, that is fully transparent.
    // Pixel 32 gets alpha 0 and pixel 16 stays opaque.
    Put("grey.png", PngFile(2, 1, 0, {std::string("\x10\x20", 2)}, "", std::string("\x00\x20", 2)));
    Image image;
    ASSERT_TRUE(Image::Load("palette.png", image, true));
    EXPECT_EQ(Of(image).bytes, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 128}));
    ASSERT_TRUE(Image::Load("grey.png", image, true));
    EXPECT_EQ(Of(image).bytes, (std::vector<std::uint8_t>{16, 16, 16, 255, 32, 32, 32, 0}));
}

TEST_F(ImageCodecTest, WrittenBmpHeaderStatesTheTrueSizes) {
    struct Case {
        std::uint32_t bits, width, fileSize, dataOffset, imageSize;
    };
    // 8 bits at width 5 is 5 bytes stored as 8; three rows make 24, and the 1024-byte palette puts
    // the data at 54 + 1024 = 1078, for 1102 in all. 24 bits at width 3 is 9 stored as 12, 36 for
    // three rows. 32 bits at width 5 needs no padding, 60.
    for (const Case c : {Case{8, 5, 1102, 1078, 24}, Case{24, 3, 90, 54, 36}, Case{32, 5, 114, 54, 60}}) {
        SCOPED_TRACE(c.bits);
        const Picture p = Reference(c.bits, c.width, 3);
        Image image;
        Fill(image, p);
        ASSERT_TRUE(Image::Save(L"written.bmp", image));
        const std::string file = TempDir::Read(m_root + "/written.bmp");
        ASSERT_EQ(file.size(), c.fileSize);
        // Offsets 2, 10 and 34 hold the file size, the pixel offset and the image size.
        EXPECT_EQ(Field32(file, 2), c.fileSize);
        EXPECT_EQ(Field32(file, 10), c.dataOffset);
        EXPECT_EQ(Field32(file, 34), c.imageSize);
        // The first stored row is the bottom one, blue first.
        const std::uint8_t* first = reinterpret_cast<const std::uint8_t*>(file.data()) + c.dataOffset;
        const std::uint8_t* bottom = p.Row(0);
        EXPECT_EQ(first[0], c.bits == 8 ? bottom[0] : bottom[2]);
        // Palette entry 77 sits at 54 + 4 * 77. The mask drops its fourth byte, leaving blue,
        // green and red all equal to 77.
        if (c.bits == 8) {
            // The palette is grey.
            EXPECT_EQ(Field32(file, 54 + 4 * 77) & 0xFFFFFF, 77u * 0x010101);
        }
    }
}

TEST_F(ImageCodecTest, BmpOfTheEarlierEngineLayoutStillLoads) {
    // Data offset 54 with the palette behind it, rows top-down without padding.
    const Picture grey = Reference(8, 5, 3);
    Bytes b;
    // The size fields hold 786432 for the pixels and 54 more for the file rather than this
    // picture's 15 bytes. The height is positive, yet the rows are stored top-down. Load is
    // expected to read the rows regardless.
    b.U16(0x4D42).U32(786486).U16(0).U16(0).U32(54).U32(40).U32(5).U32(3).U16(1).U16(8).U32(0).U32(786432);
    b.U32(2835).U32(2835).U32(0).U32(0);
    // Entry k is k in all four bytes: a grey palette.
    for (std::uint32_t k = 0; k < 256; ++k) b.U8(k).U8(k).U8(k).U8(k);
    // Rows run from the engine's top row down, 5 bytes each with no padding.
    for (std::uint32_t r = 0; r < 3; ++r) b.Raw(std::vector<std::uint8_t>(grey.Row(2 - r), grey.Row(2 - r) + 5));
    Put("old.bmp", b.Str());
    Image image;
    ASSERT_TRUE(Image::Load("old.bmp", image, true));
    // Through the grey palette, the picture loads as 24-bit grey.
    EXPECT_TRUE(Near(Of(image), Expand(grey, 24), 0));
}

TEST_F(ImageCodecTest, DamagedFilesAreRefused) {
    const std::string bmp = BmpFile(Reference(24));
    const std::string tga = TgaFile(Reference(24));
    // Repeat packets first, literal ones at the end.
    Picture flat = Reference(24, 40, 2);
    for (std::size_t i = 0; i < flat.bytes.size() / 2; ++i) flat.bytes[i] = flat.bytes[i % 3];
    const std::string runLength = TgaFile(flat, {false, true, 0, 0});

    const std::string jpeg = WrittenGradient("jpg");
    const std::string png = WrittenGradient("png");
    const std::size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);

    // Takes the bytes by value and overwrites them in place at the same length, so every later
    // field offset stays valid.
    const auto patch = [](std::string bytes, std::size_t at, const std::string& with) {
        return bytes.replace(at, with.size(), with);
    };
    const std::wstring incorrect = L"Incorrect '%' file format";
    const std::wstring unsupported = L"Unsupported '%' file format";
    // '%' in these texts is replaced with the file's full path in the loop below.
    const std::wstring shortRead = L"Failed to read 1 bytes from '%' file";
    Bytes badIndex;
    // An 8-bit 2 x 1 BMP whose pixels start at 54 + 8, after a palette of two used colours, 0xFF
    // and 0xFF00. The pixel bytes are 1 and 2, so index 2 lies outside the palette.
    badIndex.U16(0x4D42).U32(0).U32(0).U32(54 + 8).U32(40).U32(2).U32(1).U16(1).U16(8).U32(0).U32(0);
    badIndex.U32(0).U32(0).U32(2).U32(0).U32(0xFF).U32(0xFF00).U8(1).U8(2).U16(0);
    Bytes pngHuge;
    // A 100000 x 100000 RGB IHDR payload. It replaces the real IHDR at offset 8, right after the
    // signature; both chunks carry 13 data bytes, so the chunks after it still line up.
    pngHuge.U32BE(100000).U32BE(100000).U8(8).U8(2).U8(0).U8(0).U8(0);
    std::string corruptPng = png;
    // Byte 10 past the IDAT tag lies beyond its length, tag and 2-byte zlib header, inside the
    // deflate data.
    corruptPng[png.find("IDAT") + 10] ^= 0x55;
    // Indices 0 to 7 into a map of six colour entries.
    Picture indices{8, 1, 8, {0, 1, 2, 3, 4, 5, 6, 7}};
    Bytes sixEntries;
    for (std::uint32_t k = 0; k < 6; ++k) sixEntries.U8(10 * k).U8(20 * k + 1).U8(30 * k + 2);
    const std::string colourMap = sixEntries.Str();

    struct Case {
        const char* name;
        std::string file;
        std::wstring error;
    };
    // BMP offsets: 10 pixel offset, 18 width, 22 height, 28 depth, 30 compression; a height of
    // 0xFFFFFFFF reads as -1. TGA offsets: 1 map type, 2 image type, 5 map length, 12 width and
    // height, 16 depth; one patch at 1 announces a 5000-entry 24-bit map the file cannot hold. A
    // JPEG frame's height sits at sof + 5. Only headers cut short fail with the short-read
    // message.
    const Case cases[] = {
        {"truncated-header.bmp", bmp.substr(0, 20), shortRead},
        {"not-a-bitmap.bmp", patch(bmp, 0, "MB"), incorrect},
        {"huge.bmp", patch(bmp, 18, Bytes().U32(0x10000).U32(0x10000).Str()), incorrect},
        {"zero-width.bmp", patch(bmp, 18, Bytes().U32(0).U32(0xFFFFFFFF).Str()), incorrect},
        {"most-negative-height.bmp", patch(bmp, 22, Bytes().U32(0x80000000).Str()), incorrect},
        {"rows-past-the-end.bmp", bmp.substr(0, bmp.size() - 4), incorrect},
        {"offset-past-the-end.bmp", patch(bmp, 10, Bytes().U32(100000).Str()), incorrect},
        {"bad-palette-index.bmp", badIndex.Str(), incorrect},
        {"compressed.bmp", patch(BmpFile(Reference(8)), 30, Bytes().U32(1).Str()), unsupported},
        {"sixteen-bit.bmp", patch(bmp, 28, Bytes().U16(16).Str()), unsupported},
        {"truncated-header.tga", tga.substr(0, 10), shortRead},
        {"huge.tga", patch(tga, 12, Bytes().U16(0xFFFF).U16(0xFFFF).Str()), incorrect},
        {"pixels-past-the-end.tga", tga.substr(0, tga.size() - 1), incorrect},
        {"run-past-the-data.tga", runLength.substr(0, runLength.size() - 2), incorrect},
        {"run-past-the-image.tga", patch(runLength, 12, Bytes().U16(2).U16(1).Str()), incorrect},
        {"colour-map-past-the-end.tga", patch(tga, 1, Bytes().U8(1).U8(2).U16(0).U16(5000).U8(24).Str()), incorrect},
        {"odd-depth.tga", patch(tga, 16, Bytes().U8(15).Str()), unsupported},
        {"index-past-the-map.tga", TgaFile(indices, {}, {colourMap, 24, 0}), incorrect},
        {"index-before-the-map.tga", TgaFile(indices, {}, {colourMap + colourMap, 24, 1}), incorrect},
        {"run-of-an-index-past-the-map.tga", TgaFile(indices, {false, true, 0, 0}, {colourMap, 24, 0}), incorrect},
        {"sixteen-bit-map.tga", TgaFile(indices, {}, {colourMap + colourMap, 16, 0}), unsupported},
        {"sixteen-bit-indices.tga", patch(TgaFile(indices, {}, {colourMap, 24, 0}), 16, "\x10"), unsupported},
        {"map-type-missing.tga", patch(TgaFile(indices, {}, {colourMap, 24, 0}), 1, std::string(1, '\0')), incorrect},
        {"empty-map.tga", patch(TgaFile(indices, {}, {colourMap, 24, 0}), 5, std::string(2, '\0')), incorrect},
        {"not-a-jpeg.jpg", patch(jpeg, 0, "XX"), incorrect},
        {"cut-in-the-header.jpg", jpeg.substr(0, sof + 6), incorrect},
        {"huge.jpg", patch(jpeg, sof + 5, Bytes().U16BE(65000).U16BE(65000).Str()), incorrect},
        {"corrupt.png", corruptPng, incorrect},
        {"truncated.png", png.substr(0, png.size() / 2), incorrect},
        {"huge.png", patch(png, 8, Chunk("IHDR", pngHuge.Str())), incorrect},
    };
    // Clearing the log first makes LastError the refusal of this file alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.name, c.file);
        MessageManager::Instance()->ClearMessages();
        Image image;
        EXPECT_FALSE(Image::Load(c.name, image, true));
        std::wstring expected = c.error;
        // Only the '%' is replaced, leaving the rest of the expected text as written.
        if (const std::size_t at = expected.find(L'%'); at != std::wstring::npos)
            expected.replace(at, 1, FullPath(c.name));
        EXPECT_EQ(LastError(), Logged(expected));
    }
}

TEST_F(ImageCodecTest, PicturesWithoutPixelsOrPastTheLimitsAreRefusedFromTheHeader) {
    const std::string jpeg = WrittenGradient("jpg");
    const std::string grey = JpegWhiteOverBlack();
    const std::size_t sof = jpeg.find("\xFF\xC0"), greySof = grey.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // Height, then width, after the segment length and the precision.
    const auto jpegSized = [](std::string file, std::size_t at, std::uint32_t width, std::uint32_t height) {
        return file.replace(at + 5, 4, Bytes().U16BE(height).U16BE(width).Str());
    };
    // No rows at all, so the refusal must come before any pixel data is needed.
    const auto pngHeader = [](std::uint32_t width, std::uint32_t height, int colourType) {
        return PngFile(width, height, colourType, {});
    };
    // TGA width and height sit little-endian at offset 12.
    const auto tgaSized = [](std::string file, std::uint32_t width, std::uint32_t height) {
        return file.replace(12, 4, Bytes().U16(width).U16(height).Str());
    };
    const std::string tga = TgaFile(Reference(24));
    const std::string runLength = TgaFile(Reference(24), {false, true, 0, 0});
    // 16384 x 4097 pixels of 32 bits are past 256 MiB; repeat packets of 128 pixels cover them.
    Bytes largeTga;
    // Type 10, run-length true colour, 16384 x 4097 at 32 bits: 16384 * 4097 * 4 = 268500992
    // bytes, just past 256 MiB (268435456), while each side stays within 16384.
    largeTga.U8(0).U8(0).U8(10).Zeros(9).U16(16384).U16(4097).U8(32).U8(0);
    // One repeat packet of 128 copies of a pixel; 16384 * 4097 / 128 = 524416 of them cover the
    // picture exactly.
    const std::string packet = Bytes().U8(0xFF).U32(0x80402010).Str();
    std::string packets;
    for (std::uint32_t k = 0; k < (16384u * 4097u + 127) / 128; ++k) packets += packet;
    largeTga.Raw(packets);

    struct Case {
        const char* name;
        std::string file;
    };
    // JPEG 9500 x 9500 RGB is 270750000 bytes, past 256 MiB, and 65500 squared in grey is
    // 4290250000. PNG 9500 x 9500 RGB is the same 270750000, and 32768 x 32767 RGBA is far more.
    // Zero sides and sides of 16385 are refused as well.
    const Case cases[] = {
        {"zero-width.bmp", BmpFile(Reference(24, 0, 3))},
        {"zero-height.bmp", BmpFile(Reference(24, 5, 0))},
        {"wide.bmp", BmpFile(Reference(24, 16385, 1))},
        {"zero-width.tga", tgaSized(tga, 0, 3)},
        {"zero-height.tga", tgaSized(tga, 5, 0)},
        {"zero-width-run-length.tga", tgaSized(runLength, 0, 3)},
        {"wide.tga", TgaFile(Reference(8, 16385, 1))},
        {"tall-run-length.tga", TgaFile(Reference(24, 1, 16385), {false, true, 0, 0})},
        {"past-256-MiB.tga", largeTga.Str()},
        {"zero-height.jpg", jpegSized(jpeg, sof, 16, 0)},
        {"wide.jpg", jpegSized(jpeg, sof, 16385, 16)},
        {"grey-65500-square.jpg", jpegSized(grey, greySof, 65500, 65500)},
        {"past-256-MiB.jpg", jpegSized(jpeg, sof, 9500, 9500)},
        {"zero-width.png", pngHeader(0, 3, 2)},
        {"wide.png", PngFile(Reference(24, 16385, 1))},
        {"huge.png", pngHeader(32768, 32767, 6)},
        {"past-256-MiB.png", pngHeader(9500, 9500, 2)},
    };
    // The refusal must come from the header: a header-only load fails with the same message and
    // leaves data null, and a full load fails the same way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.name, c.file);
        const std::wstring expected = Logged(L"Incorrect '" + FullPath(c.name) + L"' file format");
        Image header;
        EXPECT_FALSE(Image::Load(c.name, header, false));
        EXPECT_EQ(LastError(), expected);
        EXPECT_EQ(header.data, nullptr);
        MessageManager::Instance()->ClearMessages();
        Image image;
        EXPECT_FALSE(Image::Load(c.name, image, true));
        EXPECT_EQ(LastError(), expected);
    }
}

TEST_F(ImageCodecTest, JpegHeadersWithinTheLimitsAreAccepted) {
    std::string grey = JpegWhiteOverBlack();
    // Height 16 and width 16384, the largest side taken.
    Put("wide.jpg", grey.replace(grey.find("\xFF\xC0") + 5, 4, Bytes().U16BE(16).U16BE(16384).Str()));
    // 9000 x 9000 RGB pixels are just below 256 MiB.
    std::string colour = WrittenGradient("jpg");
    Put("large.jpg", colour.replace(colour.find("\xFF\xC0") + 5, 4, Bytes().U16BE(9000).U16BE(9000).Str()));
    // Only headers are read, so the replaced sizes need not match the scan data; 9000 * 9000 * 3
    // is 243000000 bytes.
    for (const char* name : {"wide.jpg", "large.jpg"}) {
        SCOPED_TRACE(name);
        Image header;
        ASSERT_TRUE(Image::Load(name, header, false)) << Halvorn::ToNarrow(LastError());
        EXPECT_EQ(header.data, nullptr);
    }
}

TEST_F(ImageCodecTest, CmykJpegOfImageEditorsBecomesRgb) {
    // Inverted inks as stored (255 is no ink): white on the left, a brown on the right, each half
    // whole blocks of subsampled colour.
    std::vector<std::uint8_t> inks;
    // On the right, inks 200, 100 and 50 with black 128 give 100, 50 and 25, since 100 * 128 / 255
    // = 50.2 and 50 * 128 / 255 = 25.1 are truncated. The all-255 left half stays white.
    Picture expected{32, 16, 24, {}};
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 32; ++x) {
            const bool left = x < 16;
            const std::uint8_t stored[4] = {
                static_cast<std::uint8_t>(left ? 255 : 200), static_cast<std::uint8_t>(left ? 255 : 100),
                static_cast<std::uint8_t>(left ? 255 : 50), static_cast<std::uint8_t>(left ? 255 : 128)};
            inks.insert(inks.end(), stored, stored + 4);
            // Each colour is its ink's share of the light times black's: 200 * 128 / 255 = 100.
            const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(left ? 255 : 100),
                                         static_cast<std::uint8_t>(left ? 255 : 50),
                                         static_cast<std::uint8_t>(left ? 255 : 25)};
            expected.bytes.insert(expected.bytes.end(), rgb, rgb + 3);
        }
    // Plain CMYK and YCCK both load as 24-bit RGB; the header-only load reports the same depth.
    for (const TestSupport::JpegColours colours : {TestSupport::JpegColours::Cmyk, TestSupport::JpegColours::Ycck}) {
        SCOPED_TRACE(static_cast<int>(colours));
        Put("cmyk.jpg", TestSupport::EncodeJpeg(32, 16, colours, inks));
        Image image;
        ASSERT_TRUE(Image::Load("cmyk.jpg", image, true)) << Halvorn::ToNarrow(LastError());
        EXPECT_TRUE(Near(Of(image), expected, 3));
        Image header;
        ASSERT_TRUE(Image::Load("cmyk.jpg", header, false));
        EXPECT_EQ(header.bitsPerPixel, 24u);
    }
    // Without the marker nothing tells whether the inks are inverted.
    Put("plain.jpg", TestSupport::EncodeJpeg(32, 16, TestSupport::JpegColours::CmykWithoutAdobeMarker, inks));
    // Refused the same way with and without pixels, so the header alone decides.
    for (const bool loadPixels : {false, true}) {
        Image image;
        EXPECT_FALSE(Image::Load("plain.jpg", image, loadPixels));
        EXPECT_EQ(LastError(), Logged(L"Unsupported '" + FullPath("plain.jpg") + L"' file format"));
    }
}

TEST_F(ImageCodecTest, LibraryMessagesGoToTheLogNamingTheFile) {
    const std::string jpeg = WrittenGradient("jpg");
    const std::string png = WrittenGradient("png");
    const std::size_t scan = jpeg.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    std::string corruptPng = png;
    corruptPng[png.find("IDAT") + 10] ^= 0x55;
    // An ancillary chunk whose checksum is wrong is dropped with a warning.
    std::string badText = Chunk("tEXt", std::string("Comment\0damaged", 15));
    // Flips the last CRC byte and leaves the chunk's data intact.
    badText[badText.size() - 1] ^= 0x01;
    // The new chunk goes in before IDAT's 4-byte length field.
    const std::size_t idat = png.find("IDAT") - 4;
    const std::string pngWithBadText = png.substr(0, idat) + badText + png.substr(idat);

    struct Case {
        const char* name;
        std::string file;
        bool loads;  // the library repaired the picture
    };
    // The JPEG is cut 40 bytes past its scan marker.
    const Case cases[] = {
        {"cut-in-the-scan.jpg", jpeg.substr(0, scan + 40), true},
        {"corrupt.png", corruptPng, false},
        {"truncated.png", png.substr(0, png.size() / 2), false},
        {"bad-text-checksum.png", pngWithBadText, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.name, c.file);
        MessageManager::Instance()->ClearMessages();
        Image image;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Image::Load(c.name, image, true), c.loads);
        // Nothing may reach standard error. The library's warnings go to the log, prefixed with
        // the file's full path.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const std::wstring prefix = L"\nImage '" + FullPath(c.name) + L"': ";
        const auto& messages = MessageManager::Instance()->GetMessages();
        const bool warned = std::any_of(messages.begin(), messages.end(), [&prefix](const Halvorn::LogMessage* m) {
            return m->kind == MessageManager::KindWarning && m->text.compare(0, prefix.size(), prefix) == 0;
        });
        EXPECT_TRUE(warned) << Halvorn::ToNarrow(LastError());
        // A refused file also gets the usual format error, and it is the last message.
        if (!c.loads) {
            EXPECT_EQ(LastError(), Logged(L"Incorrect '" + FullPath(c.name) + L"' file format"));
        }
    }
}

TEST_F(ImageCodecTest, PackEntriesAndLargeFilesLoadLikeSmallLooseOnes) {
    // A picture whose JPEG is longer than one 4096-byte block.
    Picture noisy{96, 96, 24, {}};
    std::uint32_t seed = 7;
    // A fixed-seed linear congruential generator, keeping bits 16 to 23, gives noise that
    // compresses poorly, so the JPEG spans more than one block.
    for (std::uint32_t i = 0; i < 96 * 96 * 3; ++i) {
        seed = seed * 1103515245 + 12345;
        noisy.bytes.push_back(static_cast<std::uint8_t>(seed >> 16));
    }
    Image image;
    Fill(image, noisy);
    ASSERT_TRUE(Image::Save(L"loose.jpg", image));
    ASSERT_TRUE(Image::Save(L"loose.tga", image));
    const std::string jpeg = TempDir::Read(m_root + "/loose.jpg");
    const std::string tga = TempDir::Read(m_root + "/loose.tga");
    // A size that is not a multiple of 4096 leaves a partial last block.
    ASSERT_GT(jpeg.size() % 4096, 0u);
    ASSERT_GT(jpeg.size(), 4096u);

    PackWriter pack;
    pack.AddFile("packed.jpg", jpeg);
    pack.AddFile("packed.tga", tga);
    // The pack sits in data/, so its entries load as "data\\packed.jpg". Mount then rebuilds the
    // FileManager so it sees the pack.
    Put("data/pack0.pak", pack.Build());
    // Past the size read whole at opening, the readers stream; the trailing bytes are never read.
    const std::string padding(0x200000, '\0');
    // 0x200000 bytes, 2 MiB of zeros, follow each valid file.
    Put("large.jpg", jpeg + padding);
    Put("large.tga", tga + padding);
    Mount();

    // JPEG is lossy, so the loose JPEG's decoded pixels are the reference that the packed and
    // large copies must match exactly. TGA must give back the noise itself.
    Image reference;
    ASSERT_TRUE(Image::Load("loose.jpg", reference, true));
    for (const char* name : {"data\\packed.jpg", "large.jpg"}) {
        SCOPED_TRACE(name);
        Image loaded;
        ASSERT_TRUE(Image::Load(name, loaded, true));
        EXPECT_EQ(Of(loaded).bytes, Of(reference).bytes);
    }
    for (const char* name : {"data\\packed.tga", "large.tga"}) {
        SCOPED_TRACE(name);
        Image loaded;
        ASSERT_TRUE(Image::Load(name, loaded, true));
        EXPECT_EQ(Of(loaded).bytes, noisy.bytes);
    }
}

TEST_F(ImageCodecTest, ExtensionsChooseTheCodecInAnyCaseForLoadingAndSaving) {
    Image image;
    Fill(image, Gradient(24));
    // Whatever name a picture is saved under, both readers take it back.
    struct Saved {
        std::wstring name;
        std::string magic;  // the first bytes of the file's format
        int tolerance;
    };
    // JPEG is recognised as .jpg or .jpeg in any case. TGA files start with ID length 0, map type
    // 0 and type 2. In "a.b.TGA" only the last dot counts.
    const Saved saves[] = {
        {L"upper.JPG", "\xFF\xD8", 6}, {L"long.jpeg", "\xFF\xD8", 6}, {L"Mixed.Jpeg", "\xFF\xD8", 6},
        {L"shout.PNG", "\x89PNG", 0},  {L"old.Bmp", "BM", 0},         {L"a.b.TGA", std::string("\0\0\x02", 3), 0},
    };
    for (const Saved& c : saves) {
        SCOPED_TRACE(Halvorn::ToNarrow(c.name));
        ASSERT_TRUE(Image::Save(c.name, image)) << Halvorn::ToNarrow(LastError());
        const std::string saved = TempDir::Read(m_root + "/" + Halvorn::ToNarrow(c.name));
        EXPECT_EQ(saved.substr(0, c.magic.size()), c.magic);
        Image loaded, fromDisk;
        ASSERT_TRUE(Image::Load(Halvorn::ToNarrow(c.name), loaded, true)) << Halvorn::ToNarrow(LastError());
        EXPECT_TRUE(Near(Of(loaded), Gradient(24), c.tolerance));
        ASSERT_TRUE(Image::LoadFromDisk(c.name, fromDisk)) << Halvorn::ToNarrow(LastError());
        EXPECT_TRUE(Near(Of(fromDisk), Gradient(24), c.tolerance));
    }

    struct Case {
        std::function<bool()> call;
        std::wstring name;
    };
    // A file named "jpg" has no dot, so it has no extension at all.
    Put("picture.gif", "GIF89a");
    Put("jpg", "");
    Image loaded;
    // Each refusal names the file as passed, not its full path. "picture.jpg.old" is judged by
    // "old", and "picture.gif" exists but its type is unknown.
    const Case cases[] = {
        {[&] { return Image::Load("noextension", loaded, true); }, L"noextension"},
        {[&] { return Image::Load("picture.gif", loaded, true); }, L"picture.gif"},
        {[&] { return Image::LoadFromDisk(L"jpg", loaded); }, L"jpg"},
        {[&] { return Image::LoadFromDisk(L"picture.gif", loaded); }, L"picture.gif"},
        {[&] { return Image::Save(L"picture.GIF", image); }, L"picture.GIF"},
        {[&] { return Image::Save(L"picture.jpg.old", image); }, L"picture.jpg.old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Halvorn::ToNarrow(c.name));
        EXPECT_FALSE(c.call());
        EXPECT_EQ(LastError(), Logged(L"Unknown '" + c.name + L"' image file type"));
    }
}

TEST_F(ImageCodecTest, MissingAndUnwritableFilesAreLoggedFailures) {
    Image image;
    EXPECT_FALSE(Image::Load("missing.png", image, true));
    // Only the name's presence is checked, not the exact wording.
    EXPECT_NE(LastError().find(L"missing.png"), std::wstring::npos);

    Fill(image, Reference(24));
    // A folder where the file should be.
    std::filesystem::create_directories(m_root + "/taken.png");
    std::filesystem::create_directories(m_root + "/taken.jpg");
    EXPECT_FALSE(Image::Save(L"taken.png", image));
    EXPECT_EQ(LastError(), Logged(L"Failed to save 'taken.png'"));
    EXPECT_FALSE(Image::Save(L"taken.jpg", image));
    EXPECT_EQ(LastError(), Logged(L"Failed to save 'taken.jpg'"));
}

}  // namespace
