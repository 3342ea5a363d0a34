/*
 * Builds the table of valid pictures the image tests decode. Each Add function encodes a few small
 * pictures of one format with the TestSupport writers and pairs each with the RGBA bytes expected,
 * rows from the top. Expected pixels are either computed with the same formula that fed the
 * encoder or written out by hand. The hand-written ones carry the format's conversion rules: bit
 * expansion, palette lookup, row order and block decompression. ValidImages runs every Add
 * function on each call, so callers get a fresh list in the order JPEG, PNG, JPEG 2000, TGA, PSD,
 * DDS.
 */
#include "tests/particles/image/ImageFixtures.h"

#include "tests/support/ImageWriter.h"

namespace ParticleTests {

namespace {

using TestSupport::ByteString;

using Rgba = std::vector<std::uint8_t>;

// Flattens per-pixel lists into one byte vector. Each int is cast to a byte, so values outside 0
// to 255 wrap.
Rgba Pixels(std::initializer_list<std::initializer_list<int>> pixels) {
    Rgba out;
    for (const auto& pixel : pixels)
        for (int v : pixel) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// Writes the three colour bytes in blue, green, red order, the order the TGA cases store them in.
std::string Bgr(int r, int g, int b) { return ByteString().U8(b).U8(g).U8(r).Str(); }

std::string Bgra(int r, int g, int b, int a) { return ByteString().U8(b).U8(g).U8(r).U8(a).Str(); }

void AddJpeg(std::vector<ImageCase>& cases) {
    // A smooth gray ramp and two flat colours: near their values after JPEG's rounding.
    std::vector<std::uint8_t> gray;
    Rgba grayPixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            // v runs from 40 to 188, so the cast never wraps, and the encoder and the expectation
            // get the same value.
            const int v = 40 + 8 * x + 4 * y;
            gray.push_back(static_cast<std::uint8_t>(v));
            grayPixels.insert(grayPixels.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v),
                                                 static_cast<std::uint8_t>(v), 255});
        }
    // A tolerance of 3 allows for the lossy round trip of the smooth ramp.
    cases.push_back({"JPEG gray", TestSupport::EncodeJpeg(16, 8, 1, gray), 16, 8, grayPixels, 3});

    std::vector<std::uint8_t> colour;
    Rgba colourPixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            // The colour changes at x = 8, on an 8 x 8 block edge. The larger tolerance of 8 below
            // covers the colour round trip.
            const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(x < 8 ? 200 : 30),
                                         static_cast<std::uint8_t>(x < 8 ? 40 : 60),
                                         static_cast<std::uint8_t>(x < 8 ? 40 : 220)};
            colour.insert(colour.end(), rgb, rgb + 3);
            colourPixels.insert(colourPixels.end(), {rgb[0], rgb[1], rgb[2], 128});
        }
    ImageCase c{"JPEG colour, alpha 128", TestSupport::EncodeJpeg(16, 8, 3, colour), 16, 8, colourPixels, 8};
    // JPEG carries no alpha here, so every pixel's alpha is the 128 asked for.
    c.alpha = 128;
    cases.push_back(c);
}

void AddPng(std::vector<ImageCase>& cases) {
    // Each 1-bit row fits in one byte, read from the top bit. 0xA0 gives 1, 0, 1 (white, black,
    // white) and 0x60 gives 0, 1, 1.
    TestSupport::PngLayout oneBit{3, 2, 0, 1, false, {0xA0, 0x60}, {}, {}};
    cases.push_back({"PNG gray 1-bit", TestSupport::EncodePng(oneBit), 3, 2,
                     Pixels({{255, 255, 255, 255},
                             {0, 0, 0, 255},
                             {255, 255, 255, 255},
                             {0, 0, 0, 255},
                             {255, 255, 255, 255},
                             {255, 255, 255, 255}})});

    // 0x1B packs the 2-bit indices 0, 1, 2, 3. The three transparency entries give alpha 0, 128
    // and 255, and index 3, past their end, is opaque.
    TestSupport::PngLayout palette{
        4, 1, 3, 2, false, {0x1B}, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}, {0, 128, 255}};
    cases.push_back({"PNG 2-bit palette with transparency", TestSupport::EncodePng(palette), 4, 1,
                     Pixels({{10, 20, 30, 0}, {40, 50, 60, 128}, {70, 80, 90, 255}, {100, 110, 120, 255}})});

    // Indices 1 then 0 pick the second and first palette entries. With no transparency entries,
    // the alpha asked for, 77, is used.
    TestSupport::PngLayout paletteOpaque{2, 1, 3, 8, false, {1, 0}, {1, 2, 3, 4, 5, 6}, {}};
    ImageCase opaque{"PNG 8-bit palette", TestSupport::EncodePng(paletteOpaque), 2, 1,
                     Pixels({{4, 5, 6, 77}, {1, 2, 3, 77}})};
    opaque.alpha = 77;
    cases.push_back(opaque);

    // 16-bit samples keep their most significant byte.
    TestSupport::PngLayout wide{
        2, 1, 2, 16, false, {0x12, 0xAB, 0x34, 0x00, 0xFF, 0xFF, 0x00, 0x01, 0x80, 0x80, 0x7F, 0x00}, {}, {}};
    // Samples 0x12AB, 0x3400, 0xFFFF give 0x12, 0x34, 0xFF, and 0x0001, 0x8080, 0x7F00 give 0x00,
    // 0x80, 0x7F.
    ImageCase sixteen{"PNG 16-bit RGB, alpha 200", TestSupport::EncodePng(wide), 2, 1,
                      Pixels({{0x12, 0x34, 0xFF, 200}, {0x00, 0x80, 0x7F, 200}})};
    sixteen.alpha = 200;
    cases.push_back(sixteen);

    // A 5 x 5 interlaced picture is smaller than one 8 x 8 interlace cell, so the passes are cut
    // short at the edges.
    TestSupport::PngLayout interlaced{5, 5, 6, 8, true, {}, {}, {}};
    Rgba interlacedPixels;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 4; ++c) interlacedPixels.push_back(static_cast<std::uint8_t>(50 * c + 9 * x + 31 * y));
    interlaced.rows = interlacedPixels;
    cases.push_back({"PNG interlaced RGBA", TestSupport::EncodePng(interlaced), 5, 5, interlacedPixels});

    // Gray-alpha pairs (90, 10) and (200, 250): the gray is copied to red, green and blue, and the
    // second sample becomes alpha.
    TestSupport::PngLayout grayAlpha{2, 1, 4, 8, false, {90, 10, 200, 250}, {}, {}};
    cases.push_back({"PNG gray with alpha", TestSupport::EncodePng(grayAlpha), 2, 1,
                     Pixels({{90, 90, 90, 10}, {200, 200, 200, 250}})});
}

void AddJp2(std::vector<ImageCase>& cases) {
    // Each component gives its horizontal and vertical sampling step, then its samples. At step 1
    // the three components map straight to red, green and blue for each pixel.
    const std::vector<TestSupport::Jp2Component> rgb = {
        {1, 1, {10, 20, 30, 40, 50, 60}}, {1, 1, {1, 2, 3, 4, 5, 6}}, {1, 1, {200, 190, 180, 170, 160, 150}}};
    cases.push_back({"JPEG 2000 RGB", TestSupport::EncodeJp2(3, 2, rgb), 3, 2,
                     Pixels({{10, 1, 200, 255},
                             {20, 2, 190, 255},
                             {30, 3, 180, 255},
                             {40, 4, 170, 255},
                             {50, 5, 160, 255},
                             {60, 6, 150, 255}})});

    // 4:2:0 on an odd size: the colour components are 3 x 2.
    TestSupport::Jp2Component luma{1, 1, {}}, blue{2, 2, {11, 12, 13, 14, 15, 16}},
        red{2, 2, {101, 102, 103, 104, 105, 106}};
    for (int i = 0; i < 15; ++i) luma.samples.push_back(100 + 7 * i);
    Rgba subsampled;
    // Each colour sample covers a 2 x 2 square, so pixel (x, y) uses index (y / 2) × 3 + x / 2;
    // for x = 4, y = 2 that is 5, giving 16 and 106. The components go to red, green and blue as
    // they are, with no colour conversion, so blue's samples land in green and red's in blue.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            subsampled.insert(subsampled.end(), {static_cast<std::uint8_t>(100 + 7 * (y * 5 + x)),
                                                 static_cast<std::uint8_t>(11 + (y / 2) * 3 + x / 2),
                                                 static_cast<std::uint8_t>(101 + (y / 2) * 3 + x / 2), 255});
    cases.push_back({"JPEG 2000 4:2:0", TestSupport::EncodeJp2(5, 3, {luma, blue, red}), 5, 3, subsampled});

    // The single component is copied to all three colours.
    cases.push_back({"JPEG 2000 gray", TestSupport::EncodeJp2(2, 1, {{1, 1, {0, 255}}}), 2, 1,
                     Pixels({{0, 0, 0, 255}, {255, 255, 255, 255}})});
}

void AddTga(std::vector<ImageCase>& cases) {
    // Stored rows: A B (bottom), C D (top) unless the descriptor says otherwise.
    const std::string stored = Bgr(1, 2, 3) + Bgr(4, 5, 6) + Bgr(7, 8, 9) + Bgr(10, 11, 12);
    const std::vector<int> a = {1, 2, 3, 255}, b = {4, 5, 6, 255}, c = {7, 8, 9, 255}, d = {10, 11, 12, 255};
    auto rows = [](std::initializer_list<std::vector<int>> pixels) {
        Rgba out;
        for (const auto& p : pixels) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    TestSupport::TgaLayout tga;
    tga.width = tga.height = 2;
    tga.pixels = stored;
    // In the default bottom-up order, the stored top row C D comes out first.
    cases.push_back({"TGA bottom-up", TestSupport::WriteTga(tga), 2, 2, rows({c, d, a, b})});
    tga.descriptor = 0x20;
    cases.push_back({"TGA top-down", TestSupport::WriteTga(tga), 2, 2, rows({a, b, c, d})});
    // Bit 0x10 mirrors each row, so with rows bottom-up the output is D C, then B A.
    tga.descriptor = 0x10;
    cases.push_back({"TGA right to left", TestSupport::WriteTga(tga), 2, 2, rows({d, c, b, a})});
    // 0x30 sets both bits, giving B A over D C, and the id field set below has to be skipped
    // before the pixels.
    tga.descriptor = 0x30;
    tga.id = "an id field";
    cases.push_back({"TGA mirrored top-down with id", TestSupport::WriteTga(tga), 2, 2, rows({b, a, d, c})});

    TestSupport::TgaLayout sixteen;
    sixteen.width = 2;
    sixteen.depth = 16;
    // 0x7C00 sets all five red bits, and 0x03E1 sets all five green bits and the lowest blue bit.
    // Each field is shifted up three bits, so 31 gives 248 and 1 gives 8. The top bit is clear in
    // both pixels, and alpha is still 255.
    sixteen.pixels = ByteString().U16(0x7C00).U16(0x03E0 | 0x0001).Str();
    cases.push_back({"TGA 16-bit", TestSupport::WriteTga(sixteen), 2, 1, Pixels({{248, 0, 0, 255}, {0, 248, 8, 255}})});

    TestSupport::TgaLayout withAlpha;
    withAlpha.depth = 32;
    // 0x28 is top-down with 8 alpha bits, so the fourth stored byte, 6, is the alpha.
    withAlpha.descriptor = 0x28;
    withAlpha.pixels = Bgra(9, 8, 7, 6);
    cases.push_back({"TGA 32-bit", TestSupport::WriteTga(withAlpha), 1, 1, Pixels({{9, 8, 7, 6}})});

    TestSupport::TgaLayout gray;
    gray.type = 3;
    gray.width = 2;
    gray.depth = 8;
    gray.pixels = Chars({0x10, 0xF0});
    // The expected alpha is the sample ORed with the 0x80 asked for: 0x10 | 0x80 = 0x90 and 0xF0 |
    // 0x80 = 0xF0.
    ImageCase grayCase{"TGA gray, alpha 0x80", TestSupport::WriteTga(gray), 2, 1,
                       Pixels({{0x10, 0x10, 0x10, 0x90}, {0xF0, 0xF0, 0xF0, 0xF0}})};
    grayCase.alpha = 0x80;
    cases.push_back(grayCase);

    TestSupport::TgaLayout mapped;
    mapped.type = 1;
    mapped.width = 3;
    mapped.depth = 8;
    mapped.mapType = 1;
    mapped.mapLength = 2;
    mapped.mapEntryBits = 24;
    mapped.map = Bgr(100, 0, 0) + Bgr(0, 100, 0);
    // Indices 1, 0, 1 look up the 24-bit map entries (0, 100, 0) and (100, 0, 0).
    mapped.pixels = Chars({1, 0, 1});
    cases.push_back({"TGA colour-mapped", TestSupport::WriteTga(mapped), 3, 1,
                     Pixels({{0, 100, 0, 255}, {100, 0, 0, 255}, {0, 100, 0, 255}})});
    mapped.mapEntryBits = 16;
    // The 16-bit entries 0x001F and 0x7FFF expand like the 16-bit pixels above, to blue 248 and to
    // 248 in every channel. Under type 9 the packets hold indices, and a packet's count is its low
    // seven bits plus one.
    mapped.map = ByteString().U16(0x001F).U16(0x7FFF).Str();
    mapped.type = 9;
    mapped.pixels = Chars({0x81, 1, 0x00, 0});  // a run of two, then one raw index
    cases.push_back({"TGA colour-mapped run-length, 16-bit map", TestSupport::WriteTga(mapped), 3, 1,
                     Pixels({{248, 248, 248, 255}, {248, 248, 248, 255}, {0, 0, 248, 255}})});

    // Packets run across rows: a run of three, then three raw pixels.
    TestSupport::TgaLayout packets;
    packets.type = 10;
    packets.width = 3;
    packets.height = 2;
    packets.descriptor = 0x20;
    // 0x82 repeats (5, 5, 5) three times, and 0x02 is followed by three raw pixels.
    packets.pixels = Chars({0x82}) + Bgr(5, 5, 5) + Chars({0x02}) + Bgr(1, 1, 1) + Bgr(2, 2, 2) + Bgr(3, 3, 3);
    cases.push_back(
        {"TGA run-length across rows", TestSupport::WriteTga(packets), 3, 2,
         Pixels({{5, 5, 5, 255}, {5, 5, 5, 255}, {5, 5, 5, 255}, {1, 1, 1, 255}, {2, 2, 2, 255}, {3, 3, 3, 255}})});

    // A colour map on a true-colour picture is passed over.
    TestSupport::TgaLayout ignoredMap;
    ignoredMap.mapType = 1;
    ignoredMap.mapLength = 2;
    ignoredMap.mapEntryBits = 24;
    // The map's 2 × 3 bytes have to be skipped so the one pixel is read from the right offset.
    ignoredMap.map = Bgr(1, 1, 1) + Bgr(2, 2, 2);
    ignoredMap.pixels = Bgr(60, 70, 80);
    cases.push_back(
        {"TGA true colour with a map", TestSupport::WriteTga(ignoredMap), 1, 1, Pixels({{60, 70, 80, 255}})});
}

void AddPsd(std::vector<ImageCase>& cases) {
    TestSupport::PsdLayout rgb;
    rgb.width = 2;
    // Planes are stored one channel after another, and pixel i takes byte i of each.
    rgb.planes = {Chars({10, 20}), Chars({30, 40}), Chars({50, 60})};
    cases.push_back({"PSD RGB raw", TestSupport::WritePsd(rgb), 2, 1, Pixels({{10, 30, 50, 255}, {20, 40, 60, 255}})});

    TestSupport::PsdLayout rgba;
    rgba.channels = 5;
    rgba.width = 3;
    rgba.height = 2;
    rgba.compression = 1;
    // The fourth plane is alpha, and the fifth, all 99, appears nowhere in the output.
    rgba.planes = {Chars({1, 1, 1, 2, 3, 4}), Chars({9, 9, 9, 9, 9, 9}), Chars({5, 6, 7, 7, 7, 7}),
                   Chars({255, 0, 128, 128, 128, 1}), Chars({99, 99, 99, 99, 99, 99})};
    cases.push_back(
        {"PSD RGB PackBits with alpha and an extra channel", TestSupport::WritePsd(rgba), 3, 2,
         Pixels({{1, 9, 5, 255}, {1, 9, 6, 0}, {1, 9, 7, 128}, {2, 9, 7, 128}, {3, 9, 7, 128}, {4, 9, 7, 1}})});

    TestSupport::PsdLayout cmyk;
    cmyk.channels = 4;
    cmyk.mode = 4;
    cmyk.width = 2;
    // The expected values match (channel × K) >> 8. For example, 200 × 128 >> 8 = 100 and 255 ×
    // 255 >> 8 = 254, so full channels at full K stop at 254.
    cmyk.planes = {Chars({200, 255}), Chars({100, 255}), Chars({50, 0}), Chars({128, 255})};
    cases.push_back(
        {"PSD CMYK raw", TestSupport::WritePsd(cmyk), 2, 1, Pixels({{100, 50, 25, 255}, {254, 254, 0, 255}})});
    cmyk.channels = 5;
    cmyk.compression = 1;
    cmyk.planes.push_back(Chars({7, 8}));
    // The fifth plane becomes alpha, 7 and 8, and the colours match the raw case.
    cases.push_back({"PSD CMYK PackBits with alpha", TestSupport::WritePsd(cmyk), 2, 1,
                     Pixels({{100, 50, 25, 7}, {254, 254, 0, 8}})});

    TestSupport::PsdLayout gray;
    gray.channels = 1;
    gray.mode = 1;
    gray.width = 4;
    gray.height = 2;
    gray.compression = 1;
    // Two rows of four: the first row is a run of zeros and the second holds 1, 2, 3, 3.
    gray.planes = {Chars({0, 0, 0, 0, 1, 2, 3, 3})};
    cases.push_back({"PSD gray PackBits", TestSupport::WritePsd(gray), 4, 2,
                     Pixels({{0, 0, 0, 255},
                             {0, 0, 0, 255},
                             {0, 0, 0, 255},
                             {0, 0, 0, 255},
                             {1, 1, 1, 255},
                             {2, 2, 2, 255},
                             {3, 3, 3, 255},
                             {3, 3, 3, 255}})});

    TestSupport::PsdLayout deep;
    deep.channels = 1;
    deep.mode = 1;
    deep.depth = 16;
    deep.width = 2;
    // Samples are big-endian 16-bit values and keep their high byte: 0x8001 gives 0x80 and 0x00FF
    // gives 0.
    deep.planes = {Chars({0x80, 0x01, 0x00, 0xFF})};
    cases.push_back(
        {"PSD gray 16-bit", TestSupport::WritePsd(deep), 2, 1, Pixels({{0x80, 0x80, 0x80, 255}, {0, 0, 0, 255}})});

    // A header of 128 repeats its sample 129 times.
    TestSupport::PsdLayout repeat = gray;
    // repeat keeps gray's mode, single channel and PackBits compression, and supplies its packed
    // bytes as given for a 129-pixel row.
    repeat.width = 129;
    repeat.height = 1;
    repeat.packed = Chars({0x80, 7});
    Rgba sevens;
    for (int i = 0; i < 129; ++i) sevens.insert(sevens.end(), {7, 7, 7, 255});
    cases.push_back({"PSD PackBits header 128", TestSupport::WritePsd(repeat), 129, 1, sevens});

    TestSupport::PsdLayout indexed;
    indexed.channels = 1;
    indexed.mode = 2;
    indexed.width = 2;
    indexed.colourData = Chars({10, 20, 30, 40, 50, 60});  // reds, greens, blues of two entries
    // With all reds first, then greens, then blues, index 1 gives (20, 40, 60) and index 0 gives
    // (10, 30, 50).
    indexed.planes = {Chars({1, 0})};
    cases.push_back(
        {"PSD indexed", TestSupport::WritePsd(indexed), 2, 1, Pixels({{20, 40, 60, 255}, {10, 30, 50, 255}})});
}

// One colour block: the two 16-bit 5-6-5 end colours, then sixteen 2-bit indices.
std::string Block565(std::uint32_t c0, std::uint32_t c1, std::uint32_t indices) {
    return ByteString().U16(c0).U16(c1).U32(indices).Str();
}

void AddDds(std::vector<ImageCase>& cases) {
    // Five-bit and six-bit fields expand by shifting, so full red or blue is 248 and full green is
    // 252.
    const std::vector<int> red = {248, 0, 0, 255}, blue = {0, 0, 248, 255};
    // Repeats one row of four pixels down all four rows of a block.
    auto row4 = [](const std::vector<int>& a, const std::vector<int>& b, const std::vector<int>& c,
                   const std::vector<int>& d) {
        Rgba out;
        for (int y = 0; y < 4; ++y)
            for (const auto* p : {&a, &b, &c, &d}) out.insert(out.end(), p->begin(), p->end());
        return out;
    };

    TestSupport::DdsLayout dxt1;
    dxt1.width = dxt1.height = 4;
    dxt1.formatFlags = 0x4;
    dxt1.fourCC = "DXT1";
    // 0xE4 gives indices 0, 1, 2, 3 from the low bits, in every row. With red's value above
    // blue's, the block has four colours. The third points (2 × 248) / 3 and 248 / 3 round to the
    // nearest values, 165 and 83.
    dxt1.data = Block565(0xF800, 0x001F, 0xE4E4E4E4);
    cases.push_back({"DXT1 four colours", TestSupport::WriteDds(dxt1), 4, 4,
                     row4(red, blue, {165, 0, 83, 255}, {83, 0, 165, 255})});
    // With the end colours swapped, c0 is not above c1. Index 2 is their average, 124, and index 3
    // has alpha 0, with (c0 + 2 × c1) / 3 = (165, 0, 83) expected under it.
    dxt1.data = Block565(0x001F, 0xF800, 0xE4E4E4E4);
    cases.push_back({"DXT1 three colours and transparent", TestSupport::WriteDds(dxt1), 4, 4,
                     row4(blue, red, {124, 0, 124, 255}, {165, 0, 83, 0})});

    // DXT3 colours always use four; alphas are explicit 4-bit values.
    TestSupport::DdsLayout dxt3 = dxt1;
    dxt3.fourCC = "DXT3";
    ByteString alphas;
    // Byte i holds the alpha nibbles for pixels 2i (low) and 2i + 1 (high), so pixel t gets nibble
    // t, expanded to t × 17.
    for (int i = 0; i < 8; ++i) alphas.U8((2 * i) | (2 * i + 1) << 4);
    dxt3.data = alphas.Str() + Block565(0x001F, 0xF800, 0xE4E4E4E4);
    Rgba dxt3Pixels = row4(blue, red, {83, 0, 165, 0}, {165, 0, 83, 0});
    for (int t = 0; t < 16; ++t) dxt3Pixels[t * 4 + 3] = static_cast<std::uint8_t>(t * 17);
    cases.push_back({"DXT3", TestSupport::WriteDds(dxt3), 4, 4, dxt3Pixels});

    // 5 x 3: two blocks across, the second and the bottom row clipped. The first block's alphas
    // alternate the end points 255 and 0; the second, in six-level mode, alternates levels 6 and 7.
    TestSupport::DdsLayout dxt5 = dxt1;
    dxt5.fourCC = "DXT5";
    dxt5.width = 5;
    dxt5.height = 3;
    std::uint64_t first = 0, second = 0;
    // Three index bits per pixel: first alternates indices 0 and 1, and second alternates 6 and 7.
    for (int t = 0; t < 16; ++t) {
        first |= std::uint64_t(t % 2) << (3 * t);
        second |= std::uint64_t(6 + t % 2) << (3 * t);
    }
    auto alphaBlock = [](int a0, int a1, std::uint64_t bits) {
        ByteString b;
        b.U8(a0).U8(a1);
        // The 48 index bits are written lowest byte first.
        for (int i = 0; i < 6; ++i) b.U8(static_cast<std::uint32_t>(bits >> (8 * i)));
        return b.Str();
    };
    // Each block is an alpha block followed by a colour block, two blocks across. With every
    // colour index 0, the pixels are pure green (0, 252, 0) in the first block and white (248,
    // 252, 248) in the second.
    dxt5.data = alphaBlock(255, 0, first) + Block565(0x07E0, 0x07E0, 0) + alphaBlock(0, 255, second) +
                Block565(0xFFFF, 0xFFFF, 0);
    Rgba dxt5Pixels;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // t is the texel within its block; x = 4 starts the second block, at t = 4y.
            const int t = y * 4 + x % 4;
            // In the first block, index 0 is 255 and index 1 is 0. The second block, with a0 = 0
            // not above a1 = 255, uses six-level mode, where 6 means 0 and 7 means 255, so its
            // even texels get 0.
            const std::uint8_t a = t % 2 ? (x < 4 ? 0 : 255) : (x < 4 ? 255 : 0);
            if (x < 4)
                dxt5Pixels.insert(dxt5Pixels.end(), {0, 252, 0, a});
            else
                dxt5Pixels.insert(dxt5Pixels.end(), {248, 252, 248, a});
        }
    cases.push_back({"DXT5 5 x 3 clipped", TestSupport::WriteDds(dxt5), 5, 3, dxt5Pixels});

    TestSupport::DdsLayout argb;
    argb.width = 2;
    // 0x41 sets the RGB and alpha-pixels flags. The expected bytes show alpha in the top byte,
    // then red, green and blue: 0x80112233 gives (0x11, 0x22, 0x33, 0x80).
    argb.formatFlags = 0x41;
    argb.data = ByteString().U32(0x80112233).U32(0x00FFEEDD).Str();
    cases.push_back({"DDS 32-bit with alpha", TestSupport::WriteDds(argb), 2, 1,
                     Pixels({{0x11, 0x22, 0x33, 0x80}, {0xFF, 0xEE, 0xDD, 0}})});
    // With the pitch flag the header gives one row's pitch; the whole picture is read.
    argb.flags |= 0x8;
    // A 1-pixel-wide row is 4 bytes, so a pitch of 4 covers one row, yet both rows must come out.
    argb.pitchOrLinearSize = 4;
    argb.height = 2;
    argb.width = 1;
    cases.push_back({"DDS 32-bit with a row pitch", TestSupport::WriteDds(argb), 1, 2,
                     Pixels({{0x11, 0x22, 0x33, 0x80}, {0xFF, 0xEE, 0xDD, 0}})});

    TestSupport::DdsLayout rgb24;
    rgb24.width = 2;
    rgb24.bitCount = 24;
    rgb24.masks[3] = 0;
    // Bytes are stored blue, green, red, so 3, 2, 1 gives (1, 2, 3). The cleared alpha mask leaves
    // alpha 255.
    rgb24.data = Chars({3, 2, 1, 6, 5, 4});
    cases.push_back({"DDS 24-bit", TestSupport::WriteDds(rgb24), 2, 1, Pixels({{1, 2, 3, 255}, {4, 5, 6, 255}})});

    TestSupport::DdsLayout r5g6b5 = rgb24;
    r5g6b5.bitCount = 16;
    r5g6b5.masks[0] = 0xF800;
    r5g6b5.masks[1] = 0x07E0;
    r5g6b5.masks[2] = 0x001F;
    // 0xF800 and 0x07E0 fill red and green; shifting them to the top of the byte gives 248 and
    // 252.
    r5g6b5.data = ByteString().U16(0xF800).U16(0x07E0).Str();
    cases.push_back({"DDS 5-6-5", TestSupport::WriteDds(r5g6b5), 2, 1, Pixels({{248, 0, 0, 255}, {0, 252, 0, 255}})});

    TestSupport::DdsLayout a4 = r5g6b5;
    a4.formatFlags = 0x41;
    a4.masks[0] = 0x0F00;
    a4.masks[1] = 0x00F0;
    a4.masks[2] = 0x000F;
    a4.masks[3] = 0xF000;
    // Colour nibbles are shifted up (8 to 0x80, 4 to 0x40, C to 0xC0), but alpha nibbles are
    // spread over the full range (F to 0xFF, 2 to 0x22).
    a4.data = ByteString().U16(0xF84C).U16(0x2000).Str();
    cases.push_back(
        {"DDS 4-4-4-4", TestSupport::WriteDds(a4), 2, 1, Pixels({{0x80, 0x40, 0xC0, 0xFF}, {0, 0, 0, 0x22}})});

    TestSupport::DdsLayout a1 = a4;
    a1.masks[0] = 0x7C00;
    a1.masks[1] = 0x03E0;
    a1.masks[2] = 0x001F;
    a1.masks[3] = 0x8000;
    // The single alpha bit gives 255 when set and 0 when clear, and the 5-bit colours give 248.
    a1.data = ByteString().U16(0x8000 | 0x001F).U16(0x7C00).Str();
    cases.push_back({"DDS 1-5-5-5", TestSupport::WriteDds(a1), 2, 1, Pixels({{0, 0, 248, 255}, {248, 0, 0, 0}})});

    // An empty mask gives 0; a mask wider than 8 bits keeps its top 8.
    TestSupport::DdsLayout luminance = rgb24;
    luminance.bitCount = 8;
    luminance.masks[0] = 0xFF;
    luminance.masks[1] = luminance.masks[2] = 0;
    // Red comes from the only non-empty colour mask, and alpha stays 255 because the alpha mask
    // copied from rgb24 is zero.
    luminance.data = Chars({0x42, 0x99});
    cases.push_back(
        {"DDS 8-bit", TestSupport::WriteDds(luminance), 2, 1, Pixels({{0x42, 0, 0, 255}, {0x99, 0, 0, 255}})});
    TestSupport::DdsLayout tenBits = rgb24;
    tenBits.bitCount = 32;
    tenBits.width = 1;
    tenBits.masks[0] = 0x3FF00000;
    tenBits.masks[1] = 0x000FFC00;
    tenBits.masks[2] = 0x000003FF;
    // The value holds red 0x3FF, green 0x200 and blue 0x001; their top 8 of 10 bits give 255, 0x80
    // and 0.
    tenBits.data = ByteString().U32(0x3FF00000 | 0x200 << 10 | 0x001).Str();
    cases.push_back({"DDS 10-bit channels", TestSupport::WriteDds(tenBits), 1, 1, Pixels({{255, 0x80, 0, 255}})});
}

}  // namespace

// Each int is cast to char, so the values 128 to 255 become the bytes they name.
std::string Chars(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// A lookup by name that stops at the first match would hide any later case with the same name.
std::vector<ImageCase> ValidImages() {
    std::vector<ImageCase> cases;
    AddJpeg(cases);
    AddPng(cases);
    AddJp2(cases);
    AddTga(cases);
    AddPsd(cases);
    AddDds(cases);
    return cases;
}

}  // namespace ParticleTests
