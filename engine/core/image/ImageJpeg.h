// JPEG files through libjpeg: grey, colour and four-component pictures.
#pragma once

#include <string>

namespace Halvorn {

class FileBinary;
class Image;

// Reads through the file's content in memory when it has one, else in 4096-byte blocks. A stream
// the library refuses is logged as an incorrect file and gives false; it never ends the program.
// Without `loadPixels` only the size fields are set.
bool LoadJpeg(Image& image, FileBinary& file, bool loadPixels);
// Writes at quality 85; images other than 8 or 24 bits are written as their 24-bit conversion.
// Failures are logged and give false.
bool SaveJpeg(const Image& image, const std::wstring& name);

}  // namespace Halvorn
