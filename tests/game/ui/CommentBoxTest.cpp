#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/render/shader/ShaderManager.h"
#include "game/ui/CommentBox.h"
#include "gametools/sprites/Sprite2D.h"
#include "tests/game/ui/InterfaceTextFixture.h"

namespace GameUiTest {
namespace {

using TheGame::CommentBox;

class CommentBoxTest : public InterfaceTextFixture {
protected:
    void SetUp() override {
        InterfaceTextFixture::SetUp();
        if (!m_wide) MakeBox();
    }
    void TearDown() override {
        m_box.reset();
        InterfaceTextFixture::TearDown();
    }

    // A blue strip under a container of its own, as the panel gives it one.
    void MakeBox() {
        m_box.reset();
        const std::string material = WritePages("ui\\comment_box", {SpriteTest::Page::Blue});
        Keeper().AddShader(CommentBox::kShaderName, Halvorn::ShaderManager::Instance()->LoadShader(
                                                        material, true, Halvorn::ShaderManager::ModeManaged));
        m_parent = Gui().CreateContainerWindow(Gui().middleLayer);
        m_box = std::make_unique<CommentBox>(Keeper(), m_parent);
    }

    void Frames(int count) {
        Steps(count, [this] { m_box->Update(); });
    }
    void ClickFrame() {
        Step([this] { m_box->Update(); }, true);
    }
    Halvorn::GUITextLabel& Label() const { return m_box->GetText(); }
    // Units from the strip's top edge down to the label's top edge.
    float TextDepthInStrip() const {
        const Halvorn::GUIWindow& strip = *m_box->GetBackground().window;
        return strip.size.y - (Label().position.y + Label().size.y);
    }

    bool m_wide = false;  // the test starts a wider screen before it makes the box
    Halvorn::GUIWindow* m_parent = nullptr;
    std::unique_ptr<CommentBox> m_box;
};

class WideCommentBoxTest : public CommentBoxTest {
protected:
    void SetUp() override {
        m_wide = true;
        CommentBoxTest::SetUp();
        // The design's 1024 units of width are less than such a screen shows.
        StartWideScreen();
        MakeBox();
    }
};

// Clicks in the frame after `framesBefore` plain frames; `skips` when the click starts the fade-out.
struct ClickCase {
    const char* name;
    std::size_t characters;
    float base;
    bool skippable;
    int framesBefore;
    bool skips;
};

const ClickCase kClickCases[] = {
    {"BelowHalfAlphaDoesNothing", 10, 3.0f, true, 5, false},          // alpha 0.3 when clicked
    {"AboveHalfAlphaStartsTheFadeOut", 10, 3.0f, true, 10, true},     // alpha 0.6
    {"WithLessThanOneSecondLeftIsIgnored", 2, 0.9f, true, 0, false},  // 1.0 s in all, alpha 1 at once
    {"OnAnUnskippableCommentIsIgnored", 10, 3.0f, false, 30, false},  // fully shown
};

TEST_F(CommentBoxTest, ClicksCutTheStayShortOnlyWhenShownEnoughWithTimeLeft) {
    for (const ClickCase& c : kClickCases) {
        SCOPED_TRACE(c.name);
        m_box->Show(std::wstring(c.characters, L'a'), c.base, c.skippable);
        const float total = c.base + 0.05f * static_cast<float>(c.characters);
        Frames(c.framesBefore);
        ClickFrame();
        const float runUntilClick = static_cast<float>(c.framesBefore + 1) * static_cast<float>(kFrame);
        if (c.skips) {
            EXPECT_FLOAT_EQ(m_box->GetRemainingTime(), 0.3f);
            // The fade-out runs over the 0.3 s left, from where the fade-in stood.
            const float alpha = m_box->GetAlpha();
            Frames(1);
            EXPECT_NEAR(m_box->GetAlpha(), alpha - 0.06f, 1e-4f);
            Frames(14);
            EXPECT_FALSE(Label().text.empty());
            Frames(1);
            EXPECT_TRUE(Label().text.empty());
        } else {
            EXPECT_NEAR(m_box->GetRemainingTime(), total - runUntilClick, 1e-4f);
        }
        Frames(300);  // until hidden, before the next case
        EXPECT_FLOAT_EQ(Label().alpha, 0.0f);
    }
}

TEST_F(CommentBoxTest, StaysItsBaseTimeAndAFifthOfASecondPerFourCharacters) {
    const std::wstring text(40, L'a');
    m_box->Show(text, 3.0f, true);
    EXPECT_FLOAT_EQ(m_box->GetRemainingTime(), 5.0f);
    Frames(17);  // a third of a second fades it in
    EXPECT_FLOAT_EQ(m_box->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Label().alpha, 1.0f);
    EXPECT_FLOAT_EQ(m_box->GetBackground().window->alpha, 1.0f);
    Frames(232);  // 4.98 s: in its fade-out, still shown
    EXPECT_GT(m_box->GetAlpha(), 0.0f);
    EXPECT_LT(m_box->GetAlpha(), 1.0f);
    EXPECT_EQ(Label().text, text);
    Frames(3);  // 5.04 s
    EXPECT_TRUE(Label().text.empty());
    EXPECT_FLOAT_EQ(Label().alpha, 0.0f);
    EXPECT_FLOAT_EQ(m_box->GetBackground().color.a, 0.0f);
    EXPECT_FLOAT_EQ(m_box->GetBackground().window->alpha, 0.0f);
}

TEST_F(CommentBoxTest, ANewShowStartsAgainFromAlphaZero) {
    m_box->Show(L"first", 3.0f, true);
    Frames(40);
    ASSERT_FLOAT_EQ(m_box->GetAlpha(), 1.0f);
    m_box->Show(L"second", 2.0f, false);
    EXPECT_FLOAT_EQ(m_box->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(Label().alpha, 0.0f);
    EXPECT_FLOAT_EQ(m_box->GetBackground().window->alpha, 0.0f);
    EXPECT_FLOAT_EQ(m_box->GetRemainingTime(), 2.3f);
    EXPECT_FALSE(m_box->IsSkippable());
    EXPECT_EQ(Label().text, L"second");
    Frames(1);
    EXPECT_NEAR(m_box->GetAlpha(), 0.06f, 1e-5f);
}

TEST_F(CommentBoxTest, LongerTextsRaiseTheStripAndTheirTextWithinIt) {
    m_box->Show(L"one line", 3.0f, true);
    ASSERT_EQ(Label().lineCount, 1);
    EXPECT_FLOAT_EQ(m_parent->position.y, 14.0f);
    EXPECT_FLOAT_EQ(Label().size.y, 55.0f);
    EXPECT_FLOAT_EQ(TextDepthInStrip(), 28.0f);

    // Three lines at 9 units a letter in the 280 units the label is wide.
    m_box->Show(L"aaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbbb cccccccccccccccccccccccc", 3.0f, true);
    ASSERT_EQ(Label().lineCount, 3);
    EXPECT_FLOAT_EQ(m_parent->position.y, 96.0f);
    EXPECT_FLOAT_EQ(Label().size.y, 165.0f);
    EXPECT_FLOAT_EQ(TextDepthInStrip(), 8.0f);  // 20 units higher in the strip

    // An empty text takes one line's room.
    m_box->Show(L"", 3.0f, true);
    EXPECT_FLOAT_EQ(m_parent->position.y, 14.0f);
    EXPECT_FLOAT_EQ(Label().size.y, 55.0f);
    EXPECT_FLOAT_EQ(TextDepthInStrip(), 28.0f);
    EXPECT_FLOAT_EQ(m_box->GetRemainingTime(), 3.0f);
}

TEST_F(CommentBoxTest, TheTextSpansTheVisibleWidthLessTwentyUnitsEachSide) {
    m_box->Show(L"wide", 3.0f, true);
    EXPECT_FLOAT_EQ(Label().GetAbsolutePosition().x, 20.0f);
    EXPECT_FLOAT_EQ(Label().size.x, 280.0f);
}

TEST_F(WideCommentBoxTest, TheTextSpansTheWholeVisibleWidthLessTwentyUnitsEachSide) {
    Frames(1);
    const float left = Gui().GetGUILeft();
    const float width = Gui().GetGUIRight() - left;
    ASSERT_GT(width, 1024.0f);
    m_box->Show(L"wide", 3.0f, true);
    EXPECT_FLOAT_EQ(Label().GetAbsolutePosition().x, left + 20.0f);
    EXPECT_FLOAT_EQ(Label().size.x, width - 40.0f);
}

TEST_F(CommentBoxTest, AFullyShownCommentDrawsItsTextOnTheStrip) {
    m_box->Show(L"hello", 3.0f, true);
    const Halvorn::Vector2 corner = Label().GetAbsolutePosition();
    const Halvorn::Vector2 size = Label().size;
    // What the label's rectangle shows, by colour; the strip fills the screen's bottom. The back
    // buffer is read once, top row first.
    const auto countColours = [&](int& white, int& blue) {
        white = blue = 0;
        const auto [width, height] = BackBufferSize();
        ASSERT_EQ(height, 240u);
        for (int y = std::max(static_cast<int>(corner.y), 0); y < static_cast<int>(corner.y + size.y); ++y)
            for (int x = static_cast<int>(corner.x); x < static_cast<int>(corner.x + size.x); ++x) {
                const std::uint32_t pixel = m_pixels[static_cast<std::size_t>(239 - y) * width + x] & 0xFFFFFF;
                if (pixel == 0xFFFFFF) ++white;
                if (pixel == SpriteTest::kBlue) ++blue;
            }
    };
    int white = 0;
    int blue = 0;
    Step([] {});
    DrawNow();
    countColours(white, blue);
    EXPECT_EQ(white, 0);
    EXPECT_EQ(blue, 0);

    Frames(20);
    ASSERT_FLOAT_EQ(m_box->GetAlpha(), 1.0f);
    DrawNow();
    countColours(white, blue);
    EXPECT_GT(white, 5 * 20);  // five letters of at least 20 pixels each
    EXPECT_GT(blue, 0);
}

}  // namespace
}  // namespace GameUiTest
