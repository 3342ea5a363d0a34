// Sprite nodes read into descriptions against a registry of fixture resources, the keys that act on
// the built sprite (colour, alpha, state, blending, clipping) and the blend keywords that are fatal.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/math/Vector3.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/ClipBox.h"
#include "engine/render/model/Model.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/shader/ShaderManager.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/sprites/Sprite2DDescription.h"
#include "gametools/sprites/SpriteManager.h"
#include "gametools/sprites/TexturePack.h"
#include "gametools/xml/XMLNode.h"
#include "tests/gametools/sprites/SpriteFixture.h"

namespace SpriteTest {
namespace {

using namespace Halvorn;
using GameTools::Sprite2D;
using GameTools::Sprite2DDescription;
using GameTools::XMLNode;
using Attributes = std::vector<std::pair<std::string, const char*>>;

// Builds a detached node with the given element name and adds the attributes in list order. The
// caller owns the node, and it must outlive any read of it. The element defaults to "sprite".
// Fatal passes "layer", so its expected texts end in "node: layer".
std::unique_ptr<XMLNode<char>> Node(const Attributes& attributes, const std::string& element = "sprite") {
    auto node = std::make_unique<XMLNode<char>>(element, nullptr);
    for (const auto& [name, value] : attributes) XMLNode<char>::AddAttribute(node.get(), name, value);
    return node;
}

// Each test starts with three registered resources: a shader "plain" over one red page, a pack
// "hud" whose single layer "icon" has one frame on a green page, and a model "box" spanning
// (-3,-4,-1) to (5,6,1).
class Descriptions : public SpriteFixture {
protected:
    void SetUp() override {
        SpriteFixture::SetUp();
        // The red page is written first, and the shader loaded on the next line comes from the
        // same data\plain directory.
        WritePages("plain", {Page::Red});
        Keeper().AddShader(
            "plain", ShaderManager::Instance()->LoadShader("data\\plain\\pages.srf", true, ShaderManager::ModeManaged));
        TestSupport::PackLayer layer;
        layer.name = "icon";
        layer.frames = {TestSupport::PackFrame{}};
        TestSupport::TexturePackFile pack;
        pack.layers = {layer};
        AddPack("hud", pack, {Page::Green});
        // This is the model that the "position box" case reads its corner from.
        Keeper().AddModel("box", Model::CreateBox(Vector3{-3, -4, -1}, Vector3{5, 6, 1}, 0));
        // Manager() is called before any test builds a sprite, so every sprite below finds the
        // manager in place.
        Manager();
    }

    // Reads into a fresh description using the fixture's registry. Read always sets the sounds
    // flag, but it is copied out only when the caller passes somewhere to put it.
    Sprite2DDescription Read(const Attributes& attributes, bool* soundsOn = nullptr) {
        auto node = Node(attributes);
        Sprite2DDescription description;
        bool sounds = false;
        description.Read(node.get(), Keeper(), sounds);
        if (soundsOn) *soundsOn = sounds;
        return description;
    }

    // The FatalError's text, or "(built)".
    std::wstring Fatal(const Attributes& attributes) {
        // Building the Sprite2D is the step that throws. A sprite that does build is destroyed
        // when the try block ends, so the fixture keeps no trace of it.
        auto node = Node(attributes, "layer");
        try {
            Sprite2D sprite(node.get(), Keeper());
        } catch (const FatalError& error) {
            return error.GetText();
        }
        return L"(built)";
    }
};

// Each case reads one attribute set and checks only the fields it concerns. The SCOPED_TRACE below
// labels a failure with the case's text.
TEST_F(Descriptions, NodesFillTheDescription) {
    struct Case {
        const char* what;
        Attributes attributes;
        std::function<void(const Sprite2DDescription&)> check;
    };
    const GameTools::GUIControlSounds defaults;
    const Case cases[] = {
        {"no attributes keep every default",
         {},
         [&](const Sprite2DDescription& d) {
             EXPECT_EQ(d.type, 0u);
             EXPECT_EQ(d.shader, nullptr);
             EXPECT_EQ(d.model, nullptr);
             EXPECT_EQ(d.texture_pack, nullptr);
             EXPECT_FLOAT_EQ(d.size.x, 0.0f);
             EXPECT_FLOAT_EQ(d.scale.x, 1.0f);
             EXPECT_FLOAT_EQ(d.scale_uv.y, 1.0f);
             // The defaults are 4 for the source factor and 5 for the destination. blend_mode none
             // leaves the built shader with this same pair in KeysThatActOnTheBuiltSprite.
             EXPECT_EQ(d.blend_factor_src, 4u);
             EXPECT_EQ(d.blend_factor_dst, 5u);
             EXPECT_EQ(d.control_sounds.button_click_sound, "gui_default_button_click");
             EXPECT_EQ(d.control_sounds.button_select_sound, "gui_default_button_select");
             EXPECT_EQ(d.control_sounds.editbox_print_sound, "gui_default_edit_box_print");
         }},
        {"an empty type is a window and still reads the sounds",
         {{"type", ""}, {"button_click_sound", "knock"}, {"editbox_print_sound", "tap"}},
         [](const Sprite2DDescription& d) {
             // A type attribute that is present but empty still reads as 0, and it is enough to
             // make the sound keys count. Only the two sounds given change; the select sound keeps
             // its default.
             EXPECT_EQ(d.type, 0u);
             EXPECT_EQ(d.control_sounds.button_click_sound, "knock");
             EXPECT_EQ(d.control_sounds.button_select_sound, "gui_default_button_select");
             EXPECT_EQ(d.control_sounds.editbox_print_sound, "tap");
         }},
        {"without a type the sounds are not read",
         {{"button_click_sound", "knock"}},
         [](const Sprite2DDescription& d) {
             // With no type attribute at all, the sound keys are skipped. This is the difference
             // from the empty-type case above.
             EXPECT_EQ(d.control_sounds.button_click_sound, "gui_default_button_click");
         }},
        {"an unknown type is a window",
         {{"type", "Button"}},
         [](const Sprite2DDescription& d) { EXPECT_EQ(d.type, 0u); }},
        {"edit_box", {{"type", "edit_box"}}, [](const Sprite2DDescription& d) { EXPECT_EQ(d.type, 6u); }},
        {"flip_uv vh sets both mirrors",
         {{"flip_uv", "vh"}},
         [](const Sprite2DDescription& d) {
             // flip_uv is read by letters: "vh" sets both mirrors, and an unrecognised letter such
             // as "x" sets neither.
             EXPECT_TRUE(d.mirror_horizontal);
             EXPECT_TRUE(d.mirror_vertical);
         }},
        {"flip_uv x sets neither",
         {{"flip_uv", "x"}},
         [](const Sprite2DDescription& d) {
             EXPECT_FALSE(d.mirror_horizontal);
             EXPECT_FALSE(d.mirror_vertical);
         }},
        {"rotate_uv 5 is no turn",
         {{"rotate_uv", "5"}},
         [](const Sprite2DDescription& d) { EXPECT_EQ(d.rotate_uv, 0); }},
        {"rotate_uv -4 is kept",
         {{"rotate_uv", "-4"}},
         [](const Sprite2DDescription& d) { EXPECT_EQ(d.rotate_uv, -4); }},
        {"a shader ignores the video keys",
         {{"shader", "plain"}, {"video_file", "intro.ogv"}, {"sound_name", "hum"}, {"movement_file", "walk.mvf"}},
         [](const Sprite2DDescription& d) {
             // With a shader, video_file and sound_name are ignored but movement_file is kept.
             // Without a shader, as the next case shows, movement_file is dropped.
             EXPECT_NE(d.shader, nullptr);
             EXPECT_EQ(d.media_file, "");
             EXPECT_EQ(d.sound_name, "");
             EXPECT_EQ(d.movement_file, "walk.mvf");
         }},
        {"movement_file needs a shader",
         {{"movement_file", "walk.mvf"}},
         [](const Sprite2DDescription& d) { EXPECT_EQ(d.movement_file, ""); }},
        {"a video with its companions",
         {{"video_file", "intro.ogv"}, {"video_alpha_file", "intro_a.ogv"}, {"alpha_mask_file", "m.png"}},
         [](const Sprite2DDescription& d) {
             // The alpha video and mask file are read alongside video_file.
             EXPECT_EQ(d.media_file, "intro.ogv");
             EXPECT_EQ(d.alpha_file, "intro_a.ogv");
             EXPECT_EQ(d.mask_file, "m.png");
         }},
        {"diffuse_file fills the media file",
         {{"diffuse_file", "still.jpg"}, {"sound_name", "hum"}},
         [](const Sprite2DDescription& d) {
             // diffuse_file fills the same media_file field as video_file. Without a shader,
             // sound_name is read with it.
             EXPECT_EQ(d.media_file, "still.jpg");
             EXPECT_EQ(d.sound_name, "hum");
         }},
        {"a shader alone takes its size from the texture",
         {{"shader", "plain"}},
         [](const Sprite2DDescription& d) {
             // -1 by -1 marks a size to be taken from the shader's texture. Adding a texture pack
             // leaves the size at 0 by 0 instead.
             EXPECT_FLOAT_EQ(d.size.x, -1.0f);
             EXPECT_FLOAT_EQ(d.size.y, -1.0f);
         }},
        {"a shader with a pack has no size",
         {{"shader", "plain"}, {"texture_pack", "hud"}},
         [](const Sprite2DDescription& d) {
             EXPECT_FLOAT_EQ(d.size.x, 0.0f);
             EXPECT_FLOAT_EQ(d.size.y, 0.0f);
         }},
        {"numbers with one missing",
         {{"size", "7"}, {"scale", "2 3"}, {"scale_uv", "0.5 x"}, {"position", "1.5 -2"}},
         [](const Sprite2DDescription& d) {
             // A list shorter than the vector fills the rest with 0, and a word that is not a
             // number reads as 0. So size "7" gives (7,0), and scale_uv "0.5 x" gives (0.5,0), not
             // the default 1.
             EXPECT_FLOAT_EQ(d.size.x, 7.0f);
             EXPECT_FLOAT_EQ(d.size.y, 0.0f);
             EXPECT_FLOAT_EQ(d.scale.y, 3.0f);
             EXPECT_FLOAT_EQ(d.scale_uv.x, 0.5f);
             EXPECT_FLOAT_EQ(d.scale_uv.y, 0.0f);
             // Any position attribute sets has_position, whether it holds numbers or a model name.
             EXPECT_TRUE(d.has_position);
             EXPECT_FLOAT_EQ(d.position.y, -2.0f);
         }},
        {"a position named after a model is its box's corner",
         {{"position", "box"}, {"model", "box"}},
         [](const Sprite2DDescription& d) {
             // A position naming a registered model takes that model box's minimum corner, here
             // (-3,-4) from SetUp.
             EXPECT_NE(d.model, nullptr);
             EXPECT_FLOAT_EQ(d.position.x, -3.0f);
             EXPECT_FLOAT_EQ(d.position.y, -4.0f);
         }},
        {"names and flags",
         {{"name", "door"}, {"texture_name", "icon"}, {"disable_blend", "1"}, {"disable_filter", "0"}},
         [](const Sprite2DDescription& d) {
             EXPECT_EQ(d.name, "door");
             EXPECT_EQ(d.texture_name, "icon");
             EXPECT_TRUE(d.disable_blend);
             EXPECT_FALSE(d.disable_filter);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(Read(c.attributes));
    }

    // The sounds flag is set only for type button without no_sound. A check_box leaves it false
    // even though no_sound is absent.
    bool soundsOn = false;
    Read({{"type", "button"}}, &soundsOn);
    EXPECT_TRUE(soundsOn);
    Read({{"type", "button"}, {"no_sound", "1"}}, &soundsOn);
    EXPECT_FALSE(soundsOn);
    Read({{"type", "check_box"}}, &soundsOn);
    EXPECT_FALSE(soundsOn) << "only buttons have the flag";
}

// A null node builds a window sprite with every default. It is registered both as one more GUI
// window and as the manager's only sprite.
TEST_F(Descriptions, ANullNodeBuildsAPlainWindow) {
    const std::size_t windows = Gui().windows.Count();
    Sprite2D sprite(nullptr, Keeper());
    EXPECT_EQ(sprite.type, 0u);
    EXPECT_EQ(Gui().windows.Count(), windows + 1);
    EXPECT_EQ(sprite.window->model, nullptr);
    EXPECT_FLOAT_EQ(sprite.window->size.x, 0.0f);
    EXPECT_FLOAT_EQ(sprite.scale.x, 1.0f);
    EXPECT_EQ(sprite.texture_pack, nullptr);
    EXPECT_EQ(Manager().sprites.Count(), 1u);
}

TEST_F(Descriptions, ButtonsTakeTheirSounds) {
    // no_sound 1 mutes the button. The select sound is given, and the click sound keeps its
    // default.
    auto node = Node({{"type", "button"}, {"no_sound", "1"}, {"button_select_sound", "hover"}, {"size", "10 10"}});
    Sprite2D button(node.get(), Keeper());
    ASSERT_EQ(Gui().buttons.Count(), 1u);
    const GUIButton& made = *Gui().buttons[0];
    // The sprite's window and the GUI's button are one object, so the pointers are compared after
    // upcasting the button.
    EXPECT_EQ(static_cast<GUIWindow*>(Gui().buttons[0]), button.window);
    EXPECT_TRUE(made.muted);
    EXPECT_EQ(made.selectSound, "hover");
    EXPECT_EQ(made.clickSound, "gui_default_button_click");
}

TEST_F(Descriptions, KeysThatActOnTheBuiltSprite) {
    auto node = Node({{"shader", "plain"},
                      {"position", "10 20"},
                      {"color", "0.5 0.25"},
                      {"alpha", "0.75"},
                      {"enabled", "0"},
                      {"click_priority", "7"},
                      {"blend_mode", "add"},
                      {"blend_factor_dst", "zero"},
                      {"clip", "1"}});
    // "color" gives only r and g. "alpha" is applied after the colour, so it decides color.a and
    // also sets the window's alpha.
    Sprite2D sprite(node.get(), Keeper());
    EXPECT_FLOAT_EQ(sprite.color.r, 0.5f);
    EXPECT_FLOAT_EQ(sprite.color.g, 0.25f);
    EXPECT_FLOAT_EQ(sprite.color.a, 0.75f) << "alpha after colour";
    EXPECT_FLOAT_EQ(sprite.window->alpha, 0.75f);
    EXPECT_FALSE(sprite.window->effectiveEnabled);
    EXPECT_EQ(sprite.window->clickPriority, 7);
    const Shader& material = *sprite.window->model->shader;
    // blend_mode add sets both factors. blend_factor_dst then overrides the destination alone, so
    // the source stays as add left it.
    EXPECT_EQ(material.blendSource, 4u) << "add";
    EXPECT_EQ(material.blendDestination, 0u) << "then the destination alone";
    ASSERT_NE(sprite.clip_box, nullptr);
    EXPECT_EQ(sprite.window->clipBox, sprite.clip_box.get());
    // The clip box spans the window from the position (10,20) to that position plus the 16 by 16
    // page: 26 and 36.
    EXPECT_FLOAT_EQ(sprite.clip_box->box.worldMin.x, 10.0f);
    EXPECT_FLOAT_EQ(sprite.clip_box->box.worldMax.x, 26.0f) << "the page is 16 pixels wide";
    EXPECT_FLOAT_EQ(sprite.clip_box->box.worldMax.y, 36.0f);

    // blend_mode none sets disable_blend but leaves the factors at 4 and 5. The shader's
    // alphaBlend only turns off once a frame has run.
    auto none = Node({{"shader", "plain"}, {"blend_mode", "none"}});
    Sprite2D plain(none.get(), Keeper());
    EXPECT_TRUE(plain.disable_blend);
    EXPECT_EQ(plain.window->model->shader->blendSource, 4u);
    EXPECT_EQ(plain.window->model->shader->blendDestination, 5u);
    RunFrame();
    EXPECT_FALSE(plain.window->model->shader->alphaBlend) << "the manager turns blending off";

    auto zero = Node({{"shader", "plain"}, {"blend_factor_src", "zero"}});
    Sprite2D zeroed(zero.get(), Keeper());
    EXPECT_EQ(zeroed.window->model->shader->blendSource, 0u);
}

// Each build below throws a FatalError naming the key, the value and the element. The keyword
// match is case sensitive, so Normal, Zero and ONE are all refused.
TEST_F(Descriptions, UnknownBlendKeywordsAreFatalAndLeaveNothingBehind) {
    const std::size_t windows = Gui().windows.Count();
    EXPECT_EQ(Fatal({{"shader", "plain"}, {"blend_mode", "Normal"}}), L"wrong blend_mode: Normal node: layer");
    EXPECT_EQ(Fatal({{"shader", "plain"}, {"blend_factor_src", "Zero"}}), L"wrong blend_factor_src: Zero node: layer");
    // blend_factor_dst is checked even without a shader.
    EXPECT_EQ(Fatal({{"blend_factor_dst", "ONE"}}), L"wrong blend_factor_dst: ONE node: layer");
    // The first refusal is logged exactly once as an abort message.
    EXPECT_EQ(Logged(L"PROGRAM ABORTING: wrong blend_mode: Normal node: layer").size(), 1u);
    // After the failed builds, the GUI holds no extra window and the manager holds no sprite.
    EXPECT_EQ(Gui().windows.Count(), windows);
    EXPECT_EQ(Manager().sprites.Count(), 0u);
}

}  // namespace
}  // namespace SpriteTest
