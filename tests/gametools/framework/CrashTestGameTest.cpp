// A test game that faults in a frame, run as a child process: this test program started again with
// only the child's case, with the sanitizers leaving the fault signals to the game.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gametools/framework/CrashReport.h"
#include "platform/dbghelp/FaultGuard.h"
#include "platform/unicode/Unicode.h"
#include "tests/gametools/framework/GameFixture.h"
#include "tests/support/Faults.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::Fault;
using TestSupport::TempDir;

const char* const kFaultVariable = "HALVORN_TEST_FAULT";
const char* const kAppDataVariable = "HALVORN_TEST_APPDATA";
const char* const kChildTest = "CrashTestGameChild.RunsUntilItsFault";
constexpr int kFaultFrame = 3;

// Runs only as the child that CrashTestGame starts; the game faults in its third frame.
class CrashTestGameChild : public GameBaseTest::GameFixture {};

TEST_F(CrashTestGameChild, RunsUntilItsFault) {
    const char* name = std::getenv(kFaultVariable);
    if (!name) GTEST_SKIP() << "run only as a child of the crash test game's tests";
    Fault fault{};
    ASSERT_TRUE(TestSupport::FaultFromName(name, fault));
    const std::string appData = std::getenv(kAppDataVariable);
    setenv("XDG_DATA_HOME", appData.c_str(), 1);
    fs::create_directories(appData + "/Lantern Works/Harbour Lights/tester");
    GameBaseTest::TestGame& game = StartGame();
    // What the game has written before its first frame, for the parent to compare.
    fs::copy(appData + "/Lantern Works", appData + "/before", fs::copy_options::recursive);

    GameFramework::CrashReport report(game.maker, game.title, game.version, game.distributor);
    Platform::FaultGuard guard(&GameFramework::CrashReport::OnFault, &report);
    int frames = 0;
    game.step->step = [&] {
        if (++frames == kFaultFrame) TestSupport::CauseFault(fault);
    };
    RunUntilExit(10);
    FAIL() << "the game did not fault";
}

struct ChildRun {
    int status = 0;
    std::string output;
};

class CrashTestGame : public ::testing::Test {
protected:
    // Starts the child from `program` (this test program by default) and waits for it.
    ChildRun Run(Fault fault, const std::string& program = "/proc/self/exe") {
        const std::string outputFile = m_dir / "child-output.txt";
        fs::create_directories(m_dir / "tmp");
        std::vector<std::string> environment;
        for (char** variable = environ; *variable; ++variable) environment.push_back(*variable);
        const char* asan = std::getenv("ASAN_OPTIONS");
        environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                              ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0");
        environment.push_back(std::string(kFaultVariable) + "=" + TestSupport::FaultName(fault));
        environment.push_back(std::string(kAppDataVariable) + "=" + (m_dir / "appdata"));
        environment.push_back("TMPDIR=" + (m_dir / "tmp"));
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

    std::string SaveFolder() const { return m_dir / "appdata/Lantern Works/Harbour Lights/tester"; }

    // The report as UTF-8; empty when there is none.
    std::string Report() const {
        const std::string path = SaveFolder() + "/error_report.txt";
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

    TempDir m_dir;
};

bool DiedBy(const ChildRun& run, int signal) { return WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal; }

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

    // The game saved nothing after its start: every file but the report and the log is as it was
    // before the first frame, and the ".ini" file that the engine writes at its end is missing.
    const fs::path before = m_dir / "appdata/before";
    const fs::path after = m_dir / "appdata/Lantern Works";
    for (const auto& entry : fs::recursive_directory_iterator(after)) {
        if (!entry.is_regular_file()) continue;
        const fs::path name = fs::relative(entry.path(), after);
        if (name.filename() == "error_report.txt" || name.extension() == ".html") continue;
        EXPECT_NE(name.extension(), ".ini");
        ASSERT_TRUE(fs::exists(before / name)) << name;
        EXPECT_EQ(TempDir::Read(entry.path()), TempDir::Read(before / name)) << name;
    }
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
        const ChildRun run = Run(c.fault);
        EXPECT_TRUE(DiedBy(run, c.signal)) << run.status << "\n" << run.output;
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
