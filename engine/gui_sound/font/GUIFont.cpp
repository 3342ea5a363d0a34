// HVFNT files: the header, the glyph records of the file's version and, from version 300, the kerning
// block and the trailer. Every count is held against the bytes that remain before anything is
// allocated for it, and a glyph may only name a texture page the font's material has.
#include "engine/gui_sound/font/GUIFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/BoundingBox.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/buffers/IndexBuffer.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/shader/ShaderManager.h"

namespace Halvorn {

namespace {

// Space records are read but never stored, so spaces have no glyph; their width ratio still counts
// toward maxWidthRatio.
constexpr std::uint32_t kSpace = 32;
constexpr std::uint64_t kBaseRecordBytes = 2 + 5 * 4;  // code, u, v, du, dv, width ratio
constexpr std::uint64_t kMetricRecordBytes = 4 * 4;    // bearing, extra1, extra2, advance
constexpr std::uint64_t kFlagRecordBytes = 1;          // version 202
// Glyph and kerning codes are 16-bit, so lookups reject any code above this.
constexpr std::uint32_t kLastUnit = 0xFFFF;

FileError Damaged(const std::string& name) { return FileError(L"Incorrect '" + ToWide(name) + L"' file format"); }

void RequireBytes(FileBinary& file, const std::string& name, std::uint64_t count, std::uint64_t bytes) {
    // Dividing instead of multiplying cannot overflow. For example, with 10 bytes left and 4-byte
    // items, a count of 2 passes and a count of 3 throws.
    if (count > file.BytesLeft() / bytes) throw Damaged(name);
}

// Returns the frame count of the first layer's animation, or 0 when the shader has no layers or no
// animation.
std::uint32_t FirstLayerFrames(const Shader& shader) {
    if (shader.layerStates.empty() || !shader.layerStates[0]->animation) return 0;
    return shader.layerStates[0]->animation->frameCount;
}

}  // namespace

void FontShaderRelease::operator()(Shader* shader) const {
    // Nothing is released once the shader manager is gone.
    if (ShaderManager* manager = ShaderManager::Instance()) manager->ReleaseShader(shader);
}

GUIFont::GUIFont(const ShaderDescriptor& descriptor, bool multiFrame, Camera* fontCamera, const std::string& fileName)
    : camera(fontCamera) {
    shader.reset(ShaderManager::Instance()->GetShader(descriptor, ShaderManager::ModeManaged, !multiFrame, false, -1));
    const std::uint32_t frames = shader ? FirstLayerFrames(*shader) : 0;
    try {
        std::unique_ptr<FileBinary> file = FileManager::Instance()->OpenForRead(fileName, kWholeFileLimit);
        // Only a texture with more than one frame gives pages; with 0 or 1 frame, every glyph uses
        // page 0.
        ReadFile(*file, fileName, frames > 1 ? frames : 0);
    } catch (const FileError& error) {
        // A bad file is logged, not thrown, and the font keeps the glyphs read before the error.
        LogError(error.GetText());
    }
    // The lookup searches binarily, so whatever was read before an error is sorted too.
    SortGlyphs();
    color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    // The per-page bookkeeping holds one entry per frame and is empty when the shader has no
    // animation.
    pageGlyphCounts.assign(frames, 0);
    pageNextIndex.assign(frames, 0);
    pageModels.assign(frames, nullptr);
}

GUIFont::~GUIFont() = default;

void GUIFont::ReadFile(FileBinary& file, const std::string& fileName, std::uint32_t pageCount) {
    std::uint32_t totalSize = 0;
    char magic[5] = {};
    std::uint32_t fileVersion = 0;
    ReadField(file, totalSize);
    file.Read(magic, 1, 5);
    ReadField(file, fileVersion);
    // The header holds a 4-byte total size that must equal the file's size, five magic bytes with
    // no terminator, and the version.
    if (std::memcmp(magic, "HVFNT", 5) != 0 || totalSize != file.GetSize()) throw Damaged(fileName);
    // Deprecated versions are still read after the error is logged.
    if (fileVersion == 202 || fileVersion == 203) {
        LogError(L"Deprecated '" + ToWide(fileName) + L"' format version, current is " +
                 UIntToWString(kCurrentVersion));
    }
    const bool metrics = fileVersion == 300 || fileVersion == 301;
    const bool flagged = fileVersion == 202;
    // Record size depends on the version: 300 and 301 read 22 + 16 = 38 bytes, 202 reads 22 + 1 =
    // 23, and any other version reads 22.
    const std::uint64_t recordBytes =
        kBaseRecordBytes + (metrics ? kMetricRecordBytes : 0) + (flagged ? kFlagRecordBytes : 0);

    ReadField(file, glyphCount);
    // A file cut inside its records keeps the glyphs before the cut: each record is checked against
    // the bytes left as it is read, and the count reserves no more than those bytes can hold.
    glyphs.reserve(std::min<std::uint64_t>(glyphCount, file.BytesLeft() / recordBytes));
    for (std::uint32_t i = 0; i < glyphCount; ++i) {
        // A record that does not fit in the bytes left throws before any of it is read.
        RequireBytes(file, fileName, 1, recordBytes);
        // Pages are the glyph's ordinal only when the texture holds one glyph a frame.
        if (pageCount != 0 && i >= pageCount) throw Damaged(fileName);
        std::uint16_t code = 0;
        auto glyph = std::make_unique<GUIFontGlyph>();
        glyph->page = pageCount != 0 ? i : 0;
        ReadField(file, code);
        ReadField(file, glyph->u);
        ReadField(file, glyph->v);
        ReadField(file, glyph->du);
        ReadField(file, glyph->dv);
        ReadField(file, glyph->widthRatio);
        if (metrics) {
            ReadField(file, glyph->bearing);
            ReadField(file, glyph->extra1);
            ReadField(file, glyph->extra2);
            ReadField(file, glyph->advance);
        }
        if (flagged) {
            std::uint8_t flag = 0;
            ReadField(file, flag);
            glyph->flag = flag != 0;
        }
        maxWidthRatio = std::max(maxWidthRatio, glyph->widthRatio);
        if (code != kSpace) glyphs.emplace_back(code, std::move(glyph));
    }

    // Only versions 300 and 301 carry the kerning block and the trailer after the glyphs.
    if (metrics) {
        ReadKerning(file, fileName, fileVersion);
        file.Read(values1to4, 4, 4);
        ReadField(file, value5);
        ReadField(file, value6);
        file.Read(values7and8, 4, 2);
    }
    // The version is set only after every read has succeeded, so a file that throws leaves it as
    // it was.
    version = fileVersion;
}

void GUIFont::ReadKerning(FileBinary& file, const std::string& fileName, std::uint32_t fileVersion) {
    std::uint32_t firstCount = 0;
    ReadField(file, firstCount);
    std::vector<std::pair<std::uint16_t, std::uint16_t>> pairs;
    // Version 300 stores each pair as a length-prefixed string and uses its first two bytes.
    // Version 301 stores a flat array of 4-byte codes, two per pair.
    if (fileVersion == 300) {
        // Each string is at least its length byte.
        RequireBytes(file, fileName, firstCount, 1);
        pairs.reserve(firstCount);
        for (std::uint32_t i = 0; i < firstCount; ++i) {
            std::uint8_t length = 0;
            ReadField(file, length);
            char text[256] = {};
            // A length byte is at most 255, so the text always fits; a string shorter than two
            // bytes leaves zeros for the missing codes.
            file.Read(text, 1, length);
            // Single bytes widen with their sign, as the tool that writes these files stored them.
            const auto widen = [](char c) {
                // For example, byte 0xE9 becomes -23 as int8 and then 0xFFE9 as uint16, not
                // 0x00E9.
                return static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<std::int8_t>(c)));
            };
            pairs.emplace_back(widen(text[0]), widen(text[1]));
        }
    } else {
        RequireBytes(file, fileName, firstCount, 4);
        std::vector<std::uint32_t> codes(firstCount);
        file.Read(codes.data(), 4, firstCount);
        // An odd count cannot form pairs. For example, 6 codes give 3 pairs, while 5 codes throw.
        if (firstCount % 2 != 0) throw Damaged(fileName);
        for (std::uint32_t i = 0; i + 1 < firstCount; i += 2) {
            pairs.emplace_back(static_cast<std::uint16_t>(codes[i]), static_cast<std::uint16_t>(codes[i + 1]));
        }
    }
    std::uint32_t amountCount = 0;
    ReadField(file, amountCount);
    RequireBytes(file, fileName, amountCount, 4);
    // Every pair needs exactly one 4-byte amount.
    if (amountCount != pairs.size()) throw Damaged(fileName);
    std::vector<std::int32_t> amounts(amountCount);
    file.Read(amounts.data(), 4, amountCount);
    // A pair listed twice keeps its last amount.
    for (std::size_t i = 0; i < pairs.size(); ++i) kerning[pairs[i]] = amounts[i];
}

void GUIFont::SortGlyphs() {
    // The sort is stable, so glyphs with the same code keep their file order and the lookup
    // returns the first one read.
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
}

const GUIFontGlyph* GUIFont::GetGlyph(std::uint32_t code) const {
    if (code > kLastUnit) return nullptr;
    // lower_bound finds the first entry not below the code; any other code found there means the
    // code has no glyph.
    const auto found = std::lower_bound(glyphs.begin(), glyphs.end(), code,
                                        [](const auto& entry, std::uint32_t key) { return entry.first < key; });
    if (found == glyphs.end() || found->first != code) return nullptr;
    return found->second.get();
}

std::int32_t GUIFont::GetAdvance(std::uint32_t code) const {
    const GUIFontGlyph* glyph = GetGlyph(code);
    return glyph ? glyph->advance : 0;
}

std::int32_t GUIFont::GetKerning(std::uint32_t first, std::uint32_t second) const {
    if (first > kLastUnit || second > kLastUnit) return 0;
    const auto found = kerning.find({static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(second)});
    return found == kerning.end() ? 0 : found->second;
}

Model* GUIFont::CreateGlyphsModel(std::uint32_t quadCount, std::uint32_t page) const {
    // Each quad takes 4 vertices and 6 indices.
    Model* model = ModelManager::Instance()->CreateModelWithBuffers(kGlyphModelFlags, 4 * quadCount, 6 * quadCount,
                                                                    shader.get(), camera, true, true);
    // Sets the first layer's animation time to the page number and updates the animation for that
    // page.
    if (model->shader && !model->shader->layerStates.empty() && model->shader->layerStates[0]->animation) {
        model->shader->layerStates[0]->animation->time = static_cast<float>(page);
        model->shader->UpdateAnimation();
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(static_cast<std::size_t>(quadCount) * 6);
    for (std::uint32_t i = 0; i < quadCount; ++i) {
        const std::uint32_t first = 4 * i;
        // Two triangles per quad share corners 1 and 2. For example, quad 2 starts at vertex 8 and
        // gives 8, 9, 10, 10, 9, 11.
        for (std::uint32_t offset : {0u, 1u, 2u, 2u, 1u, 3u}) indices.push_back(first + offset);
    }
    model->indexBuffer->Fill(static_cast<std::uint32_t>(indices.size()), indices.data());
    VertexBuffer& vertices = *model->vertexBuffer;
    std::uint8_t* data = vertices.Lock(0, vertices.vertexCount);
    // Every vertex starts with six floats: five zeros and a final 1.
    const float zeroAndNormal[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (std::uint32_t i = 0; i < vertices.vertexCount; ++i) {
        std::memcpy(data + static_cast<std::size_t>(i) * vertices.stride, zeroAndNormal, sizeof zeroAndNormal);
    }
    vertices.Unlock();
    return model;
}

void GUIFont::WriteGlyphQuad(VertexBuffer& buffer, const GUIFontGlyph& glyph, Model& model, std::uint32_t quad, float x,
                             float y, float w, float h, const Color& quadColor) {
    // 64-bit arithmetic keeps quad * 4 from wrapping, and a quad past the buffer's end is dropped.
    if (std::uint64_t{quad} * 4 + 4 > buffer.vertexCount) return;
    const std::uint32_t packed = buffer.FromColor(quadColor);
    // Each corner pairs a position with its texture coordinate: the y + h corners take v + dv, and
    // the x + w corners take u + du.
    const float corners[4][4] = {{x, y + h, glyph.u, glyph.v + glyph.dv},
                                 {x, y, glyph.u, glyph.v},
                                 {x + w, y + h, glyph.u + glyph.du, glyph.v + glyph.dv},
                                 {x + w, y, glyph.u + glyph.du, glyph.v}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        std::uint8_t* vertex = buffer.vertices.get() + (static_cast<std::size_t>(quad) * 4 + i) * buffer.stride;
        // Whole units keep glyph edges on pixel boundaries; truncated as floats, so that a position
        // beyond any integer (a huge or broken scale) stays what it is.
        const float position[2] = {std::trunc(corners[i][0]), std::trunc(corners[i][1])};
        std::memcpy(vertex, position, sizeof position);
        // A color is written only when the buffer has a color field.
        if (buffer.colors) std::memcpy(vertex + VertexBuffer::kColorOffset, &packed, 4);
        std::memcpy(vertex + buffer.UvOffset(), &corners[i][2], 2 * sizeof(float));
    }
    // Writing the final quad unlocks the buffer and refreshes the bounding box, so the box covers
    // only the quads written up to that point.
    if (std::uint64_t{quad} * 4 + 4 == buffer.vertexCount) {
        buffer.Unlock();
        model.UpdateBoundingBox(model.boundingBox);
        model.boundingBox.transform = model.transform;
        model.boundingBox.Update(true);
    }
}

}  // namespace Halvorn
