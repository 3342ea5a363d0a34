// The screen blur's copy of what the engine window shows: the device's back buffer, which still
// holds the last presented frame while the frame's update runs, before anything is drawn again.
#pragma once

namespace Halvorn {
class Image;
}

namespace SceneTools {

// The picture becomes a 32-bit copy of the back buffer at the back buffer's own size, its row 0
// the bottom row, in the picture's usual red, green, blue, alpha order (alpha 255). When there is
// no device or the read fails, "Failed to print image from screen" is logged and the picture is
// one transparent black pixel.
void CaptureScreen(Halvorn::Image& picture);

}  // namespace SceneTools
