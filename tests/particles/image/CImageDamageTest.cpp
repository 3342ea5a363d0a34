/*
 * Checks that the image loader turns down damaged or unsupported TGA, PSD, DDS, JPEG, PNG and JPEG
 * 2000 data and then holds no pixels and zero sides, that sides of 16384 still load, and that
 * every truncated prefix of a valid image either fails cleanly or decodes at full size. Each group
 * of damaged cases is built by a generator that writes a valid layout with the test writers and
 * then changes a field or cuts the bytes. The main test first loads a good image into the same
 * CImage, so a failed load must also clear what was already held.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "particles/base/CMemoryFile.h"
#include "particles/image/CBitmapFile.h"
#include "particles/image/CImage.h"
#include "tests/particles/image/ImageFixtures.h"
#include "tests/support/ImageWriter.h"

namespace {

using CBitmapIO::CImage;
using ParticleTests::Chars;
using TestSupport::ByteString;

// Wraps the bytes in a memory file and a bitmap file the way the loader reads them.
bool Load(CImage& image, const std::string& bytes) {
    Engine::CMemoryFile memory(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    EmberParticles::CBitmapFile file(&memory);
    return image.Load(&file, 255, 0, 0);
}

std::string Patch32BE(std::string bytes, std::size_t at, std::uint32_t value) {
    // Writes value big-endian over four bytes; 0x80000000 becomes 0x80, 0, 0, 0.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
}

struct Damaged {
    std::string name;
    std::string bytes;
};

std::vector<Damaged> DamagedTga() {
    std::vector<Damaged> cases;
    TestSupport::TgaLayout runs;
    runs.type = 10;
    runs.width = 2;
    // In TGA run-length data, 0x82 repeats the following pixel three times (the low seven bits
    // plus one), more than a row of 2 holds.
    runs.pixels = Chars({0x82, 1, 2, 3});
    cases.push_back({"TGA run past the image", TestSupport::WriteTga(runs)});
    // 0x02 starts a raw packet of three pixels.
    runs.pixels = Chars({0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    cases.push_back({"TGA raw packet past the image", TestSupport::WriteTga(runs)});
    // The second packet's pixel gets fewer bytes than the first packet's did.
    runs.pixels = Chars({0x80, 1, 2, 3, 0x00, 4, 5});
    cases.push_back({"TGA packet cut short", TestSupport::WriteTga(runs)});

    TestSupport::TgaLayout mapped;
    mapped.type = 1;
    mapped.width = 3;
    mapped.depth = 8;
    mapped.mapType = 1;
    mapped.mapLength = 2;
    mapped.mapEntryBits = 24;
    // Two 24-bit entries take six bytes, and pixel index 5 is beyond them.
    mapped.map = std::string(6, '\x40');
    mapped.pixels = Chars({1, 5, 0});
    cases.push_back({"TGA index past the map", TestSupport::WriteTga(mapped)});
    // The header now claims 256 entries while only six bytes of map follow.
    mapped.mapLength = 256;
    mapped.pixels = Chars({1, 1, 0});
    cases.push_back({"TGA map shorter than its header says", TestSupport::WriteTga(mapped)});
    mapped.mapLength = 2;
    mapped.mapEntryBits = 8;
    mapped.map = std::string(2, '\x40');
    cases.push_back({"TGA 8-bit map entries", TestSupport::WriteTga(mapped)});

    TestSupport::TgaLayout raw;
    raw.width = raw.height = 2;
    raw.pixels = std::string(11, '\x10');
    cases.push_back({"TGA raw pixels short", TestSupport::WriteTga(raw)});
    raw.type = 10;
    raw.width = raw.height = 16384;
    raw.pixels = std::string(1000, '\x7F');
    cases.push_back({"TGA run-length data too short for its sides", TestSupport::WriteTga(raw)});

    TestSupport::TgaLayout wide;
    wide.type = 3;
    wide.depth = 8;
    wide.width = 16385;
    wide.pixels = std::string(16385, '\x01');
    cases.push_back({"TGA side over 16384", TestSupport::WriteTga(wide)});
    return cases;
}

std::vector<Damaged> DamagedPsd() {
    std::vector<Damaged> cases;
    TestSupport::PsdLayout rgb;
    rgb.width = 2;
    rgb.planes = {Chars({1, 2}), Chars({3, 4}), Chars({5, 6})};
    const std::string valid = TestSupport::WritePsd(rgb);
    // A PSD header is 26 bytes, so the colour data length sits at 26; with no colour data, the
    // resource length follows at 30 and the layer length at 34.
    cases.push_back({"PSD colour section past the end", Patch32BE(valid, 26, 0x7FFFFFF0)});
    cases.push_back({"PSD resource section of 2^31 bytes", Patch32BE(valid, 30, 0x80000000u)});
    cases.push_back({"PSD layer section of 2^32 - 1 bytes", Patch32BE(valid, 34, 0xFFFFFFFFu)});
    cases.push_back({"PSD raw data short", valid.substr(0, valid.size() - 1)});

    TestSupport::PsdLayout gray;
    gray.channels = 1;
    gray.mode = 1;
    gray.width = 4;
    gray.compression = 1;
    // As a signed byte, 0xFC is -4, a run of five copies, one more than the plane's width of 4.
    gray.packed = Chars({0xFC, 9});
    cases.push_back({"PSD PackBits run past the plane", TestSupport::WritePsd(gray)});
    // 0x04 is a literal of five bytes, again past the 4-byte plane.
    gray.packed = Chars({0x04, 1, 2, 3, 4, 5});
    cases.push_back({"PSD PackBits literal past the plane", TestSupport::WritePsd(gray)});
    // A literal of four bytes with only two left in the data.
    gray.packed = Chars({0x03, 1, 2});
    cases.push_back({"PSD PackBits data ends", TestSupport::WritePsd(gray)});

    TestSupport::PsdLayout indexed;
    indexed.channels = 1;
    indexed.mode = 2;
    indexed.width = 2;
    // Six bytes of colour data give at most two palette entries, and index 2 in the plane is past
    // them.
    indexed.colourData = Chars({10, 20, 30, 40, 50, 60});
    indexed.planes = {Chars({1, 2})};
    cases.push_back({"PSD index past a short palette", TestSupport::WritePsd(indexed)});
    cases.push_back({"PSD palette past the end", Patch32BE(TestSupport::WritePsd(indexed), 26, 0x7FFFFFF0)});
    // Five bytes cannot split into three equal colour planes.
    indexed.colourData = Chars({10, 20, 30, 40, 50});
    indexed.planes = {Chars({0, 0})};
    cases.push_back({"PSD palette not in thirds", TestSupport::WritePsd(indexed)});
    indexed.colourData = std::string(768, '\x11');
    indexed.depth = 16;
    indexed.planes = {Chars({0, 1, 0, 2})};
    cases.push_back({"PSD 16-bit indexed", TestSupport::WritePsd(indexed)});

    struct Variant {
        const char* name;
        int channels, depth, mode, compression;
    };
    // Each variant pairs a colour mode with a channel count, depth or compression that the test
    // expects the loader to refuse.
    const Variant variants[] = {
        {"PSD RGB with two channels", 2, 8, 3, 0},
        {"PSD CMYK with three channels", 3, 8, 4, 0},
        {"PSD Lab mode", 3, 8, 9, 0},
        {"PSD 25 channels", 25, 8, 3, 0},
        {"PSD 1-bit", 3, 1, 3, 0},
        {"PSD ZIP compression", 3, 8, 3, 2},
        {"PSD gray of two 16-bit channels", 2, 16, 1, 0},
    };
    for (const Variant& v : variants) {
        TestSupport::PsdLayout layout;
        layout.channels = v.channels;
        layout.depth = v.depth;
        layout.mode = v.mode;
        layout.compression = v.compression;
        // Every channel gets a two-byte plane, so only the header fields differ from a loadable
        // file.
        layout.planes = std::vector<std::string>(static_cast<std::size_t>(v.channels), std::string(2, '\x05'));
        cases.push_back({v.name, TestSupport::WritePsd(layout)});
    }
    std::string version2 = valid;
    // The PSD version is a big-endian 16-bit field at offset 4, so this sets it to 2.
    version2[5] = 2;
    cases.push_back({"PSD version 2", version2});

    TestSupport::PsdLayout wide;
    wide.channels = 1;
    wide.mode = 1;
    wide.width = 16385;
    wide.planes = {std::string(16385, '\x01')};
    cases.push_back({"PSD side over 16384", TestSupport::WritePsd(wide)});
    TestSupport::PsdLayout huge = rgb;
    huge.width = huge.height = 16384;
    cases.push_back({"PSD raw data far too short for its sides", TestSupport::WritePsd(huge)});
    huge.compression = 1;
    // 0x81 is -127 as a signed byte, a run of 128 zeros, far short of 16384 × 16384 pixels.
    huge.packed = Chars({0x81, 0});
    cases.push_back({"PSD PackBits data far too short for its sides", TestSupport::WritePsd(huge)});
    return cases;
}

std::vector<Damaged> DamagedDds() {
    std::vector<Damaged> cases;
    TestSupport::DdsLayout pitched;
    pitched.width = pitched.height = 2;
    // 0x8 says a row pitch is given; 8 bytes is one row of two 4-byte pixels, and the image has
    // two rows.
    pitched.flags |= 0x8;
    pitched.pitchOrLinearSize = 8;
    pitched.data = std::string(8, '\x22');
    cases.push_back({"DDS with a row pitch and one row of data", TestSupport::WriteDds(pitched)});

    TestSupport::DdsLayout dxt1;
    dxt1.width = dxt1.height = 8;
    dxt1.formatFlags = 0x4;
    dxt1.fourCC = "DXT1";
    dxt1.flags |= 0x80000;
    // An 8 × 8 DXT1 image is 2 × 2 blocks of 8 bytes, so it needs 32 bytes; only 24 are given.
    dxt1.pitchOrLinearSize = 24;
    dxt1.data = std::string(24, '\x33');
    cases.push_back({"DXT1 data short", TestSupport::WriteDds(dxt1)});
    dxt1.fourCC = "ATI2";
    dxt1.data = std::string(64, '\x33');
    cases.push_back({"DDS unknown FourCC", TestSupport::WriteDds(dxt1)});

    for (std::uint32_t bits : {0u, 4u, 12u, 48u}) {
        TestSupport::DdsLayout odd;
        odd.bitCount = bits;
        odd.data = std::string(16, '\x44');
        cases.push_back({"DDS bit count " + std::to_string(bits), TestSupport::WriteDds(odd)});
    }
    TestSupport::DdsLayout plain;
    plain.data = std::string(4, '\x55');
    std::string header = TestSupport::WriteDds(plain);
    // The DDS header size field at offset 4 is 124 in a valid file.
    header[4] = 123;
    cases.push_back({"DDS header size 123", header});
    header = TestSupport::WriteDds(plain);
    // The pixel format size field at offset 76 is 32 in a valid file.
    header[76] = 24;
    cases.push_back({"DDS pixel format size 24", header});
    plain.width = 0;
    cases.push_back({"DDS width 0", TestSupport::WriteDds(plain)});
    plain.width = 16385;
    plain.data = std::string(16385 * 4, '\x55');
    cases.push_back({"DDS side over 16384", TestSupport::WriteDds(plain)});
    return cases;
}

std::vector<Damaged> DamagedCodecs() {
    std::vector<Damaged> cases;
    // 256 bytes is 8 × 8 pixels of four components each.
    cases.push_back({"JPEG CMYK", TestSupport::EncodeJpeg(8, 8, 4, std::vector<std::uint8_t>(256, 9))});
    cases.push_back(
        {"JPEG side over 16384", TestSupport::EncodeJpeg(16385, 1, 1, std::vector<std::uint8_t>(16385, 9))});
    cases.push_back({"JPEG signature only", Chars({0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'})});

    // At one bit per pixel, a row of 16385 pixels needs 2049 bytes (16385 / 8, rounded up).
    TestSupport::PngLayout wide{16385, 1, 0, 1, false, std::vector<std::uint8_t>(2049, 0xFF), {}, {}};
    cases.push_back({"PNG side over 16384", TestSupport::EncodePng(wide)});
    TestSupport::PngLayout small{2, 2, 0, 8, false, {1, 2, 3, 4}, {}, {}};
    std::string badCrc = TestSupport::EncodePng(small);
    // The 8-byte signature, IHDR length, type and 13 bytes of data end at 29, where the CRC
    // begins.
    badCrc[29] ^= 0x01;  // the IHDR checksum
    cases.push_back({"PNG header checksum wrong", badCrc});

    cases.push_back(
        {"JPEG 2000 side over 16384", TestSupport::EncodeJp2(16385, 1, {{1, 1, std::vector<std::int32_t>(16385, 3)}})});
    std::string deep = TestSupport::EncodeJp2(2, 1, {{1, 1, {1, 2}}});
    const std::size_t siz = deep.find("\xFF\x51");
    // The component's bit depth is stored at offset 40 from the SIZ marker as depth minus one.
    EXPECT_EQ(deep.substr(siz + 40, 1), "\x07");          // component 0: 8 bits, unsigned
    if (siz != std::string::npos) deep[siz + 40] = 0x13;  // now 20 bits
    cases.push_back({"JPEG 2000 of 20 bits", deep});
    return cases;
}

TEST(CImageDamage, DamagedPicturesFailWithNoPixelsHeld) {
    std::vector<Damaged> cases = DamagedTga();
    for (auto* more : {&DamagedPsd, &DamagedDds, &DamagedCodecs})
        for (Damaged& d : more()) cases.push_back(std::move(d));
    TestSupport::TgaLayout held;
    held.pixels = "abc";
    const std::string heldBytes = TestSupport::WriteTga(held);
    for (const Damaged& d : cases) {
        SCOPED_TRACE(d.name);
        CImage image;
        // A good image is loaded first, so the failed load below must also drop it rather than
        // leave it in place.
        ASSERT_TRUE(Load(image, heldBytes));
        EXPECT_FALSE(Load(image, d.bytes));
        EXPECT_EQ(image.GetPixels(), nullptr);
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_EQ(image.GetHeight(), 0);
    }
}

TEST(CImageDamage, SidesOf16384Decode) {
    TestSupport::TgaLayout wide;
    wide.type = 3;
    wide.depth = 8;
    wide.width = 16384;
    wide.pixels = std::string(16384, '\x01');
    CImage image;
    ASSERT_TRUE(Load(image, TestSupport::WriteTga(wide)));
    EXPECT_EQ(image.GetWidth(), 16384);
}

// Every prefix is tried, from the empty one up to one byte short of the whole file.
TEST(CImageDamage, EveryTruncationFailsOrDecodes) {
    for (const ParticleTests::ImageCase& c : ParticleTests::ValidImages()) {
        SCOPED_TRACE(c.name);
        for (std::size_t size = 0; size < c.bytes.size(); ++size) {
            CImage image;
            if (Load(image, c.bytes.substr(0, size))) {
                // Only a cut-off JPEG still decodes: libjpeg ends it and fills the rest.
                EXPECT_NE(image.GetPixels(), nullptr) << size;
                EXPECT_EQ(image.GetWidth(), c.width) << size;
                EXPECT_EQ(image.GetHeight(), c.height) << size;
            } else {
                // A prefix that fails must leave no pixels.
                EXPECT_EQ(image.GetPixels(), nullptr) << size;
            }
        }
    }
}

}  // namespace
