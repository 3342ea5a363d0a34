// A fatal error of the built game program as a player meets it, on a 1920x1080 virtual X server of
// the test's own, under no window manager or a real one: the game starts on a save folder that takes
// no file, and naming the first player in the welcome window ends in the error that the player was
// not made. Its message box must show over everything of the game, take the keyboard, end the game
// when answered, and go with the game however the game is ended. The box's text is looked for as the
// X server itself draws it in the box's font.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/window/internal/Win32XMessageBox.h"
#include "tests/game/program/DemoScenes.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/x11/VirtualDisplay.h"
#include "tests/support/x11/XClient.h"

namespace {

using DemoProgram::kStartMs;
using DemoProgram::kStepMs;
using DemoProgram::Near;
using DemoProgram::UnderCi;
using Manager = TestX11::VirtualDisplay::Manager;
using TestX11::Frame;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// The game's video mode, the size of its window.
constexpr int kModeWidth = 1366;
constexpr int kModeHeight = 768;
// How long the box may take to go, and the game to let go of the display, once it is told to end.
constexpr int kEndMs = 1'000;
// How long the exit itself may take after that (the sanitizers' checks at the exit included).
constexpr int kExitMs = 10'000;

// The core fonts a message box asks the server for, the first it has, and its colours.
const std::vector<std::string> kBoxFonts(std::begin(Platform::XMessageBox::kFontNames),
                                         std::end(Platform::XMessageBox::kFontNames));
constexpr std::uint32_t kBoxInk = Platform::XMessageBox::kInk;
constexpr std::uint32_t kBoxFace = Platform::XMessageBox::kFace;

// Ink and paper of the server's drawing of a string in turn: a place of one colour (a black
// screen) fails at the second pixel.
std::vector<std::pair<int, int>> LookOrder(const Frame& text) {
    std::vector<std::pair<int, int>> ink, paper, order;
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x) (text.At(x, y) == kBoxInk ? ink : paper).emplace_back(x, y);
    for (std::size_t i = 0; i < std::max(ink.size(), paper.size()); ++i) {
        if (i < ink.size()) order.push_back(ink[i]);
        if (i < paper.size()) order.push_back(paper[i]);
    }
    return order;
}

// The screen shows the drawing at this place, pixel for pixel.
bool ShowsAt(const Frame& screen, const Frame& text, const std::vector<std::pair<int, int>>& order, int x, int y) {
    if (x < 0 || y < 0 || x + text.width > screen.width || y + text.height > screen.height) return false;
    for (const auto& [dx, dy] : order)
        if (screen.At(x + dx, y + dy) != text.At(dx, dy)) return false;
    return true;
}

// Where the server's drawing of a string lies on the screen; nothing when nowhere.
std::optional<std::pair<int, int>> Find(const Frame& screen, const Frame& text) {
    const std::vector<std::pair<int, int>> order = LookOrder(text);
    for (int y = 0; y + text.height <= screen.height; ++y)
        for (int x = 0; x + text.width <= screen.width; ++x)
            if (ShowsAt(screen, text, order, x, y)) return std::pair{x, y};
    return std::nullopt;
}

// The demo's sources: the welcome window's colour, the name it offers and the game's title.
struct Demo {
    Demo() {
        pugi::xml_document assets, texts;
        EXPECT_TRUE(assets.load_file(DEMO_SOURCES "/assets.xml"));
        EXPECT_TRUE(texts.load_file(DEMO_SOURCES "/data/texts/texts.xml"));
        welcome = DemoProgram::PictureColour(assets, "data\\ui\\windows\\welcome");
        player =
            texts.document_element().child("main_menu").child("welcome").child("player").attribute("text").as_string();
        title = texts.document_element().child("game_title").attribute("text").as_string();
    }
    std::uint32_t welcome = 0;
    std::string player;
    std::string title;
};

// A display of the test's own, under the manager asked for, with the game started on a save folder
// that takes no file: a link to a folder of sysfs, where not even root can make a file. The game
// goes before the test's connection, and that before the server: a server stopped under a client
// ends the client.
class FatalStart {
public:
    explicit FatalStart(Manager manager)
        : m_server(std::make_unique<TestX11::VirtualDisplay>(kWidth, kHeight, manager)), m_manager(manager) {
        if (m_server->Name().empty() || !std::filesystem::is_directory("/sys/kernel")) return;
        m_x = std::make_unique<TestX11::XClient>(m_server->Name());
        if (!m_x->Connected()) return;
        const std::filesystem::path dir = m_dir.Path();
        for (const char* folder : {"config", "runtime"}) std::filesystem::create_directories(dir / folder);
        const std::filesystem::path title = dir / "data" / "Tessaly Games" / "Quennowen Vorsaline CE";
        std::filesystem::create_directories(title);
        std::filesystem::create_directory_symlink("/sys/kernel", title / "default");
        m_x->MovePointer(kWidth / 2, kHeight / 2);
        m_before = m_x->ClientProcesses();
        m_game = std::make_unique<TestSupport::ChildProcess>(
            GAME_PROGRAM, std::vector<std::string>{},
            DemoProgram::GameEnvironment(m_server->Name(), (dir / "data").string(), dir.string()),
            TestSupport::ChildProcess::Output::StdoutAndStderr);
    }
    ~FatalStart() {
        if (m_game && m_game->Started() && !m_ended) {
            kill(m_game->Pid(), SIGKILL);
            m_game->Wait(kStepMs);
        }
        m_game.reset();
        m_x.reset();
    }

    // False, with the test failed or skipped, when there is nothing to play on.
    bool Ready() const {
        if (m_server->Name().empty()) {
            if (UnderCi()) ADD_FAILURE() << "Xvfb could not start; scripts/install-deps.sh installs it";
            return false;
        }
        if (!std::filesystem::is_directory("/sys/kernel")) {
            if (UnderCi()) ADD_FAILURE() << "/sys/kernel is missing";
            return false;
        }
        if (!m_server->ManagerRunning() && m_manager != Manager::None) {
            if (UnderCi()) ADD_FAILURE() << "the window manager could not start; scripts/install-deps.sh installs it";
            return false;
        }
        EXPECT_TRUE(m_x && m_x->Connected()) << "the X server lacks XTEST";
        EXPECT_TRUE(m_game && m_game->Started());
        return m_x && m_x->Connected() && m_game && m_game->Started();
    }
    TestX11::XClient& X() { return *m_x; }
    pid_t Pid() const { return m_game->Pid(); }
    // The exit code; nothing when the game did not end within the limit or a signal ended it.
    std::optional<int> End(int limitMs) {
        m_lines = m_game->ReadRest(limitMs);
        m_ended = true;
        return m_game->Wait(limitMs);
    }
    // What the game has written so far, read without waiting for its end.
    std::string SaidSoFar() {
        std::string text;
        while (std::optional<std::string> line = m_game->ReadLine(100)) text += *line + "\n";
        return text;
    }
    std::string Said() const {
        std::string text;
        for (const std::string& line : m_lines) text += line + "\n";
        return text;
    }
    // Whether a program other than those on the display before the game still holds a connection.
    bool AnyNewClient() const {
        for (long pid : m_x->ClientProcesses())
            if (std::find(m_before.begin(), m_before.end(), pid) == m_before.end()) return true;
        return false;
    }

    // Polls the screen until `ready` holds for it; false at the limit.
    bool WaitFor(const std::function<bool(const Frame&)>& ready, int limitMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        for (;;) {
            std::optional<Frame> frame = m_x->GrabScreen();
            if (frame && ready(*frame)) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            TestX11::SleepMs(50);
        }
    }

private:
    TestSupport::TempDir m_dir;
    std::unique_ptr<TestX11::VirtualDisplay> m_server;
    Manager m_manager;
    std::unique_ptr<TestX11::XClient> m_x;
    std::unique_ptr<TestSupport::ChildProcess> m_game;
    std::vector<long> m_before;
    std::vector<std::string> m_lines;
    bool m_ended = false;
};

// The welcome window shows: its colour over a good part of the screen.
bool WelcomeShows(const Frame& frame, std::uint32_t welcome) {
    int hits = 0, total = 0;
    for (int y = 0; y < frame.height; y += 8)
        for (int x = 0; x < frame.width; x += 8, ++total) hits += Near(frame.At(x, y), welcome) ? 1 : 0;
    return hits * 50 > total;
}

class GameProgramFatalError : public ::testing::Test {
protected:
    // From the start to the box that names the error, in a window of the mode's size or in full
    // screen as the game starts: false, with the failure said, when it does not come.
    bool ToTheBox(FatalStart& start, bool windowed) {
        const std::optional<Frame> drawn = start.X().DrawText(kBoxFonts, m_notCreatedText, kBoxInk, kBoxFace);
        const std::optional<Frame> ok = start.X().DrawText(kBoxFonts, "OK", kBoxInk, kBoxFace);
        if (!drawn || !ok) {
            ADD_FAILURE() << "the X server has none of the message box's fonts";
            return false;
        }
        m_notCreated = *drawn;
        m_ok = *ok;
        // A press in the corner, where no window of the menu lies, ends each logo.
        start.X().MovePointer(kWidth - 20, kHeight - 20);
        if (!start.WaitFor(
                [&](const Frame& f) {
                    if (WelcomeShows(f, m_demo.welcome)) return true;
                    start.X().Click(kWidth - 20, kHeight - 20);
                    return false;
                },
                kStartMs)) {
            ADD_FAILURE() << "the welcome window did not show";
            return false;
        }
        if (windowed) {
            start.X().PressKey("Alt_L");
            start.X().TapKey("Return");
            start.X().ReleaseKey("Alt_L");
            // The window is looked for again each time: a manager may be between two frames of it.
            std::optional<TestX11::XClient::Place> place;
            bool welcome = false;
            const bool inAWindow = start.WaitFor(
                [&](const Frame& f) {
                    place = start.X().WindowPlace(start.X().FindWindow(m_demo.title));
                    welcome = WelcomeShows(f, m_demo.welcome);
                    return place && place->width == kModeWidth && place->height == kModeHeight && welcome;
                },
                kStepMs);
            if (!inAWindow) {
                ADD_FAILURE() << "Alt+Enter did not give the game a window: "
                              << (place ? std::to_string(place->width) + "x" + std::to_string(place->height)
                                        : std::string("no window"))
                              << (welcome ? ", the welcome window shows" : ", the welcome window does not show");
                return false;
            }
            // A manager may hold the focus back for a moment after its switch (metacity gives it
            // back some 200 ms later): a player does not type at once either.
            TestX11::SleepMs(1'000);
        }
        start.X().TapKey("Return");
        if (!start.WaitFor(
                [&](const Frame& f) {
                    m_textAt = Find(f, m_notCreated);
                    return m_textAt.has_value();
                },
                kStepMs)) {
            ADD_FAILURE() << "no message box shows \"" << m_notCreatedText << "\" over the game; the game said:\n"
                          << start.SaidSoFar();
            return false;
        }
        return true;
    }

    // Neither the box's text where it showed nor the game's welcome window is on the screen.
    bool BoxGone(FatalStart& start, int limitMs) {
        const std::vector<std::pair<int, int>> order = LookOrder(m_notCreated);
        return start.WaitFor(
            [&](const Frame& f) {
                return !ShowsAt(f, m_notCreated, order, m_textAt->first, m_textAt->second) &&
                       !WelcomeShows(f, m_demo.welcome);
            },
            limitMs);
    }

    Demo m_demo;
    const std::string m_notCreatedText = "Profile '" + m_demo.player + "' is not created:";
    Frame m_notCreated;
    Frame m_ok;
    // Where the box showed its text.
    std::optional<std::pair<int, int>> m_textAt;
};

enum class Answer { Enter, Escape, PressOk };

struct AnswerCase {
    const char* name;
    Manager manager;
    bool windowed;
    Answer answer;
};

class GameProgramFatalErrorAnswered : public GameProgramFatalError, public ::testing::WithParamInterface<AnswerCase> {};

// The box shows its text over everything of the game, in full screen (which it leaves) and in a
// window (which it stays above), and holds the keyboard without a press on it first: Enter, Escape
// or a press on its OK takes it away and the game ends with its error's exit code.
TEST_P(GameProgramFatalErrorAnswered, TheBoxShowsOverTheGameAndItsAnswerEndsTheGame) {
    const AnswerCase& c = GetParam();
    FatalStart start(c.manager);
    if (!start.Ready()) {
        if (!HasFailure()) GTEST_SKIP() << "no X server, window manager or sysfs folder to play on";
        return;
    }
    ASSERT_TRUE(ToTheBox(start, c.windowed));
    switch (c.answer) {
        case Answer::Enter:
            start.X().TapKey("Return");
            break;
        case Answer::Escape:
            start.X().TapKey("Escape");
            break;
        case Answer::PressOk: {
            const std::optional<Frame> screen = start.X().GrabScreen();
            ASSERT_TRUE(screen.has_value());
            const std::optional<std::pair<int, int>> ok = Find(*screen, m_ok);
            ASSERT_TRUE(ok.has_value()) << "the box shows no OK";
            start.X().Click(ok->first + m_ok.width / 2, ok->second + m_ok.height / 2);
            break;
        }
    }
    EXPECT_EQ(start.End(kStepMs), 1) << start.Said();
    EXPECT_TRUE(BoxGone(start, kEndMs)) << "the box or the game still shows after the game ended";
}

INSTANTIATE_TEST_SUITE_P(
    Managers, GameProgramFatalErrorAnswered,
    ::testing::Values(AnswerCase{"NoManagerFullScreenEnter", Manager::None, false, Answer::Enter},
                      AnswerCase{"NoManagerWindowPressOk", Manager::None, true, Answer::PressOk},
                      AnswerCase{"OpenboxFullScreenEscape", Manager::Openbox, false, Answer::Escape},
                      AnswerCase{"OpenboxWindowEnter", Manager::Openbox, true, Answer::Enter},
                      AnswerCase{"MetacityFullScreenPressOk", Manager::Metacity, false, Answer::PressOk},
                      AnswerCase{"MetacityWindowEscape", Manager::Metacity, true, Answer::Escape}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

struct SignalCase {
    const char* name;
    Manager manager;
    int signal;
};

class GameProgramFatalErrorSignalled : public GameProgramFatalError,
                                       public ::testing::WithParamInterface<SignalCase> {};

// A signal while the box shows: SIGTERM, as a desktop's "end process" sends it, closes the box and
// ends the game as its answer would; SIGKILL ends it at once. Either way nothing of the game, the
// box included, stays on the display or connected to it a second later.
TEST_P(GameProgramFatalErrorSignalled, EndsTheGameAndTheBoxWithIt) {
    const SignalCase& c = GetParam();
    FatalStart start(c.manager);
    if (!start.Ready()) {
        if (!HasFailure()) GTEST_SKIP() << "no X server, window manager or sysfs folder to play on";
        return;
    }
    ASSERT_TRUE(ToTheBox(start, false));
    const auto sent = std::chrono::steady_clock::now();
    kill(start.Pid(), c.signal);
    const bool gone = BoxGone(start, kEndMs);
    bool left = false;
    while (!(left = !start.AnyNewClient()) &&
           std::chrono::steady_clock::now() - sent < std::chrono::milliseconds(kEndMs))
        TestX11::SleepMs(20);
    EXPECT_TRUE(gone) << "the box or the game still shows " << kEndMs << " ms after the signal";
    EXPECT_TRUE(left) << "a process of the game is still on the display " << kEndMs << " ms after the signal";
    const std::optional<int> code = start.End(kExitMs);
    // SIGTERM ends the game as the box's answer does; SIGKILL leaves no exit code.
    if (c.signal == SIGTERM) {
        EXPECT_EQ(code, 1) << start.Said();
    }
}

INSTANTIATE_TEST_SUITE_P(Managers, GameProgramFatalErrorSignalled,
                         ::testing::Values(SignalCase{"NoManagerTerm", Manager::None, SIGTERM},
                                           SignalCase{"OpenboxTerm", Manager::Openbox, SIGTERM},
                                           SignalCase{"NoManagerKill", Manager::None, SIGKILL}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
