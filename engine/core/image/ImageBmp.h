// BMP files: uncompressed 8-bit (palette), 24- and 32-bit pictures with the common 40-byte
// information header or a larger one, rows stored bottom-up or (negative height) top-down.
#pragma once

#include <string>

namespace Halvorn {

class FileBinary;
class Image;

// 8-bit files become 24-bit images. Throws FileError for a file that is not a BMP, one it does not
// support, one with an empty side or past the picture limits, or one whose header promises more
// than the file holds. Without `loadPixels` only the size fields are set.
bool LoadBmp(Image& image, FileBinary& file, bool loadPixels);
// Writes 8-bit images with a grey palette, rows bottom-up and padded to four bytes, as every
// reader expects. Failures are logged and give false.
bool SaveBmp(const Image& image, const std::wstring& name);

}  // namespace Halvorn
