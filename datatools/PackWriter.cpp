/*
 * Builds a resource pack from an in-memory folder tree. AddFile and AddFolder split paths through
 * FolderFor, creating Node entries along the way. Build then walks the tree depth first, writing
 * each folder's file records before its subfolders. Because the data start depends on the
 * directory's final size, it records where each data offset belongs and fills the offsets in
 * afterwards. A file added twice to the same folder under the same name keeps the later contents.
 */
#include "datatools/PackWriter.h"

#include <fstream>
#include <map>
#include <stdexcept>
#include <vector>

namespace DataTools {

// std::map keeps names in byte order: std::string compares as unsigned bytes, like strcmp.
struct PackWriter::Node {
    std::map<std::string, std::string> files;
    std::map<std::string, std::unique_ptr<Node>> folders;
};

namespace {

void PutU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Overwrites four bytes in place, so `at` + 4 must lie within `out`.
void SetU32(std::string& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The length byte counts the closing zero, which is why names stop at 254 bytes: the length then
// fits in one byte.
void PutName(std::string& out, const std::string& name) {
    out.push_back(static_cast<char>(name.size() + 1));
    out += name;
    out.push_back('\0');
}

void CheckName(const std::string& name) {
    if (name.empty() || name.size() > 254) throw std::invalid_argument("pack names are 1 to 254 bytes: " + name);
}

// `bytes` points into the tree's map, so it stays valid only while the tree is not changed, which
// holds throughout the const Build.
struct PendingData {
    std::size_t offsetField;  // in the directory
    const std::string* bytes;
};

void WriteNode(const PackWriter::Node& node, std::string& directory, std::vector<PendingData>& pending) {
    PutU32(directory, static_cast<std::uint32_t>(node.files.size()));
    for (const auto& [name, bytes] : node.files) {
        PutName(directory, name);
        // The position is taken before the placeholder is written, so it points at the offset
        // field.
        pending.push_back({directory.size(), &bytes});
        PutU32(directory, 0);
        PutU32(directory, static_cast<std::uint32_t>(bytes.size()));
    }
    PutU32(directory, static_cast<std::uint32_t>(node.folders.size()));
    for (const auto& [name, child] : node.folders) {
        PutName(directory, name);
        // Each subfolder's whole subtree is written inline, right after its name.
        WriteNode(*child, directory, pending);
    }
}

}  // namespace

PackWriter::PackWriter() : m_root(std::make_unique<Node>()) {}
PackWriter::~PackWriter() = default;

PackWriter::Node& PackWriter::FolderFor(const std::string& path, std::string* leaf) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            // Empty segments from leading, trailing or doubled separators are dropped, so "a//b/"
            // yields "a" and "b".
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    if (leaf) {
        // A path made only of separators has no file name.
        if (parts.empty()) throw std::invalid_argument("a pack file needs a name");
        *leaf = parts.back();
        parts.pop_back();
        CheckName(*leaf);
    }
    Node* node = m_root.get();
    for (const std::string& name : parts) {
        CheckName(name);
        // operator[] makes an empty slot for a new name, which is then given a node; an existing
        // folder is reused with its contents.
        std::unique_ptr<Node>& child = node->folders[name];
        if (!child) child = std::make_unique<Node>();
        node = child.get();
    }
    return *node;
}

void PackWriter::AddFile(const std::string& path, const std::string& bytes) {
    std::string name;
    Node& folder = FolderFor(path, &name);
    folder.files[name] = bytes;
}

// Passing no leaf makes every part a folder; folders that already exist are left as they are.
void PackWriter::AddFolder(const std::string& path) { FolderFor(path, nullptr); }

std::string PackWriter::Build() const {
    std::string directory;
    std::vector<PendingData> pending;
    WriteNode(*m_root, directory, pending);

    // 17 is the u32 size, the 5-byte magic, the u32 version and the u32 data offset, so a 30-byte
    // directory puts the data at 47.
    const std::uint32_t dataOffset = static_cast<std::uint32_t>(17 + directory.size());
    std::string data;
    // The pending entries are in directory order, so the data is laid out in that same order.
    for (const PendingData& item : pending) {
        SetU32(directory, item.offsetField, static_cast<std::uint32_t>(dataOffset + data.size()));
        data += *item.bytes;
    }

    std::string pack;
    // The total size counts its own field.
    PutU32(pack, static_cast<std::uint32_t>(17 + directory.size() + data.size()));
    pack += "VOZAR";
    PutU32(pack, 201);
    PutU32(pack, dataOffset);
    pack += directory;
    pack += data;
    return pack;
}

void PackWriter::Save(const std::string& fullPath) const {
    const std::string pack = Build();
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    out.write(pack.data(), static_cast<std::streamsize>(pack.size()));
    // The stream state is checked after the write, so a file that could not be opened is also
    // reported here.
    if (!out) throw std::runtime_error("cannot write " + fullPath);
}

std::string PackWriter::AppendPack(const std::string& program, const std::string& pack) {
    std::string out = program + pack;
    // The length covers only the pack, so the pack begins length + 7 bytes before the end of the
    // result.
    PutU32(out, static_cast<std::uint32_t>(pack.size()));
    out += "APC";
    return out;
}

}  // namespace DataTools
