/*
 * Tests for the triangle puzzle minigame, driven frame by frame the way the game loop drives it.
 * The fixture writes a board scene with its Lua script, a sound list and two sprite shaders, then
 * builds a Puzzle from a creation record that points at the fixture's resources, texts, variables,
 * sounds and an optional parsed location element. The test, the puzzle and the board's script talk
 * only through scene variables, so the order of frames matters: a value the script writes in one
 * frame is read by the puzzle in the next. The tests cover fading in and out, closing under the
 * tutorial variable, the counter that lights the two wing lights, firefly flights, hints, pausing
 * and the one-byte state file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Random.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "game/logic/HoTrianglePuzzle.h"
#include "game/logic/HoTrianglePuzzleState.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/sprites/SpriteManager.h"
#include "gametools/xml/XMLParser.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "tests/game/ui/HoListFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace GameLogicTest {
namespace {

using Halvorn::Vector2;
using QuestEngine::HoAlternativeHintRect;
using TheGame::HoTrianglePuzzleState;
using TheGame::HoTrianglePuzzle::Firefly;
using TheGame::HoTrianglePuzzle::Puzzle;
using TheGame::HoTrianglePuzzle::WingLight;

// Absolute tolerance on each axis, used for positions and alphas that come out of per-frame float
// steps.
constexpr float kTriangleNear = 0.001f;
// These two paths are what the started-sound list reports; they come from the file names in the
// audio.xml that SetUp writes.
constexpr const char* kCollectFile = "data\\audio\\collect.wav";
constexpr const char* kCompleteFile = "data\\audio\\complete.wav";

::testing::AssertionResult SamePoint(const Vector2& a, const Vector2& b) {
    // Returns an AssertionResult rather than a bool, so a failed EXPECT_TRUE prints both points.
    if (std::fabs(a.x - b.x) <= kTriangleNear && std::fabs(a.y - b.y) <= kTriangleNear)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

// Where the parent of the fireflies lies on the board (it hangs directly under the board's root),
// and its size: the second firefly rests half its width to the right of the first.
constexpr Vector2 kFirefliesAt{20.0f, 10.0f};
// Must match the "20 10" position and "100 50" size of parent_fireflies in BoardLayers; with width
// 100 the second firefly rests at x 50.
constexpr float kFirefliesWidth = 100.0f;

// The board: the background that closes it when clicked, two pieces, the parents of the lights
// and fireflies and the two buttons. Its script answers a hint request with the two pieces and
// copies "test_picks" into the counter, as the board's rules do when pieces are picked.
const char kBoardScript[] =
    "function update(scene)\n"
    "  if scene:get_var('_ho_alternative_minigame_puzzle_get_hint_data') == '1' then\n"
    "    scene:set_var('_ho_alternative_minigame_puzzle_get_hint_data', '')\n"
    "    scene:set_var('_ho_alternative_minigame_puzzle_piece_index_1', 'pieces/left')\n"
    "    scene:set_var('_ho_alternative_minigame_puzzle_piece_index_2', 'pieces/right')\n"
    "  end\n"
    "  local picks = scene:get_var('test_picks')\n"
    "  if picks ~= '' then\n"
    "    scene:set_var('_ho_alternative_minigame_counter', picks)\n"
    "    scene:set_var('test_picks', '')\n"
    "  end\n"
    "end\n";

// The order of the layers matters: MissingBoardLayerIsFatal erases index 3, assuming it is
// parent_fireflies. `closeButtonType` lets a test give the close button the type check_box or
// window instead of button.
std::vector<XmlElement> BoardLayers(const std::string& closeButtonType = "button") {
    std::vector<XmlElement> layers;
    // Covers the whole 320 by 240 board; a click that lands on it rather than on a piece closes
    // the board.
    layers.push_back(Box("noctrel", "0 0", "320 240"));
    layers.push_back(
        Box("pieces", "100 50", "200 150", {}, {Box("left", "10 20", "40 30"), Box("right", "120 90", "30 25")}));
    layers.push_back(Box("parent_lights", "0 0", "10 10"));
    layers.push_back(Box("parent_fireflies", "20 10", "100 50"));
    layers.push_back(Box("button_instruction", "0 200", "20 20", {{"type", "button"}}));
    layers.push_back(Box("close_button", "290 200", "20 20", {{"type", closeButtonType}}));
    return layers;
}

class TrianglePuzzle : public GameUiTest::HoListFixture {
protected:
    void SetUp() override {
        // Runs first because WriteData, Keeper and the shared variables come from the base
        // fixture.
        HoListFixture::SetUp();
        // Must be written before the sound library's Load below, which reads this list to find the
        // minigame's collect and complete sounds.
        WriteData("data\\audio\\audio.xml",
                  "<audio><sounds><mini_games><ho_puzzle><collect file_name='collect.wav'/>"
                  "<complete file_name='complete.wav'/></ho_puzzle></mini_games></sounds></audio>");
        m_sounds = std::make_unique<GameTools::SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);
        m_sounds->Load();
        // Two frames for the two wing lights, so each light can show its own frame; five for the
        // firefly, so the frame range 1 to 4 that the fireflies use exists.
        AddShader(WingLight::kShaderName, "wing", 2);
        AddShader(Firefly::kShaderName, "firefly", 5);
        // Goes into the same folder as the scene file that the fatal-error test names, next to the
        // scene whose scripts element lists board.lua.
        WriteData("data\\ho_triangle_puzzle\\board.lua", kBoardScript);
        WriteBoard(BoardLayers());
    }
    void TearDown() override {
        // The puzzle is destroyed before the base fixture's teardown, so its destructor (which
        // clears the active flag and logs) still finds the variables and resources alive.
        m_puzzle.reset();
        HoListFixture::TearDown();
    }

    // Writes `frames` green pages under `folder`, loads them as one managed shader and registers
    // it in the keeper under `name`, where the puzzle looks it up.
    void AddShader(const std::string& name, const std::string& folder, int frames) {
        const std::string pages = WritePages(folder, std::vector<SpriteTest::Page>(frames, SpriteTest::Page::Green));
        Keeper().AddShader(
            name, Halvorn::ShaderManager::Instance()->LoadShader(pages, true, Halvorn::ShaderManager::ModeManaged));
    }
    // Wraps the layers in the board's root with the board script and an empty maps element; tests
    // call it before Make to change the board.
    void WriteBoard(const std::vector<XmlElement>& layers) {
        const XmlElement root{
            "ho_triangle_puzzle",
            {},
            {XmlElement{"layers", {}, layers}, XmlElement{"scripts", {}, {ScenePlayerTest::Script("board.lua")}},
             XmlElement{"maps", {}, {}}}};
        WriteData(Puzzle::kSceneFile, TestSupport::BuildXml(root));
    }

    // An empty `element` leaves m_node null, so the puzzle sees no location node; a non-empty one
    // is parsed under the name "location".
    Puzzle& Make(const std::string& element = "") {
        m_node.reset();
        if (!element.empty()) GameTools::XMLParser().Parse(element.data(), element.size(), L"location", m_node);
        QuestEngine::HoAlternativeCreation creation;
        creation.resources = &Keeper();
        creation.texts = m_texts.get();
        creation.variables = &m_variables;
        creation.sounds = m_sounds.get();
        creation.node = m_node.get();
        // The old puzzle is destroyed before the new one is built, so its destructor clearing the
        // active flag cannot undo what the new puzzle sets.
        m_puzzle.reset();
        m_puzzle = std::make_unique<Puzzle>(creation);
        return *m_puzzle;
    }
    // A puzzle that has faded in and plays.
    Puzzle& Playing() {
        Puzzle& puzzle = Make();
        Frames(20);
        EXPECT_EQ(puzzle.GetState(), Puzzle::kPlaying);
        return puzzle;
    }

    // One game frame around the puzzle's update, with the mouse's button going down in it when
    // `click` and `before` run just before it; the clock moves by 20 ms.
    void Frame(bool paused = false, bool click = false, const std::function<void()>& before = {}) {
        // The steps follow the game's order: sounds, the 20 ms clock tick, camera, GUI, hit tests
        // and the manager come before the puzzle, and visuals, input reset, shaders and sounds
        // come after it.
        m_sounds->Update();
        Tick(ScenePlayerTest::kFrame);
        Halvorn::CameraManager::Instance()->Update();
        Gui().Update();
        Manager().UpdateHitTests();
        Manager().Update();
        // The button is held down only around the puzzle's update, so only the puzzle sees this
        // frame's press.
        if (click) SetMouseButton(true);
        // Runs after the GUI and manager updates, so what it sets, such as a button's clicked
        // flag, is what the puzzle's update reads.
        if (before) before();
        m_puzzle->Update(paused);
        if (click) SetMouseButton(false);
        Gui().UpdateVisuals();
        // Clears the pressed flags so that one click counts in one frame only.
        Input().ResetPressed();
        Halvorn::ShaderManager::Instance()->Update();
        Halvorn::SoundManager::Instance()->Update(true);
    }
    void Frames(int count, bool paused = false) {
        for (int i = 0; i < count; ++i) Frame(paused);
    }
    // Moves the cursor first, so the hit tests in the clicking frame already use the new point.
    void ClickAt(float x, float y) {
        CursorAt(x, y);
        Frame(false, true);
    }

    // Dereferences the result straight away, so it is only used for variables that exist.
    std::string Variable(const std::string& name) const { return *m_variables.GetVariable(name); }
    float RootAlpha() const { return m_puzzle->GetScene().GetRootWindow()->alpha; }
    Halvorn::GUIButton& Button(const std::string& layer) const {
        // dynamic_cast on a reference throws std::bad_cast when the layer's window is not a
        // GUIButton.
        return dynamic_cast<Halvorn::GUIButton&>(*m_puzzle->GetScene().GetLayer(layer)->GetWindow());
    }
    Halvorn::GUIWindow& LayerWindow(const std::string& layer) const {
        return *m_puzzle->GetScene().GetLayer(layer)->GetWindow();
    }
    const WingLight& Light(int i) const { return *m_puzzle->GetWingLights()[i]; }
    const Firefly& Fly(int i) const { return *m_puzzle->GetFireflies()[i]; }
    static Vector2 Position(const GameTools::Sprite2D& sprite) { return sprite.window->position; }
    // Both lights are checked because the counter can light just the first one.
    bool LightsLit() const { return Light(0).lit && Light(1).lit; }
    bool NoLightLit() const { return !Light(0).lit && !Light(1).lit; }

    // Owns the parsed location element whose pointer goes into the creation record; it is replaced
    // in each Make.
    std::unique_ptr<GameTools::XMLNode<char>> m_node;
    std::unique_ptr<Puzzle> m_puzzle;
};

// Checks the layout variable in each case: no element and an element without the attribute both
// give "1", and the attribute gives its own value.
TEST_F(TrianglePuzzle, BuildsTheBoardWithItsLayoutAndLeavesNoActiveFlagBehind) {
    const struct {
        std::string element;
        std::string layout;
    } cases[] = {{"", "1"}, {"<loc/>", "1"}, {"<loc ho_triangle_puzzle_layout='3'/>", "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        // Clearing the messages makes each case's count of construction and destruction logs start
        // from zero.
        Halvorn::MessageManager::Instance()->ClearMessages();
        // Set to "1" beforehand to show that destroying the puzzle leaves the flag empty, whatever
        // it was.
        m_variables.SetVariable(Puzzle::kActiveVariable, "1");
        Puzzle& puzzle = Make(c.element);
        EXPECT_EQ(Variable(Puzzle::kLayoutVariable), c.layout);
        EXPECT_EQ(Logged(L"HoAlternativeMinigame").size(), 1u);
        EXPECT_EQ(Logged(L"HoTrianglePuzzle").size(), 1u);
        EXPECT_EQ(puzzle.GetState(), Puzzle::kFadingIn);
        EXPECT_FLOAT_EQ(RootAlpha(), 0.0f);
        EXPECT_EQ(puzzle.GetCursorName(), "default");
        // Destroying the puzzle here runs both destructors, whose logs and cleared flag the next
        // lines check.
        m_puzzle.reset();
        EXPECT_EQ(Variable(Puzzle::kActiveVariable), "");
        EXPECT_EQ(Logged(L"~HoTrianglePuzzle").size(), 1u);
        EXPECT_EQ(Logged(L"~HoAlternativeMinigame").size(), 1u);
    }
}

// Lights are 256 by 256, transparent, with light i on frame i; fireflies sit at depth 60 and rest
// at i × 50 along the parent, stopped on frames 1 to 4 at speed 2.5.
TEST_F(TrianglePuzzle, LightsAndFirefliesRestUnderTheirParentsUntilNeeded) {
    Puzzle& puzzle = Make();
    ASSERT_EQ(puzzle.GetWingLights().size(), 2u);
    ASSERT_EQ(puzzle.GetFireflies().size(), 2u);
    // One frame lets the sprites' windows take their parents and places before they are checked.
    Frame();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const GameTools::Sprite2D& light = *Light(i).sprite;
        EXPECT_EQ(light.window->parent, &LayerWindow("parent_lights"));
        EXPECT_TRUE(SamePoint(light.window->size, Vector2{256.0f, 256.0f}));
        EXPECT_FLOAT_EQ(Light(i).GetAlpha(), 0.0f);
        ASSERT_NE(light.frame_clock, nullptr);
        EXPECT_EQ(light.frame_clock->currentFrame, static_cast<std::uint32_t>(i)) << "each light its own picture";

        const GameTools::Sprite2D& fly = *Fly(i).sprite;
        EXPECT_EQ(fly.window->parent, &LayerWindow("parent_fireflies"));
        EXPECT_EQ(fly.window->depthLayer, 60);
        EXPECT_FLOAT_EQ(fly.color.a, 0.0f);
        EXPECT_TRUE(SamePoint(Position(fly), Vector2{i * kFirefliesWidth / 2.0f, 0.0f}));
        EXPECT_FALSE(Fly(i).IsFlying());
        ASSERT_NE(fly.frame_clock, nullptr);
        EXPECT_FALSE(fly.frame_clock->playing);
        EXPECT_EQ(fly.frame_clock->CurrentRangeFrames(), (std::pair<std::uint32_t, std::uint32_t>{1, 4}));
        EXPECT_FLOAT_EQ(fly.frame_clock->speed, 2.5f);
    }
    // Separate clocks keep each light on its own frame; one shared clock would move both lights
    // together.
    EXPECT_NE(Light(0).sprite->frame_clock, Light(1).sprite->frame_clock);
}

TEST_F(TrianglePuzzle, MissingBoardLayerIsFatal) {
    std::vector<XmlElement> layers = BoardLayers();
    // Index 3 is parent_fireflies in the order BoardLayers builds.
    layers.erase(layers.begin() + 3);  // parent_fireflies
    WriteBoard(layers);
    // ThrownText gives the text of the thrown FatalError, which names the layer and the scene
    // file.
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { Make(); }),
              L"HoTrianglePuzzle: Can't find layer 'parent_fireflies' in scene "
              L"'data\\ho_triangle_puzzle\\ho_triangle_puzzle.xml'!");
}

TEST_F(TrianglePuzzle, FadesInInAThirdOfASecondThenPlays) {
    Puzzle& puzzle = Make();
    int frames = 0;
    float last = RootAlpha();
    // The cap of 100 frames ends the loop if the fade never finishes; alpha must never go down on
    // the way.
    while (puzzle.GetState() == Puzzle::kFadingIn && frames < 100) {
        Frame();
        ++frames;
        EXPECT_GE(RootAlpha(), last);
        last = RootAlpha();
    }
    // 0.06 a frame: 17 frames to reach 1, the next one starts play.
    EXPECT_EQ(frames, 18);
    EXPECT_EQ(puzzle.GetState(), Puzzle::kPlaying);
    EXPECT_FLOAT_EQ(RootAlpha(), 1.0f);
    EXPECT_FALSE(puzzle.IsFinished());
}

// The tutorial variable decides: "" closes the board, "close" closes it and moves the tutorial to
// "over", "wait" blocks both ways of closing, and "over" blocks the close button.
TEST_F(TrianglePuzzle, PlayerClosesTheBoardOnlyWhenTheTutorialAllowsIt) {
    enum class Act { ClickBackground, PushCloseButton };
    const struct {
        std::string tutor;
        Act act;
        bool closes;
        std::string tutorAfter;
    } cases[] = {
        {"", Act::ClickBackground, true, ""},          {"", Act::PushCloseButton, true, ""},
        {"close", Act::ClickBackground, true, "over"}, {"close", Act::PushCloseButton, true, "over"},
        {"wait", Act::ClickBackground, false, "wait"}, {"wait", Act::PushCloseButton, false, "wait"},
        {"over", Act::PushCloseButton, false, "over"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tutor + (c.act == Act::ClickBackground ? " click" : " button"));
        // Set before Playing, so the new puzzle sees this case's tutorial state from its first
        // frame.
        m_variables.SetVariable(Puzzle::kTutorVariable, c.tutor);
        Puzzle& puzzle = Playing();
        if (c.act == Act::ClickBackground) {
            // A point on the background layer, away from the close button.
            ClickAt(300.0f, 100.0f);
        } else {
            // Sets the button's clicked flag inside the frame, right before the puzzle's update
            // reads it.
            Frame(false, false, [this] { Button("close_button").clicked = true; });
        }
        EXPECT_EQ(puzzle.GetState(), c.closes ? Puzzle::kFadingOut : Puzzle::kPlaying);
        EXPECT_EQ(Variable(Puzzle::kTutorVariable), c.tutorAfter);
        // Eighteen frames are enough for the fade-out to reach alpha 0 when the board closes.
        Frames(18);
        EXPECT_EQ(puzzle.IsFinished(), c.closes);
        EXPECT_FLOAT_EQ(RootAlpha(), c.closes ? 0.0f : 1.0f);
    }
}

TEST_F(TrianglePuzzle, ClickOnAPieceDoesNotClose) {
    Puzzle& puzzle = Playing();
    // (115, 75) falls inside the left piece, which lies from (110, 70) to (150, 100) on the board,
    // so the click does not reach the background.
    ClickAt(115.0f, 75.0f);
    EXPECT_EQ(puzzle.GetState(), Puzzle::kPlaying);
}

TEST_F(TrianglePuzzle, TutorialCloseChecksTheCloseButtonAsScriptsDo) {
    // The tutorial's close check asks whether the close button is pushed; a check box is accepted,
    // while a plain window raises a FatalError.
    WriteBoard(BoardLayers("check_box"));
    m_variables.SetVariable(Puzzle::kTutorVariable, "close");
    Make();
    // A check box is a button too; a plain window is not.
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { Frames(20); }), L"<no error>");
    WriteBoard(BoardLayers("window"));
    Make();
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { Frames(20); }),
              L"Scene 'ho_triangle_puzzle'. Function IsButtonPushed(): Layer 'close_button' is not a button!");
    // While the board's layers take no input the button is not asked for.
    m_puzzle->GetScene().GetLayers().mouseInputEnabled = false;
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { Frames(3); }), L"<no error>");
}

TEST_F(TrianglePuzzle, CompletingFadesOutAndPlaysItsSoundOnce) {
    Puzzle& puzzle = Playing();
    // Draining the started sounds here leaves only those started after Complete for the check
    // below.
    TakeStartedSounds();
    // Complete moves the state to kCompleted at once and disables the two buttons and the
    // background, so nothing can be clicked while the board leaves.
    puzzle.Complete();
    EXPECT_EQ(puzzle.GetState(), Puzzle::kCompleted);
    for (const char* layer : {"close_button", "button_instruction", "noctrel"})
        EXPECT_FALSE(LayerWindow(layer).enabled) << layer;
    Frame();
    EXPECT_EQ(puzzle.GetState(), Puzzle::kFadingOut);
    EXPECT_FLOAT_EQ(RootAlpha(), 1.0f) << "the fade starts on the next frame";
    // Eighteen frames of fading at the same rate as the fade-in bring the board to kClosed.
    Frames(18);
    EXPECT_EQ(puzzle.GetState(), Puzzle::kClosed);
    EXPECT_TRUE(puzzle.IsFinished());
    EXPECT_EQ(TakeStartedSounds(), std::vector<std::string>{kCompleteFile});
    // Extra frames after closing start nothing new and stay in kClosed.
    Frames(3);
    EXPECT_EQ(puzzle.GetState(), Puzzle::kClosed);
}

TEST_F(TrianglePuzzle, PlayEnablesTheButtonsAndTakesTheBoardsCursor) {
    Puzzle& puzzle = Playing();
    // Disabling both buttons by hand shows that each playing frame enables them again.
    Button("close_button").enabled = false;
    Button("button_instruction").enabled = false;
    // The board's cursor variable is copied into the puzzle's cursor name on the next frame.
    m_variables.SetVariable(Puzzle::kCursorVariable, "hand");
    Frame();
    EXPECT_TRUE(Button("close_button").enabled);
    EXPECT_TRUE(Button("button_instruction").enabled);
    EXPECT_EQ(puzzle.GetCursorName(), "hand");
    m_variables.SetVariable(Puzzle::kCursorVariable, "");
    Frame();
    EXPECT_EQ(puzzle.GetCursorName(), "hand") << "an empty name keeps the last one";
}

// Only an exact number counts: "1" lights the first light, "2" lights both, shows the pair and
// clears the counter, "3" lights both but shows nothing; other text, signs, blanks or too large a
// number change nothing.
TEST_F(TrianglePuzzle, CounterLightsThePickedPiecesAndAFullPairIsShown) {
    const struct {
        std::string counter;
        bool firstLit;
        bool secondLit;
        bool pairShown;
        std::string counterAfter;
    } cases[] = {
        {"", false, false, false, ""},       {"1", true, false, false, "1"},
        {"2", true, true, true, ""},         {"3", true, true, false, "3"},
        {"two", false, false, false, "two"}, {"-2", false, false, false, "-2"},
        {" 2", false, false, false, " 2"},   {"99999999999", false, false, false, "99999999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.counter + "'");
        // Cleared before Playing builds a new puzzle, so the last case's counter cannot leak into
        // this one.
        m_variables.SetVariable(Puzzle::kCounterVariable, "");
        Puzzle& puzzle = Playing();
        // Goes through test_picks, so the board script rather than the test writes the counter, as
        // it does in play.
        m_variables.SetVariable("test_picks", c.counter);
        Frame();  // the script writes the counter
        Frame();  // the puzzle reads it
        EXPECT_EQ(Light(0).lit, c.firstLit);
        EXPECT_EQ(Light(1).lit, c.secondLit);
        EXPECT_EQ(puzzle.GetPairShownFlag(), c.pairShown);
        EXPECT_EQ(Variable(Puzzle::kCounterVariable), c.counterAfter);
        EXPECT_EQ(puzzle.GetState(), Puzzle::kPlaying);
    }
}

TEST_F(TrianglePuzzle, FullPairOfTheLastItemCompletesThePuzzle) {
    Puzzle& puzzle = Playing();
    TakeStartedSounds();
    // The complete variable must be exactly "1" before the counter reaches "2"; then a full pair
    // completes the puzzle and plays the complete sound.
    m_variables.SetVariable(Puzzle::kCompleteVariable, "1");
    m_variables.SetVariable(Puzzle::kCounterVariable, "2");
    Frame();
    EXPECT_TRUE(puzzle.GetPairShownFlag());
    EXPECT_EQ(Variable(Puzzle::kCounterVariable), "");
    EXPECT_EQ(puzzle.GetState(), Puzzle::kCompleted);
    EXPECT_EQ(TakeStartedSounds(), std::vector<std::string>{kCompleteFile});

    // Anything but exactly "1" is not complete.
    m_variables.SetVariable(Puzzle::kCompleteVariable, "yes");
    Puzzle& other = Playing();
    m_variables.SetVariable(Puzzle::kCounterVariable, "2");
    Frame();
    EXPECT_EQ(other.GetState(), Puzzle::kPlaying);
}

// SetPiecesInField writes twice the item count, so 4 items give "8", and clears a counter of 2 or
// more while keeping "", "1" and text.
TEST_F(TrianglePuzzle, PiecesInFieldCountTwoPerItemAndClearAFullCounter) {
    const struct {
        std::string counter;
        std::string after;
    } cases[] = {{"", ""}, {"1", "1"}, {"2", ""}, {"5", ""}, {"x", "x"}};
    // One puzzle serves every case, since SetPiecesInField is checked on its own.
    Puzzle& puzzle = Playing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        m_variables.SetVariable(Puzzle::kCounterVariable, c.counter);
        puzzle.SetPiecesInField(4);
        EXPECT_EQ(Variable(Puzzle::kPiecesVariable), "8");
        EXPECT_EQ(Variable(Puzzle::kCounterVariable), c.after);
    }
    puzzle.SetPiecesInField(0);
    EXPECT_EQ(Variable(Puzzle::kPiecesVariable), "0");
}

TEST_F(TrianglePuzzle, PairIsShownOnlyOnceTheLastLightIsFullyLit) {
    Puzzle& puzzle = Playing();
    // A counter of "2" sets the pair flag on the next frame, but IsPairShown waits for the second
    // light to fade in.
    m_variables.SetVariable(Puzzle::kCounterVariable, "2");
    Frame();
    ASSERT_TRUE(puzzle.GetPairShownFlag());
    int frames = 0;
    while (!puzzle.IsPairShown() && frames < 100) {
        EXPECT_LT(Light(1).GetAlpha(), 1.0f);
        Frame();
        ++frames;
    }
    // 1.5 a second is 0.03 a frame: 34 frames reach 1.
    EXPECT_EQ(frames, 34);
    // Both lights fade in together, so the first one is also at 1 once the second one is.
    EXPECT_NEAR(Light(0).GetAlpha(), 1.0f, kTriangleNear);
    EXPECT_NEAR(Light(1).GetAlpha(), 1.0f, kTriangleNear);
}

TEST_F(TrianglePuzzle, FoundItemSendsBothFirefliesToTheEntryAndDarkensTheLights) {
    Puzzle& puzzle = Playing();
    m_variables.SetVariable(Puzzle::kCounterVariable, "2");
    // Forty frames give the 34 frames the lights need to be fully lit, plus some spare.
    Frames(40);
    ASSERT_TRUE(puzzle.IsPairShown());
    TakeStartedSounds();

    const Vector2 entry{250.0f, 200.0f};
    // OnItemFound clears the pair flag, darkens both lights and sends both fireflies from their
    // rests towards the entry.
    puzzle.OnItemFound(entry.x, entry.y);
    EXPECT_FALSE(puzzle.GetPairShownFlag());
    EXPECT_FALSE(puzzle.IsPairShown());
    EXPECT_TRUE(NoLightLit());
    // The firefly's centre lands on the entry: its corner half its size short of it.
    const Vector2 target{entry.x - kFirefliesAt.x - 128.0f, entry.y - kFirefliesAt.y - 128.0f};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Fly(i).IsFlying());
        EXPECT_TRUE(SamePoint(Position(*Fly(i).sprite), Vector2{i * kFirefliesWidth / 2.0f, 0.0f}));
        EXPECT_FLOAT_EQ(Fly(i).sprite->color.a, 1.0f);
        EXPECT_FLOAT_EQ(Fly(i).sprite->window->alpha, 1.0f);
        EXPECT_TRUE(Fly(i).sprite->frame_clock->playing);
        EXPECT_TRUE(SamePoint(Fly(i).target, target));
        // Five random points inside the rectangle between start and target, then the target.
        const Vector2 start = Fly(i).start;
        // Fractions along the path must never go down, and the last key point ends the path at
        // fraction 1.
        float previous = 0.0f;
        for (const Firefly::KeyPoint& key : Fly(i).keys) {
            EXPECT_GE(key.x, std::min(start.x, target.x));
            EXPECT_LE(key.x, std::max(start.x, target.x));
            EXPECT_GE(key.y, std::min(start.y, target.y));
            EXPECT_LE(key.y, std::max(start.y, target.y));
            EXPECT_GE(key.fraction, previous);
            previous = key.fraction;
        }
        EXPECT_FLOAT_EQ(Fly(i).keys.back().fraction, 1.0f);
        for (int k = 1; k < 5; ++k) {
            EXPECT_GE(Fly(i).keys[k - 1].x, Fly(i).keys[k].x) << "x values run downwards";
            EXPECT_GE(Fly(i).keys[k - 1].y, Fly(i).keys[k].y) << "y values run downwards";
        }
    }
    // 0.6 of the path a second: 84 frames of 20 ms.
    float lastLight = Light(1).GetAlpha();
    // 84 × 0.02 s × 0.6 = 1.008, so the 84th frame is the first to pass the end of the path.
    for (int frame = 0; frame < 84; ++frame) {
        Frame();
        // The lights fade out while the fireflies fly, so the second light's alpha never goes up.
        EXPECT_LE(Light(1).GetAlpha(), lastLight);
        lastLight = Light(1).GetAlpha();
        for (int i = 0; i < 2; ++i) {
            const Vector2 at = Position(*Fly(i).sprite);
            ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
            EXPECT_FLOAT_EQ(Fly(i).sprite->color.a, 1.0f) << "no fading on the way";
        }
        if (frame == 0) {
            // The collect sound starts in the first frame of the flight and only then.
            EXPECT_EQ(TakeStartedSounds(), std::vector<std::string>{kCollectFile});
        }
    }
    EXPECT_FLOAT_EQ(Light(0).GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(Light(1).GetAlpha(), 0.0f);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Fly(i).IsFlying());
        EXPECT_NEAR(Position(*Fly(i).sprite).x, target.x, kTriangleNear);
        EXPECT_NEAR(Position(*Fly(i).sprite).y, target.y, kTriangleNear);
    }
    // Arrived, they fade at 0.4 a second where they landed.
    Frames(10);
    for (int i = 0; i < 2; ++i) {
        // Ten frames are 0.2 s, and 1 − 0.4 × 0.2 = 0.92.
        EXPECT_NEAR(Fly(i).sprite->color.a, 0.92f, kTriangleNear);
        // The fireflies stay where they landed while they fade.
        EXPECT_NEAR(Position(*Fly(i).sprite).x, target.x, kTriangleNear);
    }
    // 150 more frames are 3 s, past the 2.5 s a fade from 1 at 0.4 a second needs.
    Frames(150);
    for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(Fly(i).sprite->color.a, 0.0f);
}

TEST_F(TrianglePuzzle, FireflySentToItsOwnStartStaysThere) {
    Puzzle& puzzle = Playing();
    // The first firefly rests at (0, 0) of its parent: this entry puts its target on that point.
    puzzle.OnItemFound(kFirefliesAt.x + 128.0f, kFirefliesAt.y + 128.0f);
    EXPECT_TRUE(SamePoint(Fly(0).target, Vector2{0.0f, 0.0f}));
    for (int frame = 0; frame < 5; ++frame) {
        Frame();
        const Vector2 at = Position(*Fly(0).sprite);
        EXPECT_TRUE(SamePoint(at, Vector2{0.0f, 0.0f}));
        // Even with a start and target on one point, the key fractions stay finite, so the
        // position never turns into NaN.
        for (const Firefly::KeyPoint& key : Fly(0).keys) EXPECT_TRUE(std::isfinite(key.fraction));
    }
    EXPECT_FALSE(Fly(0).IsFlying());
    // The second firefly rests at (50, 0), so it has a way to go to the same target.
    EXPECT_TRUE(Fly(1).IsFlying()) << "the other one has a way to go";
}

TEST_F(TrianglePuzzle, FireflyPassesKeyPointsThatShareAFraction) {
    Playing();
    // Fly returns a const reference; the cast lets the test give this firefly its own key points.
    auto& fly = const_cast<Firefly&>(Fly(0));
    fly.Start(300.0f, 300.0f);
    // Three key points on one spot, as equal random draws make them.
    fly.keys = {{{10.0f, 10.0f, 0.25f},
                 {20.0f, 20.0f, 0.5f},
                 {20.0f, 20.0f, 0.5f},
                 {20.0f, 20.0f, 0.5f},
                 {30.0f, 30.0f, 0.75f},
                 {40.0f, 40.0f, 1.0f}}};
    std::vector<Vector2> path;
    // The cap of 90 frames of 20 ms ends the loop if the flight never ends.
    for (int frame = 0; frame < 90 && fly.IsFlying(); ++frame) {
        fly.Update(0.02f);
        path.push_back(Position(*fly.sprite));
        ASSERT_TRUE(std::isfinite(path.back().x) && std::isfinite(path.back().y)) << frame;
    }
    EXPECT_FALSE(fly.IsFlying());
    EXPECT_TRUE(SamePoint(path.back(), Vector2{40.0f, 40.0f}));
    // Every step goes up and to the right along this path.
    for (std::size_t i = 1; i < path.size(); ++i) EXPECT_GE(path[i].x, path[i - 1].x);

    // One long frame passes several key points and still lands on the target.
    fly.Start(300.0f, 300.0f);
    // Two steps of 0.9 s cover 1.8 × 0.6 = 1.08 of the path, so the firefly passes several key
    // points in one step and stops on its target.
    fly.Update(0.9f);
    fly.Update(0.9f);
    EXPECT_FALSE(fly.IsFlying());
    EXPECT_TRUE(SamePoint(Position(*fly.sprite), fly.target));
}

TEST_F(TrianglePuzzle, HintNamesThePiecesOfAPairOnceTheScriptsAnswer) {
    Puzzle& puzzle = Playing();
    std::vector<HoAlternativeHintRect> areas{{1.0f, 2.0f, 3.0f, 4.0f}};
    // The first call has no answer yet: it sets the request variable to "1", returns false and
    // leaves the list as it is.
    EXPECT_FALSE(puzzle.GetHintData(areas));
    EXPECT_EQ(Variable(Puzzle::kHintRequestVariable), "1");
    ASSERT_EQ(areas.size(), 1u) << "the list is left as it was";
    EXPECT_EQ(areas[0].x, 3.0f);

    // The board script sees the request, clears it and writes the two piece names for the next
    // call to read.
    Frame();  // the board's scripts answer the request
    areas.clear();
    EXPECT_TRUE(puzzle.GetHintData(areas));
    ASSERT_EQ(areas.size(), 2u);
    // Size and absolute place of each piece, the first piece first; the left piece is larger than
    // its place is far from the corner, and still keeps its size apart from its place.
    const HoAlternativeHintRect expected[] = {{40.0f, 30.0f, 110.0f, 70.0f}, {30.0f, 25.0f, 220.0f, 140.0f}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(areas[i].width, expected[i].width);
        EXPECT_EQ(areas[i].height, expected[i].height);
        EXPECT_EQ(areas[i].x, expected[i].x);
        EXPECT_EQ(areas[i].y, expected[i].y);
    }
}

TEST_F(TrianglePuzzle, HintWithAPieceTheBoardLacksLogsItAndKeepsTheOther) {
    Puzzle& puzzle = Playing();
    // The piece names are written straight into the variables, without the script; one names a
    // layer the board does not have.
    m_variables.SetVariable(Puzzle::kFirstPieceVariable, "pieces/left");
    m_variables.SetVariable(Puzzle::kSecondPieceVariable, "pieces/gone");
    std::vector<HoAlternativeHintRect> areas;
    // True is returned as long as at least one piece is found; the missing one is only logged.
    EXPECT_TRUE(puzzle.GetHintData(areas));
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].width, 40.0f);
    EXPECT_EQ(Logged(L"HoTrianglePuzzle: Can't find piece layer 'pieces/gone'").size(), 1u);
}

TEST_F(TrianglePuzzle, PausedBoardTakesNoInputAndStandsStill) {
    Puzzle& puzzle = Make();
    // Five frames leave the fade-in halfway, so a paused frame that moved the fade would show in
    // the alpha.
    Frames(5);
    const float alpha = RootAlpha();
    const float time = puzzle.GetScene().sceneTime;
    // Paused frames disable the root window, so the background's effective enabled state is off
    // too, and they stop the fade, the scene clock and the state.
    Frames(10, true);
    EXPECT_FALSE(puzzle.GetScene().GetRootWindow()->enabled);
    EXPECT_FALSE(LayerWindow("noctrel").effectiveEnabled);
    EXPECT_EQ(RootAlpha(), alpha);
    EXPECT_EQ(puzzle.GetScene().sceneTime, time);
    EXPECT_EQ(puzzle.GetState(), Puzzle::kFadingIn);
    // One frame without pausing enables the board again and moves the fade on.
    Frame();
    EXPECT_TRUE(puzzle.GetScene().GetRootWindow()->enabled);
    EXPECT_TRUE(LayerWindow("noctrel").effectiveEnabled);
    EXPECT_GT(RootAlpha(), alpha);

    // Twenty frames end the fade-in, so the board is playing when the item is found.
    Frames(20);
    puzzle.OnItemFound(250.0f, 200.0f);
    Frame();
    const Vector2 at = Position(*Fly(1).sprite);
    const float progress = Fly(1).progress;
    // A click on the background while paused does not close the board either.
    CursorAt(300.0f, 100.0f);
    // Clicking frames while paused neither move the flying firefly nor close the board.
    for (int i = 0; i < 10; ++i) Frame(true, true);
    EXPECT_TRUE(SamePoint(Position(*Fly(1).sprite), at));
    EXPECT_EQ(Fly(1).progress, progress);
    EXPECT_EQ(puzzle.GetState(), Puzzle::kPlaying);
}

// The state file: one byte, 1 for a pair shown.
class TrianglePuzzleStates : public TrianglePuzzle {
protected:
    // Both helpers point at the same state file in the temporary folder; Path gives the wide form
    // that Save and Load take.
    std::wstring Path() const { return TestSupport::W(m_dir / "level/ho_alternative_state_room.hst"); }
    std::string FileBytes() const { return TestSupport::TempDir::Read(m_dir / "level/ho_alternative_state_room.hst"); }

    TestSupport::TempDir m_dir;
};

TEST_F(TrianglePuzzleStates, PairShownSurvivesASaveAndBothLightsFadeInAgain) {
    Puzzle& puzzle = Playing();
    m_variables.SetVariable(Puzzle::kCounterVariable, "2");
    Frames(40);
    ASSERT_TRUE(puzzle.IsPairShown());
    std::unique_ptr<QuestEngine::HoAlternativeMinigameState> saved = puzzle.CreateState();
    puzzle.SaveState(*saved);
    saved->Save(Path());
    // One byte of 1 stands for a pair shown.
    EXPECT_EQ(FileBytes(), std::string(1, '\x01'));
    // The save goes through a temporary file beside the state file, and that file is gone once the
    // save succeeds.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "level/ho_alternative_state_room.hst.tmp"));

    m_puzzle.reset();
    Puzzle& restored = Make();
    std::unique_ptr<QuestEngine::HoAlternativeMinigameState> loaded = restored.CreateState();
    loaded->Load(Path());
    restored.LoadState(*loaded);
    EXPECT_TRUE(restored.GetPairShownFlag());
    // A loaded pair lights both lights but starts them at alpha 0, so they fade in again.
    EXPECT_TRUE(LightsLit());
    EXPECT_FLOAT_EQ(Light(0).GetAlpha(), 0.0f);
    Frames(18);  // the board fades in
    EXPECT_EQ(restored.GetState(), Puzzle::kPlaying);
    Frames(10);
    // Once play starts the lights rise 0.03 a frame: 10 frames give 0.3.
    EXPECT_NEAR(Light(1).GetAlpha(), 0.3f, kTriangleNear) << "1.5 a second from 0, once play has started";
    EXPECT_FALSE(restored.IsPairShown());
    Frames(30);
    // Thirty more frames bring the total to 40 × 0.03 = 1.2, past full, so the pair counts as
    // shown.
    EXPECT_TRUE(restored.IsPairShown());
}

TEST_F(TrianglePuzzleStates, FileByteDecidesTheFlagAndABadFileLeavesIt) {
    // A zero byte clears the flag and any other single byte sets it; an empty file or no file
    // leaves the flag as it was and logs a message.
    const struct {
        std::string bytes;  // "-" for no file
        bool before;
        bool after;
        bool logged;
    } cases[] = {
        {std::string(1, '\0'), true, false, false},
        {"\x01", false, true, false},
        {"\x07", false, true, false},
        {"", true, true, true},
        {"", false, false, true},
        {"-", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes) + (c.before ? " shown" : " not shown"));
        // Removing the folder each time makes sure no file from the last case is left behind,
        // which the "-" case needs.
        std::filesystem::remove_all(m_dir / "level");
        if (c.bytes != "-") m_dir.Write("level/ho_alternative_state_room.hst", c.bytes);
        Halvorn::MessageManager::Instance()->ClearMessages();
        HoTrianglePuzzleState state;
        state.pairShown = c.before;
        state.Load(Path());
        EXPECT_EQ(state.pairShown, c.after);
        EXPECT_EQ(!Halvorn::MessageManager::Instance()->GetMessages().empty(), c.logged);
    }
}

TEST_F(TrianglePuzzleStates, FailedSaveIsLoggedAndKeepsTheOldFile) {
    HoTrianglePuzzleState state;
    state.pairShown = true;
    state.Save(Path());
    // A folder at the temporary file's path makes writing the temporary fail.
    std::filesystem::create_directories(m_dir / "level/ho_alternative_state_room.hst.tmp");
    Halvorn::MessageManager::Instance()->ClearMessages();
    state.pairShown = false;
    // A failed save must not throw; it logs and leaves the earlier file with its byte of 1.
    EXPECT_NO_THROW(state.Save(Path()));
    EXPECT_FALSE(Halvorn::MessageManager::Instance()->GetMessages().empty());
    EXPECT_EQ(FileBytes(), std::string(1, '\x01'));
}

TEST_F(TrianglePuzzleStates, LoadingTakesAFullCounterAndACompletedBoard) {
    HoTrianglePuzzleState notShown;
    {
        // LoadState also reads the counter: a full counter of "2" shows the pair and clears the
        // counter, even when the state says the pair is not shown.
        m_variables.SetVariable(Puzzle::kCounterVariable, "2");
        Puzzle& puzzle = Make();
        puzzle.LoadState(notShown);
        EXPECT_TRUE(puzzle.GetPairShownFlag());
        EXPECT_EQ(Variable(Puzzle::kCounterVariable), "");
        EXPECT_TRUE(LightsLit());
    }
    {
        // A counter of "1" is not a full pair, so it stays and no light is lit.
        m_variables.SetVariable(Puzzle::kCounterVariable, "1");
        Puzzle& puzzle = Make();
        puzzle.LoadState(notShown);
        EXPECT_FALSE(puzzle.GetPairShownFlag());
        EXPECT_EQ(Variable(Puzzle::kCounterVariable), "1");
        EXPECT_TRUE(NoLightLit());
    }
    {
        // With the complete variable at "1", loading goes straight to kCompleted with both lights
        // lit, and the complete sound starts on the next frame.
        m_variables.SetVariable(Puzzle::kCompleteVariable, "1");
        TakeStartedSounds();
        Puzzle& puzzle = Make();
        puzzle.LoadState(notShown);
        EXPECT_EQ(puzzle.GetState(), Puzzle::kCompleted);
        EXPECT_FALSE(puzzle.GetPairShownFlag());
        EXPECT_TRUE(LightsLit());
        Frame();
        EXPECT_EQ(TakeStartedSounds(), std::vector<std::string>{kCompleteFile});
    }
}

}  // namespace
}  // namespace GameLogicTest
