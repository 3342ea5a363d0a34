// Scenes whose layers carry media: a skinned model and a material strip in the resource registry,
// Theora clips written under the root, and frames that run the sprite manager (videos), the layers,
// the materials' animations and the models as the game does each frame. Text labels can stand
// beside them, in the widget scenes' font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/scenetools/animations/WidgetAnimationFixture.h"
#include "tests/support/TheoraWriter.h"

namespace SceneAnimationTest {

// The skinned model's frame count; its one bone stands at (f, 0, 0) in frame f.
constexpr std::uint32_t kWalkerFrames = 40;

class MediaAnimationFixture : public WidgetAnimationFixture {
protected:
    // Registers "walker": one bone, kWalkerFrames frames, a quad of 2 x 2 around the origin on it.
    void RegisterWalker();
    // Registers a material of one layer of `frames` pictures at `speed` frames per second.
    void RegisterStrip(const std::string& name, std::uint16_t frames, float speed);
    // Writes the clip and its key-frame index under the root: one colour a frame, 10 frames a second.
    void WriteClip(const std::string& name, const std::vector<TestSupport::Rgb>& colours);

    // The layer "a" at (0, 0) of 10 x 10 with the attributes, playing `element` on "go".
    Scene& LoadElement(Attributes layer, XmlElement element);

    // Each frame: the clock 1/60 s on, the sprite manager, the layers of every loaded scene, the GUI's
    // visuals, the materials, then the models updated and drawn.
    void MediaFrames(int count);
    void MediaFramesFor(double seconds) { MediaFrames(static_cast<int>(seconds * 60.0 + 0.5)); }
};

}  // namespace SceneAnimationTest
