/*
 * Loads a pack that may start at a base offset inside a larger file, and answers path lookups and
 * listings from it. Open checks the 17-byte header against the pack length and version, reads the
 * whole directory into m_directory, and parses it recursively into a tree of Folder objects. Each
 * Entry's name and offset/size record point into that buffer, so the buffer must live as long as
 * the tree. Lookups walk the tree by binary search, relying on each folder's names being in
 * ascending byte order. FindAppendedPack locates a pack stored at the end of a program file by its
 * trailer.
 */
#include "engine/core/files/PackFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/base/Error.h"
#include "engine/core/files/EngineFile.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"

namespace Halvorn {

namespace {

// The header holds a u32 pack length, a five-byte tag, a u32 version and a u32 data offset, 17
// bytes in all.
constexpr std::uint32_t kVersion = 201;
constexpr std::uint32_t kHeaderSize = 17;
// The smallest file record and the smallest folder record: a one-byte length, a name of at least
// its zero, then two u32 (offset and size) or two u32 counts (an empty folder).
constexpr std::uint32_t kMinRecord = 1 + 1 + 8;
// Deeper trees come only from damage; the bound keeps parsing and freeing off the stack's limit.
constexpr int kMaxDepth = 256;

const wchar_t kFormatError[] = L"Incorrect pack file format";

// Little-endian: the bytes 01 02 00 00 give 0x201 = 513.
std::uint32_t LoadU32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Binary search of sorted, zero-terminated names held by the items' `name` member.
template <class Item, class NameOf>
const Item* FindSorted(const std::vector<Item>& items, std::string_view name, NameOf nameOf) {
    // Names are compared as plain bytes, so lookups are case-sensitive and the items must be
    // sorted in that same order.
    const auto found = std::lower_bound(items.begin(), items.end(), name, [&](const Item& item, std::string_view key) {
        return std::string_view(nameOf(item)).compare(key) < 0;
    });
    // lower_bound gives the first name not below the key; only an exact match counts.
    if (found == items.end() || std::string_view(nameOf(*found)) != name) return nullptr;
    return &*found;
}

}  // namespace

// Offset and size are read from the record's 8 bytes on each call rather than stored at parse
// time.
std::uint32_t PackFile::Entry::GetOffset() const { return LoadU32(record); }
std::uint32_t PackFile::Entry::GetSize() const { return LoadU32(record + 4); }

PackFile::PackFile(std::uint32_t baseOffset, const std::wstring& name, std::uint32_t length)
    : m_baseOffset(baseOffset) {
    LogText(L"...Pack file " + name + L" found...");
    // A format or read failure is logged with its text and reaches the caller as a plain Error.
    try {
        Open(name, length);
    } catch (const FileError& error) {
        LogError(error.GetText());
        throw Error();
    }
    LogText(L"......It contains " + UIntToWString(m_totalFiles) + L" files...");
}

PackFile::~PackFile() = default;

void PackFile::ReadExactly(void* buffer, std::uint32_t count) {
    std::uint32_t done = 0;
    m_file->Read(buffer, count, &done);
    // A short read means the file ends inside the header or directory.
    if (done != count) throw FileError(kFormatError);
}

void PackFile::Open(const std::wstring& name, std::uint32_t length) {
    m_file = std::make_unique<EngineFile>(name, 0);
    const std::uint32_t fileSize = m_file->GetSize();
    // A base offset past the end of the file would make every length below meaningless.
    if (m_baseOffset > fileSize) throw FileError(kFormatError);
    // File offsets are signed 32-bit: a seek beyond 2 GB would fail and leave the header to be
    // read from the start of the file.
    if (m_baseOffset > static_cast<std::uint32_t>(INT32_MAX)) throw FileError(kFormatError);
    m_file->Seek(0, static_cast<std::int32_t>(m_baseOffset));

    std::uint8_t header[kHeaderSize];
    ReadExactly(header, 4);
    for (int i = 0; i < 5; ++i) ReadExactly(header + 4 + i, 1);
    ReadExactly(header + 9, 4);
    if (std::memcmp(header + 4, "VOZAR", 5) != 0) throw FileError(kFormatError);

    // A length of 0 means the pack runs to the end of the file; the header's own length must match
    // either way.
    m_packLength = length ? length : fileSize - m_baseOffset;
    if (m_packLength > fileSize - m_baseOffset) throw FileError(kFormatError);
    if (LoadU32(header) != m_packLength) throw FileError(kFormatError);
    if (LoadU32(header + 9) != kVersion)
        throw FileError(L"Incorrect pack file version, current is " + UIntToWString(kVersion));

    ReadExactly(header + 13, 4);
    const std::uint32_t dataOffset = LoadU32(header + 13);
    // The directory fills the bytes between the header and dataOffset: a dataOffset of 117 gives
    // 100 directory bytes.
    if (dataOffset < kHeaderSize || dataOffset > m_packLength) throw FileError(kFormatError);
    const std::uint32_t directorySize = dataOffset - kHeaderSize;
    m_directory = std::make_unique<std::uint8_t[]>(directorySize);
    ReadExactly(m_directory.get(), directorySize);

    // Parsing moves m_cursor through the buffer, and TakeU32 and TakeName check every step against
    // m_directoryEnd.
    m_cursor = m_directory.get();
    m_directoryEnd = m_cursor + directorySize;
    ParseFolder(m_root, 0);

    // GetMapping hands this mapping out, so a pack without one is refused.
    if (!m_file->GetMapping()) throw FileError(L"Something wrong with pak mapping!");
}

std::uint32_t PackFile::TakeU32() {
    if (m_directoryEnd - m_cursor < 4) throw FileError(kFormatError);
    const std::uint32_t value = LoadU32(m_cursor);
    m_cursor += 4;
    return value;
}

const char* PackFile::TakeName() {
    if (m_cursor == m_directoryEnd) throw FileError(kFormatError);
    // Example: 04 'a' 'b' 'c' 00 yields "abc" and moves the cursor five bytes; the name points
    // into the buffer itself.
    const std::uint32_t length = *m_cursor++;
    // The length counts the terminating zero, which must be there.
    if (length == 0 || static_cast<std::uint32_t>(m_directoryEnd - m_cursor) < length || m_cursor[length - 1] != 0)
        throw FileError(kFormatError);
    const char* name = reinterpret_cast<const char*>(m_cursor);
    m_cursor += length;
    return name;
}

void PackFile::ParseFolder(Folder& folder, int depth) {
    // A folder is a u32 file count, then each file as a name with a u32 offset and size, then a
    // u32 folder count, then each folder as a name followed by its own contents.
    const std::uint32_t fileCount = TakeU32();
    LogText(L"file count in pak = " + UIntToWString(fileCount));
    // Each record needs at least kMinRecord bytes, so a count above the remaining bytes divided by
    // 10 cannot fit (50 bytes left allow 5). This keeps a damaged count from reserving a huge
    // vector.
    if (fileCount > static_cast<std::uint32_t>(m_directoryEnd - m_cursor) / kMinRecord) throw FileError(kFormatError);
    m_totalFiles += fileCount;
    folder.files.reserve(fileCount);
    for (std::uint32_t i = 0; i < fileCount; ++i) {
        const char* name = TakeName();
        if (m_directoryEnd - m_cursor < 8) throw FileError(kFormatError);
        // The entry keeps pointers to the name and to its 8-byte record, not copies of them.
        const Entry entry{name, m_cursor};
        m_cursor += 8;
        // The 64-bit sum catches an offset and size whose total wraps 32 bits.
        if (static_cast<std::uint64_t>(entry.GetOffset()) + entry.GetSize() > m_packLength)
            throw FileError(kFormatError);
        folder.files.push_back(entry);
    }
    const std::uint32_t folderCount = TakeU32();
    if (folderCount > static_cast<std::uint32_t>(m_directoryEnd - m_cursor) / kMinRecord) throw FileError(kFormatError);
    // The root is depth 0, so folders nest at most 256 levels below it.
    if (folderCount > 0 && depth >= kMaxDepth) throw FileError(kFormatError);
    folder.folders.reserve(folderCount);
    for (std::uint32_t i = 0; i < folderCount; ++i) {
        auto child = std::make_unique<Folder>();
        child->name = TakeName();
        // The name is taken before recursing because it precedes the folder's contents.
        ParseFolder(*child, depth + 1);
        folder.folders.push_back(std::move(child));
    }
}

const PackFile::Folder* PackFile::FindFolder(std::string_view path) const {
    const Folder* folder = &m_root;
    std::size_t start = 0;
    // Empty components, from repeated, leading or trailing separators, are skipped; an empty path
    // gives the root.
    while (start < path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        if (end > start) {
            const auto* child = FindSorted(folder->folders, path.substr(start, end - start),
                                           [](const std::unique_ptr<Folder>& f) { return f->name; });
            if (!child) return nullptr;
            folder = child->get();
        }
        start = end + 1;
    }
    return folder;
}

const PackFile::Entry* PackFile::FindFile(std::string_view path) const {
    const std::size_t cut = path.find_last_of("/\\");
    // A path without a separator is looked up in the root folder.
    const Folder* folder = FindFolder(cut == std::string_view::npos ? std::string_view() : path.substr(0, cut));
    if (!folder) return nullptr;
    const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    return FindSorted(folder->files, name, [](const Entry& e) { return e.name; });
}

namespace {

std::string ListPrefix(std::string_view folder) {
    std::string prefix(folder);
    // A non-empty folder gets one backslash, so "data\fonts" lists its entries as
    // "data\fonts\name"; the empty root adds nothing.
    if (!prefix.empty() && prefix.back() != '\\') prefix.push_back('\\');
    return prefix;
}

}  // namespace

void PackFile::ListFiles(std::string_view folderPath, std::string_view pattern, std::vector<std::string>& files) const {
    const Folder* folder = FindFolder(folderPath);
    if (!folder) return;
    const std::string prefix = ListPrefix(folderPath);
    // Any other pattern is matched as a plain substring, not as a wildcard: ".doc" matches "a.doc"
    // and also "a.docx".
    const bool everyFile = pattern == "*.*";
    for (const Entry& entry : folder->files) {
        if (everyFile || std::string_view(entry.name).find(pattern) != std::string_view::npos)
            files.push_back(prefix + entry.name);
    }
}

void PackFile::ListFolders(std::string_view folderPath, std::vector<std::string>& folders) const {
    const Folder* folder = FindFolder(folderPath);
    if (!folder) return;
    const std::string prefix = ListPrefix(folderPath);
    // Listings append to the output without clearing or sorting it.
    for (const auto& child : folder->folders) folders.push_back(prefix + child->name);
}

HANDLE PackFile::GetMapping() const { return m_file->GetMapping(); }

bool PackFile::FindAppendedPack(const std::wstring& programFile, std::uint32_t& baseOffset, std::uint32_t& length) {
    try {
        EngineFile file(programFile, 0);
        const std::uint32_t size = file.GetSize();
        // The trailer is seven bytes: a u32 pack length followed by the three-byte tag.
        if (size < 7) return false;
        file.Seek(1, -7);
        std::uint8_t trailer[7];
        std::uint32_t done = 0;
        file.Read(trailer, 7, &done);
        if (done != 7 || std::memcmp(trailer + 4, "APC", 3) != 0) return false;
        const std::uint32_t packLength = LoadU32(trailer);
        // The pack is the packLength bytes just before the trailer: a 1000-byte file with length
        // 300 gives base offset 693.
        if (packLength > size - 7) return false;
        baseOffset = size - 7 - packLength;
        length = packLength;
        return true;
    } catch (const FileError&) {
        return false;
    }
}

}  // namespace Halvorn
