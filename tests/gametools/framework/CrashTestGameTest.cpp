// A test game that faults in a frame, run by its loader as a child process: this test program
// started again with only the child's case, with the sanitizers leaving the fault signals to the game.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/engine/Engine.h"
#include "gametools/framework/CrashReport.h"
#include "gametools/framework/GameLoaderBase.h"
#include "platform/unicode/Unicode.h"
#include "platform/win32/window/Win32Window.h"
#include "tests/gametools/framework/GameFixture.h"
#include "tests/support/Faults.h"
#include "tests/support/RegistryFiles.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using GameBaseTest::TestGame;
using TestSupport::Fault;
using TestSupport::TempDir;

const char* const kFaultVariable = "HALVORN_TEST_FAULT";
const char* const kChildTest = "CrashTestGameChild.Run";
const char* const kNoFault = "exit";
constexpr int kFaultFrame = 3;

// The test game's loader; in its third frame the game faults, or without a fault executes "exit".
// In the first frame it copies its save folder as it stands then.
class FaultingLoader : public GameFramework::GameLoaderBase {
public:
    explicit FaultingLoader(std::optional<Fault> fault)
        : GameLoaderBase(L"Lantern Works", GameBaseTest::kGameTitle, GetModuleHandleW(nullptr), nullptr, "", 10),
          m_fault(fault) {}

    GameFramework::GameBase* CreateGame() override {
        Halvorn::EngineSettings display;
        display.usePacks = false;
        display.videoMode = "320x240x32";
        display.fullScreenDefault = false;
        Halvorn::SetSoundSystemBackEnds({EngineObjectTest::kOfflineBass});
        auto created = std::make_unique<TestGame>(*this, display);
        TestGame& made = *created;
        game = std::move(created);
        gameCreated = true;
        // Shown and focused, so that its frames are not the paused ones of an unfocused window.
        Halvorn::Window* window = Halvorn::Window::Instance();
        window->SetVideoMode(window->width, window->height, window->fullScreen, true);
        SetForegroundWindow(static_cast<Halvorn::Window_WinOS*>(window)->handle);
        made.step->step = [this, &made] {
            const fs::path appData = std::getenv("XDG_DATA_HOME");
            if (made.step->updates == 1)
                fs::copy(appData / "Lantern Works", appData / "before", fs::copy_options::recursive);
            if (made.step->updates != kFaultFrame) return;
            if (m_fault) TestSupport::CauseFault(*m_fault);
            made.engine->RequestExit();
        };
        return &made;
    }

private:
    std::optional<Fault> m_fault;
};

TEST(CrashTestGameChild, Run) {
    const char* name = std::getenv(kFaultVariable);
    if (!name) GTEST_SKIP() << "run only as a child of the crash test game's tests";
    Fault fault{};
    const bool faults = TestSupport::FaultFromName(name, fault);
    ASSERT_TRUE(faults || std::string(name) == kNoFault);
    FaultingLoader loader(faults ? std::optional<Fault>(fault) : std::nullopt);
    EXPECT_TRUE(loader.Run());
    if (faults) FAIL() << "the game did not fault";
    std::exit(testing::Test::HasFailure() ? 1 : 0);
}

struct ChildRun {
    int status = 0;
    std::string output;
};

class CrashTestGame : public GameBaseTest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) m_oldRuntime = old;
        fs::create_directories(m_dir / "run");
        setenv("XDG_RUNTIME_DIR", (m_dir / "run").c_str(), 1);
        m_registry.Write({{"HKEY_LOCAL_MACHINE\\SOFTWARE\\Lantern Works\\Harbour Lights",
                           {{"InstallPath", TestSupport::StringData(m_dir / "root")},
                            {"Version", TestSupport::StringData("105")}}}});
    }
    void TearDown() override {
        if (m_oldRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
        GameFixture::TearDown();
    }

    // Starts the child from `program` (this test program by default) and waits for it.
    // Starts the child from `program` (this test program by default) and waits for it; without a
    // fault the game ends by "exit".
    ChildRun Run(std::optional<Fault> fault, const std::string& program = "/proc/self/exe") {
        const std::string outputFile = m_dir / "child-output.txt";
        std::vector<std::string> environment;
        for (char** variable = environ; *variable; ++variable)
            if (std::string(*variable).rfind("ASAN_OPTIONS=", 0) != 0) environment.push_back(*variable);
        const char* asan = std::getenv("ASAN_OPTIONS");
        environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                              ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0");
        environment.push_back(std::string(kFaultVariable) + "=" + (fault ? TestSupport::FaultName(*fault) : kNoFault));
        const std::string filter = std::string("--gtest_filter=") + kChildTest;

        const pid_t child = fork();
        if (child == 0) {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            if (!freopen(outputFile.c_str(), "w", stdout) || !freopen(outputFile.c_str(), "a", stderr)) _exit(90);
            std::vector<char*> env;
            for (std::string& variable : environment) env.push_back(variable.data());
            env.push_back(nullptr);
            std::string self = program;
            char* argv[] = {self.data(), const_cast<char*>(filter.c_str()), nullptr};
            execve(program.c_str(), argv, env.data());
            _exit(91);
        }
        ChildRun run;
        waitpid(child, &run.status, 0);
        run.output = TempDir::Read(outputFile);
        return run;
    }

    // The loader's game: no distributor file, so the distributor is "default".
    std::string GameSaveFolder() const { return m_dir / "appdata/Lantern Works/Harbour Lights/default"; }

    // The report as UTF-8; empty when there is none.
    std::string Report() const {
        const std::string path = GameSaveFolder() + "/error_report.txt";
        if (!fs::exists(path)) return std::string();
        const std::string bytes = TempDir::Read(path);
        std::u16string units(bytes.size() / 2, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                             static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
        std::string text;
        Platform::WideToUtf8(text, Platform::Utf16ToWide(units));
        return text;
    }

    TestSupport::RegistryScope m_registry{m_dir / "config"};
    std::string m_oldRuntime;
};

bool DiedBy(const ChildRun& run, int signal) { return WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal; }

// Counts the times a file of the folder was written and closed, from the kernel's notices: a report
// written a second time would replace the first one's text and could not be told apart by reading.
class FileWrites {
public:
    explicit FileWrites(const std::string& folder) : m_queue(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_queue >= 0) m_watch = inotify_add_watch(m_queue, folder.c_str(), IN_CLOSE_WRITE);
    }
    ~FileWrites() {
        if (m_queue >= 0) close(m_queue);
    }
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    bool Watching() const { return m_queue >= 0 && m_watch >= 0; }
    // The writes of `name` noticed so far; -1 when the notices overflowed.
    int Count(const std::string& name) {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = read(m_queue, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_Q_OVERFLOW) m_overflowed = true;
                if (event->len > 0 && name == event->name) ++m_count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_overflowed ? -1 : m_count;
    }

private:
    int m_queue;
    int m_watch = -1;
    int m_count = 0;
    bool m_overflowed = false;
};

TEST_F(CrashTestGame, AReadThroughANullPointerInAFrameLeavesTheReportAndSavesNothing) {
    const ChildRun run = Run(Fault::ReadNull);
    ASSERT_TRUE(DiedBy(run, SIGSEGV)) << run.status << "\n" << run.output;
    const std::string report = Report();
    EXPECT_EQ(report.rfind("\nWindows:  ", 0), 0u) << report;
    EXPECT_NE(report.find("\r\nException Code:  C0000005\r\nRead Address:  0000000000000000\r\nInstruction:  "),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\r\nRegisters:\r\nRAX: "), std::string::npos);
    EXPECT_NE(report.find("\r\nRIP: "), std::string::npos);
    const std::string program = fs::canonical("/proc/self/exe").string();
    const std::size_t stack = report.find("\r\nCall Stack:\r\n");
    ASSERT_NE(stack, std::string::npos) << report;
    // base, two blanks, the program; then the offset of the faulting instruction.
    const std::string firstFrame = report.substr(stack + 15 + 16, 2 + program.size());
    EXPECT_EQ(firstFrame, "  " + program) << report;
    EXPECT_EQ(report.find("  Exception Offset", stack), report.find("\r\n  +", stack) + 13);

    // The game saved nothing after its first frame: every file but the report and the log is as it
    // was then, and the ".ini" file that the engine writes at its end is missing.
    const fs::path before = m_dir / "appdata/before";
    const fs::path after = m_dir / "appdata/Lantern Works";
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(after)) {
        if (!entry.is_regular_file()) continue;
        const fs::path name = fs::relative(entry.path(), after);
        if (name.filename() == "error_report.txt" || name.extension() == ".html") continue;
        EXPECT_NE(name.extension(), ".ini");
        ASSERT_TRUE(fs::exists(before / name)) << name;
        EXPECT_EQ(TempDir::Read(entry.path()), TempDir::Read(before / name)) << name;
        ++compared;
    }
    EXPECT_GT(compared, 0) << "the profile list is written at the start";
}

TEST_F(CrashTestGame, AGameThatEndsNormallyUnderTheGuardWritesItsIniFileAndNoReport) {
    const ChildRun run = Run(std::nullopt);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status << "\n" << run.output;
    EXPECT_TRUE(fs::exists(GameSaveFolder() + "/Harbour Lights.ini"));
    EXPECT_FALSE(fs::exists(GameSaveFolder() + "/error_report.txt"));
}

TEST_F(CrashTestGame, EveryKindOfFaultIsReportedOnceAndEndsTheGameByItsSignal) {
    const std::string unmapped = "\r\nException Addr:  0000000000000010";
    struct Case {
        Fault fault;
        int signal;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {Fault::WriteNull,
         SIGSEGV,
         {"\r\nException Code:  C0000005\r\nWrite Address:  0000000000000000\r\n", "  Exception Offset"},
         {"Read Address"}},
        {Fault::DivideByZero,
         SIGFPE,
         {"\r\nException Code:  C0000094\r\nInstruction:  ", "  Exception Offset"},
         {"Address:  "}},
        {Fault::IllegalInstruction,
         SIGILL,
         // The trap instruction itself.
         {"\r\nException Code:  C000001D\r\nInstruction:  0F 0B"},
         {"Address:  "}},
        // A deep recursion: the report comes from the guard's own stack, with the first 20 frames.
        {Fault::OverflowStack,
         SIGSEGV,
         {"\r\nException Code:  C0000005\r\nWrite Address:  ", "  Exception Offset"},
         {}},
        // Nothing can be read where the jump went, and no walk starts there.
        {Fault::JumpToUnmapped,
         SIGSEGV,
         {unmapped + "\r\nException Code:  C0000005\r\nRead Address:  0000000000000010\r\nInstruction:  ?? ?? ?? ?? "
                     "?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ??\r\nRegisters:",
          "\r\nCall Stack:\r\n0000000000000010"},
         {"Exception Offset"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TestSupport::FaultName(c.fault));
        fs::remove_all(m_dir / "appdata");
        fs::create_directories(GameSaveFolder());
        FileWrites writes(GameSaveFolder());
        ASSERT_TRUE(writes.Watching());
        const ChildRun run = Run(c.fault);
        EXPECT_TRUE(DiedBy(run, c.signal)) << run.status << "\n" << run.output;
        EXPECT_EQ(writes.Count("error_report.txt"), 1);
        const std::string report = Report();
        EXPECT_EQ(report.rfind("\nWindows:  ", 0), 0u) << report;
        for (const std::string& text : c.present) EXPECT_NE(report.find(text), std::string::npos) << text << report;
        for (const std::string& text : c.absent) EXPECT_EQ(report.find(text), std::string::npos) << text << report;
        const std::size_t stack = report.find("\r\nCall Stack:");
        ASSERT_NE(stack, std::string::npos) << report;
        if (c.fault == Fault::OverflowStack) {
            std::size_t frames = 0;
            for (std::size_t at = report.find("\r\n  +", stack); at != std::string::npos;
                 at = report.find("\r\n  +", at + 1))
                ++frames;
            EXPECT_EQ(frames, GameFramework::CrashReport::kMaxFrames) << report;
            // One program, so one module line.
            EXPECT_EQ(report.find("  /", report.find("  /", stack) + 1), std::string::npos) << report;
        }
    }
}

TEST_F(CrashTestGame, AProgramPathOfAThousandCharactersIsCutInTheReport) {
    // The test program under a long name: a hard link (the same file system) or else a copy.
    std::string folder = m_dir / "long";
    while (folder.size() + 200 < 1000) folder += "/" + std::string(199, 'd');
    fs::create_directories(folder);
    const std::string program = folder + "/" + std::string(1000 - folder.size() - 1, 'g');
    ASSERT_EQ(program.size(), 1000u);
    std::error_code error;
    fs::create_hard_link(fs::canonical("/proc/self/exe"), program, error);
    if (error) fs::copy_file(fs::canonical("/proc/self/exe"), program);

    const ChildRun run = Run(Fault::ReadNull, program);
    // A report written past its buffer would have ended in the address sanitizer's report instead.
    ASSERT_TRUE(DiedBy(run, SIGSEGV)) << run.status << "\n" << run.output;
    const std::string report = Report();
    const std::string cut = program.substr(0, GameFramework::CrashReport::kMaxPath);
    EXPECT_NE(report.find("\r\nProcess:  " + cut + "\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\nModule:  " + cut + "\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  " + cut + "\r\n  +"), std::string::npos) << report;
    EXPECT_EQ(report.find(program.substr(0, GameFramework::CrashReport::kMaxPath + 1)), std::string::npos);
}

}  // namespace
