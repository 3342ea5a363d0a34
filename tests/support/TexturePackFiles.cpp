/*
 * Builds a texture pack file's bytes: a header of total size, the "GFTPF" magic and the version,
 * then the layers with their frames.
 */
#include "tests/support/TexturePackFiles.h"

#include <cstring>

namespace TestSupport {

namespace {

void PutU32(std::string& out, std::uint32_t value) {
    // The lowest byte comes first.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

void PutF32(std::string& out, float value) {
    std::uint32_t bits = 0;
    // The float's bit pattern is stored unchanged as a 32-bit value.
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

void PutFrame(std::string& out, std::uint32_t version, const PackFrame& frame) {
    PutU32(out, frame.page);
    PutF32(out, frame.uMin);
    PutF32(out, frame.vMin);
    PutF32(out, frame.uMax);
    PutF32(out, frame.vMax);
    // Versions 103 and above add one rotation byte between the UVs and the offset.
    if (version >= 103) out.push_back(static_cast<char>(frame.rotated));
    PutF32(out, frame.offsetX);
    PutF32(out, frame.offsetY);
    // Before version 102, a frame ends after its offset with no mask fields.
    if (version < 102) return;
    PutU32(out, frame.maskWidth);
    PutU32(out, frame.maskHeight);
    // The claimed count may differ from the mask bytes that are actually appended.
    PutU32(out, frame.claimedMaskBytes.value_or(static_cast<std::uint32_t>(frame.mask.size())));
    out.append(frame.mask.begin(), frame.mask.end());
}

}  // namespace

std::string BuildTexturePackFile(const TexturePackFile& pack) {
    std::string body;
    PutU32(body, pack.claimedLayers.value_or(static_cast<std::uint32_t>(pack.layers.size())));
    for (const PackLayer& layer : pack.layers) {
        // The length byte counts the name's terminating zero, so "ab" is written as 3, 'a', 'b',
        // 0.
        body.push_back(static_cast<char>(layer.name.size() + 1));
        body.append(layer.name);
        body.push_back('\0');
        if (pack.version >= 102) PutF32(body, layer.framesPerSecond);
        PutU32(body, layer.claimedFrames.value_or(static_cast<std::uint32_t>(layer.frames.size())));
        for (const PackFrame& frame : layer.frames) PutFrame(body, pack.version, frame);
    }
    std::string file;
    // 13 is the header's own size: 4 for the size, 5 for the magic and 4 for the version.
    PutU32(file, static_cast<std::uint32_t>(13 + body.size()));
    file += "GFTPF";
    PutU32(file, pack.version);
    return file + body;
}

}  // namespace TestSupport
