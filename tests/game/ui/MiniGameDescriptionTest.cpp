/*
 * Checks how MiniGameDescription slides its panel in and out and which scene layers it needs. The
 * fixture writes a scene file whose parent, background and text layers nest in that order, then
 * builds the description on the fixture's GUI layer. Frames() then calls Update once per step.
 * Setting the public shown flag drives a progress value between 1 (hidden) and 0 (fully in). The
 * background's vertical offset follows the static SlideOffset curve of that progress, and the
 * parent window stays visible until progress is back at 1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/ui/MiniGameDescription.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/game/ui/InterfaceTextFixture.h"
#include "tests/support/TestStrings.h"
#include "tests/support/XmlFiles.h"

namespace GameUiTest {
namespace {

using TheGame::MiniGameDescription;

// A box only counts as the text layer with type text_label; the last layer case shows a plain box
// of that name is refused.
XmlElement TextLayer() { return Box("text", "10 10", "200 40", {{"type", "text_label"}, {"font", "main"}}); }
XmlElement BackgroundLayer(std::vector<XmlElement> children) {
    return Box("background", "0 0", "220 60", {}, std::move(children));
}
XmlElement ParentLayer(std::vector<XmlElement> children) {
    return Box("parent", "50 20", "220 60", {}, std::move(children));
}
// The description scene's three layers.
std::vector<XmlElement> DescriptionLayers() {
    // Built inside out: text goes into background, which goes into parent, so the paths match the
    // ones the error messages name.
    std::vector<XmlElement> text;
    text.push_back(TextLayer());
    std::vector<XmlElement> background;
    background.push_back(BackgroundLayer(std::move(text)));
    std::vector<XmlElement> layers;
    layers.push_back(ParentLayer(std::move(background)));
    return layers;
}

class MiniGameDescriptionTest : public InterfaceTextFixture {
protected:
    void SetUp() override {
        InterfaceTextFixture::SetUp();
        // An empty text table, so the label's text starts empty, as the slide test checks.
        Texts({});
    }
    void TearDown() override {
        // The description is dropped before the base fixture tears down the GUI it was built on
        // and the keeper and texts it was given.
        m_description.reset();
        InterfaceTextFixture::TearDown();
    }

    // Writes the scene file before constructing, because the constructor reads it. A second call
    // replaces the earlier description.
    MiniGameDescription& MakeDescription(const std::vector<XmlElement>& layers = DescriptionLayers()) {
        const XmlElement root{
            "ui_minigame_description", {}, {XmlElement{"layers", {}, layers}, XmlElement{"maps", {}, {}}}};
        WriteData(MiniGameDescription::kSceneFile, TestSupport::BuildXml(root));
        m_description =
            std::make_unique<MiniGameDescription>(Gui().middleLayer, &Keeper(), m_texts.get(), &m_variables, nullptr);
        return *m_description;
    }
    void Frames(int count) {
        // Each step runs one Update; the timings below assume 0.02 s per step.
        Steps(count, [this] { m_description->Update(); });
    }

    // Passed by pointer to the description, so it must outlive m_description.
    SceneTools::SceneVariableManager m_variables;
    std::unique_ptr<MiniGameDescription> m_description;
};

// The curve starts at 0, peaks at +5 near 0.18 and ends at -100. The sweep samples 101 points in
// steps of 0.01 and allows a tiny float margin over the peak.
TEST(MiniGameDescriptionSlide, RisesSlightlyBeforeItFallsAHundredUnits) {
    const struct {
        float progress;
        float offset;
    } points[] = {{0.0f, 0.0f}, {0.18f, 5.0f}, {1.0f, -100.0f}};
    for (const auto& point : points)
        EXPECT_NEAR(MiniGameDescription::SlideOffset(point.progress), point.offset, 0.01f) << point.progress;
    // +5 is the highest the curve gets.
    for (float p = 0.0f; p <= 1.0f; p += 0.01f) EXPECT_LE(MiniGameDescription::SlideOffset(p), 5.0001f) << p;
}

TEST_F(MiniGameDescriptionTest, SlidesInAndOutInAQuarterOfASecond) {
    MiniGameDescription& description = MakeDescription();
    EXPECT_FLOAT_EQ(description.GetProgress(), 1.0f);
    EXPECT_EQ(description.GetText().text, L"");
    Frames(1);
    // Still hidden after an update without shown: progress stays 1, so the background sits at
    // SlideOffset(1) = -100.
    EXPECT_FALSE(description.GetParentWindow().visible);
    EXPECT_FLOAT_EQ(description.GetBackground().position.y, -100.0f);

    description.shown = true;
    // Each step lowers progress by 0.08, so 1 - 12 × 0.08 = 0.04 after 12 steps (0.24 s).
    Frames(12);  // 0.24 s
    EXPECT_NEAR(description.GetProgress(), 0.04f, 1e-4f);
    EXPECT_FLOAT_EQ(description.GetBackground().position.y,
                    MiniGameDescription::SlideOffset(description.GetProgress()));
    EXPECT_TRUE(description.GetParentWindow().visible);
    // A 13th step would reach -0.04 and is clamped to 0, which leaves the background at its layout
    // position.
    Frames(1);
    EXPECT_FLOAT_EQ(description.GetProgress(), 0.0f);
    EXPECT_FLOAT_EQ(description.GetBackground().position.y, 0.0f);
    EXPECT_FLOAT_EQ(description.GetBackground().position.x, 0.0f);
}

// Five steps in give 1 - 5 × 0.08 = 0.6. Turning shown off then moves on from 0.6 to 0.68 instead
// of jumping to either end.
TEST_F(MiniGameDescriptionTest, ReversingMidSlideGoesBackFromWhereItStands) {
    MiniGameDescription& description = MakeDescription();
    description.shown = true;
    Frames(5);
    EXPECT_NEAR(description.GetProgress(), 0.6f, 1e-4f);
    description.shown = false;
    Frames(1);
    EXPECT_NEAR(description.GetProgress(), 0.68f, 1e-4f);
    EXPECT_FLOAT_EQ(description.GetBackground().position.y,
                    MiniGameDescription::SlideOffset(description.GetProgress()));
}

// After 20 steps progress is clamped at 0. Each step out then adds 0.08, so 12 steps give 0.96 and
// the 13th reaches 1, where the panel hides. The 0.9999 bound absorbs float rounding in the sums.
TEST_F(MiniGameDescriptionTest, ThePanelHidesOnlyOnceTheSlideOutHasEnded) {
    MiniGameDescription& description = MakeDescription();
    description.shown = true;
    Frames(20);
    description.shown = false;
    std::vector<bool> visible;
    for (int i = 0; i < 14; ++i) {
        Frames(1);
        visible.push_back(description.GetParentWindow().visible);
        EXPECT_EQ(visible.back(), description.GetProgress() <= 0.9999f) << description.GetProgress();
    }
    // 12 frames still on the way, the 13th ends the slide.
    EXPECT_TRUE(visible[11]);
    EXPECT_FALSE(visible[12]);
    EXPECT_FALSE(visible[13]);
}

// Each case lacks one more level of the layer path, and the message names the first path that is
// missing.
TEST_F(MiniGameDescriptionTest, EachOfTheThreeLayersIsRequired) {
    const struct {
        std::vector<XmlElement> layers;
        const wchar_t* text;
    } cases[] = {
        {{Box("other", "0 0", "10 10")}, L"ui_minigame_description: cant find layer parent"},
        {{ParentLayer({})}, L"ui_minigame_description: cant find layer parent/background"},
        {{ParentLayer({BackgroundLayer({})})}, L"ui_minigame_description: cant find layer parent/background/text"},
        // The description is written into the text layer: one that is no label cannot take it.
        {{ParentLayer({BackgroundLayer({Box("text", "0 0", "10 10")})})},
         L"ui_minigame_description: cant find layer parent/background/text"},
    };
    // The lambda captures the FatalError the constructor throws and returns its text.
    for (const auto& c : cases)
        EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { MakeDescription(c.layers); }), c.text);
}

}  // namespace
}  // namespace GameUiTest
