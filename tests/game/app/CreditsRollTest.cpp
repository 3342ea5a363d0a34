// The credits roll and its handler over a game UI scene and texts set by the test, stepped at
// 0.1 s a frame: the roll's edge cases (a title and lines of two blocks, a block of only a logo, no
// credits, the closing title, a gap in the numbering, a loop), the fade of labels and logos over
// the band, refused logo names, and the handler opening, closing and reopening the roll as the
// scene's variables say, with a line's text read back from the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/app/CreditsRoll.h"
#include "tests/game/app/GameUIScreensFixture.h"

namespace GameAppTest {
namespace {

using Halvorn::GUITextLabel;
using Halvorn::Vector2;
using TheGame::CreditsRoll;
using TheGame::CreditsRollSettings;
using Texts = std::vector<std::pair<std::string, std::wstring>>;

constexpr double kStep = 0.1;

testing::AssertionResult At(const Vector2& actual, const Vector2& expected) {
    if (!(actual != expected)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") instead of (" << expected.x << ", "
                                       << expected.y << ")";
}

class Credits : public GameUIScreensFixture {
protected:
    void TearDown() override {
        roll.reset();
        GameUIScreensFixture::TearDown();
    }
    void SetTexts(const Texts& entries) {
        texts->texts.clear();
        for (const auto& [id, text] : entries) texts->texts[id] = text;
    }
    CreditsRoll& MakeRoll(const CreditsRollSettings& settings = {}) {
        if (!ui) Start();
        roll = std::make_unique<CreditsRoll>(settings, texts.get(), Vector2{560.0f, 30.0f}, ui->windowCredits);
        return *roll;
    }
    void RollFrame() {
        Tick(kStep);
        roll->Update();
    }

    std::unique_ptr<CreditsRoll> roll;
};

const Texts kTwoBlocks = {{"credits/block_00/title", L"alpha"},
                          {"credits/block_00/text_00", L"bravo"},
                          {"credits/block_00/text_01", L"charlie"},
                          {"credits/block_01/text_00", L"delta"}};

TEST_F(Credits, TheRollAddsItsItemsInTurnAndEndsAsTheCreditsSay) {
    struct Case {
        const char* name;
        Texts texts;
        bool final;
        bool loop;
        std::vector<std::pair<int, std::wstring>> added;  // frame (0: the construction), text
        int finishedAt;                                   // -1: never within the frames run
        std::size_t logos;                                // made at the construction
    };
    const std::vector<Case> cases = {
        // A title needs 50 units (1 s), a line 40 (0.8 s); the last label leaves above 540 units.
        {"a title and two lines, then the next block's line",
         kTwoBlocks,
         false,
         false,
         {{0, L"alpha"}, {10, L"bravo"}, {18, L"charlie"}, {26, L"delta"}},
         26 + 109,
         0},
        {"a block of only a logo ends the credits after it",
         {{"credits/block_00/image", L"studio.jpg"}},
         false,
         false,
         {},
         17,
         1},
        {"no credits show nothing and never finish", {}, false, false, {}, -1, 0},
        {"the closing title stays and the roll never finishes",
         {{"credits/block_00/text_00", L"echo"}, {"credits/block_end/title", L"fin"}},
         true,
         false,
         {{0, L"echo"}, {8, L"fin"}},
         -1,
         0},
        {"the first gap in the numbering ends the credits",
         {{"credits/block_00/text_00", L"one"}, {"credits/block_02/text_00", L"three"}},
         false,
         false,
         {{0, L"one"}},
         109,
         0},
        {"a loop starts again once the last label has left",
         {{"credits/block_00/text_00", L"one"}},
         false,
         true,
         {{0, L"one"}, {109, L"one"}},
         -1,
         0},
    };
    WritePicture("logos\\studio.jpg", 0, 255, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        roll.reset();
        SetTexts(c.texts);
        CreditsRollSettings settings;
        settings.final = c.final;
        settings.loop = c.loop;
        MakeRoll(settings);
        EXPECT_EQ(roll->logos.size(), c.logos);
        std::vector<std::pair<int, std::wstring>> added;
        // A new label is the newest, and starts below where the newest was.
        GUITextLabel* newest = nullptr;
        float newestY = 0.0f;
        int finishedAt = -1;
        for (int frame = 0; frame <= 150; ++frame) {
            if (frame > 0) RollFrame();
            if (!roll->labels.empty() && (roll->labels.back() != newest || roll->labels.back()->position.y < newestY)) {
                newest = roll->labels.back();
                added.emplace_back(frame, newest->text);
            }
            if (newest && !roll->labels.empty()) newestY = roll->labels.back()->position.y;
            if (roll->finished && finishedAt < 0) finishedAt = frame;
        }
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(finishedAt, c.finishedAt);
    }
}

TEST_F(Credits, ItemsFadeInAtTheBottomAndOutAtTheTop) {
    SetTexts({{"credits/block_00/text_00", L"one"}, {"credits/block_01/image", L"studio"}});
    WritePicture("logos\\studio.jpg", 0, 255, 0);
    MakeRoll();
    ASSERT_EQ(roll->labels.size(), 1u);
    GUITextLabel* label = roll->labels.front();
    EXPECT_EQ(label->parent, roll->window);
    EXPECT_EQ(roll->window->parent, ui->windowCredits);
    EXPECT_TRUE(At(roll->window->position, {560.0f, 30.0f}));
    EXPECT_FLOAT_EQ(label->alpha, 0.0f);
    EXPECT_TRUE(At(label->size, {250.0f, 40.0f}));
    EXPECT_EQ(label->depthLayer, 50);
    EXPECT_FALSE(label->inscribable);
    EXPECT_EQ(label->alignFlags, GUITextLabel::kAlignHorizontalCentre | GUITextLabel::kAlignVerticalCentre);

    // The label's alpha by its height: up through the bottom 30 units, 1 in the band (30 to 510),
    // down over the 30 above it.
    const std::vector<std::pair<float, float>> alphas = {{5.0f, 1.0f / 6.0f}, {15.0f, 0.5f},  {30.0f, 1.0f},
                                                         {300.0f, 1.0f},      {510.0f, 1.0f}, {525.0f, 0.5f},
                                                         {540.0f, 0.0f}};
    std::size_t next = 0;
    bool logoChecked = false;
    for (int frame = 1; frame <= 108 && next < alphas.size(); ++frame) {
        RollFrame();
        ASSERT_EQ(roll->labels.front(), label);
        if (label->position.y == alphas[next].first) {
            EXPECT_NEAR(label->alpha, alphas[next].second, 1e-5) << "at " << label->position.y;
            ++next;
        }
        // The logo of the next block comes once the line has moved 40 units; it starts 50 units
        // below the roll and fades in from 25 units below it.
        if (!logoChecked && !roll->logos.empty()) {
            Halvorn::GUIWindow* logo = roll->logos.front();
            EXPECT_EQ(frame, 8);
            EXPECT_EQ(logo->parent, roll->window);
            EXPECT_TRUE(At(logo->size, {512.0f, 256.0f}));
            // Made at -50 while the line moved, then moved with the logos in the same frame.
            EXPECT_TRUE(At(logo->position, {-128.0f, -45.0f}));
            EXPECT_FLOAT_EQ(logo->alpha, 0.0f);
            for (const auto& [height, alpha] :
                 std::vector<std::pair<float, float>>{{-25.0f, 0.0f}, {-10.0f, 0.5f}, {5.0f, 1.0f}}) {
                while (logo->position.y < height) RollFrame();
                EXPECT_NEAR(logo->alpha, alpha, 1e-5) << "logo at " << logo->position.y;
            }
            logoChecked = true;
        }
    }
    EXPECT_EQ(next, alphas.size());
    EXPECT_TRUE(logoChecked);
    RollFrame();
    EXPECT_TRUE(roll->labels.empty()) << "above 540 units the label is gone";
    EXPECT_TRUE(roll->finished) << "the logo does not hold the roll";
}

TEST_F(Credits, TheClosingTitleStopsPast342AndKeepsItsPlace) {
    SetTexts({{"credits/block_00/title", L"alpha"}, {"credits/block_end/title", L"fin"}});
    CreditsRollSettings settings;
    settings.final = true;
    MakeRoll(settings);
    for (int frame = 0; frame < 300; ++frame) RollFrame();
    ASSERT_EQ(roll->labels.size(), 1u);
    GUITextLabel* closing = roll->labels.front();
    EXPECT_EQ(closing->text, L"fin");
    EXPECT_TRUE(At(closing->size, {250.0f, 60.0f}));
    EXPECT_FLOAT_EQ(closing->position.y, 345.0f);
    EXPECT_FLOAT_EQ(closing->alpha, 1.0f);
    EXPECT_FALSE(roll->finished);
    EXPECT_TRUE(roll->closingTitleShown);
}

TEST_F(Credits, NumbersInIdsHaveAtLeastTwoDigits) {
    const std::vector<std::pair<std::int32_t, std::string>> cases = {{-1, "-01"}, {0, "00"},    {7, "07"},
                                                                     {12, "12"},  {123, "123"}, {-12, "-12"}};
    for (const auto& [number, text] : cases) EXPECT_EQ(CreditsRoll::IdNumber(number), text) << number;
}

TEST_F(Credits, LogoNamesThatLeaveTheLogoFolderMakeNoWindow) {
    for (const wchar_t* name : {L"..\\..\\secret", L"/etc/hostname"}) {
        SCOPED_TRACE(Halvorn::ToNarrow(name));
        roll.reset();
        SetTexts({{"credits/block_00/image", name}, {"credits/block_00/text_00", L"line"}});
        MakeRoll();
        EXPECT_TRUE(roll->logos.empty());
        ASSERT_EQ(roll->labels.size(), 1u) << "the block's line still shows";
    }
    EXPECT_EQ(Errors(L"leaves the data folders").size(), 2u);
}

TEST_F(Credits, TheHandlerRunsARollWhileTheCreditsWindowIsOpen) {
    SetTexts(kTwoBlocks);
    Start();
    Step(kStep);
    EXPECT_EQ(credits->roll, nullptr);

    Set("_is_in_credits_wnd", "1");
    Step(kStep);
    ASSERT_NE(credits->roll, nullptr);
    const CreditsRoll& made = *credits->roll;
    EXPECT_EQ(made.window->parent, ui->windowCredits);
    EXPECT_TRUE(At(made.window->position, {560.0f, 30.0f}));
    const CreditsRollSettings& settings = made.settings;
    EXPECT_EQ(settings.speed, 50.0f);
    EXPECT_FALSE(settings.loop);
    EXPECT_FALSE(settings.final);
    EXPECT_EQ(settings.top, 30.0f);
    EXPECT_EQ(settings.band, 480.0f);
    EXPECT_EQ(settings.fade, 30.0f);
    EXPECT_EQ(settings.lineGap, 0.0f);
    EXPECT_EQ(settings.titleGap, 0.0f);
    EXPECT_EQ(settings.logoGap, 80.0f);
    EXPECT_EQ(settings.titleFont, "credits_title");
    EXPECT_EQ(settings.lineFont, "credits_line");

    // Run out: the scene is asked once to close the window.
    int frames = 0;
    while (!credits->roll->finished && frames++ < 200) Step(kStep);
    ASSERT_TRUE(credits->roll->finished);
    EXPECT_EQ(Get("_need_to_close_credits"), "1");
    Set("_need_to_close_credits", "");
    for (int i = 0; i < 5; ++i) Step(kStep);
    EXPECT_EQ(Get("_need_to_close_credits"), "") << "asked once";

    // Closing deletes the roll; opening again starts from block 00.
    Set("_is_in_credits_wnd", "");
    Step(kStep);
    EXPECT_EQ(credits->roll, nullptr);
    Set("_is_in_credits_wnd", "final");
    Step(kStep);
    ASSERT_NE(credits->roll, nullptr);
    EXPECT_TRUE(credits->roll->settings.final);
    ASSERT_EQ(credits->roll->labels.size(), 1u);
    EXPECT_EQ(credits->roll->labels.front()->text, L"alpha");
    EXPECT_FALSE(credits->closeRequested);
    texts->texts["credits/block_end/title"] = L"fin";
    for (int i = 0; i < 200; ++i) Step(kStep);
    EXPECT_EQ(credits->roll->labels.back()->text, L"fin");
    EXPECT_EQ(Get("_need_to_close_credits"), "") << "the closing title keeps the roll going";
}

TEST_F(Credits, ALineIsDrawnInTheLineFontInsideTheBand) {
    SetTexts({{"credits/block_00/text_00", L"mmmmm"}});
    Start();
    Set("_is_in_credits_wnd", "1");
    Step(kStep);
    // Two seconds up: the line's box is 100 to 140 units above the roll, which starts at (60, 30).
    for (int i = 0; i < 20; ++i) Step(kStep);
    ASSERT_EQ(credits->roll->labels.size(), 1u);
    const GUITextLabel& line = *credits->roll->labels.front();
    EXPECT_FLOAT_EQ(line.position.y, 100.0f);
    EXPECT_FLOAT_EQ(line.alpha, 1.0f);
    DrawnPixel(0, 0);
    int lit = 0;
    for (int x = 60; x < 310; x += 2)
        if (GuiPixel(static_cast<float>(x), 150.0f) == 0xFFFFFF) ++lit;
    EXPECT_GT(lit, 5) << "the text's glyphs";
    for (int x = 60; x < 310; x += 10)
        EXPECT_NE(GuiPixel(static_cast<float>(x), 200.0f), 0xFFFFFFu) << "above the line, at " << x;
}

}  // namespace
}  // namespace GameAppTest
