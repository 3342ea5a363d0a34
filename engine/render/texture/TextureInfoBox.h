// The registry of texture files, read once from "data\textures.tsf": for every texture name (a path
// under the root without extension) the extension of its colour file, the suffix of its alpha file
// and, when known in advance, its size, depth and pixel format. Names the registry does not hold
// are found by trying extensions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/GlobalPointerHolder.h"

namespace Halvorn {

class FileBinary;

class TextureInfoBox : public GlobalPointerHolder<TextureInfoBox> {
public:
    // Four views into the registry's bytes; each text ends with its NUL inside the bytes.
    struct Entry {
        const char* name;
        const char* colorExtension;  // with its dot, e.g. ".jpg"
        const char* alphaSuffix;     // appended to the name gives the alpha file; empty: none
        const std::uint8_t* info;    // u32 width, height, bits per pixel, format code, u8 flag

        // Zero width, height or depth: not known in advance.
        std::uint32_t Width() const { return InfoField(0); }
        std::uint32_t Height() const { return InfoField(4); }
        std::uint32_t BitsPerPixel() const { return InfoField(8); }
        std::uint32_t Format() const { return InfoField(12); }
        std::uint8_t Flag() const { return info[16]; }

    private:
        std::uint32_t InfoField(std::size_t offset) const;
    };

    static constexpr const char* kFileName = "data\\textures.tsf";
    static constexpr std::uint32_t kVersion = 100;
    static constexpr std::uint32_t kInfoSize = 17;

    // Reads "data\textures.tsf" through the file manager. A missing or damaged registry is logged
    // as an error and leaves the registry empty; construction never fails.
    TextureInfoBox();
    // Reads the registry from an open file, with the same checks and logging.
    explicit TextureInfoBox(std::unique_ptr<FileBinary> file);
    virtual ~TextureInfoBox();
    TextureInfoBox(const TextureInfoBox&) = delete;
    TextureInfoBox& operator=(const TextureInfoBox&) = delete;

    // The entry for the name, or null. Fills the file names that are asked for: from the entry when
    // there is one, else by probing the file manager for the colour file (".dds", ".jpg", ".tga",
    // ".png", ".bmp") and, for a ".jpg" or ".bmp" colour file, for "_alpha" + ".tga", ".jpg", ".bmp".
    // Without an entry and without colorFile nothing is filled.
    const Entry* FindTexture(const std::string& name, std::string* colorFile, std::string* alphaFile) const;

private:
    // Throws FileError for a file that is not a registry or whose entries run past its end.
    void Read(FileBinary& file);

    std::unique_ptr<char[]> m_data;
    std::vector<Entry> m_records;
    std::vector<const Entry*> m_entries;  // the records in file order, for the sorted look-up
};

}  // namespace Halvorn
