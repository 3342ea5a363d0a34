// The steps of the render system's screenshot: the image sized to the display mode, the back
// buffer's pixels copied in, and on a full-screen display of another aspect the design's part cut
// out and scaled back to the whole image.
#pragma once

#include <cstdint>
#include <vector>

namespace Halvorn {

class Image;
class Window;

class Screenshot {
public:
    // width x height at 32 bits per pixel when the mode has 32, else 24; an image of another size
    // or depth is freed first.
    static void SizeImage(Image& image, std::uint32_t width, std::uint32_t height, std::uint32_t modeBitsPerPixel);

    // Copies device colours (0xAARRGGBB, top row first) into a sized image of the same size,
    // whose rows run bottom-up. False when the sizes differ.
    static bool CopyPixels(Image& image, const std::vector<std::uint32_t>& pixels, std::uint32_t width,
                           std::uint32_t height);

    // A full-screen window on a desktop wider than its design shows extra width, on a narrower one
    // extra height: that margin is cut off on both sides and the rest scaled back to the image's
    // size. A window that is not full screen, or a desktop of the design's aspect, changes nothing.
    static void CropToDesign(Image& image, const Window& window);
};

}  // namespace Halvorn
