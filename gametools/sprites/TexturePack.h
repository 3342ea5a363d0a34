// An atlas of small pictures on a few texture pages, grouped into named layers; each layer is one
// picture or the frames of one animation. A pack is two files with one base name: the "GFTPF" file
// with the rectangles, offsets and hit masks, and the ".srf" material whose first layer holds the
// pages as its frames.
//
// The "GFTPF" file (little-endian) is the header without checksum (u32 size, magic, u32 version),
// a u32 layer count that is not 0, then per layer: a u8 name length counting the closing zero and
// the name; an f32 speed (102 and later); a u32 frame count; per frame: u32 page, f32 u_min, v_min,
// u_max, v_max, a u8 rotated flag (103 and later), f32 offset x and y, then (102 and later) u32
// mask width and height and a u32 byte count followed by the mask bytes. Versions below 102 read
// as 101, above 103 as 103.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Vector2.h"

namespace Halvorn {
class Shader;
class ShaderDescriptor;
}  // namespace Halvorn

namespace GameTools {

struct TexturePackFrame {
    // The frame of the material's first layer that holds the picture; kNoPage in a layer's first
    // frame: the layer shows no texture.
    static constexpr std::uint32_t kNoPage = 0xFFFFFFFF;

    std::uint32_t page = 0;
    float u_min = 0.0f;
    float v_min = 0.0f;
    float u_max = 0.0f;
    float v_max = 0.0f;
    bool rotated = false;     // stored turned by a quarter turn on its page
    Halvorn::Vector2 offset;  // in pixels from the sprite's position; frame 0's is the layer's reference
    // The mask's size in the picture's shown orientation; pixel (x, y) is bit x + mask_width * y,
    // counted from the least significant bit of each byte. Empty: the frame has no mask.
    std::uint32_t mask_width = 0;
    std::uint32_t mask_height = 0;
    std::vector<std::uint8_t> mask;
};

struct TexturePackLayer {
    float frames_per_second = 0.0f;
    std::vector<std::unique_ptr<TexturePackFrame>> frames;  // never empty once read
};

class TexturePack {
public:
    using Layers = std::map<std::string, std::unique_ptr<TexturePackLayer>>;

    // Reads the pack file and loads its ".srf" sibling; damage in the pack file is thrown as Error,
    // a material that cannot be read gives a material without layers.
    TexturePack(const std::string& path, bool temporaryTextures);
    // The pack "default": one layer "default" with one frame covering its only page.
    explicit TexturePack(const Halvorn::ShaderDescriptor& descriptor);
    // Releases the material.
    virtual ~TexturePack();
    TexturePack(const TexturePack&) = delete;
    TexturePack& operator=(const TexturePack&) = delete;

    // A missing name is logged; the first layer in name order is given instead.
    TexturePackLayer* GetLayer(const std::string& name);
    // A missing name is logged and counts 1.
    std::uint32_t GetFrameCount(const std::string& name);

    // The layers of the pack file at the data name `path`. Every refusal is Error; nothing read
    // is kept then. A layer stored without frames is logged and gets one frame that shows nothing.
    static Layers ReadLayers(const std::string& path);

    std::string file_name;
    Halvorn::Shader* shader = nullptr;  // one use, released by the destructor
    Layers layers;

private:
    void LogMissingLayer(const std::string& name) const;
};

}  // namespace GameTools
