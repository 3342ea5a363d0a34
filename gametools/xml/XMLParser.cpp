#include "gametools/xml/XMLParser.h"

#include <memory_resource>
#include <pugixml.hpp>
#include <type_traits>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/strings/StringUtils.h"

namespace GameTools {

using Halvorn::FileBinary;
using Halvorn::FileError;
using Halvorn::FileManager;

namespace {

FileError FormatError(const std::wstring& name, std::ptrdiff_t offset, const std::wstring& description) {
    return FileError(L"XML format error in file '" + name + L"' at position " + std::to_wstring(offset) + L": " +
                     description);
}

}  // namespace

// Copies pugixml's document into one block of memory, so that no node, attribute or list of the
// tree is a heap object of its own.
template <class Char>
struct XMLTreeBuilder {
    using Node = XMLNode<Char>;
    using String = typename Node::String;
    using Block = typename Node::Block;

    // Narrow trees keep pugixml's UTF-8; wide trees hold code points.
    static String Convert(const char* text) {
        if constexpr (std::is_same_v<Char, char>)
            return String(text);
        else
            return pugi::as_wide(text);
    }

    static std::unique_ptr<Node> Make(Block* block, const char* name, String&& text) {
        std::pmr::polymorphic_allocator<Node> allocator(&block->memory);
        Node* node = allocator.allocate(1);
        try {
            new (node) Node(block, name, std::move(text));
        } catch (...) {
            allocator.deallocate(node, 1);
            throw;
        }
        ++block->holders;
        return std::unique_ptr<Node>(node);
    }

    // Copies the children of `source` below `parent`; the first node made without a parent becomes
    // the root and the parent of the nodes after it. Recursion follows the document's nesting, which
    // the depth test bounds.
    static void Copy(const pugi::xml_node& source, Node* parent, std::unique_ptr<Node>& root, int depth,
                     const std::wstring& name, Block* block) {
        for (pugi::xml_node child = source.first_child(); child; child = child.next_sibling()) {
            const bool element = child.type() == pugi::node_element;
            if (element && depth >= XMLParser::kMaxDepth)
                // pugixml gives the offset of the name, which follows the element's "<".
                throw FormatError(name, child.offset_debug() - 1,
                                  L"Elements nested deeper than " + std::to_wstring(XMLParser::kMaxDepth) + L" levels");
            std::unique_ptr<Node> made = Make(block, child.name(), Convert(child.child_value()));
            Node* node = made.get();
            if (parent) {
                Node::AddChild(std::move(made), parent);
            } else {
                root = std::move(made);
                parent = node;
            }
            for (pugi::xml_attribute attribute = child.first_attribute(); attribute;
                 attribute = attribute.next_attribute())
                node->AppendAttribute(attribute.name(), Convert(attribute.value()));
            Copy(child, node, root, element ? depth + 1 : depth, name, block);
        }
    }

    static std::unique_ptr<Node> Build(const pugi::xml_document& document, std::size_t size, const std::wstring& name) {
        // The tree takes a few times the text; a first buffer near that saves most of the growth.
        auto* block = new Block(size * 4 + 1024);
        struct Hold {
            Block* block;
            ~Hold() { Node::Release(block); }
        } hold{block};
        std::unique_ptr<Node> root;
        Copy(document, nullptr, root, 0, name, block);
        return root;
    }
};

namespace {

template <class Char>
void ParseBytes(const void* data, std::size_t size, const std::wstring& name, std::unique_ptr<XMLNode<Char>>& root) {
    root.reset();
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    // An empty document, or one of only white space, a declaration or comments, holds no node.
    if (result.status == pugi::status_no_document_element) return;
    if (!result) throw FormatError(name, result.offset, Halvorn::ToWide(result.description()));
    root = XMLTreeBuilder<Char>::Build(document, size, name);
}

template <class Char>
void ParseFile(FileBinary& file, const std::wstring& name, std::unique_ptr<XMLNode<Char>>& root) {
    root.reset();
    const std::uint32_t size = file.GetSize();
    if (const std::uint8_t* data = file.GetData()) return ParseBytes(data, size, name, root);
    // Larger than the whole-file limit: the only copy of the text is made here.
    std::vector<std::uint8_t> bytes(size);
    file.Seek(0, 0);
    file.Read(bytes.data(), 1, size);
    ParseBytes(bytes.data(), bytes.size(), name, root);
}

std::unique_ptr<FileBinary> OpenForRead(const std::string& path, std::uint32_t limit) {
    if (FileManager* files = FileManager::Instance()) return files->OpenForRead(path, limit);
    return std::make_unique<FileBinary>(path, limit);
}

// Pack entries carry no name of their own.
std::wstring NameOf(const FileBinary& file, const std::wstring& requested) {
    return file.GetName().empty() ? requested : file.GetName();
}

}  // namespace

void XMLParser::LoadFile(const std::string& path, std::unique_ptr<XMLNode<char>>& root) {
    root.reset();
    std::unique_ptr<FileBinary> file = OpenForRead(path, kLoadFileLimit);
    Parse(*file, NameOf(*file, Halvorn::ToWide(path)), root);
}

void XMLParser::ParseTextFile(const std::wstring& path, std::unique_ptr<XMLNode<char>>& root) {
    root.reset();
    FileManager* files = FileManager::Instance();
    std::unique_ptr<FileBinary> file = files ? files->OpenDiskFile(path, false, kTextFileLimit)
                                             : std::make_unique<FileBinary>(path, 0, kTextFileLimit);
    Parse(*file, NameOf(*file, path), root);
}

void XMLParser::Parse(FileBinary& file, const std::wstring& name, std::unique_ptr<XMLNode<char>>& root) {
    ParseFile(file, name, root);
}

void XMLParser::ParseWide(FileBinary& file, const std::wstring& name, std::unique_ptr<XMLNode<wchar_t>>& root) {
    ParseFile(file, name, root);
}

void XMLParser::Parse(const void* data, std::size_t size, const std::wstring& name,
                      std::unique_ptr<XMLNode<char>>& root) {
    ParseBytes(data, size, name, root);
}

void XMLParser::ParseWide(const void* data, std::size_t size, const std::wstring& name,
                          std::unique_ptr<XMLNode<wchar_t>>& root) {
    ParseBytes(data, size, name, root);
}

void LoadXMLDocument(const std::string& path, std::unique_ptr<XMLNode<wchar_t>>& root, XMLParser& parser) {
    root.reset();
    std::unique_ptr<FileBinary> file = OpenForRead(path, XMLParser::kLoadFileLimit);
    parser.ParseWide(*file, NameOf(*file, Halvorn::ToWide(path)), root);
}

}  // namespace GameTools
