/*
 * Loads and builds materials. The file constructors check the HVSRF header and version, then read
 * the flags, the blend factors and a counted list of layer records, resolving bare texture names
 * against the material's folder. Layers are owned through unique pointers, so a copy makes new
 * copies of each layer. Layers built in code go through MakeLayer and Append. GetLayerFileName
 * turns a sequence layer's base name into the name of one frame.
 */
#include "engine/render/material/ShaderDescriptor.h"

#include <algorithm>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"

namespace Halvorn {

namespace {

// A layer record with the shortest name (its length byte alone).
constexpr std::uint32_t kSmallestLayer = 1 + 4 + 4 + 4 + 2 + 4 + 4 + 1;

std::unique_ptr<ShaderDescriptor::Layer> MakeLayer(std::uint32_t kind, std::uint32_t columns, std::uint32_t rows,
                                                   const std::string& textureName, std::uint16_t frameCount,
                                                   float speed, bool mipmaps, bool clamp) {
    auto layer = std::make_unique<ShaderDescriptor::Layer>();
    layer->mipmaps = mipmaps;
    layer->kind = kind;
    layer->columns = columns;
    layer->rows = rows;
    layer->frameCount = frameCount;
    layer->speed = speed;
    // Clamp maps to address mode 0, otherwise 1 for wrap.
    layer->addressMode = clamp ? 0 : 1;
    layer->textureName = textureName;
    return layer;
}

}  // namespace

ShaderDescriptor::ShaderDescriptor() = default;

ShaderDescriptor::ShaderDescriptor(const ShaderDescriptor& other) { CopyFrom(other); }

ShaderDescriptor& ShaderDescriptor::operator=(const ShaderDescriptor& other) {
    // Self-assignment is skipped because CopyFrom clears the layers before copying, which would
    // empty the source.
    if (this != &other) CopyFrom(other);
    return *this;
}

ShaderDescriptor::ShaderDescriptor(const std::string& path) {
    try {
        // A FileError from opening or reading is logged and rethrown as Error with the same text;
        // other exceptions pass through.
        std::unique_ptr<FileBinary> file = FileManager::Instance()->OpenForRead(path, kWholeFileLimit);
        ReadChecked(*file, path);
    } catch (const FileError& error) {
        LogError(error.GetText());
        throw Error(error.GetText());
    }
}

ShaderDescriptor::ShaderDescriptor(FileBinary& file, const std::string& path) {
    try {
        ReadChecked(file, path);
    } catch (const FileError& error) {
        LogError(error.GetText());
        throw Error(error.GetText());
    }
}

ShaderDescriptor::~ShaderDescriptor() { ClearLayers(); }

void ShaderDescriptor::CopyFrom(const ShaderDescriptor& other) {
    filter = other.filter;
    alphaBlend = other.alphaBlend;
    blendSource = other.blendSource;
    blendDestination = other.blendDestination;
    ClearLayers();
    for (const auto& layer : other.layers) layers.push_back(std::make_unique<Layer>(*layer));
}

void ShaderDescriptor::ReadChecked(FileBinary& file, const std::string& path) {
    // Both the lowest and the highest accepted version are kVersion, so only version 302 is read.
    ReadFileHeader(file, path, "HVSRF", kVersion, kVersion);
    Read(file, path);
}

void ShaderDescriptor::Read(FileBinary& file, const std::string& path) {
    ReadBool(file, filter);
    ReadBool(file, alphaBlend);
    ReadField(file, blendSource);
    ReadField(file, blendDestination);
    std::uint32_t count = 0;
    // Each layer record needs at least 24 bytes, so a count of 10 requires 240 bytes left. The
    // product is taken in 64 bits so that a huge count cannot wrap.
    ReadField(file, count);
    // Every layer takes at least its smallest record: a count the rest cannot hold is damage.
    if (std::uint64_t{count} * kSmallestLayer > file.BytesLeft())
        throw FileError(L"Incorrect '" + ToWide(path) + L"' file format");

    std::string folder;
    // The path's folder part, used to place bare texture names.
    GetFolderPart(path, folder);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto layer = std::make_unique<Layer>();
        ReadBool(file, layer->mipmaps);
        ReadField(file, layer->kind);
        ReadField(file, layer->columns);
        ReadField(file, layer->rows);
        ReadField(file, layer->frameCount);
        ReadField(file, layer->speed);
        ReadField(file, layer->addressMode);
        ReadShortString(file, layer->textureName);
        // A bare name lies beside the material; a name with a folder is a data name as it stands.
        const std::string& name = layer->textureName;
        // A name such as rock.tga becomes the folder, a backslash and rock.tga; names like
        // textures\rock.tga, and empty names, are kept.
        if (!name.empty() && name.find_first_of("\\/") == std::string::npos) layer->textureName = folder + "\\" + name;
        layers.push_back(std::move(layer));
    }
}

std::uint32_t ShaderDescriptor::Append(std::unique_ptr<Layer> layer) {
    layers.push_back(std::move(layer));
    // The index is the last slot, so the first layer added to an empty material gets 0.
    return static_cast<std::uint32_t>(layers.size() - 1);
}

std::uint32_t ShaderDescriptor::AddLayer(const std::string& textureName, bool mipmaps, bool clamp) {
    // A single layer is a 1x1 grid with one frame and no speed.
    return Append(MakeLayer(Layer::KindSingle, 1, 1, textureName, 1, 0.0f, mipmaps, clamp));
}

std::uint32_t ShaderDescriptor::AddSequenceLayer(const std::string& textureName, std::uint16_t frameCount, float speed,
                                                 bool mipmaps, bool clamp) {
    return Append(MakeLayer(Layer::KindSequence, 1, 1, textureName, frameCount, speed, mipmaps, clamp));
}

std::uint32_t ShaderDescriptor::AddAtlasLayer(std::uint32_t columns, std::uint32_t rows, const std::string& textureName,
                                              std::uint16_t frameCount, float speed, bool mipmaps, bool clamp) {
    return Append(MakeLayer(Layer::KindAtlas, columns, rows, textureName, frameCount, speed, mipmaps, clamp));
}

std::string ShaderDescriptor::GetLayerFileName(std::uint32_t index, std::uint32_t frame) const {
    if (index >= layers.size()) return std::string();
    const Layer& layer = *layers[index];
    std::string name = layer.textureName;
    // Single and atlas layers, and an empty name, return the stored name unchanged.
    if (name.empty() || layer.kind != Layer::KindSequence) return name;
    const std::string number = std::to_string(frame);
    // For name fire00 and frame 7 only the last character is replaced, giving fire07; frame 12
    // gives fire12. A name shorter than the number is returned as it is.
    if (name.size() >= number.size()) name.replace(name.size() - number.size(), number.size(), number);
    return name;
}

void ShaderDescriptor::ClearLayers() { layers.clear(); }

}  // namespace Halvorn
