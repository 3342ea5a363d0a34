// The eye, the flashlights and the blur on layers of a scene the test writes, with pictures encoded
// in memory, the cursor moved by injected mouse events and the texture pictures read back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/image/Image.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/texture/TextureManager.h"
#include "scenetools/effects/screen/Eye.h"
#include "scenetools/effects/screen/Flashlight.h"
#include "scenetools/effects/screen/GaussianBlur.h"
#include "scenetools/effects/screen/ScreenEffectWindow.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/scenetools/layers/LayerFixture.h"
#include "tests/support/ImageWriter.h"
#include "tests/support/TestStrings.h"

namespace ScreenEffectsTest {
namespace {

using Halvorn::GUIWindow;
using Halvorn::Image;
using Halvorn::Vector2;
using SceneLayerTest::Attributes;
using SceneLayerTest::Box;
using SceneTools::Eye;
using SceneTools::Flashlight;
using SceneTools::GaussianBlur;
using SceneTools::SceneLayer;
using SceneTools::SceneLayerContainer;

// A PNG of one colour: 3 or 4 components, `rgba` taken as far as they reach.
std::string SolidPng(int width, int height, int components, const std::uint8_t rgba[4]) {
    TestSupport::PngLayout png;
    png.width = width;
    png.height = height;
    // Colour type 6 is RGBA, 2 is RGB and 0 is grey. With one component only rgba[0] is used, as
    // the grey.
    png.colorType = components == 4 ? 6 : (components == 3 ? 2 : 0);
    for (int i = 0; i < width * height; ++i)
        for (int c = 0; c < components; ++c) png.rows.push_back(rgba[c]);
    return TestSupport::EncodePng(png);
}

// Bytes of a 32-bit pixel, for readable failures.
std::string Bytes(const Image& picture, std::uint32_t x, std::uint32_t y) {
    // Coordinates past the picture give "outside" instead of reading past the end of the buffer.
    if (x >= picture.width || y >= picture.height) return "outside";
    const std::uint8_t* p = &picture.data[(static_cast<std::size_t>(y) * picture.width + x) * 4];
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + " " + std::to_string(p[3]);
}

class ScreenEffects : public SceneLayerTest::LayerFixture {
protected:
    // Counts the GUI's windows, so a test can see an effect's window being made and freed.
    std::size_t Windows() { return Gui().windows.Count(); }
    // Whether the texture manager still holds a texture under this name, which shows when an
    // effect has released its picture.
    bool TextureCached(const std::string& name) {
        return Halvorn::ShaderManager::Instance()->textureManager->textures.count(name) != 0;
    }
    // Dereferences what GetVariable returns, so it is used only for variables the test has set
    // beforehand.
    const std::string& Variable(const std::string& name) { return *m_variables.GetVariable(name); }

    // The variables the flashlights and the blur are given. The test writes requests here and
    // reads back what the effects emptied or set.
    SceneTools::SceneVariableManager m_variables;
};

// ---- eye ----

TEST_F(ScreenEffects, EyeLiesOnItsCircleTowardsTheCursor) {
    // The eye picture is 8 x 6, so each expected window position subtracts half of that, (4, 3),
    // from the point on the circle.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    WriteData("data\\eye.png", SolidPng(8, 6, 4, white));
    SceneLayerContainer& container =
        Load({Box("eye", "100 80", "40 40", {{"image", "data\\eye.png"}, {"radius", "20"}}),
              Box("still", "200 100", "10 10", {{"image", "data\\eye.png"}, {"radius", "0"}})});
    Eye eye(Find(container, "eye"), &Keeper());
    // With radius 0 the point on the circle is the centre itself, whatever the cursor does.
    Eye still(Find(container, "still"), &Keeper());
    EXPECT_FLOAT_EQ(eye.radius, 20.0f);
    EXPECT_EQ(eye.window, nullptr);  // nothing before the first update

    // The cursor is given relative to the layer at (100, 80), with y growing upwards. "up" at
    // (100, 140) moves the eye +20 in y.
    struct Case {
        int cursorX, cursorY;
        float x, y;  // the eye window's position: the picture's centre minus half its size
    } cases[] = {
        {160, 80, 20.0f - 4.0f, -3.0f},                                              // right
        {100, 140, -4.0f, 20.0f - 3.0f},                                             // up
        {40, 80, -20.0f - 4.0f, -3.0f},                                              // left
        {130, 110, 20.0f * std::sqrt(0.5f) - 4.0f, 20.0f * std::sqrt(0.5f) - 3.0f},  // diagonal
        {100, 80, 20.0f - 4.0f, -3.0f},                                              // on the centre: (radius, 0)
    };
    for (const Case& c : cases) {
        MoveMouse(c.cursorX, c.cursorY);
        // Update moves the eye window from the current cursor each time, and the window exists
        // from the first call on.
        eye.Update(false);
        still.Update(false);
        ASSERT_NE(eye.window, nullptr);
        EXPECT_NEAR(eye.window->position.x, c.x, 1e-3f) << c.cursorX << "," << c.cursorY;
        EXPECT_NEAR(eye.window->position.y, c.y, 1e-3f) << c.cursorX << "," << c.cursorY;
        EXPECT_NEAR(still.window->position.x, -4.0f, 1e-3f);
        EXPECT_NEAR(still.window->position.y, -3.0f, 1e-3f);
    }
    // The window hangs under the layer's own window, which is why the positions are relative to
    // the layer.
    EXPECT_EQ(eye.window->parent, Find(container, "eye").GetWindow());
    EXPECT_EQ(eye.window->size.x, 8.0f);
    EXPECT_EQ(eye.window->size.y, 6.0f);
    const Image* picture = SceneTools::ScreenEffectWindow::GetPicture(eye.window);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 8u);
    // Both eyes show the one texture of that picture name.
    EXPECT_EQ(eye.GetImage(), picture);
    EXPECT_EQ(still.GetImage(), picture);
    // Unloading one eye leaves the shared texture cached and the other eye's window still showing
    // it.
    still.Unload();
    EXPECT_TRUE(TextureCached("data\\eye.png"));
    EXPECT_EQ(SceneTools::ScreenEffectWindow::GetPicture(eye.window), picture);
}

// A layer alpha of 0 makes Update unload the eye. Its window and texture go, and loaded turns
// false.
TEST_F(ScreenEffects, EyeFadedOutFreesItsWindowAndFadedInRetakesItsCentre) {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    WriteData("data\\eye.png", SolidPng(8, 6, 4, white));
    SceneLayerContainer& container = Load({Box("eye", "100 80", "40 40", {{"image", "data\\eye.png"}})});
    SceneLayer& layer = Find(container, "eye");
    Eye eye(layer, &Keeper());
    const std::size_t before = Windows();
    eye.Update(false);
    EXPECT_EQ(Windows(), before + 1);
    EXPECT_TRUE(TextureCached("data\\eye.png"));
    // The centre is taken from the layer window's absolute position when the eye loads.
    EXPECT_FLOAT_EQ(eye.centre.x, layer.GetWindow()->GetAbsolutePosition().x);

    layer.GetWindow()->SetAlpha(0.0f);
    eye.Update(false);
    EXPECT_FALSE(eye.loaded);
    EXPECT_EQ(eye.window, nullptr);
    EXPECT_EQ(Windows(), before);
    EXPECT_FALSE(TextureCached("data\\eye.png"));

    // The layer is moved while the eye is unloaded. Fading back in must take the new position as
    // the centre, not the old one.
    layer.GetWindow()->SetPosition(Vector2{150.0f, 30.0f});
    layer.GetWindow()->SetAlpha(1.0f);
    eye.Update(false);
    EXPECT_TRUE(eye.loaded);
    EXPECT_EQ(Windows(), before + 1);
    const Vector2 moved = layer.GetWindow()->GetAbsolutePosition();
    EXPECT_FLOAT_EQ(eye.centre.x, moved.x);
    EXPECT_FLOAT_EQ(eye.centre.y, moved.y);
}

TEST_F(ScreenEffects, EyeWithoutItsPictureEndsTheProgram) {
    // A picture beside the root is not a data name: it is refused like a missing one.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    m_dir.Write("outside.png", SolidPng(2, 2, 4, white));
    SceneLayerContainer& container =
        Load({Box("bare", "0 0", "10 10"), Box("missing", "0 0", "10 10", {{"image", "data\\none.png"}}),
              Box("outside", "0 0", "10 10", {{"image", "..\\outside.png"}})});
    // A layer without an "image" attribute is refused already in the constructor.
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { Eye eye(Find(container, "bare"), &Keeper()); }),
              L"Eye images incorrect!");
    // A name that cannot be loaded passes construction and throws only in the first Update,
    // leaving loaded false.
    for (const char* name : {"missing", "outside"}) {
        Eye eye(Find(container, name), &Keeper());
        EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { eye.Update(false); }), L"Eye image not found!")
            << name;
        EXPECT_FALSE(eye.loaded);
    }
}

// ---- flashlight ----

class Flashlights : public ScreenEffects {
protected:
    // The texture's alpha at a pixel of the covering picture.
    static int Alpha(const Flashlight& light, std::uint32_t x, std::uint32_t y) {
        // Gives −1 when there is no window picture or the point lies outside it. Otherwise it
        // gives the fourth byte of the 32-bit pixel.
        const Image* picture = SceneTools::ScreenEffectWindow::GetPicture(light.window);
        if (!picture || x >= picture->width || y >= picture->height) return -1;
        return picture->data[(static_cast<std::size_t>(y) * picture->width + x) * 4 + 3];
    }
};

TEST_F(Flashlights, HoleFollowsItsRadiusAndPositionVariables) {
    // In hole mode the cover is generated under the given texture name rather than read from a
    // file.
    SceneLayerContainer& container = Load({Box("hole", "0 0", "320 240", {{"back_image", "hole_cover"}})});
    // Each Update reads the position and radius requests from m_variables and empties them.
    Flashlight light(Flashlight::kHole, Find(container, "hole"), &Keeper(), &m_variables);
    m_variables.SetVariable("_flashlight_position", "100 50");
    // Worked numbers: 320 and 240 round up to 512 and 256, and the default radius 127 gives a
    // 256-wide mask whose centre byte (128 × 256 + 128) is 0.
    light.Update(false);
    // The 320 x 240 view gives a 512 x 256 cover; the radius 127 a 256 x 256 mask.
    ASSERT_NE(light.backImage, nullptr);
    EXPECT_EQ(light.backImage->width, 512u);
    EXPECT_EQ(light.backImage->height, 256u);
    ASSERT_NE(light.holeMask, nullptr);
    EXPECT_EQ(light.holeMask->width, 256u);
    EXPECT_EQ(light.holeMask->data[128 * 256 + 128], 0);
    EXPECT_EQ(Variable("_flashlight_position"), "");
    EXPECT_EQ(Alpha(light, 100, 50), 0);
    EXPECT_EQ(Alpha(light, 100 + 127, 50), 255);
    // 64 pixels from the hole's centre the alpha is 64, the same as at (192, 128) in the mask
    // itself.
    EXPECT_EQ(Alpha(light, 100, 50 + 64), 64);
    // Far from the hole the generated cover is fully opaque.
    EXPECT_EQ(Alpha(light, 400, 200), 255);
    EXPECT_TRUE(TextureCached("hole_cover"));

    // The same radius builds nothing; another one rebuilds once.
    const Image* mask = light.holeMask.get();
    // Repeating the current radius keeps the very same mask object, but the request is still
    // emptied.
    m_variables.SetVariable("_flashlight_radius", "127");
    light.Update(false);
    EXPECT_EQ(light.holeMask.get(), mask);
    EXPECT_EQ(Variable("_flashlight_radius"), "");
    // Radius 10 builds a new mask of width 32.
    m_variables.SetVariable("_flashlight_radius", "10");
    light.Update(false);
    EXPECT_NE(light.holeMask.get(), mask);
    EXPECT_EQ(light.holeMask->width, 32u);
    EXPECT_EQ(Variable("_flashlight_radius"), "");
    mask = light.holeMask.get();
    // An Update without a request builds nothing.
    light.Update(false);
    EXPECT_EQ(light.holeMask.get(), mask);
    // The hole stays where it was put until the position changes again.
    EXPECT_EQ(Alpha(light, 100, 50), 0);
    EXPECT_EQ(Alpha(light, 100 + 10, 50), 255);

    // Partly outside: only the texels it overlaps change.
    m_variables.SetVariable("_flashlight_position", "0 0");
    light.Update(false);
    EXPECT_EQ(Alpha(light, 0, 0), 0);
    EXPECT_EQ(Alpha(light, 100, 50), 255);
    EXPECT_EQ(Alpha(light, 511, 255), 255);
}

TEST_F(Flashlights, RadiiWithoutAHoleLeaveTheCoverWhole) {
    // The layer's "radius" attribute replaces the default 127.
    SceneLayerContainer& container = Load({Box("hole", "0 0", "320 240", {{"radius", "40"}})});
    Flashlight light(Flashlight::kHole, Find(container, "hole"), &Keeper(), &m_variables);
    EXPECT_FLOAT_EQ(light.radius, 40.0f);
    m_variables.SetVariable("_flashlight_position", "60 60");
    light.Update(false);
    EXPECT_EQ(Alpha(light, 60, 60), 0);
    // "0.4", "-5" and "abc" all give a 1 x 1 opaque mask, so the hole at (60, 60) closes. "1e30"
    // is held to the 4096 limit and keeps a clear centre.
    for (const char* text : {"0.4", "-5", "abc", "1e30"}) {
        m_variables.SetVariable("_flashlight_radius", text);
        light.Update(false);
        ASSERT_NE(light.holeMask, nullptr) << text;
        const bool bounded = std::string(text) == "1e30";
        EXPECT_EQ(light.holeMask->width, bounded ? 4096u : 1u) << text;
        EXPECT_EQ(Alpha(light, 60, 60), bounded ? 0 : 255) << text;
        EXPECT_EQ(Variable("_flashlight_radius"), "") << text;
    }
}

// Orpheus' eye and the night put the hole at the cursor and leave "_flashlight_position" as it
// was, still "5 5".
TEST_F(Flashlights, CursorModesIgnoreThePositionVariable) {
    const std::uint8_t grey[4] = {90, 90, 90, 255};
    const std::uint8_t coverColour[4] = {10, 20, 30, 200};
    WriteData("data\\cover.png", SolidPng(64, 64, 4, coverColour));
    WriteData("data\\mask.png", SolidPng(16, 16, 1, grey));
    SceneLayerContainer& container =
        Load({Box("orpheus", "0 0", "320 240", {{"back_image", "data\\cover.png"}, {"hole_image", "data\\mask.png"}}),
              Box("night", "0 0", "320 240", {{"back_image", "data\\cover.png"}, {"hole_image", "data\\mask.png"}})});
    Flashlight orpheus(Flashlight::kOrpheusEye, Find(container, "orpheus"), &Keeper(), &m_variables);
    Flashlight night(Flashlight::kNight, Find(container, "night"), &Keeper(), &m_variables);
    // The night's "back_image" attribute is ignored, and it builds a cover of its own.
    EXPECT_EQ(night.backImageName, "");  // the night has a cover of its own
    m_variables.SetVariable("_flashlight_position", "5 5");
    MoveMouse(30, 40);
    orpheus.Update(false);
    night.Update(false);
    EXPECT_EQ(Variable("_flashlight_position"), "5 5");
    for (const Flashlight* light : {&orpheus, &night}) {
        // The grey mask's value 90 becomes the alpha under the cursor.
        EXPECT_EQ(Alpha(*light, 30, 40), 90);
        // The 16 x 16 hole at (30, 40) reaches down only to (22, 32), so (5, 5) shows the cover:
        // the file's alpha 200 for Orpheus' eye, opaque 255 for the night.
        EXPECT_EQ(Alpha(*light, 5, 5), light == &orpheus ? 200 : 255);
    }
    // The cover's bytes in the device's order: blue, green, red, alpha.
    EXPECT_EQ(Bytes(*SceneTools::ScreenEffectWindow::GetPicture(orpheus.window), 60, 60), "30 20 10 200");
    // The night's own cover is opaque black everywhere outside the hole.
    EXPECT_EQ(Bytes(*SceneTools::ScreenEffectWindow::GetPicture(night.window), 300, 200), "0 0 0 255");
}

TEST_F(Flashlights, NightCoversTheViewRoundedUpToPowersOfTwo) {
    const std::uint8_t grey[4] = {0, 0, 0, 255};
    WriteData("data\\mask.png", SolidPng(4, 4, 1, grey));
    // The night's cover follows the GUI extent, not the layer's 10 x 10 box. 1024 stays 1024, and
    // 768 rounds up to 1024.
    Gui().SetGUIExtent(1024.0f, 768.0f);
    SceneLayerContainer& container = Load({Box("night", "0 0", "10 10", {{"hole_image", "data\\mask.png"}})});
    Flashlight night(Flashlight::kNight, Find(container, "night"), &Keeper(), &m_variables);
    night.Update(false);
    ASSERT_NE(night.backImage, nullptr);
    EXPECT_EQ(night.backImage->width, 1024u);
    EXPECT_EQ(night.backImage->height, 1024u);
    EXPECT_EQ(night.window->size.x, 1024.0f);
}

TEST_F(Flashlights, A24BitCoverAndA32BitMaskAreConvertedFirst) {
    const std::uint8_t coverColour[4] = {200, 100, 50, 0};
    const std::uint8_t maskColour[4] = {1, 2, 3, 77};
    // The cover file has three components, so it arrives as 24 bits and must be converted to 32
    // bits before any hole is cut.
    WriteData("data\\cover.png", SolidPng(32, 32, 3, coverColour));
    WriteData("data\\mask.png", SolidPng(8, 8, 4, maskColour));
    SceneLayerContainer& container =
        Load({Box("eye", "0 0", "320 240", {{"back_image", "data\\cover.png"}, {"hole_image", "data\\mask.png"}})});
    Flashlight light(Flashlight::kStaticEye, Find(container, "eye"), &Keeper(), &m_variables);
    // The static eye reads "_hole_position" and empties it.
    m_variables.SetVariable("_hole_position", "16 16");
    m_variables.SetVariable("_flashlight_position", "");
    light.Update(false);
    EXPECT_EQ(Variable("_hole_position"), "");
    ASSERT_NE(light.backImage, nullptr);
    EXPECT_EQ(light.backImage->bitsPerPixel, 32u);
    EXPECT_EQ(light.holeMask->bitsPerPixel, 8u);
    const Image& picture = *SceneTools::ScreenEffectWindow::GetPicture(light.window);
    // Cover colour 200, 100, 50 appears as 50 100 200 in the texture's blue-first order. The
    // hole's alpha 77 is the mask's fourth byte.
    EXPECT_EQ(Bytes(picture, 16, 16), "50 100 200 77");
    // The 8 x 8 hole at (16, 16) spans only 12 to 19, so (0, 0) keeps the alpha of 255 added by
    // the conversion.
    EXPECT_EQ(Bytes(picture, 0, 0), "50 100 200 255");
    // "_flashlight_position" moves the static eye too.
    m_variables.SetVariable("_flashlight_position", "2 2");
    light.Update(false);
    EXPECT_EQ(Bytes(picture, 2, 2), "50 100 200 77");
    // The hole's old place at (16, 16) is opaque again once the hole has moved to (2, 2).
    EXPECT_EQ(Bytes(picture, 16, 16), "50 100 200 255");
}

TEST_F(Flashlights, FadedOutFreesWindowAndPictures) {
    SceneLayerContainer& container = Load({Box("hole", "0 0", "320 240", {{"back_image", "hole_cover"}})});
    SceneLayer& layer = Find(container, "hole");
    Flashlight light(Flashlight::kHole, layer, &Keeper(), &m_variables);
    const std::size_t before = Windows();
    light.Update(false);
    EXPECT_EQ(Windows(), before + 1);
    // An alpha just above zero already counts as faded out, and everything is released: window,
    // both pictures and the cover texture.
    layer.GetWindow()->SetAlpha(0.00001f);
    light.Update(false);
    EXPECT_EQ(Windows(), before);
    EXPECT_EQ(light.backImage, nullptr);
    EXPECT_EQ(light.holeMask, nullptr);
    EXPECT_FALSE(TextureCached("hole_cover"));
    // Half transparency counts as visible, and the window and pictures are built again.
    layer.GetWindow()->SetAlpha(0.5f);
    light.Update(false);
    EXPECT_EQ(Windows(), before + 1);
    EXPECT_NE(light.holeMask, nullptr);
}

TEST_F(Flashlights, MissingPicturesEndTheProgram) {
    SceneLayerContainer& container =
        Load({Box("orpheus", "0 0", "10 10", {{"back_image", "data\\none.png"}, {"hole_image", "data\\none.png"}}),
              Box("night", "0 0", "10 10", {{"hole_image", "data\\none.png"}})});
    // The missing cover is checked first, so with both pictures missing the back-image message is
    // the one thrown.
    Flashlight orpheus(Flashlight::kOrpheusEye, Find(container, "orpheus"), &Keeper(), &m_variables);
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { orpheus.Update(false); }),
              L"Flashlight back image not found!");
    // The night needs no cover file, so its only missing picture is the hole one.
    Flashlight night(Flashlight::kNight, Find(container, "night"), &Keeper(), &m_variables);
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { night.Update(false); }),
              L"Flashlight hole image not found!");
}

// ---- blur ----

class Blur : public ScreenEffects {
protected:
    // Presents a frame of the back buffer's size: the top half `top`, the bottom half `bottom`.
    void PresentFrame(std::uint32_t top, std::uint32_t bottom) {
        // Colours are read as 0xAARRGGBB. The bottom colour's red, green and blue bytes become the
        // clear colour, and the quad paints the top half in `top`.
        const auto [width, height] = BackBufferSize();
        Rs().clearColor = Halvorn::Color{((bottom >> 16) & 255) / 255.0f, ((bottom >> 8) & 255) / 255.0f,
                                         (bottom & 255) / 255.0f, 1.0f};
        DrawQuad({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height / 2), {top, top, top, top}});
        Rs().SwapBuffers();
    }
    static const Image& Picture(const GaussianBlur& blur) {
        // Dereferences the window's picture, so it is called only after an Update has made the
        // window.
        return *SceneTools::ScreenEffectWindow::GetPicture(blur.window);
    }
};

TEST_F(Blur, CaptureShowsTheLastFrameScaledAndBlurredInTheSameUpdate) {
    SceneLayerContainer& container = Load({Box("blur", "0 0", "320 240")});
    GaussianBlur blur(Find(container, "blur"), &Keeper(), &m_variables);
    // Without a "radius" attribute the blur uses 16.
    EXPECT_EQ(blur.radius, 16);
    blur.Update(false);
    ASSERT_NE(blur.window, nullptr);
    // The picture exists but holds zeros until the first capture.
    EXPECT_EQ(Bytes(Picture(blur), 0, 0), "0 0 0 0");  // transparent until the first capture
    // The window spans the GUI from its left edge to its right edge, and is as high as the
    // camera's orthographic view.
    EXPECT_FLOAT_EQ(blur.window->position.x, Gui().GetGUILeft());
    EXPECT_FLOAT_EQ(blur.window->size.x, Gui().GetGUIRight() - Gui().GetGUILeft());
    EXPECT_FLOAT_EQ(blur.window->size.y, Gui().camera->orthoHeight);

    PresentFrame(0xFFFF0000, 0xFF0000FF);
    m_variables.SetVariable("_blur_capture", "1");
    // The capture, the scaling and the blur all happen in this one Update.
    blur.Update(false);
    EXPECT_EQ(Variable("_blur_capture"), "");
    EXPECT_EQ(Variable("_blur_active"), "1");
    const Image& picture = Picture(blur);
    // The capture is scaled to 512 x 256, the same power-of-two size the hole cover gets for this
    // view.
    ASSERT_EQ(picture.width, 512u);
    ASSERT_EQ(picture.height, 256u);
    // Blue, green, red, alpha: row 0, the bottom row, is blue; the top row red.
    for (std::uint32_t x : {0u, 255u, 511u}) {
        EXPECT_EQ(Bytes(picture, x, 0), "255 0 0 255") << x;
        EXPECT_EQ(Bytes(picture, x, 100), "255 0 0 255") << x;
        EXPECT_EQ(Bytes(picture, x, 160), "0 0 255 255") << x;
        EXPECT_EQ(Bytes(picture, x, 255), "0 0 255 255") << x;
    }
    // Near the middle the halves mix.
    EXPECT_NE(Bytes(picture, 10, 128), "255 0 0 255");
    EXPECT_NE(Bytes(picture, 10, 128), "0 0 255 255");
}

TEST_F(Blur, RadiusVariableChangesTheNextCaptures) {
    SceneLayerContainer& container = Load({Box("blur", "0 0", "320 240", {{"radius", "3"}})});
    GaussianBlur blur(Find(container, "blur"), &Keeper(), &m_variables);
    // The layer's "radius" attribute sets 3 in place of the default 16.
    EXPECT_EQ(blur.radius, 3);

    // One colour stays that colour, opaque.
    PresentFrame(0xFF406080, 0xFF406080);
    m_variables.SetVariable("_blur_capture", "1");
    blur.Update(false);
    // Worked numbers: 0xFF406080 has red 0x40 = 64, green 0x60 = 96 and blue 0x80 = 128, stored
    // blue first as 128 96 64. A blur of one colour leaves it unchanged.
    for (std::uint32_t y : {0u, 128u, 255u}) EXPECT_EQ(Bytes(Picture(blur), 300, y), "128 96 64 255") << y;

    // Radius 0: the scaled copy itself, with a sharp edge where nearest-neighbour scaling puts it.
    PresentFrame(0xFFFF0000, 0xFF0000FF);
    m_variables.SetVariable("_blur_radius", "0");
    // "yes" is taken as a request just as "1" is.
    m_variables.SetVariable("_blur_capture", "yes");
    blur.Update(false);
    EXPECT_EQ(Variable("_blur_radius"), "");
    EXPECT_EQ(blur.radius, 0);
    // With radius 0 the scaled capture stays sharp: row 128 is still blue and row 129 already red.
    EXPECT_EQ(Bytes(Picture(blur), 7, 128), "255 0 0 255");
    EXPECT_EQ(Bytes(Picture(blur), 7, 129), "0 0 255 255");

    // A huge radius blurs as the largest one; the result is still one colour far from the edge.
    m_variables.SetVariable("_blur_radius", "100000");
    m_variables.SetVariable("_blur_capture", "1");
    blur.Update(false);
    // The radius is stored as given, even though the blur itself behaves as at its largest radius.
    EXPECT_EQ(blur.radius, 100000);
    EXPECT_EQ(Variable("_blur_active"), "1");
    const std::string middle = Bytes(Picture(blur), 256, 128);
    EXPECT_NE(middle, "255 0 0 255");
    EXPECT_NE(middle, "0 0 255 255");

    // No request, no capture: the picture stays as it is.
    const std::string before = Bytes(Picture(blur), 256, 128);
    PresentFrame(0xFF00FF00, 0xFF00FF00);
    blur.Update(false);
    EXPECT_EQ(Bytes(Picture(blur), 256, 128), before);
}

TEST_F(Blur, FadingOutEmptiesActiveAndFadingInWaitsForARequest) {
    SceneLayerContainer& container = Load({Box("blur", "0 0", "320 240")});
    SceneLayer& layer = Find(container, "blur");
    GaussianBlur blur(layer, &Keeper(), &m_variables);
    const std::size_t before = Windows();
    PresentFrame(0xFF00FF00, 0xFF00FF00);
    m_variables.SetVariable("_blur_capture", "1");
    blur.Update(false);
    EXPECT_EQ(Variable("_blur_active"), "1");
    EXPECT_EQ(Windows(), before + 1);

    layer.GetWindow()->SetAlpha(0.0f);
    blur.Update(false);
    // Fading out empties "_blur_active" and frees the window, the capture picture and the
    // "GaussianBlur" texture.
    EXPECT_EQ(Variable("_blur_active"), "");
    EXPECT_EQ(Windows(), before);
    EXPECT_EQ(blur.capturePicture, nullptr);
    EXPECT_FALSE(TextureCached("GaussianBlur"));
    // A request while the layer cannot be seen waits for it.
    m_variables.SetVariable("_blur_capture", "1");
    blur.Update(false);
    // The request is not consumed while the layer is invisible.
    EXPECT_EQ(Variable("_blur_capture"), "1");

    layer.GetWindow()->SetAlpha(1.0f);
    // On fading back in, the waiting request captures the green frame at once and sets
    // "_blur_active" again.
    blur.Update(false);
    EXPECT_EQ(Variable("_blur_capture"), "");
    EXPECT_EQ(Variable("_blur_active"), "1");
    EXPECT_EQ(Bytes(Picture(blur), 0, 0), "0 255 0 255");
}

}  // namespace
}  // namespace ScreenEffectsTest
