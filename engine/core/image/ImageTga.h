// TGA files: 8-, 16-, 24- and 32-bit pictures, plain or run-length encoded, with either origin.
#pragma once

#include <string>

namespace Halvorn {

class FileBinary;
class Image;

// 16-bit files become 32-bit images; colour-mapped files are read as grey indices, as the engine
// writes them. Throws FileError for a depth it does not support or data that runs short. Without
// `loadPixels` only the size fields are set.
bool LoadTga(Image& image, FileBinary& file, bool loadPixels);
// Writes uncompressed, top-left origin; 8-bit images with a grey colour map. Failures are logged
// and give false.
bool SaveTga(const Image& image, const std::wstring& name);

}  // namespace Halvorn
