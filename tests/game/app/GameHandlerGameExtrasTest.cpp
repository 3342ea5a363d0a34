// The extras window over a menu scene written by the test: the puzzle button's title, the puzzle's
// parent window and a music page of track buttons; a program folder, a documents folder and a
// desktop of the test's own; the jigsaw puzzle's scene, configuration, layout and texture pack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/window/Window.h"
#include "engine/gui_sound/bass/SoundSystem_BASS.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "game/app/ExtrasPuzzle.h"
#include "game/app/GameHandlerGameExtras.h"
#include "game/app/PiecesManager.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/sprites/SpriteManager.h"
#include "platform/bass/BassOffline.h"
#include "platform/win32/base/Win32ProgramPath.h"
#include "platform/win32/base/Win32Shell.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/engine/gui_sound/SoundTestFixture.h"
#include "tests/game/app/MenuScreensFixture.h"
#include "tests/platform/bass/BassTestFiles.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/TestStrings.h"

namespace GameAppTest {
namespace {

using Halvorn::Vector2;
using TheGame::ExtrasPuzzle;
using TheGame::GameHandlerGameExtras;

namespace fs = std::filesystem;

const ScenePlayerTest::Attributes kLabel{{"type", "text_label"}, {"font", "main"}};

// Every track button is a check box placed 30 lower than the one before it, starting at y 200, so
// index 0 sits at y 200 and index 1 at y 170. Each holds a 60-wide "text" label for the title and
// a 40-wide "text_time" label to its right.
XmlElement TrackButton(int index) {
    const std::string y = std::to_string(200 - 30 * index);
    return Box("button_track_" + std::to_string(index), "0 " + y, "100 20", {{"type", "check_box"}},
               {Box("text", "0 0", "60 20", kLabel), Box("text_time", "60 0", "40 20", kLabel)});
}

// The handler finds its controls by these paths: controls/button_puzzle/title,
// window_music/tracks/button_track_N and window_puzzle. SetUp passes 2, so the music page never
// has more than two buttons, however many track files a test writes.
XmlElement ExtrasWindow(int tracks) {
    std::vector<XmlElement> buttons;
    for (int i = 0; i < tracks; ++i) buttons.push_back(TrackButton(i));
    return Box(
        "window_extras", "0 0", "320 240", {},
        {Box("controls", "0 0", "320 240", {},
             {Box("button_puzzle", "200 0", "100 20", {{"type", "button"}}, {Box("title", "0 0", "100 20", kLabel)})}),
         Box("window_music", "0 0", "320 240", {}, {Box("tracks", "0 0", "320 240", {}, buttons)}),
         Box("window_puzzle", "0 0", "320 240")});
}

// The puzzle: the picture area at (100, 20), a panel of two slots 40 high at (20, 20), the
// buttons in the top corners; its script marks the completion in the puzzle's own variables.
constexpr Vector2 kPicture{100.0f, 20.0f};
// Equal to the radius value 10 that WritePuzzle writes into the puzzle configuration. The radius
// test drops a piece exactly this far from home and then one unit closer.
constexpr float kRadius = 10.0f;
// Where each piece's lower-left corner belongs in the picture; every piece is 16 x 16.
const Vector2 kHomes[] = {{0.0f, 0.0f}, {40.0f, 0.0f}, {0.0f, 40.0f}, {40.0f, 40.0f}};
// The centres of the panel's slots on screen.
const Vector2 kSlots[] = {{40.0f, 40.0f}, {40.0f, 80.0f}};

// The layer positions match the constants above: parent_image at kPicture, a 40 x 80 panel at (20,
// 20) whose two slot centres are kSlots, the instruction button clicked at (10, 230) and the close
// button clicked at (310, 230).
std::vector<XmlElement> PuzzleLayers() {
    return {Box("noctrel", "0 0", "320 240"), Box("parent_image", "100 20", "200 200"),
            Box("parent_panel", "20 20", "40 80"), Box("button_instruction", "0 220", "20 20", {{"type", "button"}}),
            Box("close_button", "300 220", "20 20", {{"type", "button"}})};
}

// A pack layer with a single frame offset by `offset`. For the piece layers that offset is the
// home corner from kHomes, and the tests expect a placed piece at that position.
TestSupport::PackLayer PackLayer(const std::string& name, const Vector2& offset) {
    TestSupport::PackFrame frame;
    frame.offsetX = offset.x;
    frame.offsetY = offset.y;
    return {name, 0.0f, {frame}, std::nullopt};
}

// The handler is not built in SetUp but lazily by Start or Open. This lets a test first prepare
// the collected pieces, the saved puzzle record and the program files the handler reads when it
// starts.
class Extras : public MenuScreensFixture {
protected:
    void SetUp() override {
        MenuScreensFixture::SetUp();
        // HOME and XDG_CONFIG_HOME point into the test's directory, so the Documents and Desktop
        // folders the handler exports into lie under m_dir/home. m_environment restores both in
        // TearDown.
        m_environment.Set("HOME", m_dir / "home");
        m_environment.Set("XDG_CONFIG_HOME", m_dir / "config");
        // Only home itself is created; the export tests expect the handler to make the Documents
        // subfolders on its own.
        fs::create_directories(m_dir / "home");
        // With the program path at program/game, the files that WriteProgramFile puts under
        // m_dir/program are the ones the handler uses. The wallpaper test expects the path
        // Program()/extras/wallpapers/….
        Platform::SetProgramPathForTest(TestSupport::W(m_dir / "program/game"));
        // No program is started: each launch only records its argument list and reports success.
        // The tests compare these lists, for example {"xdg-open", folder}.
        Platform::SetProgramLauncherForTest([this](const std::vector<std::string>& arguments) {
            launches.push_back(arguments);
            return true;
        });

        // The title is built from the two texts, so opening with 35 collected pieces must show
        // "Puzzle 35 of 35".
        WriteSceneFile(TheGame::GameMainMenu::kSceneFile, {.name = "main_menu", .layers = {ExtrasWindow(2)}});
        texts->texts["main_menu/extras_menu/puzzle"] = L"Puzzle %CURRENT_PIECES%";
        texts->texts["main_menu/extras_menu/puzzle_second_part"] = L" of %TOTAL_PIECES%";
        // A panel size of 2 matches the two slot centres in kSlots.
        WritePuzzle(2);
        MakeProfile();
        library = std::make_unique<GameTools::SoundLibrary>(0.8f, 0.7f, 0.6f, 0.5f);
    }

    // The handler goes first because it was given pointers to the fixture's profiles, menu, keeper
    // and library. The launcher, the program path and the environment are reset before the base
    // fixture tears down.
    void TearDown() override {
        extras.reset();
        Platform::SetProgramLauncherForTest({});
        Platform::SetProgramPathForTest(L"");
        m_environment.Restore();
        MenuScreensFixture::TearDown();
    }

    // The Lua script sets test_completed in the puzzle scene's own variables when
    // ON_PUZZLE_COMPLETE runs; the completion test reads it back. The configuration carries the
    // panel size, radius 10, neighbour order 1 and one piece per item.
    void WritePuzzle(int panelSize) {
        WriteSceneFile(ExtrasPuzzle::kSceneFile,
                       {.name = "ho_puzzle", .layers = PuzzleLayers(), .scripts = {ScenePlayerTest::Script("p.lua")}});
        WriteData("data\\extras_puzzle\\p.lua",
                  "function ON_PUZZLE_COMPLETE(scene)\n  scene:set_var('test_completed', '1')\nend\n");
        WriteXml(ExtrasPuzzle::kConfigFile,
                 XmlElement{"config",
                            {},
                            {XmlElement{"panel", {{"size", std::to_string(panelSize)}}, {}},
                             XmlElement{"radius", {{"value", "10"}}, {}}, XmlElement{"neighbors", {{"order", "1"}}, {}},
                             XmlElement{"pieces_for_item", {{"value", "1"}}, {}}}});
        WriteXml("data\\extras_puzzle\\layouts\\ce_01.xml",
                 XmlElement{"layout", {{"background_color", "1 1 1 1"}, {"smooth_color", "1 1 1 0.5"}}, {}});
        // The texture pack is added only if the keeper does not hold it yet. The panel-size test
        // calls WritePuzzle(0) after SetUp has already written the puzzle once.
        if (!Keeper().texture_packs.count("extras_puzzle/ce_01")) {
            TestSupport::TexturePackFile pack;
            // The image and smooth layers come before the four piece layers, and the handler must
            // not count them as pieces. The radius test asserts exactly four pieces.
            pack.layers = {PackLayer("image", {}), PackLayer("smooth", {})};
            for (int i = 0; i < 4; ++i) pack.layers.push_back(PackLayer("piece_" + std::to_string(i), kHomes[i]));
            AddPack("extras_puzzle/ce_01", pack, {SpriteTest::Page::Green});
        }
    }

    // Open calls this only while no handler exists. Closing and reopening the window in a test
    // therefore keeps the same handler and menu.
    void Start() {
        menu = std::make_unique<TheGame::GameMainMenu>(texts.get(), &variables, library.get(), m_profiles.get(),
                                                       Gui().middleLayer);
        extras = std::make_unique<GameHandlerGameExtras>(m_profiles.get(), menu.get(), &Keeper(), library.get(),
                                                         texts.get(), nullptr);
    }
    // Opens the window and lets it settle.
    void Open() {
        if (!extras) Start();
        // Setting the variable to "1" opens the window; the tests close it again by setting it to
        // "" and running one frame.
        Set("_is_in_extras_window", "1");
        Frame();
    }

    // Input's pressed state is reset only after the handler, the menu and the GUI have all
    // updated. A press is therefore seen in exactly the one frame where it happened.
    void Frame() {
        Tick(ScenePlayerTest::kFrame);
        Halvorn::CameraManager::Instance()->Update();
        Gui().Update();
        Manager().UpdateHitTests();
        Manager().Update();
        library->Update();
        extras->Update();
        menu->Update();
        Gui().UpdateVisuals();
        Input().ResetPressed();
        Halvorn::ShaderManager::Instance()->Update();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // The button goes down at the point in one frame and up in the next.
    void ClickAt(const Vector2& point) {
        // The point is truncated to whole pixels, so (148.0, 28.0) becomes (148, 28).
        PointerAt(static_cast<int>(point.x), static_cast<int>(point.y));
        SetMouseButton(true);
        Frame();
        SetMouseButton(false);
        Frame();
    }
    // Carries the dragged piece so that its corner lies at `corner` of the picture, and drops it.
    void DropAt(const Vector2& corner) {
        // The pointer lies 8 units, half of a 16-unit piece, in from the wanted corner, measured
        // in screen coordinates. For the home corner (40, 0) the click lands at (148, 28). Twenty
        // frames then pass before the caller checks anything.
        ClickAt({corner.x + kPicture.x + 8.0f, corner.y + kPicture.y + 8.0f});
        Frames(20);
    }
    // Picks the piece of the slot and drops it home, nudged by `dx`.
    void Place(int slot, float dx = 0.0f) {
        ClickAt(kSlots[slot]);
        // The piece is read from the panel after the pickup click, and DropAt aims at that piece's
        // home corner.
        const int piece = SlotPiece(slot);
        DropAt({kHomes[piece].x + dx, kHomes[piece].y});
    }
    int SlotPiece(int slot) const {
        const auto& pieces = Puzzle().GetPieces();
        // The panel sequence holds indexes into the available list, not piece numbers. With
        // available {0, 1, 2, 3} and sequence {2, 1}, slot 0 holds piece 2.
        return pieces.GetAvailable()[static_cast<std::size_t>(pieces.GetPanelSequence()[slot])];
    }

    ExtrasPuzzle& Puzzle() const { return *extras->GetPuzzle(); }
    // The puzzle opened with the pieces collected and faded in.
    ExtrasPuzzle& OpenPuzzle(const std::set<int>& collected) {
        // The pieces are collected before Open, so the handler counts them when the window opens.
        // "1" in the state variable asks for the puzzle, and after 30 frames the variable must
        // read "activated".
        Collect(collected);
        Open();
        Set("_extras_puzzle_state_var", "1");
        Frames(30);
        EXPECT_EQ(Get("_extras_puzzle_state_var"), "activated");
        return Puzzle();
    }
    void Collect(const std::set<int>& collected) {
        auto& pieces = m_profiles->GetCurrentGameProfile()->GetCollectorState().pieces;
        // Every entry is cleared to 0 first, so pieces from an earlier case do not stay collected.
        // Each index must be below kPieceCount, which the first test shows is 35.
        pieces.assign(ExtrasPuzzle::kPieceCount, 0);
        for (int i : collected) pieces[static_cast<std::size_t>(i)] = 1;
    }

    std::string Documents() const { return m_dir / "home/Documents"; }
    std::string Program() const { return m_dir / "program"; }
    void WriteProgramFile(const std::string& name, const std::string& bytes) { m_dir.Write("program/" + name, bytes); }
    // Returns every message held by the shared message manager that contains `text`. The counts
    // therefore cover all messages since the last clear, not only those from the last frame.
    std::vector<std::wstring> Logged(const std::wstring& text) const {
        std::vector<std::wstring> found;
        for (const Halvorn::LogMessage* message : Halvorn::MessageManager::Instance()->GetMessages())
            if (message->text.find(text) != std::wstring::npos) found.push_back(message->text);
        return found;
    }

    std::unique_ptr<GameHandlerGameExtras> extras;
    // One entry per program launch, in order; each entry is the full argument list.
    std::vector<std::vector<std::string>> launches;

private:
    TestSupport::EnvironmentScope m_environment;
};

// The flag is first set to "stale", so each case shows that opening overwrites it: 35 collected
// pieces give "1" and 34 give "". The window is closed between the cases so that the next Open
// counts again.
TEST_F(Extras, OpeningCountsTheCollectedPiecesIntoTheButtonAndTheAllCollectedFlag) {
    const struct {
        int collected;
        const char* all;
    } cases[] = {{35, "1"}, {34, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collected);
        std::set<int> pieces;
        for (int i = 0; i < c.collected; ++i) pieces.insert(i);
        Collect(pieces);
        Set("_extras_puzzle_all_pieces_collected", "stale");
        Open();
        EXPECT_EQ(Get("_extras_puzzle_all_pieces_collected"), c.all);
        EXPECT_EQ(Control<Halvorn::GUITextLabel>("window_extras/controls/button_puzzle/title").text,
                  L"Puzzle " + std::to_wstring(c.collected) + L" of 35");
        Set("_is_in_extras_window", "");
        Frame();
    }
}

TEST_F(Extras, RequestNumbersAreOneToNineDigits) {
    // Leading zeros are accepted, but nine digits is the limit. Path separators, a sign, a
    // trailing space and letters are all rejected.
    for (const char* good : {"1", "07", "123456789"}) EXPECT_TRUE(GameHandlerGameExtras::IsRequestNumber(good));
    for (const char* bad : {"", "../1", "1/2", "-1", "1234567890", "1 ", "a"})
        EXPECT_FALSE(GameHandlerGameExtras::IsRequestNumber(bad)) << bad;
}

TEST_F(Extras, WallpaperVariantsFollowTheScreen) {
    const struct {
        std::uint32_t width, height, variant;
    } cases[] = {{1366, 768, 3}, {1024, 768, 1}, {1280, 1024, 2}, {800, 600, 0}, {1280, 720, 3}, {1350, 1000, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(GameHandlerGameExtras::WallpaperVariant(c.width, c.height), c.variant) << c.width << "x" << c.height;
}

TEST_F(Extras, TrackLengthsShowMinutesAndSecondsOrNoneForALengthThatIsNoTime) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const struct {
        float seconds;
        const wchar_t* text;
    } cases[] = {{185.9f, L"03:05"}, {0.0f, L"00:00"},      {600.0f, L"10:00"},    {-2.0f, L"00:00"},
                 {kNaN, L"00:00"},   {kInfinity, L"00:00"}, {5e9f, L"71582788:15"}};
    for (const auto& c : cases) EXPECT_EQ(GameHandlerGameExtras::TrackLength(c.seconds), c.text) << c.seconds;
}

TEST_F(Extras, AConceptIsCopiedIntoTheDocumentsAndItsFolderOpened) {
    WriteProgramFile("extras/concepts/concept_3.jpg", "picture");
    Open();
    // The request number selects concept_3.jpg in the program's extras/concepts folder. The
    // request variable is cleared once the request has been handled.
    Set("_extras_concept_save", "3");
    Frame();
    const std::string folder = Documents() + "/Quennowen Vorsaline CE/Concepts";
    EXPECT_EQ(TestSupport::TempDir::Read(folder + "/concept_3.jpg"), "picture");
    EXPECT_EQ(Get("_extras_concept_save"), "");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0], (std::vector<std::string>{"xdg-open", folder}));
}

TEST_F(Extras, AnUnwritableDocumentsFolderFallsBackToTheDesktop) {
    WriteProgramFile("extras/concepts/concept_1.jpg", "picture");
    // A file where the export folder belongs: no folder can be made there.
    m_dir.Write("home/Documents/Quennowen Vorsaline CE", "in the way");
    fs::create_directories(m_dir / "home/Desktop");
    Open();
    Set("_extras_concept_save", "1");
    Frame();
    EXPECT_EQ(Errors(L"Error creating folder").size(), 1u);
    EXPECT_EQ(TestSupport::TempDir::Read(m_dir / "home/Desktop/Quennowen Vorsaline CE/Concepts/concept_1.jpg"),
              "picture");
}

TEST_F(Extras, BadNumbersAndFailedCopiesAreLoggedAndTheGameRunsOn) {
    WriteProgramFile("extras/concepts/concept_1.jpg", "picture");
    Open();
    // Each bad number is logged and cleared, and nothing is copied. No file such as 1.jpg appears
    // in the Concepts folder.
    for (const char* bad : {"../1", "1/2"}) {
        Set("_extras_concept_save", bad);
        Frame();
        EXPECT_EQ(Get("_extras_concept_save"), "") << bad;
    }
    EXPECT_EQ(Errors(L"is not a concept number").size(), 2u);
    EXPECT_FALSE(fs::exists(Documents() + "/Quennowen Vorsaline CE/Concepts/1.jpg"));

    // A folder where the copy belongs: the copy cannot replace it.
    const std::string target = Documents() + "/Quennowen Vorsaline CE/Concepts/concept_1.jpg";
    // Writing a file inside concept_1.jpg turns that path into a folder, so copying the picture
    // over it fails. The old content stays, and the Concepts folder is not opened.
    m_dir.Write("home/Documents/Quennowen Vorsaline CE/Concepts/concept_1.jpg/kept", "old");
    Set("_extras_concept_save", "1");
    Frame();
    EXPECT_EQ(Errors(L"Error copying file").size(), 1u);
    EXPECT_EQ(TestSupport::TempDir::Read(target + "/kept"), "old");
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(Get("_extras_concept_save"), "");
}

TEST_F(Extras, WallpapersAreAppliedByVariantAndSavedUnderTheNextFreeNumber) {
    WriteProgramFile("extras/wallpapers/wallpaper_3_2.bmp", "wide");
    Open();
    // Saving before any wallpaper has been applied only logs a note; the Wallpapers folder is not
    // even created.
    Set("_extras_wallpaper_save", "1");
    Frame();
    EXPECT_EQ(Logged(L"no wallpaper was applied yet").size(), 1u);
    EXPECT_FALSE(fs::exists(Documents() + "/Quennowen Vorsaline CE/Wallpapers"));

    // At 1366 x 768 the variant is 3, so request "2" selects wallpaper_3_2.bmp.
    Halvorn::Window::Instance()->width = 1366;
    Halvorn::Window::Instance()->height = 768;
    Set("_extras_wallpaper_set", "2");
    Frame();
    EXPECT_EQ(extras->GetLastWallpaper(), TestSupport::W(Program() + "/extras/wallpapers/wallpaper_3_2.bmp"));
    // Each save takes the next free number, so two saves of the same wallpaper give
    // wallpaper_1.bmp and wallpaper_2.bmp.
    for (int k = 1; k <= 2; ++k) {
        Set("_extras_wallpaper_save", "1");
        Frame();
        EXPECT_EQ(TestSupport::TempDir::Read(Documents() + "/Quennowen Vorsaline CE/Wallpapers/wallpaper_" +
                                             std::to_string(k) + ".bmp"),
                  "wide");
    }
    EXPECT_EQ(Get("_extras_wallpaper_save"), "");
}

TEST_F(Extras, AWallpaperThatCannotBeComposedIsLoggedAndNotApplied) {
    WriteProgramFile("extras/wallpapers/wallpaper_3_1.bmp", "plain");
    // The text entry for variant 3 has no scale, so composing the wallpaper fails. The last
    // wallpaper stays empty and the request is still cleared.
    WriteProgramFile("extras/wallpapers/wallpaper_config_1.xml",
                     "<wallpapers><id_3><text>t</text><font>main</font><color>1 1 1 1</color>"
                     "<line_spacing>1</line_spacing><position>1 1</position></id_3></wallpapers>");
    Halvorn::Window::Instance()->width = 1366;
    Halvorn::Window::Instance()->height = 768;
    Open();
    Set("_extras_wallpaper_set", "1");
    Frame();
    EXPECT_EQ(Errors(L"lacks 'scale'").size(), 1u);
    EXPECT_EQ(extras->GetLastWallpaper(), L"");
    EXPECT_EQ(Get("_extras_wallpaper_set"), "");
}

TEST_F(Extras, TheSharedVariablesGoIntoTheProfileBeforeItIsWritten) {
    // Only the variables listed in the shared gameplay file are copied, here only gold. The copy
    // happens when the window opens and again when it closes.
    WriteXml(TheGame::Profile::kCrossGameplayFile,
             XmlElement{"variables", {}, {XmlElement{"variable", {{"name", "gold"}}, {}}}});
    Set("gold", "5");
    Open();
    EXPECT_EQ(*m_profiles->GetCurrentGameProfile()->GetCurrentLevel().GetVariables()->GetVariable("gold"), "5");
    Set("gold", "");
    Set("_is_in_extras_window", "");
    Frame();
    EXPECT_EQ(*m_profiles->GetCurrentGameProfile()->GetCurrentLevel().GetVariables()->GetVariable("gold"), "")
        << "an unset variable is copied as empty";
}

TEST_F(Extras, TheScreensaverIsCopiedOnceAndNothingIsStarted) {
    WriteProgramFile("extras/screensaver/screensaver_qnw_1.scr", "saver");
    Open();
    // Two requests copy the same file to the same place, and each one logs the note. No installer
    // is launched.
    for (int i = 0; i < 2; ++i) {
        Set("_extras_screensaver_set", "1");
        Frame();
    }
    const std::string target = Documents() + "/Quennowen Vorsaline CE/Screensavers/screensaver_qnw_1.scr";
    EXPECT_EQ(TestSupport::TempDir::Read(target), "saver");
    EXPECT_EQ(Logged(L"the screensaver installer has no counterpart here").size(), 2u);
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(Get("_extras_screensaver_set"), "");
}

TEST_F(Extras, TheMusicFolderIsExportedWhole) {
    WriteProgramFile("extras/music/a.ogg", "a");
    // A file in a subfolder must arrive under the same relative path, so the folder is copied
    // recursively.
    WriteProgramFile("extras/music/more/b.ogg", "b");
    Open();
    Set("_extras_music_save", "1");
    Frame();
    const std::string folder = Documents() + "/Quennowen Vorsaline CE/Music";
    EXPECT_EQ(TestSupport::TempDir::Read(folder + "/a.ogg"), "a");
    EXPECT_EQ(TestSupport::TempDir::Read(folder + "/more/b.ogg"), "b");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(Get("_extras_music_save"), "");
}

TEST_F(Extras, TheDiaryRequestGoesIntoTheApplicationAndTheProfile) {
    Open();
    // The set_ request is copied into diary_puzzle_once_collect in both the application's
    // variables and the profile's level variables, and then cleared.
    Set("set_diary_puzzle_once_collect", "2");
    Frame();
    EXPECT_EQ(Get("diary_puzzle_once_collect"), "2");
    EXPECT_EQ(Get("set_diary_puzzle_once_collect"), "");
    EXPECT_EQ(*m_profiles->GetCurrentGameProfile()->GetCurrentLevel().GetVariables()->GetVariable(
                  "diary_puzzle_once_collect"),
              "2");
}

TEST_F(Extras, APieceDroppedAtTheRadiusReturnsAndInsideItSnaps) {
    ExtrasPuzzle& puzzle = OpenPuzzle({0, 1, 2, 3});
    TheGame::PiecesManager& pieces = puzzle.GetPieces();
    ASSERT_EQ(pieces.GetPieces().size(), 4u) << "the image and smooth layers are no pieces";
    EXPECT_EQ(pieces.GetPanelSequence(), (std::vector<std::int32_t>{0, 1}));

    ClickAt(kSlots[0]);
    ASSERT_NE(pieces.GetDragged(), nullptr);
    EXPECT_FALSE(puzzle.IsCursorVisible());
    // A drop exactly kRadius from home counts as outside, and the piece goes back to its slot. Its
    // x position is the slot centre minus the picture's x minus 8, that is 40 - 100 - 8 = -68.
    DropAt({kHomes[0].x + kRadius, kHomes[0].y});
    EXPECT_EQ(pieces.GetDragged(), nullptr);
    EXPECT_TRUE(pieces.GetPlaced().empty());
    EXPECT_FALSE(pieces.GetPieces()[0]->placed);
    EXPECT_NEAR(pieces.GetPieces()[0]->Position().x, kSlots[0].x - kPicture.x - 8.0f, 0.01f) << "back in its slot";

    // Nine units off home is inside the radius: the piece snaps exactly home. Slot 0 then takes
    // available index 2, and the next free index becomes 3.
    Place(0, kRadius - 1.0f);
    EXPECT_EQ(pieces.GetPlaced(), (std::vector<std::int32_t>{0}));
    EXPECT_NEAR(pieces.GetPieces()[0]->Position().x, kHomes[0].x, 0.01f);
    EXPECT_EQ(pieces.GetPanelSequence(), (std::vector<std::int32_t>{2, 1})) << "the next piece takes the slot";
    EXPECT_EQ(pieces.GetNext(), 3);
}

TEST_F(Extras, PlacingEveryPieceCompletesThePuzzleAndTheInstructionAsksForTheWallpaper) {
    ExtrasPuzzle& puzzle = OpenPuzzle({0, 1, 2, 3});
    // Slot 0 is refilled after each placement, so four placements from slot 0 use up all four
    // pieces.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(puzzle.IsCompleted());
        Place(0);
    }
    EXPECT_TRUE(puzzle.IsCompleted());
    EXPECT_TRUE(puzzle.GetPieces().GetPanelSequence().empty());
    EXPECT_EQ(puzzle.GetScene().GetVariable("test_completed"), "1");
    // Completion first enters kCompleting; 200 frames later the puzzle is back in kPlaying with
    // the picture fully opaque.
    EXPECT_EQ(puzzle.GetState(), ExtrasPuzzle::kCompleting);
    Frames(200);
    EXPECT_EQ(puzzle.GetState(), ExtrasPuzzle::kPlaying);
    EXPECT_NEAR(puzzle.GetImage().color.a, 1.0f, 0.01f);

    EXPECT_EQ(Get("_extras_puzzle_save_wallpaper"), "");
    // The instruction button at the lower left sets the request to save the wallpaper only after
    // the puzzle is complete.
    ClickAt({10.0f, 230.0f});
    EXPECT_EQ(Get("_extras_puzzle_save_wallpaper"), "1");
}

TEST_F(Extras, ClosingSavesThePuzzleAndReopeningRestoresIt) {
    OpenPuzzle({0, 1, 2});
    Place(0);
    Place(1);
    // The close button at (310, 230) ends the puzzle. After 30 frames the state variable is
    // cleared, the completion flag reads "1" and the handler no longer holds a puzzle.
    ClickAt({310.0f, 230.0f});
    Frames(30);
    EXPECT_EQ(Get("_extras_puzzle_state_var"), "");
    EXPECT_EQ(Get("_extras_puzzle_complete"), "1");
    EXPECT_EQ(extras->GetPuzzle(), nullptr);

    const auto& saved = m_profiles->GetCurrentGameProfile()->GetPuzzleState();
    EXPECT_TRUE(saved.valid);
    // The profile's record keeps placed pieces 0 and 1, and reopening puts them back at their
    // homes. With three pieces collected and two placed, only available index 2 remains on the
    // panel.
    EXPECT_EQ(saved.placed, (std::vector<std::int32_t>{0, 1}));

    Set("_extras_puzzle_state_var", "1");
    Frames(30);
    const TheGame::PiecesManager& pieces = Puzzle().GetPieces();
    EXPECT_EQ(pieces.GetPlaced(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_TRUE(pieces.GetPieces()[0]->placed);
    EXPECT_NEAR(pieces.GetPieces()[1]->Position().x, kHomes[1].x, 0.01f);
    EXPECT_EQ(pieces.GetPanelSequence(), (std::vector<std::int32_t>{2}));
}

TEST_F(Extras, ADamagedRecordGivesAFreshPuzzle) {
    const struct {
        const char* what;
        std::vector<std::int32_t> available, sequence, placed;
        std::int32_t next;
    } cases[] = {{"piece past the pieces", {0, 9}, {0}, {}, 1},
                 {"slot past the available", {0, 1}, {5}, {}, 2},
                 {"next past the available", {0}, {}, {}, 4},
                 {"negative next", {0}, {}, {}, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& record = m_profiles->GetCurrentGameProfile()->GetPuzzleState();
        record.valid = true;
        record.available = c.available;
        record.panelSequence = c.sequence;
        record.placed = c.placed;
        record.next = c.next;
        ExtrasPuzzle& puzzle = OpenPuzzle({0, 1});
        EXPECT_EQ(Errors(L"a fresh puzzle starts").size(), 1u);
        EXPECT_EQ(puzzle.GetPieces().GetAvailable(), (std::vector<std::int32_t>{0, 1}));
        EXPECT_EQ(puzzle.GetPieces().GetPanelSequence(), (std::vector<std::int32_t>{0, 1}));
        Set("_extras_puzzle_state_var", "");
        Set("_is_in_extras_window", "");
        Frame();
        // The messages are cleared so that each case's count of "a fresh puzzle starts" starts
        // again from zero.
        Halvorn::MessageManager::Instance()->ClearMessages();
    }
}

TEST_F(Extras, ReplayFadesOutRebuildsAndFadesIn) {
    ExtrasPuzzle& puzzle = OpenPuzzle({0, 1});
    // The replay request is set in the puzzle scene's own variables, not the application's. Each
    // state is recorded only when it changes, which gives the order of the phases.
    puzzle.GetScene().GetVariables()->SetVariable("_extras_puzzle_state_var", "replay");
    std::vector<std::int32_t> states;
    for (int i = 0; i < 60; ++i) {
        Frame();
        if (states.empty() || states.back() != Puzzle().GetState()) states.push_back(Puzzle().GetState());
    }
    EXPECT_EQ(states, (std::vector<std::int32_t>{ExtrasPuzzle::kReplay, ExtrasPuzzle::kWaitingForRebuild,
                                                 ExtrasPuzzle::kPictureReturns, ExtrasPuzzle::kPlaying}));
}

TEST_F(Extras, APanelSizeBelowOneIsAFatalDataError) {
    // The panel size is rewritten as 0 after SetUp wrote 2. The fatal error is thrown only when
    // the puzzle is asked for, in the next frame.
    WritePuzzle(0);
    Collect({0});
    Open();
    Set("_extras_puzzle_state_var", "1");
    EXPECT_THROW(Frame(), Halvorn::FatalError);
}

}  // namespace
}  // namespace GameAppTest

namespace GameAppTest {
namespace {

// The music page over BASS on its "no sound" device; tracks are Ogg Vorbis encoded by the test.
class ExtrasMusic : public Extras {
protected:
    void SetUp() override {
        Extras::SetUp();
        // The BASS system on device 0 and a new sound manager are installed as the shared
        // instances, before any Open loads tracks.
        Halvorn::SoundSystem::Instance(new Halvorn::SoundSystem_BASS(0));
        Halvorn::SoundManager::Instance(new Halvorn::SoundManager());
    }
    void TearDown() override {
        // The handler, which holds the loaded tracks, is released before the sound system is
        // parked and the base fixture tears down.
        extras.reset();
        SoundTest::ParkSound();
        Extras::TearDown();
    }
    void WriteTrack(int index, double seconds) {
        const std::vector<std::uint8_t> bytes = BassTest::OggTones(8000, 1, {440.0}, seconds, 0.5f);
        // Writes track_<index>.ogg into the playlist folder with a tone of `seconds` length.
        // Leaving an index out creates a gap in the numbering.
        WriteData(std::string(GameHandlerGameExtras::kPlaylistFolder) + "\\track_" + std::to_string(index) + ".ogg",
                  std::string(bytes.begin(), bytes.end()));
    }
    // Game frames with the sound manager's update and 20 ms of sound rendered after each.
    void PlayFrames(int count) {
        // 882 stereo frames of 16-bit samples are 20 ms at 44100 Hz, and 2 x 882 samples hold both
        // channels.
        std::vector<std::int16_t> out(2 * 882);
        for (int i = 0; i < count; ++i) {
            Frame();
            Halvorn::SoundManager::Instance()->Update(true);
            ASSERT_TRUE(Platform::BassRenderOffline(out.data(), 882));
        }
    }
    Halvorn::GUICheckBox& Button(int i) const {
        return Control<Halvorn::GUICheckBox>("window_extras/window_music/tracks/button_track_" + std::to_string(i));
    }
    std::wstring Time(int i) const {
        return Control<Halvorn::GUITextLabel>("window_extras/window_music/tracks/button_track_" + std::to_string(i) +
                                              "/text_time")
            .text;
    }
};

TEST_F(ExtrasMusic, TracksFillTheButtonsUpToTheFirstGapAndShowTheirLength) {
    texts->texts["main_menu/bonus_content/music/track_0"] = L"Overture";
    WriteTrack(0, 185.9);
    // Track 1 is missing, so loading stops after track 0 and track 2 is never loaded. Button 1
    // stays disabled with an empty time.
    WriteTrack(2, 1.0);
    Open();
    ASSERT_EQ(extras->GetTracks().size(), 1u) << "track 1 is missing";
    EXPECT_EQ(Time(0), L"03:05");
    EXPECT_EQ(Control<Halvorn::GUITextLabel>("window_extras/window_music/tracks/button_track_0/text").text,
              L"Overture");
    EXPECT_TRUE(Button(0).enabled);
    EXPECT_TRUE(Button(0).checked);
    EXPECT_EQ(extras->GetPlayingTrack(), 0);
    EXPECT_FALSE(Button(1).enabled);
    EXPECT_EQ(Time(1), L"");
}

TEST_F(ExtrasMusic, MoreTracksThanButtonsLoadOnlyAsManyAndTheLastTrackHandsOnToTheFirst) {
    for (int i = 0; i < 3; ++i) WriteTrack(i, 0.3);
    Open();
    // Three track files but only two buttons give two loaded tracks.
    ASSERT_EQ(extras->GetTracks().size(), 2u);
    Frame();
    // Button 1 is pressed and released over it.
    const Vector2 at = Button(1).GetAbsolutePosition();
    ClickAt({at.x + 10.0f, at.y + 10.0f});
    EXPECT_EQ(extras->GetPlayingTrack(), 1);
    EXPECT_TRUE(Button(1).checked);
    EXPECT_FALSE(Button(0).checked);

    // Thirty frames of 20 ms are 0.6 s, longer than the 0.3 s track. Playback therefore moves on
    // from the last track to track 0.
    PlayFrames(30);
    EXPECT_EQ(extras->GetPlayingTrack(), 0);
    EXPECT_TRUE(Button(0).checked);
    EXPECT_FALSE(Button(1).checked);
}

}  // namespace
}  // namespace GameAppTest
