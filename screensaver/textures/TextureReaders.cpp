/*
 * Registers the "pvr" texture reader with the engine's texture table. DescribePvr reports sizes,
 * format code and level count from the header, and LoadPvr decodes levels into images; each call
 * opens and reads the whole file anew through FilePVR, whose constructor throws FileError for a
 * file it cannot use.
 */
#include "screensaver/textures/TextureReaders.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/image/Image.h"
#include "engine/render/texture/TextureImage.h"
#include "screensaver/textures/FilePVR.h"

namespace ScenePlayer {

namespace {

// Every decoded level is 32-bit; the format code is the header's, as the file stores its pixels.
void DescribePvr(const std::string& file, Halvorn::TextureFileReader::Description& description) {
    const FilePVR pvr(file);
    description.width = pvr.header.width;
    description.height = pvr.header.height;
    description.bitsPerPixel = 32;
    // No level has been loaded on this object, so this is the code of the header's pixel type, not
    // the 3 that a Load would leave.
    description.format = pvr.format;
    description.levelCount = pvr.LevelCount();
}

std::vector<std::unique_ptr<Halvorn::Image>> LoadPvr(const std::string& file, bool withLevels) {
    FilePVR pvr(file);
    std::vector<std::unique_ptr<Halvorn::Image>> images;
    const std::uint32_t count = withLevels ? pvr.LevelCount() : 1;
    for (std::uint32_t level = 0; level < count; ++level) {
        auto image = std::make_unique<Halvorn::Image>();
        // Stops at the first level that fails and keeps the ones before it; Load has already
        // logged the error, so a file whose level 0 fails gives an empty list.
        if (!pvr.Load(level, *image)) break;
        images.push_back(std::move(image));
    }
    return images;
}

}  // namespace

void RegisterTextureReaders() { Halvorn::RegisterTextureFileReader("pvr", {DescribePvr, LoadPvr}); }

}  // namespace ScenePlayer
