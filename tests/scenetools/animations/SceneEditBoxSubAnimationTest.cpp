// The edit-box kind: the text label's attributes on the box, then its caret character, limits and
// input text; one "cursor" serves both the layer and the caret.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/gui_sound/gui/GUIEditBox.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/scenetools/animations/WidgetAnimationFixture.h"

namespace SceneAnimationTest {
namespace {

using Halvorn::GUIEditBox;

// The box is read through the label that the layer's window holds, cast to an edit box.
class EditBoxSubAnimation : public WidgetAnimationFixture {
protected:
    static XmlElement EditBox(Attributes attributes) { return XmlElement{"edit_box", std::move(attributes), {}}; }
    // The edit box "e", 100 x 20 at (100, 100), with the layer attributes given.
    Scene& LoadBox(Attributes attributes = {}) {
        // The layer kind "edit_box" makes the label an edit box, so BoxOf can cast it.
        return LoadScene({Label("e", "100 100", "100 20", std::move(attributes), "edit_box")}, {});
    }
    static GUIEditBox& BoxOf(const Scene& scene) {
        // A label that is not an edit box throws, so the test fails instead of dereferencing null.
        auto* box = dynamic_cast<GUIEditBox*>(&LabelOf(scene, "e"));
        if (!box) throw std::runtime_error("no edit box");
        return *box;
    }
};

TEST_F(EditBoxSubAnimation, TheLayerElementSetsTheLimitsAndOneCursorServesLayerAndCaret) {
    Scene& scene = LoadBox({{"cursor", "_hand"},
                            {"max_text_character_count", "10"},
                            {"max_text_length", "50"},
                            {"max_visible_text_length", "30"},
                            {"alignment_h", "right"}});
    const GUIEditBox& box = BoxOf(scene);
    // The layer keeps the whole cursor text, while the caret takes only the first character of
    // "_hand".
    EXPECT_EQ(Find(*scene.layers, "e").cursor, "_hand");
    EXPECT_EQ(box.caretText, L"_");
    // A count of 10 gives a limit of 11, one more than the count.
    EXPECT_EQ(box.maxLength, 11);
    EXPECT_FLOAT_EQ(box.maxTextWidth, 50.0f);
    EXPECT_FLOAT_EQ(box.maxVisibleWidth, 30.0f);
    EXPECT_EQ(box.alignFlags, 0x8u) << "the text label's attributes apply to the box";

    // Apply runs one edit_box element on the live box, and an empty cursor leaves the earlier
    // caret in place.
    Apply(scene, "e", EditBox({{"cursor", ""}}));
    EXPECT_EQ(box.caretText, L"_") << "an empty cursor leaves the caret";
    // The two UTF-8 bytes become the one wide character é.
    Apply(scene, "e", EditBox({{"cursor", "\xC3\xA9"}}));
    EXPECT_EQ(box.caretText, L"\u00E9") << "a character, not a byte";
}

TEST_F(EditBoxSubAnimation, TheCharacterLimitIsOneMoreThanTheCountUpToTheLargest) {
    const std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    const struct Case {
        const char* count;
        std::int32_t limit;
    } cases[] = {{"0", 1}, {"10", 11}, {"2147483646", largest}, {"2147483647", largest}, {"4294967295", largest}};
    Scene& scene = LoadBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Apply(scene, "e", EditBox({{"max_text_character_count", c.count}}));
        EXPECT_EQ(BoxOf(scene).maxLength, c.limit);
    }
}

TEST_F(EditBoxSubAnimation, TheInputTextIsALiteralOrAnIdWithVariables) {
    // The variable is set before load, so every text that refers to #points# sees 7.
    m_variables.SetVariable("points", "7");
    Scene& scene = LoadBox({{"text", "'name'"}});
    GUIEditBox& box = BoxOf(scene);
    EXPECT_EQ(box.inputText, L"name");
    // One frame is needed before the shown text is built from the input and the caret.
    RunFrame();
    EXPECT_EQ(box.text.substr(0, 4), L"name") << "shown with its caret";
    const struct Case {
        const char* value;
        const wchar_t* input;
    } cases[] = {{"greeting", L"Hello"}, {"score", L"Score 7"}, {"'#points# left'", L"7 left"}, {"nope", L"***"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Apply(scene, "e", EditBox({{"text", c.value}}));
        EXPECT_EQ(box.inputText, c.input);
        // After each change, the caret index equals the input length, so it sits after the last
        // character.
        EXPECT_EQ(box.caret, static_cast<std::int32_t>(box.inputText.size())) << "the caret after the text";
    }
}

}  // namespace
}  // namespace SceneAnimationTest
