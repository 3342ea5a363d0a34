// PNG files through libpng: every colour type and depth is read as 8-bit RGB or RGBA. The library's
// errors and warnings go to the log as warnings that name the file.
#pragma once

#include <string>

namespace Halvorn {

class FileBinary;
class Image;

// Palette and grey pictures become 24-bit images, or 32-bit ones when they carry transparency.
// A stream the library refuses, an empty side or a picture past the limits is logged as an
// incorrect file and gives false. Without `loadPixels` only the size fields are set.
bool LoadPng(Image& image, FileBinary& file, bool loadPixels);
// Writes 8 bits per channel, grey, RGB or RGBA by the image's depth, without interlace. Failures
// to open the file are logged; all give false.
bool SavePng(const Image& image, const std::wstring& name);

}  // namespace Halvorn
