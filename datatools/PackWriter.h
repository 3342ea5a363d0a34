// Writes resource packs exactly as the engine reads them, for the demo data, tests and fuzzing seeds: the
// "VOZAR" version 201 header, the directory with names sorted by byte in every folder, then the
// file data in directory order. Also appends a pack to a program file with its "APC" trailer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace DataTools {

class PackWriter {
public:
    PackWriter();
    ~PackWriter();
    PackWriter(const PackWriter&) = delete;
    PackWriter& operator=(const PackWriter&) = delete;

    // Adds a file, creating its folders; "/" and "\" both separate. Names are stored as given.
    // Throws std::invalid_argument for an empty name or one longer than 254 bytes.
    void AddFile(const std::string& path, const std::string& bytes);
    // Adds a folder that may stay empty.
    void AddFolder(const std::string& path);

    // The pack's bytes.
    std::string Build() const;
    // Writes the pack to a file, replacing it.
    void Save(const std::string& fullPath) const;

    // `program` followed by `pack` and the trailer (u32 pack length, "APC").
    static std::string AppendPack(const std::string& program, const std::string& pack);

    // Where the root's first file record begins: after the header and the root's file count.
    static constexpr std::uint32_t kFirstRecord = 17 + 4;

    struct Node;  // one folder of the tree being built

private:
    Node& FolderFor(const std::string& path, std::string* leaf);
    std::unique_ptr<Node> m_root;
};

}  // namespace DataTools
