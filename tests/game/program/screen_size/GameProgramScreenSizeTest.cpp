// The built game program on the demo data on displays of other sizes than the 1366x768 mode it asks
// for, each a virtual X server of the test's own: full screen, and under a real window manager its
// maximise and its full screen, show the whole picture of the mode scaled with its aspect kept, and a
// press lands on what is drawn under it.
// Where things are comes from the demo's scene files, what the picture should be from the same
// game on a display of the mode's own size.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/program/DemoScenes.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/x11/VirtualDisplay.h"
#include "tests/support/x11/XClient.h"

namespace {

using DemoProgram::Channel;
using DemoProgram::kStartMs;
using DemoProgram::kStepMs;
using DemoProgram::Near;
using DemoProgram::Rect;
using DemoProgram::UnderCi;
using TestX11::Frame;

// The video mode the game asks for.
constexpr int kModeWidth = 1366;
constexpr int kModeHeight = 768;
// The menu is compared in squares of this many mode pixels, by their mean colour: the scaling's
// filter blends the pixels at every edge, but leaves a square's mean where it was.
constexpr int kBlock = 32;
constexpr int kBlockTolerance = 16;

// Where a display shows the mode's picture: as large as it fits, centred, the same scale both ways.
struct Shown {
    Shown(int screenWidth, int screenHeight) : screenWidth(screenWidth), screenHeight(screenHeight) {
        const double scale =
            std::min(static_cast<double>(screenWidth) / kModeWidth, static_cast<double>(screenHeight) / kModeHeight);
        width = static_cast<int>(std::lround(kModeWidth * scale));
        height = static_cast<int>(std::lround(kModeHeight * scale));
        x = (screenWidth - width) / 2;
        y = (screenHeight - height) / 2;
    }
    // The screen pixel showing the middle of a mode pixel.
    std::pair<int, int> ToScreen(int modeX, int modeY) const {
        return {x + static_cast<int>((modeX + 0.5) * width / kModeWidth),
                y + static_cast<int>((modeY + 0.5) * height / kModeHeight)};
    }
    // The mode pixel a screen pixel of the picture shows.
    std::pair<int, int> ToMode(int screenX, int screenY) const {
        return {static_cast<int>((screenX - x + 0.5) * kModeWidth / width),
                static_cast<int>((screenY - y + 0.5) * kModeHeight / height)};
    }
    int screenWidth, screenHeight;
    int x = 0, y = 0, width = 0, height = 0;
};

// The demo's menu scene and the colours of its flat pictures.
class DemoSources {
public:
    DemoSources() {
        for (auto& [document, file] :
             {std::pair<pugi::xml_document*, const char*>{&m_menu, "data/ui/main_menu_loaded_ce.xml"},
              {&m_texts, "data/texts/texts.xml"},
              {&m_assets, "assets.xml"}})
            EXPECT_TRUE(document->load_file((std::string(DEMO_SOURCES) + "/" + file).c_str())) << file;
    }

    // A layer of the menu in mode pixels: the scene's positions count from the bottom left and add
    // up from parent to child.
    Rect Place(const std::string& path) const { return DemoProgram::Place(m_menu, path, kModeHeight); }

    std::uint32_t Picture(const std::string& name) const { return DemoProgram::PictureColour(m_assets, name); }

    DemoProgram::Logo Logo(const char* kind) const { return DemoProgram::LogoOf(m_assets, kind); }

    std::string Title() const { return m_texts.document_element().child("game_title").attribute("text").as_string(); }

private:
    pugi::xml_document m_menu;
    pugi::xml_document m_texts;
    pugi::xml_document m_assets;
};

// A strip of a menu window below its title, where no label or button lies.
Rect Gap(const Rect& window) { return {window.x + 20, window.y + 90, window.width - 40, 20}; }

// A display of one size with the game on it, from a first start in folders of its own. The game
// goes before the test's connection, and that before the server: a server stopped under a client
// ends the client.
class Session {
public:
    Session(int width, int height, TestX11::VirtualDisplay::Manager manager = TestX11::VirtualDisplay::Manager::None)
        : m_server(std::make_unique<TestX11::VirtualDisplay>(width, height, manager)) {
        if (m_server->Name().empty()) return;
        m_x = std::make_unique<TestX11::XClient>(m_server->Name());
        const std::filesystem::path dir = m_dir.Path();
        for (const char* folder : {"data", "config", "runtime"}) std::filesystem::create_directories(dir / folder);
        m_x->MovePointer(width / 2, height / 2);
        m_game = std::make_unique<TestSupport::ChildProcess>(
            GAME_PROGRAM, std::vector<std::string>{},
            DemoProgram::GameEnvironment(m_server->Name(), (dir / "data").string(), dir.string()),
            TestSupport::ChildProcess::Output::StdoutAndStderr);
    }
    ~Session() {
        if (m_game && m_game->Started()) {
            kill(m_game->Pid(), SIGTERM);
            m_game->Wait(kStepMs);
        }
        m_game.reset();
        m_x.reset();
    }

    // False (with the test skipped or failed) when there is no display to play on.
    bool Ready() const {
        if (m_server->Name().empty()) {
            if (UnderCi()) ADD_FAILURE() << "Xvfb could not start; scripts/install-deps.sh installs it";
            return false;
        }
        EXPECT_TRUE(m_x->Connected()) << "the X server lacks XTEST";
        EXPECT_TRUE(m_game->Started());
        return m_x->Connected() && m_game->Started();
    }

    TestX11::XClient& X() { return *m_x; }
    const Frame& Last() const { return m_frame; }
    bool ManagerRunning() const { return m_server->ManagerRunning(); }
    pid_t Pid() const { return m_game->Pid(); }

    // The game's ".ini" file as it is now; empty before the game saved one.
    std::string Settings() const {
        std::error_code error;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::filesystem::path(m_dir.Path()) / "data", error))
            if (entry.path().extension() == ".ini") {
                std::ifstream in(entry.path());
                return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            }
        return {};
    }

    // Polls the screen until `ready` holds for it; false (with the last frame kept) at the limit.
    bool WaitFor(const std::function<bool(const Frame&)>& ready, int limitMs = kStepMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        for (;;) {
            std::optional<Frame> frame = m_x->GrabScreen();
            if (frame) m_frame = std::move(*frame);
            if (!m_frame.pixels.empty() && ready(m_frame)) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            TestX11::SleepMs(100);
        }
    }

private:
    std::unique_ptr<TestX11::VirtualDisplay> m_server;
    std::unique_ptr<TestX11::XClient> m_x;
    TestSupport::TempDir m_dir;
    std::unique_ptr<TestSupport::ChildProcess> m_game;
    Frame m_frame;
};

class GameProgramScreenSize : public ::testing::Test {
protected:
    // The share of a rectangle of the mode, looked at every `step` mode pixels where the display
    // shows them, that shows the colour.
    static double Share(const Frame& frame, const Shown& shown, Rect area, int step, std::uint32_t colour) {
        int hits = 0;
        int total = 0;
        for (int y = area.y; y < area.y + area.height; y += step)
            for (int x = area.x; x < area.x + area.width; x += step) {
                const auto [sx, sy] = shown.ToScreen(x, y);
                ++total;
                hits += Near(frame.At(sx, sy), colour) ? 1 : 0;
            }
        return total > 0 ? static_cast<double>(hits) / total : 0.0;
    }
    // Most of a rectangle (its middle, away from labels) shows the colour.
    static bool Shows(const Frame& frame, const Shown& shown, Rect area, std::uint32_t colour) {
        return Share(frame, shown, {area.x + 2, area.y + 2, area.width - 4, area.height - 4}, 3, colour) > 0.5;
    }
    // A third of the picture shows the colour.
    static bool Covers(const Frame& frame, const Shown& shown, std::uint32_t colour) {
        return Share(frame, shown, {0, 0, kModeWidth, kModeHeight}, 8, colour) > 1.0 / 3.0;
    }

    void Click(Session& session, const Shown& shown, const std::string& path) {
        const auto [x, y] = m_demo.Place(path).Centre();
        const auto [sx, sy] = shown.ToScreen(x, y);
        session.X().Click(sx, sy);
    }

    // The pointer in the picture's lower right corner, where no window or button of the demo lies,
    // and the frame once the cursor shows there.
    const Frame& GrabWithPointerAside(Session& session, const Shown& shown) {
        const auto [sx, sy] = shown.ToScreen(kModeWidth - 40, kModeHeight - 40);
        session.X().MovePointer(sx, sy);
        TestX11::SleepMs(1'000);
        session.WaitFor([](const Frame&) { return true; });
        return session.Last();
    }

    // Past the welcome window of a first start into the main menu; the frame with the pointer aside.
    bool ReachTheMenu(Session& session, const Shown& shown) {
        const Rect welcomeGap = Gap(m_demo.Place("window_welcome"));
        const std::uint32_t welcome = m_demo.Picture("data\\ui\\windows\\welcome");
        if (!session.WaitFor([&](const Frame& f) { return Shows(f, shown, welcomeGap, welcome); }, kStartMs)) {
            ADD_FAILURE() << "the welcome window did not show where the picture puts it";
            return false;
        }
        // The welcome window's fade-in over, its OK takes the name offered.
        TestX11::SleepMs(1'000);
        session.X().TapKey("Return");
        if (!session.WaitFor([&](const Frame& f) { return Shows(f, shown, welcomeGap, m_background); })) {
            ADD_FAILURE() << "the welcome window did not close";
            return false;
        }
        GrabWithPointerAside(session, shown);
        return true;
    }

    // One press on Options at its place opens the options, and one on their OK closes them.
    void ExpectOptionsOpenAndClose(Session& session, const Shown& shown) {
        const Rect optionsGap = Gap(m_demo.Place("window_options"));
        Click(session, shown, "window_main_menu/controls/button_options");
        EXPECT_TRUE(session.WaitFor([&](const Frame& f) {
            return Shows(f, shown, optionsGap, m_demo.Picture("data\\ui\\windows\\options"));
        })) << "one press on Options did not open the options";
        TestX11::SleepMs(1'000);
        Click(session, shown, "window_options/controls/button_0");
        EXPECT_TRUE(session.WaitFor([&](const Frame& f) { return Shows(f, shown, optionsGap, m_background); }))
            << "one press on OK did not close the options";
        TestX11::SleepMs(1'000);
    }

    // The options open and close at the places they are drawn, and one press on Play at its place
    // leads into the hall.
    void ExpectClicksLandWhereDrawn(Session& session, const Shown& shown) {
        ExpectOptionsOpenAndClose(session, shown);
        Click(session, shown, "window_main_menu/controls/button_play");
        const std::uint32_t hall = m_demo.Picture("data\\scenes\\hall\\background");
        EXPECT_TRUE(session.WaitFor([&](const Frame& f) { return Covers(f, shown, hall); }, kStartMs))
            << "one press on Play did not lead into the hall";
    }

    // The reference: the menu on a display of the mode's own size.
    Frame ReferenceMenu() {
        Session session(kModeWidth, kModeHeight);
        if (!session.Ready()) return {};
        const Shown shown(kModeWidth, kModeHeight);
        if (!ReachTheMenu(session, shown)) return {};
        return session.Last();
    }

    DemoSources m_demo;
    const std::uint32_t m_background = m_demo.Picture("data\\ui\\main_menu\\background");
};

// The mean colour of each square of the mode in the reference and where the display shows it,
// leaving out the squares under the cursor; the largest difference of a channel, and where.
struct Difference {
    int worst = 0;
    int blockX = 0;
    int blockY = 0;
};
Difference CompareMenus(const Frame& reference, const Frame& screen, const Shown& shown) {
    const int columns = (kModeWidth + kBlock - 1) / kBlock;
    const int rows = (kModeHeight + kBlock - 1) / kBlock;
    struct Sum {
        long long channel[3] = {0, 0, 0};
        long long count = 0;
        void Add(std::uint32_t rgb) {
            for (int i = 0; i < 3; ++i) channel[i] += Channel(rgb, 16 - 8 * i);
            ++count;
        }
    };
    std::vector<Sum> expected(static_cast<std::size_t>(columns * rows));
    std::vector<Sum> seen(expected.size());
    for (int y = 0; y < kModeHeight; ++y)
        for (int x = 0; x < kModeWidth; ++x) expected[(y / kBlock) * columns + x / kBlock].Add(reference.At(x, y));
    for (int y = shown.y; y < shown.y + shown.height; ++y)
        for (int x = shown.x; x < shown.x + shown.width; ++x) {
            const auto [mx, my] = shown.ToMode(x, y);
            seen[(std::clamp(my, 0, kModeHeight - 1) / kBlock) * columns + std::clamp(mx, 0, kModeWidth - 1) / kBlock]
                .Add(screen.At(x, y));
        }
    Difference difference;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // The cursor, at the pointer put aside and below right of it.
            if ((column + 1) * kBlock > kModeWidth - 48 && (row + 1) * kBlock > kModeHeight - 48) continue;
            const Sum& e = expected[row * columns + column];
            const Sum& s = seen[row * columns + column];
            if (e.count == 0 || s.count == 0) continue;
            for (int i = 0; i < 3; ++i) {
                const int gap = static_cast<int>(std::llabs(e.channel[i] / e.count - s.channel[i] / s.count));
                if (gap > difference.worst) difference = {gap, column * kBlock, row * kBlock};
            }
        }
    return difference;
}

// Full screen on a wider and on a narrower display than the mode: the menu is the reference
// picture scaled, black bars fill the rest, and presses land on the buttons drawn under them.
TEST_F(GameProgramScreenSize, FullScreenShowsTheWholeMenuScaledAndTakesPressesWhereItIsDrawn) {
    const Frame reference = ReferenceMenu();
    if (reference.pixels.empty()) {
        if (!HasFailure()) GTEST_SKIP() << "no X server could be started (is Xvfb installed?)";
        return;
    }
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{800, 600}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Session session(width, height);
        if (!session.Ready()) return;
        const Shown shown(width, height);
        if (!ReachTheMenu(session, shown)) continue;
        const Frame& screen = session.Last();
        const Difference difference = CompareMenus(reference, screen, shown);
        EXPECT_LE(difference.worst, kBlockTolerance) << "the menu differs from the reference's around mode pixel "
                                                     << difference.blockX << "," << difference.blockY;
        // The bars, where the aspects differ: every pixel beside the picture is black.
        int lit = 0;
        for (int y = 0; y < height; y += 2)
            for (int x = 0; x < width; x += 2) {
                const bool inPicture =
                    x >= shown.x && y >= shown.y && x < shown.x + shown.width && y < shown.y + shown.height;
                if (!inPicture && screen.At(x, y) != 0) ++lit;
            }
        EXPECT_EQ(lit, 0) << "the bars beside the picture are not black";
        ExpectClicksLandWhereDrawn(session, shown);
    }
}

// On a display larger than the mode the game starts in full screen, its window made as large as the
// display just before it first shows. From the start until the first logo covers the display, every
// frame shows black or that logo as the full screen shows it, scaled, its caption in the middle of
// the display: never a picture drawn for one size and shown in buffers of another, cut off and out of
// place. The screen is read again as soon as the last frame has been looked at.
TEST_F(GameProgramScreenSize, TheFirstFramesInFullScreenShowOnlyBlackOrTheFirstLogo) {
    constexpr int kWidth = 1920;
    constexpr int kHeight = 1080;
    const Shown full(kWidth, kHeight);
    const DemoProgram::Logo logo = m_demo.Logo("video");
    // The caption's letters fit in a box as high as the face's ascender and descender (about 1.2
    // times the pixel size) and an em wide a letter; a margin round it takes the drift of a coded
    // video, in mode pixels.
    const int lettersWidth = static_cast<int>(logo.caption.size()) * logo.pixelSize;
    const int lettersHeight = logo.pixelSize * 5 / 4;
    const Rect mode{(kModeWidth - lettersWidth) / 2 - 24, (kModeHeight - lettersHeight) / 2 - 24, lettersWidth + 48,
                    lettersHeight + 48};
    const auto [left, top] = full.ToScreen(mode.x, mode.y);
    const auto [right, bottom] = full.ToScreen(mode.x + mode.width, mode.y + mode.height);
    const Rect captionBox{left, top, right - left, bottom - top};
    const auto logoShown = [&](const Frame& frame) {
        return Near(frame.At(full.x + 8, full.y + 8), logo.background) &&
               Near(frame.At(full.x + full.width - 8, full.y + full.height - 8), logo.background);
    };

    Session session(kWidth, kHeight);
    if (!session.Ready()) {
        if (!HasFailure()) GTEST_SKIP() << "no X server could be started (is Xvfb installed?)";
        return;
    }
    // A frame drawn for another size shows only until the next one: the screen is read again at
    // once, and each new picture looked at once the logo covers the display.
    std::vector<Frame> seen;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
    for (;;) {
        std::optional<Frame> frame = session.X().GrabScreen();
        ASSERT_TRUE(frame && !frame->pixels.empty());
        const bool covered = logoShown(*frame);
        if (seen.empty() || frame->pixels != seen.back().pixels) seen.push_back(std::move(*frame));
        if (covered) break;
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the video logo did not cover the display";
    }
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(DemoProgram::NotOfTheLogo(seen[i], logo.background, logo.ink,
                                            {full.x, full.y, full.width, full.height}, captionBox),
                  "")
            << "picture " << i << " of " << seen.size() << " before the logo covers the display shows more than "
            << "black or the logo";
}

// The game under a real window manager of the test's own.
class GameProgramUnderAManager : public GameProgramScreenSize,
                                 public ::testing::WithParamInterface<TestX11::VirtualDisplay::Manager> {};

// Whether the process runs, without reaping it.
bool Running(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Under a real window manager on a large display: Alt+Enter, the manager's maximise and the manager's
// full screen, each asked for as a pager or a desktop's keys ask, give the game's full screen (the
// whole menu scaled over the display, presses landing where it draws, the setting saved as Alt+Enter
// saves it), and leaving it, by the manager's full screen or Alt+Enter, gives the window back at the
// mode's size, at the place it had, with the game's cursor at the pointer at once. A maximise on top
// of the full screen keeps the full screen and leaves no maximise behind. Then ten switches of every
// kind in a row. After each switch the pointer has not moved since before it: the game still runs,
// shows the whole picture, draws its cursor at the pointer, and a press there lands. Last, the
// manager's full screen and maximise asked for while another program's window has the focus give the
// full screen as well, the game not minimised, and the full-screen game that then loses the focus
// minimises itself.
TEST_P(GameProgramUnderAManager, ItsMaximiseAndFullScreenGiveTheGamesFullScreen) {
    const Frame reference = ReferenceMenu();
    if (reference.pixels.empty()) {
        if (!HasFailure()) GTEST_SKIP() << "no X server could be started (is Xvfb installed?)";
        return;
    }
    constexpr int kWidth = 1920;
    constexpr int kHeight = 1080;
    Session session(kWidth, kHeight, GetParam());
    if (!session.Ready()) return;
    if (!session.ManagerRunning()) {
        if (UnderCi())
            ADD_FAILURE() << "the window manager could not start; scripts/install-deps.sh installs it";
        else
            GTEST_SKIP() << "the window manager could not be started (is it installed?)";
        return;
    }
    const Shown full(kWidth, kHeight);
    ASSERT_TRUE(ReachTheMenu(session, full));
    const unsigned long id = session.X().FindWindow(m_demo.Title());
    ASSERT_NE(id, 0u) << "no window is named " << m_demo.Title();

    const Rect welcomeGap = Gap(m_demo.Place("window_welcome"));
    const Rect optionsGap = Gap(m_demo.Place("window_options"));
    const std::uint32_t options = m_demo.Picture("data\\ui\\windows\\options");
    // Left and right of the window, the menu's background shows only once it covers the display.
    const auto besideTheWindow = [&](const Frame& f) {
        return Near(f.At(100, kHeight / 2), m_background) && Near(f.At(kWidth - 100, kHeight / 2), m_background);
    };
    // The whole menu where it is shown: its background in each corner and in the gap of the welcome
    // window that is gone.
    const auto whole = [&](const Frame& f, const Shown& shown) {
        for (const auto& [x, y] : {std::pair{12, 12}, std::pair{kModeWidth - 12, 12}, std::pair{12, kModeHeight - 12},
                                   std::pair{kModeWidth - 12, kModeHeight - 12}}) {
            const auto [sx, sy] = shown.ToScreen(x, y);
            if (sx < 0 || sy < 0 || sx >= f.width || sy >= f.height || !Near(f.At(sx, sy), m_background)) return false;
        }
        return Shows(f, shown, welcomeGap, m_background);
    };
    const auto saved = [&](const char* line) {
        for (int tries = 0; tries < 20; ++tries, TestX11::SleepMs(100))
            if (session.Settings().find(line) != std::string::npos) return true;
        return false;
    };
    // The window at the mode's size, placed where the manager lets it lie.
    const auto windowShown = [&]() -> std::optional<Shown> {
        const std::optional<TestX11::XClient::Place> place = session.X().WindowPlace(id);
        if (!place || place->width != kModeWidth || place->height != kModeHeight) return std::nullopt;
        Shown shown(kModeWidth, kModeHeight);
        shown.x = place->x;
        shown.y = place->y;
        return shown;
    };
    // Where the window lies the first time it comes back: it comes back there every time.
    std::optional<Shown> windowPlace;
    const Rect optionsButton = m_demo.Place("window_main_menu/controls/button_options");
    // The cursor over Options, as the menu draws it over a button.
    std::vector<std::uint32_t> cursors;
    for (const char* name : {"default", "click", "finger", "arrow"})
        cursors.push_back(m_demo.Picture(std::string("data\\cursors\\") + name));
    const auto cursorAt = [&](const Frame& f, int x, int y) {
        for (const auto& [dx, dy] : {std::pair{4, 4}, std::pair{12, 12}, std::pair{20, 20}})
            if (std::none_of(cursors.begin(), cursors.end(),
                             [&](std::uint32_t c) { return Near(f.At(x + dx, y + dy), c); }))
                return false;
        return true;
    };

    // One switch. The pointer waits where the picture will show Options once the switch is made,
    // and is not moved again until it was pressed there: the game still runs, the picture shows
    // whole (the window, back at the mode's size, at the place it first came back to), the cursor
    // is drawn at the pointer, and the press opens the options. With `compare` the menu is then
    // compared with the reference, the pointer put aside.
    const auto expectSwitch = [&](const std::string& how, bool toFullScreen, const std::function<void()>& make,
                                  bool compare = false) {
        SCOPED_TRACE(how);
        Shown expected = full;
        if (!toFullScreen) {
            expected = windowPlace.value_or(Shown(kModeWidth, kModeHeight));
            if (!windowPlace) {
                expected.x = (kWidth - kModeWidth) / 2;
                expected.y = (kHeight - kModeHeight) / 2;
            }
        }
        const auto [pointerX, pointerY] =
            expected.ToScreen(optionsButton.Centre().first, optionsButton.Centre().second);
        session.X().MovePointer(pointerX, pointerY);
        TestX11::SleepMs(300);
        make();
        std::optional<Shown> shown;
        if (toFullScreen) {
            ASSERT_TRUE(session.WaitFor([&](const Frame& f) { return besideTheWindow(f) && whole(f, full); }))
                << "the menu does not show whole over the display";
            shown = full;
        } else {
            ASSERT_TRUE(session.WaitFor([&](const Frame& f) {
                shown = windowShown();
                return shown && whole(f, *shown) && !besideTheWindow(f);
            })) << "the window did not come back whole at the mode's size";
            // The manager gives the window back where it kept it, and the game must not place it
            // anew a frame or more later: its place is taken once it has held for a while.
            auto heldSince = std::chrono::steady_clock::now();
            ASSERT_TRUE(session.WaitFor([&](const Frame&) {
                const std::optional<Shown> now = windowShown();
                if (!now) return false;
                if (now->x != shown->x || now->y != shown->y) {
                    shown = now;
                    heldSince = std::chrono::steady_clock::now();
                }
                return std::chrono::steady_clock::now() - heldSince >= std::chrono::milliseconds(500);
            })) << "the window did not keep a place";
            if (windowPlace) {
                EXPECT_TRUE(shown->x == windowPlace->x && shown->y == windowPlace->y)
                    << "the window came back at " << shown->x << "," << shown->y << ", not at " << windowPlace->x << ","
                    << windowPlace->y;
            } else {
                windowPlace = shown;
            }
        }
        EXPECT_TRUE(Running(session.Pid())) << "the game ended";
        EXPECT_TRUE(saved(toFullScreen ? "v_fullscreen 1" : "v_fullscreen 0")) << session.Settings();
        EXPECT_TRUE(session.WaitFor([&](const Frame& f) { return cursorAt(f, pointerX, pointerY); }, 2'000))
            << "the cursor is not drawn at the pointer " << pointerX << "," << pointerY << " after the switch";
        const auto [left, top] = shown->ToScreen(optionsButton.x, optionsButton.y);
        const auto [right, bottom] =
            shown->ToScreen(optionsButton.x + optionsButton.width, optionsButton.y + optionsButton.height);
        ASSERT_TRUE(pointerX > left && pointerX < right && pointerY > top && pointerY < bottom)
            << "the picture shows Options away from where the pointer waits";
        session.X().PressButton(1);
        TestX11::SleepMs(80);
        session.X().ReleaseButton(1);
        EXPECT_TRUE(session.WaitFor([&](const Frame& f) { return Shows(f, *shown, optionsGap, options); }))
            << "a press on Options without a move after the switch did not open the options";
        TestX11::SleepMs(500);
        Click(session, *shown, "window_options/controls/button_0");
        EXPECT_TRUE(session.WaitFor([&](const Frame& f) { return Shows(f, *shown, optionsGap, m_background); }))
            << "one press on OK did not close the options";
        if (compare) {
            const Difference difference = CompareMenus(reference, GrabWithPointerAside(session, *shown), *shown);
            EXPECT_LE(difference.worst, kBlockTolerance) << "the menu differs from the reference's around mode pixel "
                                                         << difference.blockX << "," << difference.blockY;
        }
    };
    const auto altEnter = [&] {
        session.X().PressKey("Alt_L");
        session.X().TapKey("Return");
        session.X().ReleaseKey("Alt_L");
    };
    const auto maximise = [&] {
        session.X().AskWindowState(id, true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    };
    const auto fullScreen = [&](bool on) { session.X().AskWindowState(id, on, "_NET_WM_STATE_FULLSCREEN"); };
    const auto states = [&] {
        std::string all;
        for (const std::string& state : session.X().WindowStates(id)) all += state + " ";
        return all;
    };

    expectSwitch("Alt+Enter from full screen", false, altEnter, true);
    expectSwitch("the manager's maximise", true, maximise, true);
    expectSwitch("the manager's maximise on top of its full screen", true, maximise);
    EXPECT_EQ(states().find("MAXIMIZED"), std::string::npos) << "the window is left maximised: " << states();
    expectSwitch(
        "the manager's full screen left", false, [&] { fullScreen(false); }, true);
    for (const char* kept : {"FULLSCREEN", "ABOVE", "MAXIMIZED"})
        EXPECT_EQ(states().find(kept), std::string::npos) << "the window that left full screen is " << states();
    expectSwitch(
        "the manager's full screen", true, [&] { fullScreen(true); }, true);
    expectSwitch("Alt+Enter from the manager's full screen", false, altEnter, true);
    if (HasFailure()) return;

    // Ten in a row, each kind from each state.
    const std::vector<std::pair<const char*, std::function<void()>>> mixed{
        {"Alt+Enter", altEnter},
        {"Alt+Enter", altEnter},
        {"the manager's maximise", maximise},
        {"the manager's maximise on top of its full screen", maximise},
        {"Alt+Enter", altEnter},
        {"the manager's full screen", [&] { fullScreen(true); }},
        {"the manager's full screen left", [&] { fullScreen(false); }},
        {"the manager's maximise", maximise},
        {"the manager's full screen left", [&] { fullScreen(false); }},
        {"Alt+Enter", altEnter},
    };
    bool inFullScreen = false;
    for (std::size_t i = 0; i < mixed.size() && !HasFailure(); ++i) {
        const auto& [how, make] = mixed[i];
        const bool maximising = std::string(how).find("maximise") != std::string::npos;
        const bool leaving = std::string(how).find("left") != std::string::npos;
        const bool entering = !leaving && std::string(how).find("full screen") != std::string::npos;
        inFullScreen = maximising || entering || (!leaving && !inFullScreen);
        expectSwitch("switch " + std::to_string(i + 1) + " of " + std::to_string(mixed.size()) + ": " + how,
                     inFullScreen, make);
    }
    if (HasFailure()) return;

    // The manager's full screen and its maximise asked for while another program's window, new on the
    // screen, has the focus, long enough for the game to have counted the loss: the game is not
    // minimised.
    const auto hidden = [&] { return states().find("HIDDEN") != std::string::npos; };
    unsigned long other = 0;
    for (const auto& [how, make] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"the manager's full screen", [&] { fullScreen(true); }}, {"the manager's maximise", maximise}}) {
        expectSwitch("Alt+Enter", false, altEnter);
        if (HasFailure()) return;
        other = session.X().CreateWindow(40, 40, 120, 80, 0x3060A0);
        TestX11::SleepMs(1'000);
        expectSwitch(std::string(how) + " asked while another window has the focus", true, make);
        EXPECT_FALSE(hidden()) << how << " with another window in the focus minimised the game: " << states();
        if (HasFailure()) return;
    }
    // The full-screen game that had the focus and loses it gets out of the way.
    session.X().ActivateWindow(other);
    EXPECT_TRUE(session.WaitFor([&](const Frame&) { return hidden(); }))
        << "the full-screen game that lost the focus is not minimised: " << states();
}

INSTANTIATE_TEST_SUITE_P(Managers, GameProgramUnderAManager,
                         ::testing::Values(TestX11::VirtualDisplay::Manager::Openbox,
                                           TestX11::VirtualDisplay::Manager::Metacity),
                         [](const auto& info) {
                             return info.param == TestX11::VirtualDisplay::Manager::Openbox ? "Openbox" : "Metacity";
                         });

}  // namespace
