// TGA files: 8-, 16-, 24- and 32-bit pictures, plain or run-length encoded, with either origin;
// grey, true-colour, and colour-mapped with 8-bit indices into a map of 24- or 32-bit entries.
#pragma once

#include <string>

namespace Halvorn {

class FileBinary;
class Image;

// 16-bit files become 32-bit images (grey ones grey plus alpha, others 5-5-5 colour and an alpha
// bit). Colour-mapped files become 8-bit images when every map entry is grey (as the engine writes
// them), 24-bit ones for other 24-bit entries and 32-bit ones for 32-bit entries. Throws FileError
// for a layout it does not support, an empty side or one past the picture limits, an index outside
// the map, or data that runs short. Without `loadPixels` only the size fields are set.
bool LoadTga(Image& image, FileBinary& file, bool loadPixels);
// Writes uncompressed, top-left origin; 8-bit images with a grey colour map. Failures are logged
// and give false.
bool SaveTga(const Image& image, const std::wstring& name);

}  // namespace Halvorn
