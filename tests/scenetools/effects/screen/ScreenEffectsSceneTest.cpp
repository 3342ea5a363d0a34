// The screen effects as a scene makes them: each kind by its name on a layer of a scene file the
// test writes, driven through the scene's own variables and drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui_sound/gui/GUIManager.h"
#include "scenetools/effects/SceneEffectsManager.h"
#include "scenetools/effects/screen/Eye.h"
#include "scenetools/effects/screen/Flashlight.h"
#include "scenetools/effects/screen/GaussianBlur.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/scenetools/player/PlayerFixture.h"
#include "tests/support/ImageWriter.h"

namespace ScenePlayerTest {
namespace {

using SceneTools::Eye;
using SceneTools::Flashlight;
using SceneTools::GaussianBlur;
using SceneTools::SceneEffectBase;
using SceneTools::ScenePlayer;

// Colour type 0 is greyscale: one byte per pixel, side × side bytes, all of the same grey.
std::string GreyPng(int side, std::uint8_t grey) {
    TestSupport::PngLayout png;
    png.width = png.height = side;
    png.colorType = 0;
    png.rows.assign(static_cast<std::size_t>(side) * side, grey);
    return TestSupport::EncodePng(png);
}

class ScreenEffectsScene : public PlayerFixture {
protected:
    // Finds an effect in the player's map by the name of its layer, and gives nullptr when that
    // layer made none.
    const SceneEffectBase* Effect(const ScenePlayer& player, const std::string& name) {
        const auto& effects = player.GetEffects().GetEffects();
        const auto found = effects.find(name);
        return found == effects.end() ? nullptr : found->second.get();
    }
};

// Seven layers ask for effects, but "Blur" with a capital letter makes nothing, so the player
// holds six. Effect names are matched with their case.
TEST_F(ScreenEffectsScene, EachNameMakesItsEffect) {
    WriteData("data\\eye.png", GreyPng(4, 255));
    WriteData("data\\mask.png", GreyPng(4, 0));
    ScenePlayer& player = Make(WriteScene(
        "room.xml",
        {.layers = {Box("a", "100 80", "10 10", {{"effect", "eye"}, {"image", "data\\eye.png"}}),
                    Box("b", "0 0", "10 10",
                        {{"effect", "orpheuseye"}, {"back_image", "data\\eye.png"}, {"hole_image", "data\\mask.png"}}),
                    Box("c", "0 0", "10 10", {{"effect", "night"}, {"hole_image", "data\\mask.png"}}),
                    Box("d", "0 0", "10 10", {{"effect", "hole"}, {"back_image", "hole"}}),
                    Box("e", "0 0", "10 10",
                        {{"effect", "static_eye"}, {"back_image", "data\\eye.png"}, {"hole_image", "data\\mask.png"}}),
                    Box("f", "0 0", "10 10", {{"effect", "blur"}, {"radius", "2"}}),
                    Box("g", "0 0", "10 10", {{"effect", "Blur"}})}}));
    EXPECT_NE(dynamic_cast<const Eye*>(Effect(player, "eye")), nullptr);
    const struct {
        const char* name;
        std::int32_t mode;
    } flashlights[] = {{"orpheuseye", 0}, {"night", 1}, {"hole", 2}, {"static_eye", 3}};
    for (const auto& f : flashlights) {
        const auto* light = dynamic_cast<const Flashlight*>(Effect(player, f.name));
        ASSERT_NE(light, nullptr) << f.name;
        EXPECT_EQ(light->mode, f.mode) << f.name;
    }
    const auto* blur = dynamic_cast<const GaussianBlur*>(Effect(player, "blur"));
    ASSERT_NE(blur, nullptr);
    // The layer's "radius" attribute reaches the blur as the integer 2.
    EXPECT_EQ(blur->radius, 2);
    EXPECT_EQ(Effect(player, "Blur"), nullptr);
    EXPECT_EQ(player.GetEffects().GetEffects().size(), 6u);

    // The scene's own variables drive them.
    player.Start();
    // The variable is set only after Start, and one frame of the player is enough for the blur to
    // take the request.
    player.GetVariables()->SetVariable("_blur_capture", "1");
    Frame(player);
    // The request is emptied and "_blur_active" set in that same frame.
    EXPECT_EQ(player.GetVariable("_blur_capture"), "");
    EXPECT_EQ(player.GetVariable("_blur_active"), "1");
    // The eye loads its picture during the frame, without any further call.
    EXPECT_TRUE(dynamic_cast<const Eye*>(Effect(player, "eye"))->loaded);
}

// A 16 x 16 mask of zeros cuts a fully clear square around the cursor in an otherwise black cover.
TEST_F(ScreenEffectsScene, NightIsDrawnBlackAroundItsHole) {
    WriteData("data\\mask.png", GreyPng(16, 0));
    ScenePlayer& player = Make(WriteScene(
        "room.xml",
        {.layers = {Box("dark", "0 0", "320 240", {{"effect", "night"}, {"hole_image", "data\\mask.png"}})}}));
    player.Start();
    Rs().clearColor = Halvorn::Color{1.0f, 1.0f, 1.0f, 1.0f};
    CursorAt(100, 100);
    Frame(player);
    Draw();
    // Under the cursor the white clear colour shows through the hole. Pixels far from it, such as
    // (200, 150) and (10, 230), are the opaque black cover.
    EXPECT_EQ(GuiPixel(100, 100), 0xFFFFFFu);
    EXPECT_EQ(GuiPixel(200, 150), 0u);
    EXPECT_EQ(GuiPixel(10, 230), 0u);
}

}  // namespace
}  // namespace ScenePlayerTest
