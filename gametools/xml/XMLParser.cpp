/*
 * Routes every loader to one parse over bytes. The named loaders open the file, through the file
 * manager when one exists, choose the name used in error messages and pass the open file on. An
 * open file is parsed straight from the file layer's bytes when it exposes them, otherwise from a
 * copy read here. Each path empties the output root before any step that can throw, so a failure
 * leaves it null.
 */
#include "gametools/xml/XMLParser.h"

#include <vector>

#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/strings/StringUtils.h"

namespace GameTools {

using Halvorn::FileBinary;
using Halvorn::FileManager;

namespace {

template <class Char>
void ParseBytes(const void* data, std::size_t size, const std::wstring& name, std::unique_ptr<XMLNode<Char>>& root) {
    // Emptied first so that a throwing parse leaves the root null rather than holding the previous
    // tree.
    root.reset();
    root = XMLTreeBuilder<Char>::Parse(data, size, name);
}

template <class Char>
void ParseFile(FileBinary& file, const std::wstring& name, std::unique_ptr<XMLNode<Char>>& root) {
    root.reset();
    const std::uint32_t size = file.GetSize();
    // A non-null pointer means the file layer holds the whole content, so the parse reads it in
    // place.
    if (const std::uint8_t* data = file.GetData()) return ParseBytes(data, size, name, root);
    // Larger than the whole-file limit: the only copy of the text is made here.
    std::vector<std::uint8_t> bytes(size);
    // Reads from the start, whatever the file's current position is.
    file.Seek(0, 0);
    file.Read(bytes.data(), 1, size);
    ParseBytes(bytes.data(), bytes.size(), name, root);
}

std::unique_ptr<FileBinary> OpenForRead(const std::string& path, std::uint32_t limit) {
    // Without a file manager the path is opened directly as a file, with the same size limit.
    if (FileManager* files = FileManager::Instance()) return files->OpenForRead(path, limit);
    return std::make_unique<FileBinary>(path, limit);
}

// Pack entries carry no name of their own.
std::wstring NameOf(const FileBinary& file, const std::wstring& requested) {
    return file.GetName().empty() ? requested : file.GetName();
}

}  // namespace

void XMLParser::LoadFile(const std::string& path, std::unique_ptr<XMLNode<char>>& root) {
    // Emptied before opening, so a file that cannot be opened also leaves the root null.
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
