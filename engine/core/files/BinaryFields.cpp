/*
 * Reads and writes the shared field encodings on a FileBinary: length-prefixed short strings in
 * narrow and UTF-16 form, one-byte bools, and the 13-byte file header. Readers bound the text at
 * the first zero and refuse lengths that no writer produces. Writers refuse texts whose length
 * byte would wrap, so anything written can be read back. Every failure is a FileError that names
 * the file.
 */
#include "engine/core/files/BinaryFields.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "platform/unicode/Unicode.h"

namespace Halvorn {

// Multi-byte fields are moved as they lie in memory.
static_assert(std::endian::native == std::endian::little);

namespace {

void CheckShortLength(FileBinary& file, std::size_t length) {
    if (length > kMaxShortStringLength)
        throw FileError(L"Text of " + UIntToWString(static_cast<std::uint32_t>(length)) +
                        L" characters is too long for a short string in '" + file.GetName() + L"' file");
}

// The length byte counts the closing zero: 255 bytes without a zero among them are a text of 255
// characters that no writer stores again, so a record holding it would make every later save of
// its file fail.
void CheckReadLength(FileBinary& file, std::size_t length) {
    if (length > kMaxShortStringLength)
        throw FileError(L"Short string of " + UIntToWString(static_cast<std::uint32_t>(length)) + L" characters in '" +
                        file.GetName() + L"' file is longer than " + UIntToWString(kMaxShortStringLength));
}

}  // namespace

void ReadShortString(FileBinary& file, std::string& text) {
    std::uint8_t length = 0;
    file.Read(&length, 1, 1);
    char bytes[256];
    // The stored length includes the zero, so a length byte of 4 followed by "abc" and a zero
    // yields "abc". A length of 0 reads nothing and gives an empty text. The 256-byte buffer holds
    // any u8 length.
    file.Read(bytes, 1, length);
    // Bytes after the first zero are read from the file but left out of the text.
    const char* end = std::find(bytes, bytes + length, '\0');
    CheckReadLength(file, static_cast<std::size_t>(end - bytes));
    text.assign(static_cast<const char*>(bytes), end);
}

void ReadShortString(FileBinary& file, std::wstring& text) {
    std::uint8_t length = 0;
    file.Read(&length, 1, 1);
    std::uint16_t units[256];
    // Each unit is copied as two bytes in memory order, which the little-endian assertion makes
    // match the stored order.
    file.Read(units, 2, length);
    const std::uint16_t* end = std::find(units, units + length, 0);
    CheckReadLength(file, static_cast<std::size_t>(end - units));
    text = Platform::Utf16ToWide(units, end - units);
}

void WriteShortString(FileBinary& file, const std::string& text) {
    // Viewing c_str() stops at the first embedded zero, so only the part before it is written. The
    // byte at the view's end is then always a zero, and it serves as the terminator. "abc" writes
    // the length byte 4, then the four bytes "abc" and a zero.
    const std::string_view bytes(text.c_str());
    CheckShortLength(file, bytes.size());
    // A 254-character text gives 255, the largest value the byte holds; the check above keeps size
    // + 1 from wrapping to 0.
    const auto length = static_cast<std::uint8_t>(bytes.size() + 1);
    file.Write(&length, 1, 1);
    file.Write(bytes.data(), 1, length);
}

void WriteShortString(FileBinary& file, const std::wstring& text) {
    // The length is counted in UTF-16 units after conversion, so a character outside the basic
    // plane counts twice toward the 254 limit. The u16string's c_str() supplies the zero unit that
    // the length includes.
    const std::u16string units = Platform::WideToUtf16(std::wstring_view(text.c_str()));
    CheckShortLength(file, units.size());
    const auto length = static_cast<std::uint8_t>(units.size() + 1);
    file.Write(&length, 1, 1);
    file.Write(units.c_str(), 2, length);
}

bool FitsShortString(const std::string& name, const wchar_t* what, const wchar_t* outcome) {
    if (name.size() <= kMaxShortStringLength) return true;
    LogError(std::wstring(what) + L" '" + ToWide(name) + L"' " + outcome + L": its name is longer than " +
             UIntToWString(kMaxShortStringLength) + L" bytes");
    return false;
}

void WriteBool(FileBinary& file, bool value) {
    const std::uint8_t byte = value ? 1 : 0;
    file.Write(&byte, 1, 1);
}

void ReadBool(FileBinary& file, bool& value) {
    std::uint8_t byte = 0;
    file.Read(&byte, 1, 1);
    value = byte != 0;
}

void ReadByteStrings(std::vector<std::string>& texts, FileBinary& file, std::uint32_t count) {
    // The caller sizes the vector; never write past it.
    if (count > texts.size()) throw FileError(L"Too many strings for '" + file.GetName() + L"' file");
    // Strings are read in file order into texts[0] to texts[count-1]; elements past count keep
    // what they held.
    for (std::uint32_t i = 0; i < count; ++i) ReadShortString(file, texts[i]);
}

void WriteFileHeader(FileBinary& file, std::uint32_t totalSize, const char* magic, std::uint32_t version) {
    // The 4 + 5 + 4 bytes make up kFileHeaderSize; `magic` must point to at least five characters.
    file.Write(&totalSize, 4, 1);
    file.Write(magic, 1, 5);
    file.Write(&version, 4, 1);
}

std::uint32_t ReadFileHeader(FileBinary& file, const std::string& name, const char* magic, std::uint32_t oldestVersion,
                             std::uint32_t currentVersion) {
    std::uint32_t size = 0;
    char stored[5];
    std::uint32_t version = 0;
    file.Read(&size, 4, 1);
    for (char& c : stored) file.Read(&c, 1, 1);
    file.Read(&version, 4, 1);
    // The size field is the whole file's size, header included, so a truncated or extended file
    // fails the format check even when its magic is right.
    if (std::memcmp(stored, magic, 5) != 0 || size != file.GetSize())
        throw FileError(L"Incorrect '" + ToWide(name) + L"' file format");
    if (version < oldestVersion || version > currentVersion)
        throw FileError(L"Incorrect '" + ToWide(name) + L"' format version, current is " +
                        UIntToWString(currentVersion));
    return version;
}

}  // namespace Halvorn
