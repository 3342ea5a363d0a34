// The screensaver's data as the tests give it: a pack with the scene "data\scenes\scene\scene.xml"
// (one red layer over the lower-left quarter of the GUI and a script that starts a timer and counts
// its updates), both resource lists and the console texture, appended with its trailer to a program
// file.
#pragma once

#include <string>

namespace ScreenSaverTest {

// The layer's colour, red, green, blue.
constexpr unsigned char kLayerRed = 200;
constexpr unsigned char kLayerGreen = 40;
constexpr unsigned char kLayerBlue = 90;

// The pack's bytes.
std::string BuildScenePack();
// `program` with the pack and its trailer appended.
std::string WithScenePack(const std::string& program);

}  // namespace ScreenSaverTest
