// What the program tests read of the demo's sources, where the demo's game draws it and how it is
// started: shared by the tests on a display of the mode's size and on displays of other sizes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// The colour of a flat picture that the demo draws, from its assets.xml.
inline std::uint32_t PictureColour(const pugi::xml_document& assets, const std::string& name) {
    for (const pugi::xml_node& picture : assets.child("assets").child("pictures").children("picture"))
        if (name == picture.attribute("name").as_string()) {
            int r = 0, g = 0, b = 0;
            std::istringstream(picture.attribute("color").as_string()) >> r >> g >> b;
            return Rgb(r, g, b);
        }
    ADD_FAILURE() << "no picture " << name;
    return 0;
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
