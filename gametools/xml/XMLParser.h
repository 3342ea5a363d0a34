// Reads XML files into the engine's document trees. The text is parsed by pugixml (encoding taken
// from the first bytes); the parsed document stays with the tree, whose nodes copy from it what is
// read (see XMLNode).
//
// Every loader first empties the output root. A missing or unreadable file, a malformed document or
// one nested deeper than kMaxDepth elements is a FileError ("XML format error in file '...' at
// position N: ..." for the last two); the root then stays null and nothing is logged. A document
// without any element gives a null root and no error. Of several top-level elements, the later
// ones become the last children of the first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "gametools/xml/XMLNode.h"

namespace Halvorn {
class FileBinary;
}

namespace GameTools {

class XMLParser {
public:
    // Deeper documents are refused, so that no data file can exhaust the stack of the readers that
    // walk trees recursively.
    static constexpr int kMaxDepth = 1000;
    // Files up to these sizes are held whole in memory by the file layer.
    static constexpr std::uint32_t kLoadFileLimit = 2097152;
    static constexpr std::uint32_t kTextFileLimit = 1048576;

    virtual ~XMLParser() = default;

    // A data name: a loose file under the root wins over a pack entry of the same name.
    void LoadFile(const std::string& path, std::unique_ptr<XMLNode<char>>& root);
    // A file on disk only: absolute paths as they are, others from the root folder.
    void ParseTextFile(const std::wstring& path, std::unique_ptr<XMLNode<char>>& root);

    // The whole content of an open file; `name` is the file's name in messages.
    void Parse(Halvorn::FileBinary& file, const std::wstring& name, std::unique_ptr<XMLNode<char>>& root);
    void ParseWide(Halvorn::FileBinary& file, const std::wstring& name, std::unique_ptr<XMLNode<wchar_t>>& root);
    // The same over bytes in memory.
    void Parse(const void* data, std::size_t size, const std::wstring& name, std::unique_ptr<XMLNode<char>>& root);
    void ParseWide(const void* data, std::size_t size, const std::wstring& name,
                   std::unique_ptr<XMLNode<wchar_t>>& root);
};

// The pack-aware loader for a wide tree.
void LoadXMLDocument(const std::string& path, std::unique_ptr<XMLNode<wchar_t>>& root, XMLParser& parser);

}  // namespace GameTools
