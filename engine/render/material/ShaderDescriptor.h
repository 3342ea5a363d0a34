// A material: filtering, blending with the frame buffer and its texture layers, one per texture
// stage. A layer is one picture, a grid of frames in one picture (an atlas) or a numbered series of
// picture files (a sequence), with its frame count and speed. Read from ".srf" files (magic HVSRF,
// version 302) or built in code, and copied into every live material.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Halvorn {

class FileBinary;

class ShaderDescriptor {
public:
    struct Layer {
        enum { KindSingle = 0, KindAtlas = 1, KindSequence = 2 };

        bool mipmaps = false;
        std::uint32_t kind = KindSingle;
        std::uint32_t columns = 1;
        std::uint32_t rows = 1;
        std::uint16_t frameCount = 1;
        float speed = 0.0f;             // frames per second
        std::uint32_t addressMode = 0;  // for u and v: 0 clamp, 1 wrap
        // The registry's texture name; for a sequence the name of frame 0, whose trailing digits
        // the frame number replaces.
        std::string textureName;
    };

    static constexpr std::uint32_t kVersion = 302;
    // Material files are read whole into memory up to this size.
    static constexpr std::uint32_t kWholeFileLimit = 8388608;

    ShaderDescriptor();
    ShaderDescriptor(const ShaderDescriptor& other);
    ShaderDescriptor& operator=(const ShaderDescriptor& other);
    // Reads the material file through the file manager. A file that cannot be read is logged as an
    // error and thrown as Error with the same text.
    explicit ShaderDescriptor(const std::string& path);
    // The same from a file already open; `path` names it in messages and gives the folder of its
    // layers' bare texture names.
    ShaderDescriptor(FileBinary& file, const std::string& path);
    virtual ~ShaderDescriptor();

    // Each returns the new layer's index.
    std::uint32_t AddLayer(const std::string& textureName, bool mipmaps, bool clamp);
    std::uint32_t AddSequenceLayer(const std::string& textureName, std::uint16_t frameCount, float speed, bool mipmaps,
                                   bool clamp);
    std::uint32_t AddAtlasLayer(std::uint32_t columns, std::uint32_t rows, const std::string& textureName,
                                std::uint16_t frameCount, float speed, bool mipmaps, bool clamp);
    // The texture name of the layer's frame: for a sequence, the name's last characters become the
    // frame number when the name is long enough for it. Empty for a layer that does not exist.
    std::string GetLayerFileName(std::uint32_t layer, std::uint32_t frame) const;
    void ClearLayers();

    bool filter = true;
    bool alphaBlend = false;
    std::uint32_t blendSource = 0;
    std::uint32_t blendDestination = 0;
    std::vector<std::unique_ptr<Layer>> layers;

private:
    void CopyFrom(const ShaderDescriptor& other);
    void ReadChecked(FileBinary& file, const std::string& path);
    void Read(FileBinary& file, const std::string& path);
    std::uint32_t Append(std::unique_ptr<Layer> layer);
};

}  // namespace Halvorn
