// What the image readers and writers share: little-endian field access, the error texts that name
// a file, and the size limits of a decoded picture.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/files/FileBinary.h"

namespace Halvorn {

class Image;

// One little-endian field of the file (the host is little-endian); a short read is FileError.
template <class T>
T ReadField(FileBinary& file) {
    T value{};
    file.Read(&value, sizeof value, 1);
    return value;
}

template <class T>
void WriteField(FileBinary& file, T value) {
    file.Write(&value, sizeof value, 1);
}

// "Incorrect '<file name>' file format" and "Unsupported '<file name>' file format", with the
// name the file holds (empty for a pack entry).
std::wstring IncorrectFormatText(const FileBinary& file);
std::wstring UnsupportedFormatText(const FileBinary& file);
// "Failed to save '<name>'".
std::wstring FailedToSaveText(const std::wstring& name);

// Logs a message of the JPEG or PNG library about a file as a warning: "Image '<name>': "
// followed by the library's text. The libraries' own handlers would print it to standard error.
void LogLibraryMessage(const std::wstring& name, const char* message);

// The largest picture the readers take: no side above 16384 pixels and no more than 256 MiB of
// decoded pixels. A few header bytes may claim any size; the readers check these limits before
// they allocate anything for the picture.
constexpr std::uint32_t kMaxImageSide = 16384;
constexpr std::uint64_t kMaxImageBytes = std::uint64_t{256} << 20;
// True when a picture of these dimensions, decoded at this depth, is within the limits and has no
// empty side.
bool AcceptableImageSize(std::uint64_t width, std::uint64_t height, std::uint32_t bitsPerPixel);

// For the writers that hand a C stream to their library: checks that the image has pixels at 8, 24
// or 32 bits and opens its file on disk for writing, creating the folders on the way. Null, after
// logging "Failed to save", when either fails.
std::FILE* OpenImageForWriting(const Image& image, const std::wstring& name);

}  // namespace Halvorn
