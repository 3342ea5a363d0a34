// What the program tests read of the demo's sources, where the demo's game draws it and how it is
// started: shared by the tests on a display of the mode's size and on displays of other sizes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/x11/XClient.h"

namespace DemoProgram {

// A test that needs the system (Xvfb) fails under CI instead of skipping.
inline bool UnderCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci;
}

struct Rect {
    int x = 0;  // pixels of the game's screen, from the top left
    int y = 0;
    int width = 0;
    int height = 0;
    std::pair<int, int> Centre() const { return {x + width / 2, y + height / 2}; }
};

// How long a step of play and a start (the logos included) may take in the sanitized build on a
// loaded machine.
constexpr int kStepMs = 15'000;
constexpr int kStartMs = 60'000;
// Pictures pass through the texture formats.
constexpr int kTolerance = 12;

inline int Channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

// Each channel of `a` within `tolerance` of `b`'s.
inline bool Near(std::uint32_t a, std::uint32_t b, int tolerance = kTolerance) {
    for (int shift : {16, 8, 0})
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
    return true;
}

inline std::uint32_t Rgb(int r, int g, int b) {
    return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

inline std::string Hex(std::uint32_t rgb) {
    std::ostringstream out;
    out << std::hex << rgb;
    return out.str();
}

// A layer of a scene by its path of names ("window_welcome/controls/button_ok").
inline pugi::xml_node Layer(const pugi::xml_document& scene, const std::string& path) {
    pugi::xml_node node = scene.document_element().child("layers");
    std::istringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');) node = node.child(part.c_str());
    EXPECT_TRUE(node) << path;
    return node;
}

// A layer's place on a game screen `screenHeight` high: the scene's positions count from the bottom
// left and add up from parent to child, and the GUI has the screen's pixels.
inline Rect Place(const pugi::xml_document& scene, const std::string& path, int screenHeight) {
    const pugi::xml_node layer = Layer(scene, path);
    float x = 0.0f;
    float y = 0.0f;
    for (pugi::xml_node node = layer; node && node.attribute("type"); node = node.parent()) {
        float px = 0.0f;
        float py = 0.0f;
        std::istringstream(node.attribute("position").as_string()) >> px >> py;
        x += px;
        y += py;
    }
    float width = 0.0f;
    float height = 0.0f;
    std::istringstream(layer.attribute("size").as_string()) >> width >> height;
    return {static_cast<int>(x), screenHeight - static_cast<int>(y + height), static_cast<int>(width),
            static_cast<int>(height)};
}

// The colour of a flat picture that the demo draws, from its assets.xml, or the colour of another of
// its attributes (the "mark" drawn over it).
inline std::uint32_t PictureColour(const pugi::xml_document& assets, const std::string& name,
                                   const char* attribute = "color") {
    for (const pugi::xml_node& picture : assets.child("assets").child("pictures").children("picture"))
        if (name == picture.attribute("name").as_string()) {
            EXPECT_TRUE(picture.attribute(attribute)) << name << " has no " << attribute;
            int r = 0, g = 0, b = 0;
            std::istringstream(picture.attribute(attribute).as_string()) >> r >> g >> b;
            return Rgb(r, g, b);
        }
    ADD_FAILURE() << "no picture " << name;
    return 0;
}

// A logo of the demo as its assets.xml describes it ("video" or "jpeg"): a flat picture of one colour
// with a caption in its middle, set in a face of the demo's font folder.
struct Logo {
    std::string caption;
    std::string face;  // the file name in the font folder
    int pixelSize = 0;
    std::uint32_t background = 0;
    std::uint32_t ink = 0;
};
inline Logo LogoOf(const pugi::xml_document& assets, const char* kind) {
    const pugi::xml_node node = assets.child("assets").child(kind);
    EXPECT_TRUE(node.attribute("caption")) << kind;
    Logo logo;
    logo.caption = node.attribute("caption").as_string();
    logo.face = node.attribute("face").as_string();
    logo.pixelSize = node.attribute("pixel_size").as_int(24);
    int r = 0, g = 0, b = 0;
    std::istringstream(node.attribute("color").as_string()) >> r >> g >> b;
    logo.background = Rgb(r, g, b);
    std::istringstream(node.attribute("caption_color").as_string()) >> r >> g >> b;
    logo.ink = Rgb(r, g, b);
    return logo;
}

// Where a frame shows anything but black or a logo fading in over black as the screen shows it:
// black beside the `picture` (screen pixels); on it the logo's background at one strength for the
// whole picture, as the fade-in darkens it evenly, and inside `captionBox` its caption's `ink`
// blended over that background too. A picture drawn for another size shows cut off beside black,
// or its caption out of place. Empty when every pixel (every second one each way) is one of them.
inline std::string NotOfTheLogo(const TestX11::Frame& frame, std::uint32_t logoBackground, std::uint32_t ink,
                                const Rect& picture, const Rect& captionBox) {
    const auto channels = [](std::uint32_t rgb) {
        return std::array<double, 3>{static_cast<double>(Channel(rgb, 16)), static_cast<double>(Channel(rgb, 8)),
                                     static_cast<double>(Channel(rgb, 0))};
    };
    const auto inside = [](const Rect& r, int x, int y) {
        return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
    };
    const std::array<double, 3> background = channels(logoBackground);
    const std::array<double, 3> letters = channels(ink);
    // The video's coding rings round the letters' edges by up to about three times the tolerance of
    // a flat picture; away from them one frame's background is the same colour everywhere.
    const double tolerance = 2.0 * kTolerance;
    const double letterTolerance = 4.0 * kTolerance;
    constexpr int kEvenTolerance = 4;
    std::optional<std::uint32_t> even;
    for (int y = 0; y < frame.height; y += 2)
        for (int x = 0; x < frame.width; x += 2) {
            const std::uint32_t rgb = frame.At(x, y);
            const auto where = [&] { return Hex(rgb) + " at " + std::to_string(x) + "," + std::to_string(y); };
            if (!inside(picture, x, y)) {
                if (!Near(rgb, 0)) return where() + ", beside the picture";
                continue;
            }
            const std::array<double, 3> pixel = channels(rgb);
            const bool inCaption = inside(captionBox, x, y);
            if (!inCaption) {
                if (!even) even = rgb;
                if (!Near(rgb, *even, kEvenTolerance)) return where() + ", where " + Hex(*even) + " is elsewhere";
            }
            // The nearest of black faded towards each blend of the ink over the background.
            double nearest = 1e9;
            for (int step = 0; step <= (inCaption ? 16 : 0); ++step) {
                const double share = step / 16.0;
                std::array<double, 3> blend{};
                double along = 0.0;
                double length = 0.0;
                for (int c = 0; c < 3; ++c) {
                    blend[c] = share * letters[c] + (1.0 - share) * background[c];
                    along += blend[c] * pixel[c];
                    length += blend[c] * blend[c];
                }
                const double strength = length > 0.0 ? std::clamp(along / length, 0.0, 1.0) : 0.0;
                double off = 0.0;
                for (int c = 0; c < 3; ++c) off = std::max(off, std::abs(strength * blend[c] - pixel[c]));
                nearest = std::min(nearest, off);
            }
            if (nearest > (inCaption ? letterTolerance : tolerance)) return where();
        }
    return {};
}

// The game program's environment: the test's X server, save and configuration folders of the
// test's own, software GL with one worker. An empty sound driver lets SDL pick the system's own, as
// a player's start does.
inline std::vector<std::pair<std::string, std::string>> GameEnvironment(const std::string& display,
                                                                        const std::string& dataHome,
                                                                        const std::string& folders,
                                                                        const std::string& soundDriver = "dummy") {
    return {{"DISPLAY", display},
            {"XDG_DATA_HOME", dataHome},
            {"XDG_CONFIG_HOME", folders + "/config"},
            {"XDG_RUNTIME_DIR", folders + "/runtime"},
            {"SDL_VIDEODRIVER", "x11"},
            {"SDL_AUDIODRIVER", soundDriver},
            {"LIBGL_ALWAYS_SOFTWARE", "1"},
            {"LP_NUM_THREADS", "1"}};
}

}  // namespace DemoProgram
