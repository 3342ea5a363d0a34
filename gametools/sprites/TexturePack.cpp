/*
 * Loads texture packs. The path constructor reads the layer table from a GFTPF file and loads the
 * matching .srf material, and a second constructor builds a one-frame default pack from a shader
 * descriptor. ReadLayers opens the file, and ReadBody, ReadLayerName and ReadFrame then read it
 * field by field, checking each count against the bytes left before allocating. Lookups by layer
 * name log a missing layer and fall back instead of failing.
 */
#include "gametools/sprites/TexturePack.h"

#include <algorithm>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/shader/ShaderManager.h"
#include "gametools/files/FileFormat.h"

namespace GameTools {

using Halvorn::FileBinary;
using Halvorn::FileError;
using Halvorn::ToWide;

namespace {

// The smallest records a version stores: a layer with an empty name and no frames, and a frame
// with an empty mask. Counts are checked against them before anything is allocated.
std::uint64_t SmallestLayer(std::uint32_t version) { return version >= 102 ? 9 : 5; }
// The sizes add up from the frame fields. A frame is 28 bytes for version 101 (u32 page, four
// floats, two offset floats), 40 from 102 with mask width, height and byte count, and 41 from 103
// with the rotated byte. A layer is 5 bytes (length byte and frame count), or 9 from 102 with its
// speed.
std::uint64_t SmallestFrame(std::uint32_t version) { return version >= 103 ? 41 : version >= 102 ? 40 : 28; }

// A count that claims more records than the rest of the file holds fails as the short read it
// would end in.
void RequireBytes(FileBinary& file, std::uint64_t needed) {
    if (needed > file.BytesLeft())
        throw FileError(L"Failed to read " + std::to_wstring(needed) + L" bytes from '" + file.GetName() + L"' file");
}

template <typename T>
void ReadValue(FileBinary& file, T& value) {
    // Copies the raw sizeof(T) bytes into the value, so fields take the host's byte order.
    file.Read(&value, sizeof(T), 1);
}

void ReadFrame(FileBinary& file, std::uint32_t version, TexturePackFrame& frame) {
    ReadValue(file, frame.page);
    ReadValue(file, frame.u_min);
    ReadValue(file, frame.v_min);
    ReadValue(file, frame.u_max);
    ReadValue(file, frame.v_max);
    if (version >= 103) Halvorn::ReadBool(file, frame.rotated);
    ReadValue(file, frame.offset.x);
    ReadValue(file, frame.offset.y);
    if (version >= 102) {
        ReadValue(file, frame.mask_width);
        ReadValue(file, frame.mask_height);
        std::uint32_t bytes = 0;
        ReadValue(file, bytes);
        if (bytes > 0) {
            RequireBytes(file, bytes);
            frame.mask.resize(bytes);
            file.Read(frame.mask.data(), 1, bytes);
        }
    }
    // Swapping here keeps mask_width and mask_height in the shown orientation for a frame stored
    // turned; a frame without a mask swaps two zeros.
    if (frame.rotated) std::swap(frame.mask_width, frame.mask_height);
}

std::string ReadLayerName(FileBinary& file) {
    std::uint8_t length = 0;
    ReadValue(file, length);
    std::string name(length, '\0');
    if (length > 0) file.Read(name.data(), 1, length);
    // The stored length counts the closing zero, so the name is cut at its first zero byte: "abc"
    // stored as four bytes gives "abc".
    name.resize(std::find(name.begin(), name.end(), '\0') - name.begin());
    return name;
}

void ReadBody(FileBinary& file, std::uint32_t version, const std::string& path, TexturePack::Layers& layers) {
    std::uint32_t layerCount = 0;
    ReadValue(file, layerCount);
    if (layerCount == 0) throw FileError(L"TexturePack ('" + ToWide(path) + L"'): No textures in pack");
    // The product is taken in 64 bits, so even a count of 0xFFFFFFFF cannot wrap before it is
    // compared with the bytes left.
    RequireBytes(file, layerCount * SmallestLayer(version));

    for (std::uint32_t i = 0; i < layerCount; ++i) {
        const std::string name = ReadLayerName(file);
        // Names are keys of the map, so a repeated name stops the whole read rather than replacing
        // the earlier layer.
        if (layers.count(name) != 0)
            throw FileError(L"TexturePack ('" + ToWide(path) + L" '): Layer '" + ToWide(name) + L"' is dublicated");
        TexturePackLayer& layer = *layers.emplace(name, std::make_unique<TexturePackLayer>()).first->second;
        if (version >= 102) ReadValue(file, layer.frames_per_second);
        std::uint32_t frameCount = 0;
        ReadValue(file, frameCount);
        RequireBytes(file, frameCount * SmallestFrame(version));
        layer.frames.reserve(frameCount);
        for (std::uint32_t f = 0; f < frameCount; ++f) {
            layer.frames.push_back(std::make_unique<TexturePackFrame>());
            ReadFrame(file, version, *layer.frames.back());
        }
        if (layer.frames.empty()) {
            // Sprites always read frame 0: one that shows nothing stands in.
            Halvorn::LogWarning(L"TexturePack ('" + ToWide(path) + L"'): Layer '" + ToWide(name) + L"' has no frames");
            auto empty = std::make_unique<TexturePackFrame>();
            empty->page = TexturePackFrame::kNoPage;
            // kNoPage in frame 0 marks the layer as showing no texture.
            layer.frames.push_back(std::move(empty));
        }
    }
}

}  // namespace

TexturePack::TexturePack(const std::string& path, bool temporaryTextures) : file_name(path) {
    std::string materialPath = path;
    Halvorn::ChangeFileExtension(materialPath, "srf");
    shader = Halvorn::ShaderManager::Instance()->LoadShader(materialPath, !temporaryTextures,
                                                            Halvorn::ShaderManager::ModeManaged);
    try {
        layers = ReadLayers(path);
    } catch (...) {
        // The destructor does not run for a pack that was never made.
        Halvorn::ShaderManager::Instance()->ReleaseShader(shader);
        throw;
    }
}

TexturePack::TexturePack(const Halvorn::ShaderDescriptor& descriptor) : file_name("default") {
    shader =
        Halvorn::ShaderManager::Instance()->GetShader(descriptor, Halvorn::ShaderManager::ModePrivate, true, false, -1);
    auto frame = std::make_unique<TexturePackFrame>();
    // UV from 0 to 1 on page 0 covers the whole texture, with no offset and no mask.
    frame->u_max = 1.0f;
    frame->v_max = 1.0f;
    auto layer = std::make_unique<TexturePackLayer>();
    layer->frames.push_back(std::move(frame));
    layers.emplace("default", std::move(layer));
}

TexturePack::~TexturePack() {
    // Instance can be null by the time a pack is destroyed, and then nothing is released.
    if (Halvorn::ShaderManager* manager = Halvorn::ShaderManager::Instance()) manager->ReleaseShader(shader);
}

TexturePack::Layers TexturePack::ReadLayers(const std::string& path) {
    Layers layers;
    try {
        FileFormat format("GFTPF", 0, false);
        std::uint32_t version = 0;
        const std::unique_ptr<FileBinary> file = format.OpenVersionOnly(path, &version);
        ReadBody(*file, version, path, layers);
    } catch (const FileError& error) {
        // Every file fault reaches the caller as Error, and the partly filled layers are dropped
        // with the local map.
        throw Halvorn::Error(error.GetText());
    }
    return layers;
}

TexturePackLayer* TexturePack::GetLayer(const std::string& name) {
    const auto found = layers.find(name);
    if (found != layers.end()) return found->second.get();
    LogMissingLayer(name);
    // The fallback is the layer with the smallest name in map order; null is returned only for a
    // pack without layers.
    return layers.empty() ? nullptr : layers.begin()->second.get();
}

std::uint32_t TexturePack::GetFrameCount(const std::string& name) {
    const auto found = layers.find(name);
    if (found != layers.end()) return static_cast<std::uint32_t>(found->second->frames.size());
    LogMissingLayer(name);
    // A missing layer counts as one frame, so a caller looping over the frames still reads one.
    return 1;
}

void TexturePack::LogMissingLayer(const std::string& name) const {
    Halvorn::LogError(L"Texture pack '" + ToWide(file_name) + L"' is not contain '" + ToWide(name) + L"' layer");
}

}  // namespace GameTools
