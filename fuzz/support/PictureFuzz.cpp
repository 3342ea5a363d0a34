/*
 * Loads one input as a picture twice, the header alone and then with pixels, and aborts when a
 * loaded picture lacks pixels, holds fewer bytes than its size claims, or differs from its header
 * in size.
 */
#include "fuzz/support/PictureFuzz.h"

#include "engine/core/image/Image.h"
#include "fuzz/support/FuzzSupport.h"

namespace FuzzSupport {

void LoadPicture(const char* name, const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return;
    const InputFile input(name, data, size);
    using Halvorn::Image;

    Image header;
    // A failed header load only skips the size comparison.
    const bool headerLoaded = Image::Load(input.Name(), header, false);
    Image picture;
    if (!Image::Load(input.Name(), picture, true)) return;

    if (!picture.data) Fail("a loaded picture has no pixels");
    Touch(picture.data, std::uint64_t{picture.width} * picture.height * picture.BytesPerPixel());
    if (headerLoaded && (header.width != picture.width || header.height != picture.height))
        Fail("the header and the pixels of a picture have different sizes");
}

}  // namespace FuzzSupport
