// The text-label kind: alignment texts that persist between changes, literal texts and text ids,
// scene variables between "#" signs, the typing effect with its completion, the rotation about the
// label's centre (pixels read back), and the settings other owners read onto any label.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/BoundingBox.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/animations/SceneTextLabelSubAnimation.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/state/SceneLayerState.h"
#include "tests/scenetools/animations/WidgetAnimationFixture.h"

namespace SceneAnimationTest {
namespace {

using Halvorn::GUITextLabel;
using SceneTools::SceneTextLabelSubAnimation;

// The value GuiPixel returns where a glyph is drawn in the default colour, against the red of the
// styled first glyph.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr float kGlyph = 8.0f;  // the width of a glyph of the font "main"

// Every test uses the label "l"; Apply sends one text_label element to a layer, and LabelOf gives
// its GUITextLabel.
class TextLabelSubAnimation : public WidgetAnimationFixture {
protected:
    static XmlElement TextLabel(Attributes attributes) { return XmlElement{"text_label", std::move(attributes), {}}; }
    // The label "l", 100 x 20 at (100, 100), with the layer attributes given.
    Scene& LoadLabel(Attributes attributes = {}) {
        return LoadScene({Label("l", "100 100", "100 20", attributes)}, {});
    }
    // How many of the label's characters show.
    static std::size_t Shown(const GUITextLabel& label) {
        // A character counts as shown when its visual's alpha is above one half, which is how the
        // typing effect is read back.
        std::size_t shown = 0;
        for (const auto& visual : label.visuals) shown += visual->color.a > 0.5f ? 1 : 0;
        return shown;
    }
    // Returned as the base type, since the tests only ask IsPlaying and the completion flag.
    const SceneTools::SceneSubAnimation& Kind(const Scene& scene) {
        return *Find(*scene.layers, "l").GetAnimation()->GetSubAnimation(SceneTools::kSubAnimationTextLabel);
    }
};

TEST_F(TextLabelSubAnimation, AlignmentTextsPersistBetweenChanges) {
    Scene& scene = LoadLabel({{"text", "'ab'"}});
    GUITextLabel& label = LabelOf(scene, "l");
    EXPECT_EQ(label.alignFlags, 0u);
    // Each step names only some alignment attributes; the flags show the other axis keeping the
    // text it was last given, and a change naming neither, such as text_color, keeping both.
    const struct Step {
        Attributes change;
        std::uint32_t flags;
    } steps[] = {
        {{{"alignment_h", "right"}, {"alignment_v", "bottom"}}, 0x8 + 0x20},
        {{{"alignment_v", "top"}}, 0x8 + 0x10},
        {{{"text_color", "1 0 0 1"}}, 0x8 + 0x10},
        {{{"alignment_h", "center"}}, 0x1 + 0x10},
        {{{"alignment_h", "left center"}, {"alignment_v", "center"}}, 0x4 + 0x2},
        {{{"alignment_h", "none"}, {"alignment_v", "middle"}}, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::PrintToString(step.change));
        Apply(scene, "l", TextLabel(step.change));
        EXPECT_EQ(label.alignFlags, step.flags);
    }
    Apply(scene, "l", TextLabel({{"alignment_h", "right"}}));
    // Right-aligned, "ab" puts its second glyph at 92 to 100, the label's width, so x is in the
    // label's own coordinates and the layout happened within Apply, with no frame run.
    EXPECT_FLOAT_EQ(label.characters[1]->x + kGlyph, 100.0f) << "laid out again at once, against the right edge";
}

TEST_F(TextLabelSubAnimation, FittingIntoTheBoundsShrinksTheTextUntilItIsTurnedOff) {
    // Ten glyphs take 89 units at full size.
    Scene& scene = LoadScene({Label("l", "0 0", "80 20", {{"text", "'aaaaaaaaaa'"}})}, {});
    GUITextLabel& label = LabelOf(scene, "l");
    // Width of the text bounds, read afresh after each change.
    auto width = [&label] {
        const Halvorn::BoundingBox& bounds = label.GetTextBounds();
        return bounds.max.x - bounds.min.x;
    };
    EXPECT_FLOAT_EQ(width(), 89.0f);
    // With fitting on, the ten glyphs are scaled down to the 80-unit width.
    Apply(scene, "l", TextLabel({{"inscribable_in_bounds", "1"}}));
    EXPECT_LE(width(), 80.0f);
    Apply(scene, "l", TextLabel({{"inscribable_in_bounds", "0"}}));
    EXPECT_FLOAT_EQ(width(), 89.0f) << "full size again";
    Apply(scene, "l", TextLabel({{"inscribable_in_bounds_group", "titles"}}));
    EXPECT_TRUE(label.inscribable) << "a group fits its labels";
    EXPECT_EQ(label.groupName, "titles");
}

TEST_F(TextLabelSubAnimation, TextsAreLiteralsBetweenApostrophesOrIdsOfTheTextTable) {
    // The variable feeds the table entry "score", which the cases expect to show as "Score 12".
    m_variables.SetVariable("points", "12");
    Scene& scene = LoadLabel({{"text", "'first'"}});
    GUITextLabel& label = LabelOf(scene, "l");
    EXPECT_EQ(label.text, L"first") << "from the layer's own element";
    // Between apostrophes a value is a literal, even one that is also an id, and its UTF-8 bytes
    // come out as one wide character; without them it is looked up in the text table, a lone
    // apostrophe counts as an id, and a missing id shows "***".
    const struct Case {
        const char* value;
        const wchar_t* shown;
    } cases[] = {
        {"'word'", L"word"},
        {"greeting", L"Hello"},
        {"'greeting'", L"greeting"},
        {"''", L""},
        {"'caf\xC3\xA9'", L"caf\u00E9"},
        {"score", L"Score 12"},
        {"'", L"***"},
        {"nope", L"***"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Apply(scene, "l", TextLabel({{"text", c.value}}));
        EXPECT_EQ(label.text, c.shown);
    }
    // Each missing id is logged once, under its own name.
    EXPECT_EQ(Logged(L"(GUITextTool::GetText): There is no ''' text").size(), 1u) << "one apostrophe is an id";
    EXPECT_EQ(Logged(L"(GUITextTool::GetText): There is no 'nope' text").size(), 1u);
}

TEST_F(TextLabelSubAnimation, VariablesBetweenHashSignsAreSubstitutedAndEveryRoundEnds) {
    m_variables.SetVariable("a", "1");
    m_variables.SetVariable("b", "2");
    // "self", "x" and "y" refer to themselves or to each other, to show that substitution does one
    // round only and never resolves a value it has put in.
    m_variables.SetVariable("self", "#self#");
    m_variables.SetVariable("x", "#y#");
    m_variables.SetVariable("y", "#x#");
    Scene& scene = LoadLabel();
    GUITextLabel& label = LabelOf(scene, "l");
    // A name between hash signs is replaced wherever its letters occur, capitals included; an
    // unset or empty name gives the empty text, and a single hash is left as it is.
    const struct Case {
        const char* text;
        const wchar_t* shown;
    } cases[] = {
        {"'#a# and #b#'", L"1 1nd 2"},                      // the a of "and" as well
        {"'#a#: A cat and a bat'", L"1: 1 c1t 1nd 1 b1t"},  // every a, in other words and in capitals
        {"'#b##a#'", L"21"},
        {"'#self#'", L"#self#"},
        {"'#x#'", L"#y#"},
        {"'#missing#x'", L"x"},
        {"'##x'", L"x"},
        {"'a#b'", L"a#b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Apply(scene, "l", TextLabel({{"text", c.text}}));
        EXPECT_EQ(label.text, c.shown);
    }
    // With a null table every name reads empty, and the removal also reaches the a of "and".
    EXPECT_EQ(SceneTextLabelSubAnimation::SubstituteVariables(L"#a# and #b#", nullptr), L" nd ")
        << "without variables every name is empty";
    EXPECT_EQ(SceneTextLabelSubAnimation::SubstituteVariables(L"#a#", nullptr), L"");
}

TEST_F(TextLabelSubAnimation, TypingRevealsTheCharactersOverItsTimeAndCompletesOnce) {
    Scene& scene = LoadLabel({{"text", "'abcdabcdab'"}});
    const GUITextLabel& label = LabelOf(scene, "l");
    EXPECT_FALSE(Kind(scene).IsPlaying()) << "without typing_time nothing plays";

    // Two seconds for ten characters is 0.2 s each: at sixty frames a second, 57 frames (0.95 s)
    // show four and 63 frames (1.05 s) show five, so the n-th character shows from n times 0.2 s.
    Apply(scene, "l", TextLabel({{"typing_time", "2"}, {"typing_time_variation", "5"}}));
    Frames(57);
    EXPECT_EQ(Shown(label), 4u) << "0.95 s";
    Frames(6);
    EXPECT_EQ(Shown(label), 5u) << "1.05 s";
    EXPECT_TRUE(Kind(scene).IsPlaying());
    // Playing and completion are recorded per frame over 66 more frames, about 2.1 s in all.
    std::vector<bool> playing, complete;
    for (int i = 0; i < 66; ++i) {
        Frames(1);
        playing.push_back(Kind(scene).IsPlaying());
        complete.push_back(Kind(scene).complete != 0);
    }
    EXPECT_EQ(Shown(label), 10u);
    // The first frame not playing must fall 54 to 58 frames in, about 2 s from the start; the
    // completion flag is up in exactly one frame, the one after it.
    const auto stopped = std::find(playing.begin(), playing.end(), false) - playing.begin();
    EXPECT_GE(stopped, 54) << "not before 2 s";
    EXPECT_LE(stopped, 58);
    EXPECT_EQ(std::count(complete.begin(), complete.end(), true), 1);
    EXPECT_TRUE(complete[static_cast<std::size_t>(stopped) + 1]) << "in the update after the last character";

    Apply(scene, "l", TextLabel({{"typing_time", "2"}}));
    Frames(1);
    EXPECT_EQ(Shown(label), 0u) << "a new typing time starts from the first character";
    // A change that names no typing time stops the typing at once, and after the next frames all
    // three new characters show.
    Apply(scene, "l", TextLabel({{"text", "'abc'"}}));
    EXPECT_FALSE(Kind(scene).IsPlaying()) << "a change without it ends the typing";
    Frames(1);
    RunFrame();
    EXPECT_EQ(Shown(label), 3u);
}

TEST_F(TextLabelSubAnimation, AnAngleTurnsTheLabelAboutItsCentre) {
    // "aaaa" with the first in red, 40 x 10 at (100, 100): its centre is (120, 105).
    Scene& scene = LoadScene({Label("l", "100 100", "40 10", {{"text", "'{rule color(1, 0, 0, 1)}{a}aaa'"}})}, {});
    // The first angle is so small it counts as no turn; the quarter turn sets transformed, and 0
    // clears it again.
    const GUITextLabel& label = LabelOf(scene, "l");
    const struct Case {
        const char* angle;
        bool turned;
    } cases[] = {{"0.00005", false}, {"1.5708", true}, {"0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // Pixels are read only after an update and one more full frame, so the turn has been
        // drawn.
        Apply(scene, "l", TextLabel({{"angle", c.angle}}));
        Frames(1);
        RunFrame();
        EXPECT_EQ(label.transformed, c.turned);
        // Turned about (120, 105), a point d units left of the centre lands d units below it: the
        // red glyph sampled at (104, 105) appears at (120, 121), and the white ones at x 122 and
        // 131 move to y 103 and 94.
        if (c.turned) {
            // A quarter turn: the first character on top, the others below it along the middle.
            EXPECT_EQ(GuiPixel(120, 121), SpriteTest::kRed);
            EXPECT_EQ(GuiPixel(120, 103), kWhite);
            EXPECT_EQ(GuiPixel(120, 94), kWhite);
            EXPECT_EQ(GuiPixel(104, 105), 0u);
            EXPECT_EQ(GuiPixel(131, 105), 0u);
        } else {
            // Unturned, the glyphs run left to right from x 100, eight units each: red at 104,
            // white in the third and fourth.
            EXPECT_EQ(GuiPixel(104, 105), SpriteTest::kRed);
            EXPECT_EQ(GuiPixel(122, 105), kWhite);
            EXPECT_EQ(GuiPixel(131, 105), kWhite);
            EXPECT_EQ(GuiPixel(120, 121), 0u);
        }
    }
}

TEST_F(TextLabelSubAnimation, ReadSettingsStylesAnyLabelWithoutVariablesOrTextTable) {
    m_variables.SetVariable("a", "1");
    // The label and a plain box "p" share the scene; ReadSettings is called directly, not through
    // a change.
    Scene& scene = LoadScene({Label("l", "100 100", "100 20"), Box("p", "0 0", "10 10")}, {});
    GUITextLabel& label = LabelOf(scene, "l");
    GameTools::XMLNode<char>& style = Node(XmlElement{"style",
                                                      {{"alignment_h", "right"},
                                                       {"alignment_v", "top"},
                                                       {"angle", "1"},
                                                       {"typing_time", "2"},
                                                       {"text_color", "1 0 0 1"},
                                                       {"line_spacing", "%a%"},
                                                       {"text", "#z# greeting %v%"}},
                                                      {}});
    // Only the styling attributes take effect: the hash name is dropped since no variables reach
    // it, "greeting" stays a word since the table is not consulted, and the percent references are
    // kept as written.
    SceneTextLabelSubAnimation::ReadSettings(Find(*scene.layers, "l").GetSprite(), style);
    EXPECT_EQ(label.text, L" greeting %v%");
    EXPECT_EQ(label.alignFlags, 0x8u + 0x10u);
    // text_color 1 0 0 1 sets the default rule's green to 0.
    EXPECT_FLOAT_EQ(label.defaultRule->color.g, 0.0f);
    EXPECT_FLOAT_EQ(label.lineSpacing, 0.0f) << "a reference is read as it stands";
    // Seventy frames leave time for an angle or typing to show, had they been read.
    Frames(70);
    EXPECT_FALSE(label.transformed) << "no rotation";
    EXPECT_EQ(Shown(label), label.characters.size()) << "no typing";
    EXPECT_FALSE(Kind(scene).IsPlaying());

    // The alignment texts start empty at every call.
    SceneTextLabelSubAnimation::ReadSettings(Find(*scene.layers, "l").GetSprite(),
                                             Node(XmlElement{"style", {{"alignment_v", "bottom"}}, {}}));
    // Bottom alone gives 0x20, with no horizontal bit left from the first call.
    EXPECT_EQ(label.alignFlags, 0x20u);

    // Sprites without a label are left alone.
    SceneTextLabelSubAnimation::ReadSettings(Find(*scene.layers, "p").GetSprite(), style);
    SceneTextLabelSubAnimation::ReadSettings(nullptr, style);
}

// A saved state carries the label's text only with "store_text_in_state" 1; without it restoring
// leaves the text the label shows.
TEST_F(TextLabelSubAnimation, TheTextIsSavedAndRestoredOnlyWhenStored) {
    // Each pass loads its own scene with the given store_text_in_state value.
    for (const char* store : {"1", "0"}) {
        SCOPED_TRACE(store);
        Scene& scene = LoadLabel({{"store_text_in_state", store}});
        Apply(scene, "l", TextLabel({{"text", "'ab'"}}));
        // The container creates the state, SaveState fills it, and the first layer's text-label
        // record is cast down; the cast holds only because that slot is the text-label kind.
        std::unique_ptr<SceneTools::SceneLayerContainerState> state = scene.layers->CreateState();
        scene.layers->SaveState(*state);
        const auto& record = static_cast<const SceneTools::SceneTextLabelSubAnimationState&>(
            *state->layers[0]->animation.subStates[SceneTools::kSubAnimationTextLabel]);
        EXPECT_EQ(record.hasText, store[0] == '1');
        // The text is changed after saving so the restore has something to undo.
        Apply(scene, "l", TextLabel({{"text", "'cd'"}}));
        scene.layers->LoadState(*state);
        EXPECT_EQ(LabelOf(scene, "l").text, store[0] == '1' ? L"ab" : L"cd");
    }
}

}  // namespace
}  // namespace SceneAnimationTest
