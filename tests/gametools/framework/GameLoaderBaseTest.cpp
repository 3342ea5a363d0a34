// The loader of the test game. What needs a process of its own (a program folder with its own
// files, two instances at once, the exit code) runs this test program again as a child, which
// takes the test "GameLoaderChild.Run" and does what HALVORN_LOADER_CHILD asks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/engine/Engine.h"
#include "gametools/framework/GameLoaderBase.h"
#include "platform/win32/base/Win32KernelObject.h"
#include "platform/win32/base/Win32Mutex.h"
#include "platform/win32/window/Win32Message.h"
#include "platform/win32/window/Win32Window.h"
#include "tests/gametools/framework/GameFixture.h"
#include "tests/support/RegistryFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

// The parent's environment, copied into each child's environment before its own variables are
// added.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using GameBaseTest::TestGame;
using GameFramework::GameLoaderBase;
using TestSupport::RegistryFileKey;
using TestSupport::StringData;
using TestSupport::W;

// The child's GameLoaderChild.Run reads its role from this variable, and Report appends lines to
// the file the second one names.
const char* const kRoleVariable = "HALVORN_LOADER_CHILD";
const char* const kReportVariable = "HALVORN_LOADER_REPORT";
const std::string kRegistryKey = "SOFTWARE\\Lantern Works\\Harbour Lights";
// The trimmed, lower-cased title followed by "Mutex", as the title test shows with "best
// gameMutex".
const wchar_t* const kMutexName = L"harbour lightsMutex";

// An environment variable set for the scope.
class ScopedVariable {
public:
    // std::optional tells a variable that was never set apart from one that was, so the destructor
    // either restores or unsets it.
    ScopedVariable(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// A 320x240 window, centred, not full screen, reading loose files instead of packs.
Halvorn::EngineSettings Display() {
    Halvorn::EngineSettings display;
    display.usePacks = false;
    display.videoMode = "320x240x32";
    display.fullScreenDefault = false;
    display.centerWindow = true;
    return display;
}

// The test game's loader: the maker and title of the game fixture.
class TestLoader : public GameLoaderBase {
public:
    explicit TestLoader(const std::wstring& title = GameBaseTest::kGameTitle)
        : GameLoaderBase(L"Lantern Works", title, GetModuleHandleW(nullptr), nullptr, "-quick start", 10) {}

    // beforeGame runs before anything is built, so a throwing hook leaves no game behind. The
    // loader's `game` member owns the game, and the raw pointer returned stays valid as long as it
    // lives. The window is shown and focused here, as StartGame does.
    GameFramework::GameBase* CreateGame() override {
        if (beforeGame) beforeGame();
        Halvorn::SetSoundSystemBackEnds({EngineObjectTest::kOfflineBass});
        auto created = std::make_unique<TestGame>(*this, Display());
        TestGame& made = *created;
        game = std::move(created);
        gameCreated = true;
        Halvorn::Window* window = Halvorn::Window::Instance();
        window->SetVideoMode(window->width, window->height, window->fullScreen, true);
        SetForegroundWindow(static_cast<Halvorn::Window_WinOS*>(window)->handle);
        // The lambda holds `made` by reference; the loader owns that game for the whole run.
        if (everyFrame) made.step->step = [this, &made] { everyFrame(made); };
        return &made;
    }

    std::function<void()> beforeGame;
    std::function<void(TestGame&)> everyFrame;
};

void Report(const std::string& line) {
    // Each call opens the file to append, so successive lines, even from several processes, pile
    // up in order for the parent to read.
    std::ofstream out(std::getenv(kReportVariable), std::ios::app);
    out << line << '\n';
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty string, since a failed stream yields no characters.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Executes "exit" in the third frame.
void ExitInThirdFrame(TestGame& game) {
    // `updates` counts Update calls, so exit is requested within the third frame.
    if (game.step->updates == 3) game.engine->RequestExit();
}

// Minimises the window in the third frame, says so once the window is minimised, and ends the game
// in the first full frame after the window is restored.
void WaitForRestore(TestGame& game) {
    // Static, so it holds between frames; each child process runs this only once.
    static bool minimised = false;
    Halvorn::Window& window = *Halvorn::Window::Instance();
    if (game.step->updates == 3) {
        TestSupport::SdlEventInjection::PushWindowEvent(static_cast<Halvorn::Window_WinOS&>(window).handle,
                                                        SDL_WINDOWEVENT_MINIMIZED);
    } else if (!minimised && window.minimised) {
        minimised = true;
        Report("waiting");
    } else if (minimised && !window.minimised) {
        Report("restored");
        game.engine->RequestExit();
    }
}

// What a child does, as the program's entry point would; returns its exit code.
int RunChild(const std::string& role) {
    TestLoader loader;
    if (role == "report") {
        // The "report" role only constructs the loader and writes what its constructor chose, one
        // value per line: version, root, distributor.
        Report(std::to_string(loader.version));
        Report(Halvorn::ToNarrow(loader.rootFolder));
        Report(loader.distributor);
        return 0;
    }
    if (role == "error") loader.beforeGame = [] { throw Halvorn::Error(L"No video card found"); };
    if (role == "exit") loader.everyFrame = ExitInThirdFrame;
    if (role == "restore") loader.everyFrame = WaitForRestore;
    loader.Run();
    // std::to_string of a bool gives "1" or "0", hence lines such as "created=1 video=1".
    Report("created=" + std::to_string(loader.IsGameCreated()) +
           " video=" + std::to_string(SDL_WasInit(SDL_INIT_VIDEO) != 0));
    return loader.ExitCode();
}

TEST(GameLoaderChild, Run) {
    const char* role = std::getenv(kRoleVariable);
    // In a normal run of the suite no role is set, and the test only skips.
    if (!role) GTEST_SKIP() << "run only as a child of the loader's process tests";
    int code = 0;
    { code = RunChild(role); }
    // std::exit ends the child at once with the loader's exit code, so the parent sees that code
    // rather than the test runner's.
    std::exit(code);
}

std::string ThisProgram() {
    std::error_code error;
    // The path of the running program; on failure the error code is set and the result is empty.
    return fs::read_symlink("/proc/self/exe", error).string();
}

// A child run of this program. Its output goes to `output`.
class Child {
public:
    Child(const std::string& program, const std::map<std::string, std::string>& variables, const std::string& output)
        : m_output(output) {
        std::vector<std::string> entries;
        // Parent variables that the child gets in its own values are dropped, so each name appears
        // only once.
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!variables.contains(entry.substr(0, entry.find('=')))) entries.push_back(entry);
        }
        for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
        std::vector<char*> envp;
        // envp and argv point into `entries`, `filter` and `path`, which stay alive until
        // posix_spawn has returned.
        for (std::string& entry : entries) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string filter = "--gtest_filter=GameLoaderChild.Run";
        std::string path = program;
        char* argv[] = {path.data(), filter.data(), nullptr};

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output goes to the output file, opened to append, and standard error is
        // duplicated onto it, so Output holds both.
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        EXPECT_EQ(posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    ~Child() {
        // Only a started child that has not been reaped is killed, so an ended child's pid is
        // never signalled.
        if (m_pid > 0 && !m_status) {
            kill(m_pid, SIGKILL);
            // A killed child ends at once; should it not, the test ends rather than hangs.
            if (!Wait(30s)) ADD_FAILURE() << "a killed child did not end";
        }
    }

    // The wait status once the child has ended within `limit`.
    std::optional<int> Wait(std::chrono::milliseconds limit) {
        // Polls without blocking every 5 ms. Once reaped, the status is kept, so later calls
        // return it without a new waitpid.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!m_status && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_status = status;
            else
                std::this_thread::sleep_for(5ms);
        }
        return m_status;
    }

    bool Ended() { return Wait(0ms).has_value(); }
    void Kill() { kill(m_pid, SIGKILL); }
    std::string Output() const { return ReadAll(m_output); }

private:
    std::string m_output;
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

std::optional<int> ExitCodeOf(std::optional<int> status) {
    // Only a normal exit yields a code; a child killed by a signal, or still running at the limit,
    // gives none.
    if (!status || !WIFEXITED(*status)) return std::nullopt;
    return WEXITSTATUS(*status);
}

class GameLoaderBaseTest : public GameBaseTest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        fs::create_directories(m_dir / "run");
        // By default the machine key's InstallPath points the loader at the fixture's root folder.
        m_registry.Write({{"HKEY_LOCAL_MACHINE\\" + kRegistryKey, {{"InstallPath", StringData(m_dir / "root")}}}});
    }

    std::map<std::string, std::string> ChildVariables(const std::string& role, const std::string& report) {
        return {{kRoleVariable, role}, {kReportVariable, report}};
    }

    // True when the file holds the line before the child ends or the limit passes.
    static bool WaitForLine(Child& child, const std::string& report, const std::string& line,
                            std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (ReadAll(report).find(line + "\n") != std::string::npos) return true;
            if (child.Ended()) return false;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // Built with the fixture, before SetUp runs. The lock files for the single-instance mutex
    // appear in this folder, as the title test lists them.
    ScopedVariable m_runtime{"XDG_RUNTIME_DIR", m_dir / "run"};
    TestSupport::RegistryScope m_registry{m_dir / "config"};
};

// Each case rewrites the registry and the distributor file, then builds a fresh loader, whose
// constructor reads both. Worked examples: "My-Shop 2" keeps only its lower-cased letters, giving
// "myshop", and "2024 !?" has none, giving "default". The version "7 beta" yields 7 and "beta"
// yields 0, while a DWORD value leaves the default of 1. A machine value wins over the user's, but
// the user's InstallPath is used when the machine key has none. With no path at all, the root is
// the program's folder.
TEST_F(GameLoaderBaseTest, TheRegistryAndTheDistributorFileChooseVersionRootAndDistributor) {
    const std::string programFolder = fs::path(ThisProgram()).parent_path().string();
    const std::string root = m_dir / "root";
    const std::string hklm = "HKEY_LOCAL_MACHINE\\" + kRegistryKey;
    const std::string hkcu = "HKEY_CURRENT_USER\\" + kRegistryKey;
    const std::string shop = "<info><distributor name='My-Shop 2'/></info>";
    const struct {
        const char* what;
        std::vector<RegistryFileKey> registry;
        const char* distributorFile;  // null: none
        std::int32_t version;
        std::string rootFolder;
        std::string distributor;
    } cases[] = {
        {"letters, digits and signs", {{hklm, {{"InstallPath", StringData(root)}}}}, shop.c_str(), 1, root, "myshop"},
        {"digits and signs only",
         {{hklm, {{"InstallPath", StringData(root)}}}},
         "<info><distributor name='2024 !?'/></info>",
         1,
         root,
         "default"},
        {"no distributor file", {{hklm, {{"InstallPath", StringData(root)}}}}, nullptr, 1, root, "default"},
        {"a damaged file", {{hklm, {{"InstallPath", StringData(root)}}}}, "<info><distributor", 1, root, "default"},
        {"no name", {{hklm, {{"InstallPath", StringData(root)}}}}, "<info><distributor/></info>", 1, root, "default"},
        {"version 102",
         {{hklm, {{"InstallPath", StringData(root)}, {"Version", StringData("102")}}}},
         shop.c_str(),
         102,
         root,
         "myshop"},
        {"a version of letters",
         {{hklm, {{"InstallPath", StringData(root)}, {"Version", StringData("beta")}}}},
         nullptr,
         0,
         root,
         "default"},
        {"a version that is no string",
         {{hklm, {{"InstallPath", StringData(root)}, {"Version", TestSupport::DwordData(5)}}}},
         nullptr,
         1,
         root,
         "default"},
        {"the current user's values",
         {{hkcu, {{"InstallPath", StringData(root)}, {"Version", StringData("7 beta")}}}},
         nullptr,
         7,
         root,
         "default"},
        {"the machine's before the user's",
         {{hklm, {{"Version", StringData("102")}}},
          {hkcu, {{"InstallPath", StringData(root)}, {"Version", StringData("7")}}}},
         nullptr,
         102,
         root,
         "default"},
        {"no install path", {}, nullptr, 1, programFolder, "default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_registry.Write(c.registry);
        // Removed in every case, so a file from an earlier case cannot leak into a case without
        // one.
        fs::remove(m_dir / "root/data/distributor.xml");
        if (c.distributorFile) m_dir.Write("root/data/distributor.xml", c.distributorFile);
        const TestLoader loader;
        EXPECT_EQ(loader.version, c.version);
        EXPECT_EQ(loader.rootFolder, W(c.rootFolder));
        EXPECT_EQ(loader.distributor, c.distributor);
        EXPECT_EQ(loader.registryKey, L"SOFTWARE\\Lantern Works\\Harbour Lights");
        EXPECT_EQ(loader.commandLine, "-quick start");
        EXPECT_EQ(loader.GetGame(), nullptr);
    }
}

// Roots 0 to 4 choose classes, config, user, machine and users; 9 and -1 fall back to the current
// user. The value of type 2 and the missing value both fail, and a failing read leaves `out` as it
// was.
TEST_F(GameLoaderBaseTest, ReadRegistryStringReadsPlainStringsOfTheRootItIsGiven) {
    m_registry.Write({{"HKEY_USERS\\" + kRegistryKey, {{"Name", StringData("users")}}},
                      {"HKEY_CLASSES_ROOT\\" + kRegistryKey, {{"Name", StringData("classes")}}},
                      {"HKEY_CURRENT_CONFIG\\" + kRegistryKey, {{"Name", StringData("config")}}},
                      {"HKEY_CURRENT_USER\\" + kRegistryKey,
                       {{"Name", StringData("user")}, {"Long", StringData(std::string(2047, 'x'))}}},
                      {"HKEY_LOCAL_MACHINE\\" + kRegistryKey,
                       {{"Name", StringData("machine")},
                        {"Expand", TestSupport::HexData({'a', 0, 0, 0, 0, 0, 0, 0}, 2)},
                        {"Long", StringData(std::string(2048, 'x'))}}}});
    const std::wstring key = W(kRegistryKey);
    const struct {
        int root;
        const wchar_t* name;
        std::optional<std::wstring> text;  // none: fails
    } cases[] = {
        {0, L"Name", L"classes"},
        {1, L"Name", L"config"},
        {2, L"Name", L"user"},
        {3, L"Name", L"machine"},
        {4, L"Name", L"users"},
        {9, L"Name", L"user"},
        {-1, L"Name", L"user"},
        {3, L"Expand", std::nullopt},
        {3, L"Absent", std::nullopt},
        // 2047 characters and the zero fill the 8192 bytes exactly; one more does not fit.
        {2, L"Long", std::wstring(2047, L'x')},
        {3, L"Long", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.root) + " " + Halvorn::ToNarrow(c.name));
        std::wstring out = L"untouched";
        EXPECT_EQ(GameTools::ReadRegistryString(c.root, c.name, key, out), c.text.has_value());
        EXPECT_EQ(out, c.text.value_or(L"untouched"));
    }
}

TEST_F(GameLoaderBaseTest, TheTrimmedLowerCaseTitleNamesTheMutexAndTheRestoreMessage) {
    // This process holds the mutex whose name comes from the trimmed, lower-cased title, so Run
    // finds another instance and stops before creating a game.
    const HANDLE running = CreateMutexW(nullptr, TRUE, L"best gameMutex");
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
    TestLoader loader(L"  Best Game  ");
    bool created = false;
    loader.beforeGame = [&] { created = true; };

    testing::internal::CaptureStderr();
    EXPECT_TRUE(loader.Run());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Best Game is already running: that copy is brought to the front instead.\n");
    EXPECT_FALSE(created);
    EXPECT_FALSE(loader.IsGameCreated());
    EXPECT_EQ(loader.outcome, GameLoaderBase::Outcome::OtherInstance);
    EXPECT_EQ(loader.ExitCode(), 1) << "a launcher can tell that the game was already running";
    // The restore message uses the trimmed, upper-cased title followed by "restore", not the raw
    // title.
    EXPECT_EQ(loader.restoreMessage, RegisterWindowMessageW(L"BEST GAMErestore"));
    EXPECT_NE(loader.restoreMessage, RegisterWindowMessageW(L"  Best Game  Restore"));
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(m_dir / "run")) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"best gameMutex.lock", "best gameMutex.sock"}));
    CloseHandle(running);
}

// All three kinds of exception end the same way: one "Fatal Error" line, exit code 1, no game, and
// the mutex released.
TEST_F(GameLoaderBaseTest, AnExceptionFromTheGameIsShownAsFatalErrorAndNoGameIsLeft) {
    const struct {
        const char* what;
        std::function<void()> raise;
        std::string shown;
    } cases[] = {
        {"engine error", [] { throw Halvorn::FileError(L"Incorrect 'data\\pack0.pak' file format"); },
         "Fatal Error: Incorrect 'data\\pack0.pak' file format\n"},
        {"standard exception", [] { throw std::runtime_error("bad allocation of 12 bytes"); },
         "Fatal Error: bad allocation of 12 bytes\n"},
        {"anything else", [] { throw 42; }, "Fatal Error: Unhandled exception!\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestLoader loader;
        loader.beforeGame = c.raise;
        testing::internal::CaptureStderr();
        const bool finished = loader.Run();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.shown);
        EXPECT_TRUE(finished);
        EXPECT_EQ(loader.outcome, GameLoaderBase::Outcome::ErrorReported);
        EXPECT_EQ(loader.ExitCode(), 1);
        EXPECT_EQ(loader.GetGame(), nullptr);
        EXPECT_FALSE(loader.IsGameCreated());
        EXPECT_EQ(loader.mutex, nullptr);
        // The mutex went with the error.
        const HANDLE again = CreateMutexW(nullptr, TRUE, kMutexName);
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        CloseHandle(again);
    }
}

TEST_F(GameLoaderBaseTest, ExitEndsTheLoopAfterTheFrameInWhichItWasExecuted) {
    TestLoader loader;
    int updates = 0;
    bool ended = false;
    loader.everyFrame = [&](TestGame& game) {
        updates = game.step->updates;
        ExitInThirdFrame(game);
        // Read after the request in the same frame; `updates` staying at 3 shows no fourth frame
        // ran.
        ended = game.engine->IsExitRequested();
    };
    EXPECT_TRUE(loader.Run());
    EXPECT_TRUE(ended);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(loader.outcome, GameLoaderBase::Outcome::Finished);
    EXPECT_EQ(loader.ExitCode(), 0);
    EXPECT_TRUE(loader.IsGameCreated());
    EXPECT_EQ(loader.GetGame(), nullptr);
    EXPECT_EQ(loader.mutex, nullptr);
    // The frame ran to its end, which the engine marks in the log.
    EXPECT_FALSE(LinesStartingWith(L"\nExiting...").empty());
}

// Separate processes are needed to see the real exit code. "exit" creates the game and starts SDL
// video; "error" throws before either happens.
TEST_F(GameLoaderBaseTest, TheProcessEndsWithZeroAfterExitAndOneAfterAnError) {
    const struct {
        const char* role;
        int code;
        const char* shown;
    } cases[] = {
        {"exit", 0, nullptr},
        {"error", 1, "Fatal Error: No video card found\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        const std::string report = m_dir / (std::string(c.role) + ".report");
        Child child(ThisProgram(), ChildVariables(c.role, report), m_dir / (std::string(c.role) + ".out"));
        EXPECT_EQ(ExitCodeOf(child.Wait(60s)), c.code) << child.Output();
        if (c.shown) {
            EXPECT_NE(child.Output().find(c.shown), std::string::npos) << child.Output();
        }
        EXPECT_EQ(ReadAll(report), c.code == 0 ? "created=1 video=1\n" : "created=0 video=0\n");
    }
}

// A program folder of its own: this program linked into a fresh folder beside it.
class ProgramCopy {
public:
    ProgramCopy() {
        const fs::path self = ThisProgram();
        // The process id keeps the folder apart from that of any other run of the suite at the
        // same time.
        m_folder = self.parent_path() / ("loader-test-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
        std::error_code error;
        // A hard link is tried first; if it fails, the program is copied.
        fs::create_hard_link(self, m_folder / "game", error);
        if (error) fs::copy_file(self, m_folder / "game");
    }
    ~ProgramCopy() {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    std::string Folder() const { return m_folder.string(); }
    std::string Program() const { return (m_folder / "game").string(); }

private:
    fs::path m_folder;
};

// A pack0.pak file beside the program makes the program's folder the root, which has no
// distributor file, hence "default". A folder of that name does not, so the registry's root is
// kept and its "Root Shop" file gives "rootshop".
TEST_F(GameLoaderBaseTest, APackBesideTheProgramMakesItsFolderTheRootAndAFolderOfThatNameDoesNot) {
    const ProgramCopy program;
    m_dir.Write("root/data/distributor.xml", "<info><distributor name='Root Shop'/></info>");
    const struct {
        const char* what;
        bool packIsFolder;
        std::string root;
        const char* distributor;
    } cases[] = {
        {"a pack file", false, program.Folder(), "default"},
        {"a folder named like the pack", true, m_dir / "root", "rootshop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(program.Folder() + "/data");
        fs::create_directories(program.Folder() + "/data");
        if (c.packIsFolder)
            fs::create_directories(program.Folder() + "/data/pack0.pak");
        else
            std::ofstream(program.Folder() + "/data/pack0.pak") << "pack";
        const std::string report = m_dir / "report";
        fs::remove(report);
        Child child(program.Program(), ChildVariables("report", report), m_dir / "report.out");
        ASSERT_EQ(ExitCodeOf(child.Wait(60s)), 0) << child.Output();
        EXPECT_EQ(ReadAll(report), "1\n" + c.root + "\n" + c.distributor + "\n");
    }
}

// The first child minimises its window and reports "waiting". The second finds the lock, restores
// the first and ends with 1, with no game and no video. The first then sees its window restored,
// reports it and exits with 0.
TEST_F(GameLoaderBaseTest, ASecondInstanceRestoresTheFirstAndEndsWithOneWithoutAWindow) {
    const std::string firstReport = m_dir / "first.report";
    Child first(ThisProgram(), ChildVariables("restore", firstReport), m_dir / "first.out");
    ASSERT_TRUE(WaitForLine(first, firstReport, "waiting", 60s)) << first.Output();
    // Long enough for the first to reach the frames that only wait for messages.
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(ReadAll(firstReport), "waiting\n");  // nothing else restores it

    const std::string secondReport = m_dir / "second.report";
    Child second(ThisProgram(), ChildVariables("restore", secondReport), m_dir / "second.out");
    // It neither waits for the first nor opens a window: it ends long before the limit, which only
    // keeps a fault from hanging the test.
    EXPECT_EQ(ExitCodeOf(second.Wait(30s)), 1) << second.Output();
    EXPECT_EQ(ReadAll(secondReport), "created=0 video=0\n");

    EXPECT_EQ(ExitCodeOf(first.Wait(60s)), 0) << first.Output();
    EXPECT_EQ(ReadAll(firstReport), "waiting\nrestored\ncreated=1 video=1\n");

    const HANDLE after = CreateMutexW(nullptr, TRUE, kMutexName);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(after);
}

// While the first child runs, the mutex already exists; once it is killed, with no chance to clean
// up, the name can be created again.
TEST_F(GameLoaderBaseTest, TheLockIsFreeAgainWhenTheFirstInstanceIsKilled) {
    const std::string report = m_dir / "first.report";
    Child first(ThisProgram(), ChildVariables("restore", report), m_dir / "first.out");
    ASSERT_TRUE(WaitForLine(first, report, "waiting", 60s)) << first.Output();
    HANDLE held = CreateMutexW(nullptr, TRUE, kMutexName);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(held);

    first.Kill();
    ASSERT_TRUE(first.Wait(10s).has_value());
    held = CreateMutexW(nullptr, TRUE, kMutexName);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(held);
}

}  // namespace
