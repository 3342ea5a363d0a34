/*
 * Serializes the engine's texture registry, DDS files and material files as little-endian byte
 * strings. A DDS file is the 128-byte header from BuildDdsHeader followed by block data, either as
 * given or as one snappy stream. The solid DXT blocks and RepeatBlock build that block data for a
 * whole level.
 */
#include "datatools/TextureFiles.h"

#include <snappy.h>

#include <algorithm>

#include "datatools/LittleEndian.h"

namespace DataTools {

namespace {

// Colour block: both end points the colour, every index 0.
std::string ColorBlock(std::uint16_t rgb565) {
    // With both end points equal, the all-zero indices pick end point 0, the given colour, for
    // every texel.
    std::string block;
    PutU16(block, rgb565);
    PutU16(block, rgb565);
    PutU32(block, 0);
    return block;
}

}  // namespace

std::string BuildTextureRegistry(const std::vector<RegistryEntry>& entries) {
    std::string body;
    PutU32(body, static_cast<std::uint32_t>(entries.size()));
    for (const RegistryEntry& entry : entries) {
        PutText(body, entry.name);
        PutText(body, entry.colorExtension);
        PutText(body, entry.alphaSuffix);
        for (std::uint32_t field : {entry.width, entry.height, entry.bitsPerPixel, entry.format}) PutU32(body, field);
        body.push_back(static_cast<char>(entry.flag));
    }
    std::string file;
    // The 13 covers the size, the 5-byte tag and the version. Entries are written in the order
    // given, with no sorting here.
    PutU32(file, static_cast<std::uint32_t>(13 + body.size()));
    file += "HVTSF";
    PutU32(file, 100);
    return file + body;
}

std::string BuildDdsHeader(const DdsLayout& layout) {
    const bool levels = layout.levelCount > 1;
    std::string header = "DDS ";
    PutU32(header, 124);
    PutU32(header, 0x1007 | (levels ? 0x20000 : 0));  // caps, height, width, pixel format
    PutU32(header, layout.height);
    PutU32(header, layout.width);
    PutU32(header, 0);
    PutU32(header, 0);
    PutU32(header, levels ? layout.levelCount : 0);
    header.append(44, '\0');
    PutU32(header, 32);
    PutU32(header, layout.pixelFormatFlags);
    // The code is padded with zero bytes and cut to 4, so "DX" is written as DX followed by two
    // zero bytes.
    header += (layout.fourCC + std::string(4, '\0')).substr(0, 4);
    for (int i = 0; i < 5; ++i) PutU32(header, 0);     // bit count and masks
    PutU32(header, 0x1000 | (levels ? 0x400008 : 0));  // texture, with mip levels
    for (int i = 0; i < 4; ++i) PutU32(header, 0);
    return header;
}

std::string BuildCompressedDds(const DdsLayout& layout, const std::string& blocks) {
    std::string stream;
    // All the blocks of every level go into one snappy stream, and no length or level boundary is
    // written besides.
    snappy::Compress(blocks.data(), blocks.size(), &stream);
    return BuildDdsHeader(layout) + stream;
}

std::string BuildRawDds(const DdsLayout& layout, const std::string& blocks) { return BuildDdsHeader(layout) + blocks; }

std::string SolidDxt1Block(std::uint16_t rgb565) { return ColorBlock(rgb565); }

std::string SolidDxt5Block(std::uint16_t rgb565, std::uint8_t alpha) {
    std::string block;
    // Both alpha end points are the alpha and the six index bytes are zero, so every texel takes
    // alpha end point 0.
    block.push_back(static_cast<char>(alpha));
    block.push_back(static_cast<char>(alpha));
    block.append(6, '\0');
    return block + ColorBlock(rgb565);
}

std::string RepeatBlock(const std::string& block, std::uint32_t width, std::uint32_t height) {
    // Blocks per side round up, with a floor of one: width 10 and height 0 give 3 x 1 blocks.
    const std::uint32_t count = std::max((width + 3) / 4, 1u) * std::max((height + 3) / 4, 1u);
    std::string blocks;
    blocks.reserve(block.size() * count);
    for (std::uint32_t i = 0; i < count; ++i) blocks += block;
    return blocks;
}

std::string BuildMaterialFile(const Material& material, std::uint32_t version) {
    std::string body;
    body.push_back(material.filter ? 1 : 0);
    body.push_back(material.alphaBlend ? 1 : 0);
    PutU32(body, material.blendSource);
    PutU32(body, material.blendDestination);
    PutU32(body, static_cast<std::uint32_t>(material.layers.size()));
    for (const MaterialLayer& layer : material.layers) {
        body.push_back(layer.mipmaps ? 1 : 0);
        PutU32(body, layer.kind);
        PutU32(body, layer.columns);
        PutU32(body, layer.rows);
        PutU16(body, layer.frameCount);
        PutF32(body, layer.speed);
        PutU32(body, layer.addressMode);
        PutText(body, layer.textureName);
    }
    std::string file;
    PutU32(file, static_cast<std::uint32_t>(13 + body.size()));
    file += "HVSRF";
    PutU32(file, version);
    return file + body;
}

}  // namespace DataTools
