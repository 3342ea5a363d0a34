#include "platform/sdl/LetterboxMapping.h"

#include <algorithm>
#include <cstdint>

namespace Platform {

namespace {

// Rounds toward minus infinity, for points left of or above the picture.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The pixel of an axis of `to` pixels that holds the middle of pixel `at` of an axis of `from`
// pixels, when both axes span the same length.
int Scale(int at, int from, int to) {
    return static_cast<int>(
        FloorDiv((2 * static_cast<std::int64_t>(at) + 1) * to, 2 * static_cast<std::int64_t>(from)));
}

}  // namespace

LetterboxMapping::LetterboxMapping(int modeWidth, int modeHeight, int windowWidth, int windowHeight)
    : m_modeWidth(modeWidth), m_modeHeight(modeHeight), m_windowWidth(windowWidth), m_windowHeight(windowHeight) {
    m_identity = modeWidth <= 0 || modeHeight <= 0 || windowWidth <= 0 || windowHeight <= 0 ||
                 (modeWidth == windowWidth && modeHeight == windowHeight);
    if (m_identity) {
        m_picture = {0, 0, std::max(modeWidth, 0), std::max(modeHeight, 0)};
        return;
    }
    // The axis that fills the window is the one whose window-to-mode ratio is the smaller; the
    // other is scaled by the same ratio, rounded to the nearest pixel.
    const std::int64_t byWidth = static_cast<std::int64_t>(windowWidth) * modeHeight;
    const std::int64_t byHeight = static_cast<std::int64_t>(windowHeight) * modeWidth;
    if (byWidth <= byHeight) {
        const int height = static_cast<int>((2 * byWidth + modeWidth) / (2 * static_cast<std::int64_t>(modeWidth)));
        m_picture = {0, (windowHeight - height) / 2, windowWidth, height};
    } else {
        const int width = static_cast<int>((2 * byHeight + modeHeight) / (2 * static_cast<std::int64_t>(modeHeight)));
        m_picture = {(windowWidth - width) / 2, 0, width, windowHeight};
    }
}

std::pair<int, int> LetterboxMapping::ToMode(int x, int y) const {
    if (m_identity) return {x, y};
    const bool inWindow = x >= 0 && y >= 0 && x < m_windowWidth && y < m_windowHeight;
    if (inWindow) {
        x = std::clamp(x, m_picture.x, m_picture.x + m_picture.width - 1);
        y = std::clamp(y, m_picture.y, m_picture.y + m_picture.height - 1);
    }
    return {Scale(x - m_picture.x, m_picture.width, m_modeWidth),
            Scale(y - m_picture.y, m_picture.height, m_modeHeight)};
}

std::pair<int, int> LetterboxMapping::ToWindow(int x, int y) const {
    if (m_identity) return {x, y};
    return {m_picture.x + Scale(x, m_modeWidth, m_picture.width),
            m_picture.y + Scale(y, m_modeHeight, m_picture.height)};
}

}  // namespace Platform
