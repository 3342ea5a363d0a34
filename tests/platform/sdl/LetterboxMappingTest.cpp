// The mapping between a display mode's pixels and a window of another size showing them: where the
// picture lies, and points both ways, with bars on either axis and the rounding at their edges.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/LetterboxMapping.h"

namespace {

using Platform::LetterboxMapping;
using Point = std::pair<int, int>;

std::string Name(int modeWidth, int modeHeight, int windowWidth, int windowHeight) {
    return std::to_string(modeWidth) + "x" + std::to_string(modeHeight) + " in " + std::to_string(windowWidth) + "x" +
           std::to_string(windowHeight);
}

TEST(LetterboxMapping, PictureAndPointsBothWays) {
    struct Case {
        int modeWidth, modeHeight, windowWidth, windowHeight;
        LetterboxMapping::Box picture;
        std::vector<std::pair<Point, Point>> toMode;    // window pixel, mode pixel
        std::vector<std::pair<Point, Point>> toWindow;  // mode pixel, window pixel
    };
    const Case cases[] = {
        // The mode's own size: every point is itself, inside the window or out of it.
        {1366,
         768,
         1366,
         768,
         {0, 0, 1366, 768},
         {{{0, 0}, {0, 0}}, {{1365, 767}, {1365, 767}}, {{-5, 900}, {-5, 900}}},
         {{{700, 300}, {700, 300}}, {{-1, -1}, {-1, -1}}}},
        // A 4:3 mode on a wide display: bars left and right, 1.8 window pixels a mode pixel.
        {800,
         600,
         1920,
         1080,
         {240, 0, 1440, 1080},
         {{{240, 0}, {0, 0}},
          {{0, 500}, {0, 278}},        // the left bar takes the picture's left edge
          {{1919, 1079}, {799, 599}},  // the right bar its right edge
          {{960, 540}, {400, 300}},
          {{1679, 1079}, {799, 599}}},
         {{{0, 0}, {240, 0}}, {{799, 599}, {1679, 1079}}, {{400, 300}, {960, 540}}}},
        // A wide mode on a 4:3 display: bars above and below, the height rounded to 450.
        {1366,
         768,
         800,
         600,
         {0, 75, 800, 450},
         {{{0, 0}, {0, 0}},           // the top bar takes the top edge
          {{799, 599}, {1365, 767}},  // the bottom bar the bottom edge
          {{400, 300}, {683, 384}},
          {{400, 74}, {683, 0}},
          {{400, 525}, {683, 767}},
          {{-10, 300}, {-17, 384}}},  // beside the window: outside the mode, not on its edge
         {{{0, 0}, {0, 75}}, {{1365, 767}, {799, 524}}, {{683, 384}, {400, 300}}}},
        // Nearly the same aspect: 1079.5 rows round down, one bar row at the bottom.
        {1366,
         768,
         1920,
         1080,
         {0, 0, 1920, 1079},
         {{{0, 1079}, {0, 767}}, {{1919, 0}, {1365, 0}}, {{0, 1078}, {0, 767}}},
         {{{1365, 767}, {1919, 1078}}, {{0, 0}, {0, 0}}}},
        // A window not made yet maps points to themselves.
        {1366, 768, 0, 0, {0, 0, 1366, 768}, {{{10, 20}, {10, 20}}}, {{{10, 20}, {10, 20}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.modeWidth, c.modeHeight, c.windowWidth, c.windowHeight));
        const LetterboxMapping mapping(c.modeWidth, c.modeHeight, c.windowWidth, c.windowHeight);
        EXPECT_EQ(mapping.Identity(), c.picture.x == 0 && c.picture.y == 0 && c.picture.width == c.modeWidth &&
                                          c.picture.height == c.modeHeight);
        const LetterboxMapping::Box& picture = mapping.Picture();
        EXPECT_EQ(picture.x, c.picture.x);
        EXPECT_EQ(picture.y, c.picture.y);
        EXPECT_EQ(picture.width, c.picture.width);
        EXPECT_EQ(picture.height, c.picture.height);
        for (const auto& [window, mode] : c.toMode) EXPECT_EQ(mapping.ToMode(window.first, window.second), mode);
        for (const auto& [mode, window] : c.toWindow) EXPECT_EQ(mapping.ToWindow(mode.first, mode.second), window);
    }
}

// Every pixel of the finer side comes back to itself through the coarser one: a mode pixel shown
// larger is found again under the pointer at its middle, and a window pixel over a smaller picture
// lands on a mode pixel that the window shows at that same pixel.
TEST(LetterboxMapping, TheFinerSideComesBackThroughTheCoarser) {
    struct Case {
        int modeWidth, modeHeight, windowWidth, windowHeight;
    };
    for (const Case& c : {Case{1366, 768, 1920, 1080}, Case{800, 600, 1920, 1080}, Case{1366, 768, 800, 600},
                          Case{1024, 768, 1366, 768}, Case{640, 480, 641, 1000}}) {
        SCOPED_TRACE(Name(c.modeWidth, c.modeHeight, c.windowWidth, c.windowHeight));
        const LetterboxMapping mapping(c.modeWidth, c.modeHeight, c.windowWidth, c.windowHeight);
        const LetterboxMapping::Box& p = mapping.Picture();
        const bool larger = p.width >= c.modeWidth;
        int wrong = 0;
        if (larger) {
            for (int y = 0; y < c.modeHeight; ++y)
                for (int x = 0; x < c.modeWidth; ++x) {
                    const auto [wx, wy] = mapping.ToWindow(x, y);
                    wrong += mapping.ToMode(wx, wy) != Point{x, y} ? 1 : 0;
                }
        } else {
            for (int y = p.y; y < p.y + p.height; ++y)
                for (int x = p.x; x < p.x + p.width; ++x) {
                    const auto [mx, my] = mapping.ToMode(x, y);
                    wrong += mapping.ToWindow(mx, my) != Point{x, y} ? 1 : 0;
                }
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
