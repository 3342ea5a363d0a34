// The in-game panel over its own scene (layers, a script and buttons written by the test): the
// slide of its parts and cuts, the item lists it shows, the variables it writes for its scripts, the
// hint and skip buttons, the hint effects it runs, the pause, the rapid-click penalty video (a tiny
// Theora video encoded here) and the fade list of the bonus points, and its deletion in the middle
// of everything.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/shader/ShaderManager.h"
#include "game/ui/CommentBox.h"
#include "game/ui/GroupsDisplayList.h"
#include "game/ui/HintArrows.h"
#include "game/ui/MiniGameDescription.h"
#include "game/ui/RapidClickPenalty.h"
#include "game/ui/UI.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/video/VideoFile.h"
#include "gametools/video/VideoPlayer.h"
#include "questengine/hidden_objects/GroupManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "tests/game/ui/HudWindowFixture.h"
#include "tests/support/TestLocale.h"
#include "tests/support/TestStrings.h"
#include "tests/support/TheoraWriter.h"
#include "tests/support/XmlFiles.h"

namespace GameUiTest {
namespace {

using TheGame::RapidClickPenalty;
using TheGame::UI;
using Strings = std::vector<std::string>;

// The sound file named by the penalty entry that SetUp writes into audio.xml; TakeStartedSounds
// reports this path.
constexpr const char* kPenaltySound = "data\\audio\\penalty.wav";
// Where the hint button lies on the screen, and the glowing layer.
constexpr int kHintX = 245;
constexpr int kHintY = 25;
// The glow layer is a 20 by 20 box placed 10 to the left of and 10 above this point, so the point
// is its centre.
constexpr float kGlowX = 150.0f;
constexpr float kGlowY = 120.0f;

// What the panel scene holds; parts can be left out or changed.
struct PanelScene {
    // Adds a "comment_box_parent" layer at the end of the scene.
    bool commentParent = false;
    // Becomes the hint button's "type" attribute; the tests try "window" and "check_box" as well.
    std::string hintButtonType = "button";
    // When false, the hint button's parent is left empty.
    bool hintButton = true;
    // How many "bonus_<i>" layers, each with a "points" child, the bonus container holds.
    int bonusLayers = 5;
};

std::vector<XmlElement> PanelLayers(const PanelScene& setup) {
    std::vector<XmlElement> hintParent;
    if (setup.hintButton) hintParent.push_back(Box("hint_button", "230 10", "30 30", {{"type", setup.hintButtonType}}));
    std::vector<XmlElement> bonus;
    // Bonus layer i stands at x = 20 * i, so five layers run from 0 to 80 along y = 200, each with
    // a red "points" sprite inside.
    for (int i = 0; i < setup.bonusLayers; ++i)
        bonus.push_back(Box("bonus_" + std::to_string(i), std::to_string(20 * i) + " 200", "10 10", {},
                            {Box("points", "0 0", "10 10", {{"shader", "red"}})}));
    std::vector<XmlElement> layers{
        Box("left_cut_parent", "0 0", "10 240"),
        Box("right_cut_parent", "0 0", "10 240"),
        Box("left_part_parent", "0 0", "100 100", {},
            {Box("diary_ui_parent", "0 0", "60 60", {}, {Box("book_selection", "10 10", "40 40")})}),
        Box("right_part_parent", "0 0", "320 100", {},
            {Box("hint_skip_button_parent", "0 0", "320 100", {},
                 {Box("hint_button_parent", "0 0", "320 100", {}, hintParent),
                  Box("skip_button_parent", "0 0", "320 100", {},
                      {Box("skip_button", "270 10", "30 30", {{"type", "button"}})})})}),
        Box("bonus_container", "0 0", "320 240", {}, bonus),
        Box("glow", std::to_string(kGlowX - 10) + " " + std::to_string(kGlowY - 10), "20 20",
            {{"shader", "red"}, {"maps", "start"}}),
    };
    // Appended last, and only on request; without it the panel makes a comment parent window of
    // its own (see BuildsItsWindowsAroundTheScene).
    if (setup.commentParent) layers.push_back(Box("comment_box_parent", "0 30", "10 10"));
    return layers;
}

// The scripts run the recharge: they note what the panel tells them.
const char kPanelScript[] =
    "function update(s)\n"
    "  if s:get_var('_hint_used') ~= '' then note(s, 'hint ' .. s:get_var('_hint_used')) s:set_var('_hint_used', '') "
    "end\n"
    "  if s:get_var('_skip_used') ~= '' then note(s, 'skip') s:set_var('_skip_used', '') end\n"
    "end\n";

// The panel's three pause flags.
struct Flags {
    // Passed to UI::Update as its first, second and third arguments, in this order.
    bool paused = false;
    bool diary = false;
    bool map = false;
};

// A display list without a scene of its own: it notes the pause flags it is updated with.
class NotingList : public TheGame::GroupsDisplayList {
public:
    // The same keeper fills both keeper arguments, and the list gets neither a sound library nor
    // variables.
    NotingList(GUITools::GUITextTool* texts, GameTools::DataKeeper& keeper, QuestEngine::GroupManager& groups)
        : GroupsDisplayList(nullptr, texts, keeper, keeper, groups, nullptr) {}
    // Records the flag and does not call the base Update, so the list draws and changes nothing.
    void Update(bool hidden) override { updates.push_back(hidden); }
    std::vector<bool> updates;
};

class InGamePanel : public HudWindowFixture {
protected:
    void SetUp() override {
        HudWindowFixture::SetUp();
        // No texts beyond the fixture's own.
        Texts({});
        // The penalty's sound beside the book's.
        WriteData("data\\audio\\audio.xml",
                  "<audio><sounds><rapid_click_penalty file_name='penalty.wav'/></sounds></audio>");
        MakeSounds();
        // Eight frames at ten a second makes a 0.8 s penalty video.
        WriteVideos(8);
        m_groups = std::make_unique<QuestEngine::GroupManager>("", m_texts.get(), "list");
    }
    void TearDown() override {
        // The panel's lists were made over m_groups, so the panel is dropped before the group
        // manager.
        m_panel.reset();
        m_groups.reset();
        HudWindowFixture::TearDown();
    }

    // The sounds keep clocks of the timer manager of the moment.
    void MakeSounds() {
        // The old library is released before the new one is made and loaded.
        m_sounds.reset();
        m_sounds = std::make_unique<GameTools::SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);
        m_sounds->Load();
    }
    // The colour video of `frames` frames at ten a second and its alpha video.
    void WriteVideos(int frames) {
        TestSupport::TheoraVideoLayout layout;
        // Every frame has the same colour; the alpha video is all white, so the whole colour frame
        // shows.
        layout.frames.assign(frames, TestSupport::Rgb{200, 40, 40});
        WriteData(RapidClickPenalty::kVideoFile, TestSupport::EncodeTheora(layout).bytes);
        layout.frames.assign(frames, TestSupport::Rgb{255, 255, 255});
        WriteData(RapidClickPenalty::kAlphaFile, TestSupport::EncodeTheora(layout).bytes);
    }
    void AddMaterial(const std::string& name, SpriteTest::Page page) {
        std::string folder = name;
        // Slashes in a material name become underscores in its folder, so "a/b" writes its pages
        // under "a_b".
        for (char& c : folder)
            if (c == '/') c = '_';
        Keeper().AddShader(name, Halvorn::ShaderManager::Instance()->LoadShader(WritePages(folder, {page}), true,
                                                                                Halvorn::ShaderManager::ModeManaged));
    }
    UI& MakePanel(const PanelScene& setup = {}) {
        // Dropping any earlier panel first lets one test build a second panel with another scene.
        m_panel.reset();
        // Red paints the glow and the bonus points; the comment box and the hint runes each look
        // up their own material by name.
        AddMaterial("red", SpriteTest::Page::Red);
        AddMaterial(TheGame::CommentBox::kShaderName, SpriteTest::Page::Blue);
        AddMaterial(TheGame::HintRunes::kShaderName, SpriteTest::Page::Green);
        const XmlElement description{
            "ui_minigame_description",
            {},
            {XmlElement{"layers",
                        {},
                        {Box("parent", "0 0", "100 40", {},
                             {Box("background", "0 0", "100 40", {},
                                  {Box("text", "0 0", "100 20", {{"type", "text_label"}, {"font", "main"}})})})}},
             XmlElement{"maps", {}, {}}}};
        WriteData(TheGame::MiniGameDescription::kSceneFile, TestSupport::BuildXml(description));
        // The map "start" plays the animation "glow" on the scene's "_init" event, which fades the
        // glow's alpha from 0 to 1 over one second; APausedPanelStandsStill measures that fade.
        WriteHudScene(UI::kSceneFile, "ui", PanelLayers(setup), kPanelScript,
                      {XmlElement{"start", {}, {XmlElement{"s", {{"event", "_init"}, {"animation", "glow"}}, {}}}}},
                      {XmlElement{"glow", {}, {XmlElement{"fade", {{"alpha", "0 1"}, {"time", "1"}}, {}}}}});
        // Each panel gets a fresh root container on the GUI's middle layer.
        m_root = Gui().CreateContainerWindow(Gui().middleLayer);
        m_panel = std::make_unique<UI>(m_texts.get(), m_root, &Keeper(), m_sounds.get(), &m_variables);
        return *m_panel;
    }
    // Display lists that note their updates; the panel owns them.
    std::vector<NotingList*> AddLists(int count) {
        // The returned raw pointers stay valid only while the panel that owns the lists lives.
        std::vector<NotingList*> made;
        for (int i = 0; i < count; ++i) {
            auto list = std::make_unique<NotingList>(m_texts.get(), Keeper(), *m_groups);
            made.push_back(list.get());
            m_panel->lists.push_back(std::move(list));
        }
        return made;
    }
    static std::vector<bool> Visible(const std::vector<NotingList*>& lists) {
        std::vector<bool> visible;
        for (const NotingList* list : lists) visible.push_back(list->visible);
        return visible;
    }

    void Frame(Flags flags = {}, const std::function<void()>& after = {}) {
        // Update runs inside the interface's step, and `after` runs right after it in the same
        // step, so it sees this frame's state.
        HudFrame([&] {
            m_panel->Update(flags.paused, flags.diary, flags.map);
            if (after) after();
        });
    }
    void Frames(int count, Flags flags = {}) {
        for (int i = 0; i < count; ++i) Frame(flags);
    }
    float GlowAlpha() const { return m_panel->GetScene().GetLayer("glow")->GetWindow()->alpha; }

    Halvorn::GUIWindow* m_root = nullptr;
    std::unique_ptr<QuestEngine::GroupManager> m_groups;
    std::unique_ptr<UI> m_panel;
};

// Where the four moving parts stand after the slide out, on the screen of the moment.
void ExpectSlidOut(const UI& panel, float away) {
    // `away` is the fraction of the slide: 0 is in place, 1 fully out. At 0.3 the left part stands
    // at (-60, -60) and the left cut at GetGUILeft() - 76.8; the cuts never move vertically.
    const Halvorn::GUIManager& gui = *Halvorn::GUIManager::Instance();
    EXPECT_NEAR(panel.GetLeftPart()->position.x, -200.0f * away, 1e-3f);
    EXPECT_NEAR(panel.GetLeftPart()->position.y, -200.0f * away, 1e-3f);
    EXPECT_NEAR(panel.GetRightPart()->position.x, 200.0f * away, 1e-3f);
    EXPECT_NEAR(panel.GetRightPart()->position.y, -200.0f * away, 1e-3f);
    EXPECT_NEAR(panel.GetLeftCut()->position.x, gui.GetGUILeft() - 256.0f * away, 1e-3f);
    EXPECT_NEAR(panel.GetRightCut()->position.x, gui.GetGUIRight() + 256.0f * away, 1e-3f);
    EXPECT_EQ(panel.GetLeftCut()->position.y, 0.0f);
    EXPECT_EQ(panel.GetRightCut()->position.y, 0.0f);
}

TEST_F(InGamePanel, BuildsItsWindowsAroundTheScene) {
    UI& panel = MakePanel();
    EXPECT_EQ(panel.GetScene().playState, SceneTools::ScenePlayer::kPlaying);
    EXPECT_EQ(panel.GetLayerA().depthLayer, 10);
    EXPECT_EQ(panel.GetLayerB().depthLayer, 10);
    EXPECT_EQ(panel.GetTopWindow().depthLayer, 2000);
    EXPECT_EQ(panel.GetCommentParent().parent, m_root) << "no comment layer: a window of the panel's";
    EXPECT_EQ(panel.GetLeftArea().parent, panel.GetLeftPart());
    EXPECT_EQ(panel.GetLeftArea().size.x, 155.0f);
    EXPECT_EQ(panel.GetRightArea().parent, panel.GetRightPart());
    EXPECT_EQ(panel.GetRightArea().position.x, 67.0f);
    EXPECT_EQ(panel.GetRightArea().size.y, 210.0f);
    // The penalty's container lies at depth -100, below the layers at depth 10 and the top window
    // at 2000.
    EXPECT_EQ(panel.GetPenalty().GetContainer().depthLayer, -100);
    EXPECT_EQ(panel.GetBonusPoints().size(), 5u);
    EXPECT_EQ(Variable(UI::kItemListShownVariable), "");

    PanelScene withComment;
    withComment.commentParent = true;
    // A second MakePanel replaces the first panel, now with a scene that has a comment layer.
    UI& second = MakePanel(withComment);
    EXPECT_EQ(&second.GetCommentParent(), second.GetScene().GetLayer("comment_box_parent")->GetWindow());
}

TEST_F(InGamePanel, TheSceneNamesFaultsOfItsLayers) {
    PanelScene noBonus;
    // With three bonus layers the panel fails on the first one it lacks, bonus_3.
    noBonus.bonusLayers = 3;
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { MakePanel(noBonus); }),
              L"UI ctor. can't find layer: bonus_container/bonus_3/points");

    const struct {
        const char* what;
        PanelScene scene;
        bool hint;
        std::wstring text;
    } cases[] = {
        {"no hint button",
         {false, "button", false, 5},
         true,
         L"Scene 'ui'. Function IsButtonPushed(): Can't find button "
         L"'right_part_parent/hint_skip_button_parent/hint_button_parent/hint_button' in scene!"},
        {"a hint button that is a window",
         {false, "window", true, 5},
         true,
         L"Scene 'ui'. Function IsButtonPushed(): Layer "
         L"'right_part_parent/hint_skip_button_parent/hint_button_parent/hint_button' is not a button!"},
        {"the skip button is there", {false, "window", true, 5}, false, L"<no error>"},
        {"a check box serves as a button", {false, "check_box", true, 5}, true, L"<no error>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UI& panel = MakePanel(c.scene);
        // One frame runs before the buttons are asked for.
        Frame();
        EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>(
                      [&] { c.hint ? panel.IsHintButtonPushed() : panel.IsSkipButtonPushed(); }),
                  c.text);
        // Neither is asked for while the buttons are inactive.
        panel.buttonsActive = false;
        // Inactive buttons are never looked up, so even a missing button or one of the wrong type
        // raises nothing.
        EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { panel.IsHintButtonPushed(); }), L"<no error>");
    }
}

TEST_F(InGamePanel, TheHintButtonIsPushedInTheFrameItsClickCompletes) {
    UI& panel = MakePanel();
    // The cursor is placed and a frame run first, since the GUI sees a new cursor position only
    // from the next frame on.
    PointAt(kHintX, kHintY);
    Frame();
    // Sets the mouse button, runs one frame, and asks both buttons from inside that frame's step
    // after the panel's update; the skip button is never pushed here.
    const auto pushedInFrame = [&](bool button, Flags flags = {}) {
        SetMouseButton(button);
        bool hint = false;
        bool skip = false;
        Frame(flags, [&] {
            hint = panel.IsHintButtonPushed();
            skip = panel.IsSkipButtonPushed();
        });
        EXPECT_FALSE(skip);
        return hint;
    };
    // The press frame reports nothing, the release frame reports the push, and the frame after it
    // reports nothing again.
    EXPECT_FALSE(pushedInFrame(true));
    EXPECT_TRUE(pushedInFrame(false)) << "the press completes";
    EXPECT_FALSE(pushedInFrame(false));

    // Inactive buttons answer nothing.
    panel.buttonsActive = false;
    EXPECT_FALSE(pushedInFrame(true));
    EXPECT_FALSE(pushedInFrame(false));
    panel.buttonsActive = true;

    // A paused panel takes no clicks.
    EXPECT_FALSE(pushedInFrame(true, {true}));
    EXPECT_FALSE(pushedInFrame(false, {true}));
    // While paused, the panel turns off the scene's mouse input and disables its root window.
    EXPECT_FALSE(panel.GetScene().GetLayers().mouseInputEnabled);
    EXPECT_FALSE(panel.GetScene().GetRootWindow()->enabled);
    // Unpausing turns mouse input back on, but the click completed while paused stays lost.
    EXPECT_FALSE(pushedInFrame(false));
    EXPECT_TRUE(panel.GetScene().GetLayers().mouseInputEnabled);
}

TEST_F(InGamePanel, APausedPanelStandsStill) {
    UI& panel = MakePanel();
    // At fifty frames a second, ten frames are 0.2 s, so the glow's one-second fade has reached
    // about 0.2, above the 0.1 checked next.
    Frames(10);
    const float alpha = GlowAlpha();
    EXPECT_GT(alpha, 0.1f);
    DrawNow();
    // The pixel at the glow's centre is taken after drawing, to compare with later drawings.
    const std::uint32_t lit = GuiPixel(kGlowX, kGlowY);
    Frames(10, {true});
    EXPECT_EQ(panel.GetScene().playState, SceneTools::ScenePlayer::kPaused);
    EXPECT_EQ(GlowAlpha(), alpha);
    DrawNow();
    EXPECT_EQ(GuiPixel(kGlowX, kGlowY), lit);
    // The diary and the map stop nothing but the hint effects.
    Frames(10, {false, true, true});
    EXPECT_EQ(panel.GetScene().playState, SceneTools::ScenePlayer::kPlaying);
    EXPECT_GT(GlowAlpha(), alpha);
    DrawNow();
    EXPECT_NE(GuiPixel(kGlowX, kGlowY), lit);
}

TEST_F(InGamePanel, ThePanelSlidesOutOfViewInTwoThirdsOfASecondAndBack) {
    UI& panel = MakePanel();
    Frame();
    ExpectSlidOut(panel, 0.0f);
    panel.panelShown = false;
    // At fifty frames a second (HintEffects runs 50 frames as one second), 10 frames are 0.2 s,
    // and 0.2 of two thirds of a second is 0.3.
    Frames(10);  // 0.2 s: 0.3 of the way
    ExpectSlidOut(panel, 0.3f);
    // 34 frames in all are 0.68 s, just past the 0.667 s of the slide.
    Frames(24);  // past two thirds of a second
    ExpectSlidOut(panel, 1.0f);
    EXPECT_EQ(panel.GetPanelProgress(), 0.0f);
    Frames(10);
    ExpectSlidOut(panel, 1.0f);
    panel.panelShown = true;
    // Sliding back in takes the same 34 frames.
    Frames(34);
    ExpectSlidOut(panel, 0.0f);
}

class WideInGamePanel : public InGamePanel {
protected:
    void SetUp() override {
        InGamePanel::SetUp();
        // The library is dropped before StartWideScreen and rebuilt after it, so the new one takes
        // the clocks of the timer manager then current.
        m_sounds.reset();
        StartWideScreen();
        MakeSounds();
    }
};

TEST_F(WideInGamePanel, TheCutsLeaveBeyondTheVisibleEdges) {
    UI& panel = MakePanel();
    // The GUI's left edge must lie below zero, so the cuts leave past an edge that is not the GUI
    // origin.
    ASSERT_LT(Gui().GetGUILeft(), 0.0f);
    Frame();
    ExpectSlidOut(panel, 0.0f);
    panel.panelShown = false;
    Frames(34);
    ExpectSlidOut(panel, 1.0f);
}

TEST_F(InGamePanel, SelectingAListShowsItAloneOnlyWhenTheIndexChanges) {
    UI& panel = MakePanel();
    const std::vector<NotingList*> lists = AddLists(3);
    // Selecting an index shows that list and hides all the others.
    panel.SetSelectedIndex(1);
    EXPECT_EQ(Visible(lists), (std::vector<bool>{false, true, false}));
    panel.ShowItemList(false);
    EXPECT_EQ(Visible(lists), (std::vector<bool>{false, false, false}));
    // While the lists are hidden, selecting the same index again shows nothing.
    panel.SetSelectedIndex(1);
    EXPECT_EQ(Visible(lists), (std::vector<bool>{false, false, false})) << "the same index changes nothing";
    // Showing the item list again brings back the selected list alone.
    panel.ShowItemList(true);
    EXPECT_EQ(Visible(lists), (std::vector<bool>{false, true, false}));
    panel.SetSelectedIndex(2);
    EXPECT_EQ(Visible(lists), (std::vector<bool>{false, false, true}));

    // Every list is updated with the pause flag.
    Frame();
    Frame({true});
    for (const NotingList* list : lists) EXPECT_EQ(list->updates, (std::vector<bool>{false, true}));
}

TEST_F(InGamePanel, TheShownItemListIsDrawnWithThePanel) {
    UI& panel = MakePanel();
    AddMaterial("blue", SpriteTest::Page::Blue);
    // A list scene of its sliding panel, a blue background, its counter label and selection.
    const std::vector<XmlElement> background{
        Box("titles_parent", "10 5", "300 40"),
        Box("items_list_label", "0 45", "100 10", {{"type", "text_label"}, {"font", "main"}})};
    const XmlElement list{"ui_ho_list",
                          {},
                          {XmlElement{"layers",
                                      {},
                                      {Box("parent", "0 0", "320 60", {},
                                           {Box("slide_parent", "0 0", "320 60", {},
                                                {Box("background", "0 0", "320 60", {{"shader", "blue"}}, background)}),
                                            Box("selection", "0 0", "320 60")})}},
                           XmlElement{"maps", {}, {}}}};
    WriteData(TheGame::GroupsDisplayList::kListScene, TestSupport::BuildXml(list));
    // A real display list, with sounds and variables, whose scene is created on the panel's layer
    // A and then loaded on it.
    auto made = std::make_unique<TheGame::GroupsDisplayList>(m_sounds.get(), m_texts.get(), Keeper(), Keeper(),
                                                             *m_groups, &m_variables);
    made->CreateScene(&panel.GetLayerA());
    made->Load(&panel.GetLayerA(), 0);
    panel.lists.push_back(std::move(made));

    // Away from the panel's own layers.
    const float x = 160.0f;
    const float y = 50.0f;
    // Thirty frames (0.6 s) separate each change from each drawing.
    Frames(30);
    DrawNow();
    EXPECT_NE(GuiPixel(x, y), SpriteTest::kBlue);
    panel.ShowItemList(true);
    Frames(30);
    DrawNow();
    EXPECT_EQ(GuiPixel(x, y), SpriteTest::kBlue);
    panel.ShowItemList(false);
    Frames(30);
    DrawNow();
    EXPECT_NE(GuiPixel(x, y), SpriteTest::kBlue);
}

TEST_F(InGamePanel, TheItemListShownVariableIsSetOnceAndClearedOnlyWithoutLists) {
    UI& panel = MakePanel();
    // Without lists, showing writes nothing.
    panel.ShowItemList(true);
    EXPECT_EQ(Variable(UI::kItemListShownVariable), "") << "no list to show";
    AddLists(2);
    panel.ShowItemList(false);
    EXPECT_EQ(Variable(UI::kItemListShownVariable), "");
    panel.ShowItemList(true);
    EXPECT_EQ(Variable(UI::kItemListShownVariable), "1");
    EXPECT_TRUE(panel.IsListShownFlag());
    panel.ShowItemList(false);
    EXPECT_EQ(Variable(UI::kItemListShownVariable), "1") << "hiding a list that exists";
    m_variables.SetVariable(UI::kItemListShownVariable, "kept");
    panel.ShowItemList(true);
    EXPECT_EQ(Variable(UI::kItemListShownVariable), "kept") << "only the first show writes it";

    // After the lists are cleared, showing still writes nothing, while hiding empties the variable
    // and the flag.
    panel.lists.clear();
    panel.ShowItemList(true);
    EXPECT_EQ(Variable(UI::kItemListShownVariable), "kept");
    panel.ShowItemList(false);
    EXPECT_EQ(Variable(UI::kItemListShownVariable), "");
    EXPECT_FALSE(panel.IsListShownFlag());
}

TEST_F(InGamePanel, TheButtonModeAndTheRechargesReachTheScriptsWithSixDecimals) {
    UI& panel = MakePanel();
    // A locale whose decimal mark is a comma changes nothing.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // The comma locale is used only where the system has it; otherwise the test runs in the locale
    // it found.
    if (TestSupport::LocaleAvailable(TestSupport::kCommaLocale)) {
        ASSERT_NE(std::setlocale(LC_NUMERIC, TestSupport::kCommaLocale), nullptr);
    }
    panel.skipChargeTime = 12.5f;
    panel.UpdateCharge(UI::kSkipMode);
    EXPECT_EQ(Variable(UI::kButtonModeVariable), "skip");
    // 12.5 is written with six decimals and a dot: "12.500000".
    EXPECT_EQ(Variable(UI::kSkipChargeTimeVariable), "12.500000");
    m_variables.SetVariable(UI::kButtonModeVariable, "");
    panel.UpdateCharge(UI::kSkipMode);
    // Clearing the variable shows that a repeated mode is not written again.
    EXPECT_EQ(Variable(UI::kButtonModeVariable), "") << "the same mode is not written again";
    panel.UpdateCharge(UI::kHintMode);
    EXPECT_EQ(Variable(UI::kButtonModeVariable), "hint");
    EXPECT_EQ(panel.GetButtonMode(), UI::kHintMode);

    panel.OnHintUsed(30.25f);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(Variable(UI::kHintUsedVariable), "30.250000");
    // The first frame's script notes the hint and clears "_hint_used"; the skip is noted in the
    // frame after OnSkipUsed.
    Frame();
    panel.OnSkipUsed();
    Frame();
    EXPECT_EQ(TakeNotes(), (Strings{"hint 30.250000", "skip"}));
}

TEST_F(InGamePanel, TheDiaryRequestIsTakenOncePerSettingAndTheMapClickLastsOneUpdate) {
    UI& panel = MakePanel();
    EXPECT_FALSE(panel.TakeOpenDiaryRequest());
    m_variables.SetVariable(UI::kOpenDiaryVariable, "1");
    // A request is taken once, and taking it clears the variable, so the next call is false.
    EXPECT_TRUE(panel.TakeOpenDiaryRequest());
    EXPECT_FALSE(panel.TakeOpenDiaryRequest());
    // Any non-empty value counts as a request.
    m_variables.SetVariable(UI::kOpenDiaryVariable, "yes");
    EXPECT_TRUE(panel.TakeOpenDiaryRequest());
    EXPECT_EQ(Variable(UI::kOpenDiaryVariable), "");

    // One frame of the panel's update empties the map click variable.
    m_variables.SetVariable(UI::kMapClickVariable, "1");
    Frame();
    EXPECT_EQ(Variable(UI::kMapClickVariable), "");

    Halvorn::GUIWindow* selection = panel.GetScene().GetLayer(UI::kDiarySelectionLayer)->GetWindow();
    panel.SetDiarySelection(false);
    EXPECT_FALSE(selection->enabled);
    panel.SetDiarySelection(true);
    EXPECT_TRUE(selection->enabled);
}

TEST_F(InGamePanel, HintEffectsRunTogetherHideWhilePausedAndAreDeletedWhenDone) {
    UI& panel = MakePanel();
    Halvorn::GUIWindow* target = Gui().CreateContainerWindow(Gui().middleLayer);
    // A start radius of 20 ends at 80; the later 1000 ends at 300.
    panel.AddHintEffect({100.0f, 100.0f}, 20.0f, target);
    Frames(50);  // 1 s
    panel.AddHintEffect({200.0f, 80.0f}, 1000.0f, target);
    ASSERT_EQ(panel.GetHintEffects().size(), 2u);
    EXPECT_EQ(panel.GetHintEffects()[0]->GetEndRadius(), 80.0f);
    EXPECT_EQ(panel.GetHintEffects()[1]->GetEndRadius(), 300.0f);

    // Each of the three flags alone freezes the effects' progress and hides both rings.
    for (const Flags flags : {Flags{true, false, false}, Flags{false, true, false}, Flags{false, false, true}}) {
        const float progress = panel.GetHintEffects()[0]->GetProgress();
        Frames(5, flags);
        EXPECT_EQ(panel.GetHintEffects()[0]->GetProgress(), progress);
        EXPECT_FALSE(panel.GetHintEffects()[0]->GetRing().visible);
        EXPECT_FALSE(panel.GetHintEffects()[1]->GetRing().visible);
    }
    // A frame without flags shows the rings again.
    Frame();
    EXPECT_TRUE(panel.GetHintEffects()[0]->GetRing().visible);

    // The first effect has now run 50 + 1 + 199 = 250 unpaused frames, 5 s, and is deleted. The
    // second has run 200 frames and needs 50 more.
    Frames(49 + 150);  // the first has run 5 s
    ASSERT_EQ(panel.GetHintEffects().size(), 1u);
    EXPECT_EQ(panel.GetHintEffects()[0]->GetEndRadius(), 300.0f);
    Frames(50);
    EXPECT_TRUE(panel.GetHintEffects().empty());
    // Clearing an already empty list of effects.
    panel.ClearHintEffects();
}

TEST_F(InGamePanel, ThePenaltyPlaysOnceWithItsSoundAndHidesTheFrameAfterItsEnd) {
    UI& panel = MakePanel();
    RapidClickPenalty& penalty = panel.GetPenalty();
    Frame();
    // Drains whatever the first frame started.
    TakeStartedSounds();
    EXPECT_FALSE(penalty.IsShown());
    EXPECT_FALSE(penalty.GetVideo().window->visible);

    // Turning the penalty on shows its window and starts the video at once; its sound starts in
    // the next frame.
    penalty.SetActive(true);
    EXPECT_TRUE(penalty.IsShown());
    EXPECT_TRUE(penalty.IsPlaying());
    EXPECT_TRUE(penalty.GetVideo().window->visible);
    Frame();
    EXPECT_EQ(TakeStartedSounds(), Strings{kPenaltySound});
    // Ten frames are 0.2 s; the six that follow are 0.12 s, past one video frame of 0.1 s, so the
    // video's time has to advance.
    Frames(10);
    const double time = penalty.GetVideo().colourVideo->time;
    penalty.SetActive(true);
    Frames(6);  // past the next of its ten frames a second
    EXPECT_TRUE(TakeStartedSounds().empty()) << "turning it on again while it plays changes nothing";
    EXPECT_GT(penalty.GetVideo().colourVideo->time, time);

    int frames = 0;
    // The 200-frame cap (4 s) bounds the loop around a 0.8 s video.
    while (penalty.IsPlaying() && frames < 200) {
        Frame();
        ++frames;
    }
    EXPECT_LT(frames, 200);
    // The penalty hides its window only in the frame after the one in which the video stops.
    EXPECT_TRUE(penalty.IsShown()) << "the frame in which the video ends still shows it";
    Frame();
    EXPECT_FALSE(penalty.IsShown());
    EXPECT_FALSE(penalty.GetVideo().window->visible);
    EXPECT_EQ(penalty.GetVideo().state, GameTools::VideoPlayer::StateStopped);

    // On again: from the start.
    penalty.SetActive(true);
    EXPECT_TRUE(penalty.IsPlaying());
    Frame();
    EXPECT_EQ(TakeStartedSounds(), Strings{kPenaltySound});
    penalty.SetActive(false);
    EXPECT_FALSE(penalty.IsPlaying());
    EXPECT_FALSE(penalty.GetVideo().window->visible);
}

TEST_F(InGamePanel, APenaltyVideoThatCannotPlayLeavesThePenaltyOff) {
    // An undecodable colour video: turning the penalty on leaves it hidden and stopped, and a log
    // line names the file.
    WriteData(RapidClickPenalty::kVideoFile, "not a video at all, and not long enough to be one either");
    UI& panel = MakePanel();
    RapidClickPenalty& penalty = panel.GetPenalty();
    Frame();
    penalty.SetActive(true);
    EXPECT_FALSE(penalty.IsShown());
    EXPECT_FALSE(penalty.IsPlaying());
    EXPECT_FALSE(penalty.GetVideo().window->visible);
    EXPECT_FALSE(Logged(L"rapid_click_penalty.ogv").empty());
    Frames(3);
    EXPECT_FALSE(penalty.IsShown());
}

TEST_F(InGamePanel, WithoutItsPenaltyVideoThePanelBuildsAndRuns) {
    // Both penalty videos are removed from the data folder before the panel is built.
    for (const char* file : {"rapid_click_penalty.ogv", "rapid_click_penalty_alpha.ogv"})
        ASSERT_TRUE(std::filesystem::remove(m_dir / (std::string("root/data/ingame_ui/video/") + file)));
    UI& panel = MakePanel();
    Frames(5);
    EXPECT_FALSE(panel.GetPenalty().IsShown());
    EXPECT_EQ(panel.GetPenalty().GetVideo().colourVideo, nullptr) << "an idle penalty opens no file";
}

TEST_F(InGamePanel, TheFadeListOnlyClearsItsFlagsAndHidesEveryLayer) {
    UI& panel = MakePanel();
    TheGame::FadeList& list = panel.GetBonusPoints();
    // Every entry starts with its flag cleared.
    for (const TheGame::FadeListEntry& entry : list) EXPECT_FALSE(entry.shown);
    ASSERT_NE(list[0].layer->GetSprite(), nullptr);
    ASSERT_EQ(list[0].layer, panel.GetScene().GetLayer("bonus_container/bonus_0/points"));
    ASSERT_EQ(list[4].layer, panel.GetScene().GetLayer("bonus_container/bonus_4/points"));

    // A frame clears the flag of each shown entry whose sprite alpha is zero; it never sets a
    // flag, whatever the alpha.
    list[0].shown = true;  // still lit
    list[1].shown = true;  // faded out
    list[1].layer->GetSprite()->SetAlpha(0.0f);
    list[2].layer->GetSprite()->SetAlpha(0.0f);  // faded and not shown: stays
    Frame();
    EXPECT_TRUE(list[0].shown);
    EXPECT_FALSE(list[1].shown);
    EXPECT_FALSE(list[2].shown);
    EXPECT_FALSE(list[3].shown) << "never set, though lit";

    list[3].shown = true;
    // Hiding clears every flag and zeroes both the sprite's colour alpha and its window's alpha.
    TheGame::HideFadeList(list);
    for (const TheGame::FadeListEntry& entry : list) {
        EXPECT_FALSE(entry.shown);
        EXPECT_EQ(entry.layer->GetSprite()->color.a, 0.0f);
        EXPECT_EQ(entry.layer->GetWindow()->alpha, 0.0f);
    }
    // Clearing empties the list itself.
    TheGame::ClearFadeList(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(InGamePanel, DeletingThePanelInTheMiddleOfEverythingLeavesNoWindowBehind) {
    // The window and label counts are taken before the panel exists.
    const std::size_t windowsBefore = Gui().windows.Count();
    const std::size_t labelsBefore = Gui().textLabels.Count();
    UI& panel = MakePanel();
    AddLists(2);
    Halvorn::GUIWindow* target = panel.GetScene().GetLayer("left_part_parent")->GetWindow();
    // One effect targets a layer of the panel's own scene and one the panel's top window.
    panel.AddHintEffect({50.0f, 50.0f}, 100.0f, target);
    panel.AddHintEffect({50.0f, 50.0f}, 100.0f, &panel.GetTopWindow());
    panel.GetCommentBox().Show(L"oh no", 3.0f, false);
    panel.GetPenalty().SetActive(true);
    Frames(5);
    ASSERT_TRUE(panel.GetPenalty().IsPlaying());
    // The panel is deleted while a comment box, two effects, two lists and a playing penalty are
    // all alive.
    m_panel.reset();
    EXPECT_EQ(Variable(UI::kItemListShownVariable), "");
    // The fixture's root container is the one window left of the panel's making.
    EXPECT_EQ(Gui().windows.Count(), windowsBefore + 1);
    EXPECT_EQ(Gui().textLabels.Count(), labelsBefore);
}

}  // namespace
}  // namespace GameUiTest
