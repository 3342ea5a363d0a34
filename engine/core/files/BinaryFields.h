// The field encodings that every binary reader and writer shares (all little-endian), and the
// header that the engine's data formats begin with.
//
// Integers and floats are one element of their size; a bool is one byte. A short string is a u8
// length that counts the terminating zero, then the text and the zero: at most 254 characters
// (narrow: bytes; wide: UTF-16 units). The engine file header is the u32 total file size, five
// magic characters ("HV" and three letters) and the u32 format version; the format's data follows
// at offset 13.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Halvorn {

class FileBinary;

constexpr std::uint32_t kMaxShortStringLength = 254;
constexpr std::uint32_t kFileHeaderSize = 13;

// Reads the text up to the first zero among the stored bytes. A text longer than a short string
// holds (255 bytes without a zero) is refused with FileError.
void ReadShortString(FileBinary& file, std::string& text);
void ReadShortString(FileBinary& file, std::wstring& text);
// A text longer than a short string holds is refused with FileError: its length byte would
// wrap and the file could not be read back.
void WriteShortString(FileBinary& file, const std::string& text);
void WriteShortString(FileBinary& file, const std::wstring& text);
// Names that end up in saved short strings are refused where they enter, so that no later save of
// the record fails for them: true when `name` fits; otherwise logs the error
// "<what> '<name>' <outcome>: its name is longer than 254 bytes" and gives false.
bool FitsShortString(const std::string& name, const wchar_t* what, const wchar_t* outcome);
// Any non-zero byte is true.
void ReadBool(FileBinary& file, bool& value);
// Written as 1 or 0.
void WriteBool(FileBinary& file, bool value);
// Reads `count` short strings into the first elements of a vector the caller has sized.
void ReadByteStrings(std::vector<std::string>& texts, FileBinary& file, std::uint32_t count);

void WriteFileHeader(FileBinary& file, std::uint32_t totalSize, const char* magic, std::uint32_t version);
// Reads and checks the header of the format `magic` in the file that the reader knows as `name`;
// returns the version. A wrong magic or size is FileError "Incorrect '<name>' file format", a
// version outside [oldestVersion, currentVersion] is FileError "Incorrect '<name>' format version,
// current is <currentVersion>"; a file shorter than the header gives the read error.
std::uint32_t ReadFileHeader(FileBinary& file, const std::string& name, const char* magic, std::uint32_t oldestVersion,
                             std::uint32_t currentVersion);

}  // namespace Halvorn
