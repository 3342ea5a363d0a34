// JPEG files through libjpeg: grey, colour and CMYK pictures.
#pragma once

#include <string>

namespace Halvorn {

class FileBinary;
class Image;

// Reads through the file's content in memory when it has one, else in 4096-byte blocks. Grey files
// become 8-bit images, colour and CMYK files 24-bit ones; CMYK is taken as image editors write it,
// inverted and with an Adobe marker, and four components without that marker are refused as
// unsupported. A stream the library refuses, an empty side or a picture past the limits is logged
// as an incorrect file and gives false; the library's own messages are logged as warnings and it
// never ends the program. Without `loadPixels` only the size fields are set.
bool LoadJpeg(Image& image, FileBinary& file, bool loadPixels);
// Writes at quality 85; images other than 8 or 24 bits are written as their 24-bit conversion.
// Failures are logged and give false.
bool SaveJpeg(const Image& image, const std::wstring& name);

}  // namespace Halvorn
