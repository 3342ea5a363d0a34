// How a picture made at one size (the display mode the program asked for) shows in a window of
// another: scaled by one factor on both axes to the largest size the window holds, centred, with
// black bars on the sides the two aspects leave over. Points go both ways between the window's
// pixels and the mode's. A window of the mode's own size maps every point to itself.
#pragma once

#include <utility>

namespace Platform {

class LetterboxMapping {
public:
    // Sizes of 0 or less (a window not made yet, a minimised one) map every point to itself.
    LetterboxMapping(int modeWidth, int modeHeight, int windowWidth, int windowHeight);

    bool Identity() const { return m_identity; }

    // Where the picture lies in the window, in window pixels from its top-left corner.
    struct Box {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    const Box& Picture() const { return m_picture; }

    // The mode pixel shown at a window pixel. A pixel on a bar takes the nearest edge of the
    // picture; one outside the window lies outside the mode as far as the scale takes it.
    std::pair<int, int> ToMode(int x, int y) const;
    // The window pixel that shows the middle of a mode pixel (outside the picture for a point
    // outside the mode).
    std::pair<int, int> ToWindow(int x, int y) const;

private:
    int m_modeWidth;
    int m_modeHeight;
    int m_windowWidth;
    int m_windowHeight;
    bool m_identity;
    Box m_picture;
};

}  // namespace Platform
