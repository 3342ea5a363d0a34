/*
 * Reads the texture registry file into one byte block, with entries pointing into it, and answers
 * which colour and alpha files a texture name uses. Read checks the header, walks each entry's
 * length-prefixed texts and fixed info block, and replaces the stored data only when every entry
 * fits. FindTexture looks a name up among the sorted entry pointers and otherwise probes the disk
 * for known extensions.
 */
#include "engine/render/texture/TextureInfoBox.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/SortedNames.h"
#include "engine/core/strings/StringUtils.h"

namespace Halvorn {

namespace {

// Three texts of one byte (the NUL) each, their three length bytes and the info block.
constexpr std::uint32_t kSmallestEntry = 3 + 3 + TextureInfoBox::kInfoSize;

FileError IncorrectFormat() { return FileError(L"Incorrect '" + ToWide(TextureInfoBox::kFileName) + L"' file format"); }

void LogError(const Error& error) {
    if (MessageManager* log = MessageManager::Instance()) log->Error(error.GetText());
}

// One length-prefixed text of the entries at `at`, moving `at` past it. The length counts the
// closing NUL, which has to be the text's last byte and inside the data.
const char* TakeText(const char* data, std::uint32_t size, std::uint32_t& at) {
    if (at >= size) throw IncorrectFormat();
    // The length is one unsigned byte, so a text holds at most 254 characters plus its NUL.
    const std::uint32_t length = static_cast<std::uint8_t>(data[at++]);
    // at < size holds here, so size - at cannot wrap. For example, with size 10 and at 8, length 3
    // fails.
    if (length == 0 || length > size - at || data[at + length - 1] != '\0') throw IncorrectFormat();
    const char* text = data + at;
    at += length;
    return text;
}

bool FileExists(const std::string& name) {
    FileManager* files = FileManager::Instance();
    return files && files->FileExists(name);
}

}  // namespace

std::uint32_t TextureInfoBox::Entry::InfoField(std::size_t offset) const {
    std::uint32_t value;
    // memcpy reads the field whatever the alignment of info inside the byte block.
    std::memcpy(&value, info + offset, sizeof value);
    return value;
}

TextureInfoBox::TextureInfoBox() {
    try {
        std::unique_ptr<FileBinary> file = FileManager::Instance()->OpenForRead(kFileName, 0);
        Read(*file);
    } catch (const FileError& error) {
        LogError(error);
    }
}

TextureInfoBox::TextureInfoBox(std::unique_ptr<FileBinary> file) {
    try {
        Read(*file);
    } catch (const FileError& error) {
        LogError(error);
    }
}

TextureInfoBox::~TextureInfoBox() = default;

void TextureInfoBox::Read(FileBinary& file) {
    ReadFileHeader(file, kFileName, "HVTSF", kVersion, kVersion);
    std::uint32_t count = 0;
    file.Read(&count, sizeof count, 1);
    // Everything after the count is read as entry data.
    const std::uint32_t size = file.GetSize() - file.Tell();
    auto data = std::make_unique<char[]>(size);
    file.Read(data.get(), 1, size);

    // Nothing is kept unless every entry lies inside the data: a damaged registry counts as none.
    std::vector<Entry> records;
    // The reservation is capped by how many smallest entries the data could hold, so a huge count
    // in a damaged file cannot reserve beyond that.
    records.reserve(std::min<std::uint32_t>(count, size / kSmallestEntry));
    std::uint32_t at = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        Entry entry;
        entry.name = TakeText(data.get(), size, at);
        entry.colorExtension = TakeText(data.get(), size, at);
        entry.alphaSuffix = TakeText(data.get(), size, at);
        // The info block has the fixed size kInfoSize and must fit whole.
        if (size - at < kInfoSize) throw IncorrectFormat();
        entry.info = reinterpret_cast<const std::uint8_t*>(data.get() + at);
        at += kInfoSize;
        records.push_back(entry);
    }
    // The entries point into data, and moving the unique_ptr keeps that block where it is, so the
    // pointers stay valid.
    m_data = std::move(data);
    m_records = std::move(records);
    m_entries.clear();
    // m_entries is filled only once records is final, so the element addresses no longer move. No
    // sorting happens here.
    for (const Entry& entry : m_records) m_entries.push_back(&entry);
}

const TextureInfoBox::Entry* TextureInfoBox::FindTexture(const std::string& name, std::string* colorFile,
                                                         std::string* alphaFile) const {
    std::int32_t index = 0;
    if (FindInSortedNames(m_entries, name, &index)) {
        const Entry& entry = *m_entries[index];
        if (colorFile) *colorFile = name + entry.colorExtension;
        // An empty alpha suffix means the texture has no alpha file.
        if (alphaFile) *alphaFile = *entry.alphaSuffix ? name + entry.alphaSuffix : std::string();
        return &entry;
    }
    // Without a colorFile to fill, a name missing from the registry needs no disk probing.
    if (!colorFile) return nullptr;

    static constexpr std::string_view kColorExtensions[] = {".dds", ".jpg", ".tga", ".png", ".bmp"};
    std::string_view found;
    for (std::string_view extension : kColorExtensions) {
        if (FileExists(name + std::string(extension))) {
            found = extension;
            break;
        }
    }
    *colorFile = name + std::string(found.empty() ? ".bmp" : found);
    if (!alphaFile) return nullptr;
    alphaFile->clear();
    // Only the formats without an alpha channel of their own take an alpha file.
    if (found != ".jpg" && found != ".bmp") return nullptr;
    for (const char* extension : {".tga", ".jpg", ".bmp"}) {
        const std::string candidate = name + "_alpha" + extension;
        if (FileExists(candidate)) {
            *alphaFile = candidate;
            break;
        }
    }
    return nullptr;
}

}  // namespace Halvorn
