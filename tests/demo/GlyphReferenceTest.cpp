// The FreeType reference that drawn labels are held against: a string blended into a frame is found
// where it was put, even half a pixel off; another string, the string too far away, or the string
// with scraps under its line is not.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/GlyphReference.h"

namespace {

const std::string kFace = std::string(DEMO_FONT_FOLDER) + "/DejaVuSans.ttf";
constexpr TestSupport::Rgb kBackground{46, 84, 140};
constexpr TestSupport::Rgb kInk{250, 250, 240};

// A frame of the background with the bitmap blended in at (x, y), moved right by half a pixel when
// asked, as a filtered texture drawn between pixels shows it.
TestSupport::RgbFrame Blend(const TestSupport::AlphaBitmap& text, int x, int y, bool halfPixel) {
    TestSupport::RgbFrame frame;
    frame.width = 200;
    frame.height = 80;
    for (int i = 0; i < frame.width * frame.height; ++i)
        for (int channel : {kBackground.r, kBackground.g, kBackground.b})
            frame.rgb.push_back(static_cast<std::uint8_t>(channel));
    for (int row = 0; row < text.height; ++row)
        for (int column = 0; column < text.width + 1; ++column) {
            double alpha = text.At(column, row) / 255.0;
            if (halfPixel) alpha = (text.At(column, row) + text.At(column - 1, row)) / 510.0;
            const std::size_t at = (static_cast<std::size_t>(y + row) * frame.width + x + column) * 3;
            const int ink[3] = {kInk.r, kInk.g, kInk.b};
            for (int c = 0; c < 3; ++c)
                frame.rgb[at + c] = static_cast<std::uint8_t>(frame.rgb[at + c] * (1.0 - alpha) + ink[c] * alpha + 0.5);
        }
    return frame;
}

TEST(GlyphReference, AStringIsFoundWhereItWasBlendedAndNowhereElse) {
    const TestSupport::AlphaBitmap player = TestSupport::DrawString(kFace, 20, U"Player");
    ASSERT_GT(player.width, 40);
    EXPECT_EQ(player.height, TestSupport::DrawString(kFace, 20, U"ace").height) << "one line height for any text";

    const TestSupport::RgbFrame frame = Blend(player, 30, 20, false);
    EXPECT_TRUE(TestSupport::FindString(frame, player, 30, 20, kInk).found);
    EXPECT_TRUE(TestSupport::FindString(frame, player, 31, 19, kInk).found) << "one pixel off";
    EXPECT_TRUE(TestSupport::FindString(Blend(player, 30, 20, true), player, 30, 20, kInk).found) << "half a pixel";

    EXPECT_FALSE(TestSupport::FindString(frame, player, 33, 20, kInk).found) << "three pixels off";
    const TestSupport::AlphaBitmap other = TestSupport::DrawString(kFace, 20, U"Playor");
    EXPECT_FALSE(TestSupport::FindString(frame, other, 30, 20, kInk).found) << "one letter differs";
    const TestSupport::RgbFrame empty = Blend(TestSupport::AlphaBitmap{}, 0, 0, false);
    EXPECT_FALSE(TestSupport::FindString(empty, player, 30, 20, kInk).found) << "nothing drawn";

    // Scraps of other glyphs under the line: the middle rows of other capitals along the bottom of
    // the line, where only the descender of the "y" belongs.
    const TestSupport::AlphaBitmap capitals = TestSupport::DrawString(kFace, 20, U"AUUISC");
    TestSupport::AlphaBitmap scraps = capitals;
    scraps.height = 8;
    scraps.alpha.assign(capitals.alpha.begin() + static_cast<std::ptrdiff_t>(capitals.width) * 6,
                        capitals.alpha.begin() + static_cast<std::ptrdiff_t>(capitals.width) * 14);
    TestSupport::RgbFrame scrapped = Blend(player, 30, 20, false);
    const TestSupport::RgbFrame under = Blend(scraps, 30, 20 + player.height - 6, false);
    for (std::size_t i = 0; i < scrapped.rgb.size(); ++i) scrapped.rgb[i] = std::max(scrapped.rgb[i], under.rgb[i]);
    const TestSupport::TextMatch match = TestSupport::FindString(scrapped, player, 30, 20, kInk);
    EXPECT_FALSE(match.found) << "scraps under the line: " << match.Describe();
}

}  // namespace
