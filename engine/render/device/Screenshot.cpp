/*
 * Fills a screenshot image in three steps. SizeImage sizes it to the display mode. CopyPixels
 * converts the device's packed colours into it with the row order flipped. CropToDesign trims a
 * full-screen image to the design's aspect and scales it back to full size.
 */
#include "engine/render/device/Screenshot.h"

#include "engine/core/image/Image.h"
#include "engine/core/window/Window.h"

namespace Halvorn {

namespace {

// The margin on each side of a length of which `designLength` is the design's, plus the one pixel
// where the design's edge meets the margin.
std::uint32_t Margin(std::uint32_t length, float designLength) {
    // For a 1920-wide image with a 1440 design width: (1920 - 1440) * 0.5 = 240, plus 1 gives 241.
    return static_cast<std::uint32_t>((static_cast<float>(length) - designLength) * 0.5f) + 1;
}

}  // namespace

void Screenshot::SizeImage(Image& image, std::uint32_t width, std::uint32_t height, std::uint32_t modeBitsPerPixel) {
    image.Create(width, height, modeBitsPerPixel == 32 ? 32 : 24, true);
}

bool Screenshot::CopyPixels(Image& image, const std::vector<std::uint32_t>& pixels, std::uint32_t width,
                            std::uint32_t height) {
    if (!image.data || image.width != width || image.height != height ||
        pixels.size() != static_cast<std::size_t>(width) * height)
        return false;
    const std::uint32_t n = image.BytesPerPixel();
    for (std::uint32_t row = 0; row < height; ++row) {
        // Image row 0 takes the device's last row.
        const std::uint32_t* source = &pixels[static_cast<std::size_t>(height - 1 - row) * width];
        std::uint8_t* target = &image.data[static_cast<std::size_t>(row) * width * n];
        for (std::uint32_t x = 0; x < width; ++x, target += n) {
            const std::uint32_t c = source[x];
            // Bytes go out red, green, blue, then alpha only for a 4-byte pixel.
            target[0] = static_cast<std::uint8_t>(c >> 16);
            target[1] = static_cast<std::uint8_t>(c >> 8);
            target[2] = static_cast<std::uint8_t>(c);
            if (n == 4) target[3] = static_cast<std::uint8_t>(c >> 24);
        }
    }
    return true;
}

void Screenshot::CropToDesign(Image& image, const Window& window) {
    if (!window.fullScreen) return;
    const std::uint32_t w = image.width;
    const std::uint32_t h = image.height;
    const float designAspect = window.GetDesignAspect();
    if (window.IsWiderThanDesign()) {
        const std::uint32_t x0 = Margin(w, static_cast<float>(h) * designAspect);
        // A margin that covers the whole length leaves the image as it is.
        if (2 * x0 >= w) return;
        image.Crop(x0, 0, w - 2 * x0, h);
    } else if (window.IsNarrowerThanDesign()) {
        const std::uint32_t y0 = Margin(h, static_cast<float>(w) / designAspect);
        if (2 * y0 >= h) return;
        image.Crop(0, y0, w, h - 2 * y0);
    } else {
        return;
    }
    // Scales back to the size the image had before the crop.
    image.Resize(w, h);
}

}  // namespace Halvorn
