// Writes the engine's texture files exactly as it reads them, for the demo data, tests and fuzzing seeds: the
// texture registry "data\textures.tsf", DDS files, in the engine's snappy-compressed form or with
// raw blocks, with single-colour DXT blocks to fill them, and material files (".srf").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DataTools {

struct RegistryEntry {
    std::string name;
    std::string colorExtension;  // with its dot
    std::string alphaSuffix;     // empty: no alpha file
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t format = 0;
    std::uint8_t flag = 0;
};

// The header (total size, "HVTSF", version 100), the entry count and the entries in the order
// given; the engine looks names up by binary search, so callers list them sorted.
std::string BuildTextureRegistry(const std::vector<RegistryEntry>& entries);

struct DdsLayout {
    std::uint32_t width = 4;
    std::uint32_t height = 4;
    std::string fourCC = "DXT5";
    std::uint32_t levelCount = 1;        // above 1: written with the level-count flag
    std::uint32_t pixelFormatFlags = 4;  // 4: the four-character code is set
};

// The 128-byte header: magic "DDS ", size 124, the caps, height, width and pixel-format flags.
std::string BuildDdsHeader(const DdsLayout& layout);
// The engine's form: the header, then one raw snappy stream of the blocks of every level.
std::string BuildCompressedDds(const DdsLayout& layout, const std::string& blocks);
// The header, then the blocks as they are.
std::string BuildRawDds(const DdsLayout& layout, const std::string& blocks);

// One block whose 16 texels are the RGB565 colour: DXT1, or DXT5 with one alpha for all texels.
std::string SolidDxt1Block(std::uint16_t rgb565);
std::string SolidDxt5Block(std::uint16_t rgb565, std::uint8_t alpha = 255);

// The level's blocks repeated: 4 x 4 texels a block, at least one block a side.
std::string RepeatBlock(const std::string& block, std::uint32_t width, std::uint32_t height);

struct MaterialLayer {
    bool mipmaps = false;
    std::uint32_t kind = 0;  // 0 one picture, 1 atlas, 2 numbered sequence
    std::uint32_t columns = 1;
    std::uint32_t rows = 1;
    std::uint16_t frameCount = 1;
    float speed = 0.0f;
    std::uint32_t addressMode = 0;  // 0 clamp, 1 wrap
    std::string textureName;
};

struct Material {
    bool filter = true;
    bool alphaBlend = false;
    std::uint32_t blendSource = 0;
    std::uint32_t blendDestination = 0;
    std::vector<MaterialLayer> layers;
};

// The header (total size, "HVSRF", the version), the material's fields and its layer records.
std::string BuildMaterialFile(const Material& material, std::uint32_t version = 302);

}  // namespace DataTools
