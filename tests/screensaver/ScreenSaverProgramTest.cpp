// The screensaver program as the system starts it, a copy of the built program with the tests' pack
// appended, or the demo screensaver as the build makes it, run with "/s" under the offscreen driver
// and a configuration folder of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/screensaver/ScreenSaverData.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PackWriter.h"
#include "tests/support/TempDir.h"

namespace ScreenSaverTest {
namespace {

constexpr int kLimitMs = 60'000;

long long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// The program with its standard output and error in a file, and a few variables of its own.
class Program {
public:
    // `folder`, when given, is the program's working folder.
    Program(const std::string& path, const std::vector<std::string>& arguments,
            const std::vector<std::pair<std::string, std::string>>& environment, const std::string& output,
            const std::string& folder = {}) {
        TestSupport::SpawnVectors vectors(path, arguments, environment);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        if (posix_spawn(&m_pid, path.c_str(), &actions, nullptr, vectors.Argv(), vectors.Envp()) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t Pid() const { return m_pid; }

    // True once the program catches the signal itself, which the screen-saver library arranges
    // before it makes its window.
    bool WaitUntilCatching(int signal, int limitMs) const {
        const long long end = NowMs() + limitMs;
        const unsigned long long bit = 1ull << (signal - 1);
        while (NowMs() < end) {
            std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
            std::string line;
            while (std::getline(status, line))
                if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) & bit)) return true;
            usleep(10'000);
        }
        return false;
    }

    // The exit code; nothing when the program did not end within the limit or ended by a signal.
    std::optional<int> Wait(int limitMs) {
        const long long end = NowMs() + limitMs;
        int status = 0;
        for (;;) {
            const pid_t done = waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) break;
            if (done < 0 || NowMs() >= end) return std::nullopt;
            usleep(10'000);
        }
        m_pid = -1;
        if (!WIFEXITED(status)) return std::nullopt;
        return WEXITSTATUS(status);
    }

private:
    pid_t m_pid = -1;
};

// Names and sizes of the files under a folder.
std::map<std::string, std::uintmax_t> ProgramListing(const std::string& folder) {
    std::map<std::string, std::uintmax_t> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file() ? entry.file_size() : 0;
    return files;
}

class ScreenSaverProgram : public ::testing::Test {
protected:
    // A copy of the built program, with the pack or without, in a folder of its own.
    std::string CopyProgram(bool withPack) {
        const std::string program = TestSupport::TempDir::Read(SCREENSAVER_PROGRAM);
        return WriteProgram(withPack ? WithScenePack(program) : program);
    }

    // `bytes` as the program, in a folder of its own.
    std::string WriteProgram(const std::string& bytes) {
        const std::string path = m_dir.Write("program/screensaver", bytes);
        chmod(path.c_str(), 0700);
        return path;
    }

    std::vector<std::pair<std::string, std::string>> Environment() const {
        return {{"XDG_CONFIG_HOME", m_dir / "config"},
                {"SDL_VIDEODRIVER", "offscreen"},
                {"SDL_AUDIODRIVER", "dummy"},
                {"LP_NUM_THREADS", "0"}};
    }

    TestSupport::TempDir m_dir;
};

TEST_F(ScreenSaverProgram, RunsUntilSigtermAndKeepsItsSettingsInTheUsersFolder) {
    const std::string path = CopyProgram(true);
    const auto before = ProgramListing(m_dir / "program");
    Program saver(path, {"/s"}, Environment(), m_dir / "output.txt");
    ASSERT_GT(saver.Pid(), 0);
    ASSERT_TRUE(saver.WaitUntilCatching(SIGTERM, kLimitMs));
    kill(saver.Pid(), SIGTERM);
    EXPECT_EQ(saver.Wait(kLimitMs), 0) << TestSupport::TempDir::Read(m_dir / "output.txt");
    EXPECT_TRUE(std::filesystem::exists(m_dir / "config/halvorn/ScreenSaver.ini"));
    // Nothing lands beside the program.
    EXPECT_EQ(ProgramListing(m_dir / "program"), before);
}

TEST_F(ScreenSaverProgram, WithoutItsPackItReportsAFatalErrorAndExitsWithOne) {
    const std::string path = CopyProgram(false);
    Program saver(path, {"/s"}, Environment(), m_dir / "output.txt");
    ASSERT_GT(saver.Pid(), 0);
    EXPECT_EQ(saver.Wait(kLimitMs), 1);
    const std::string output = TestSupport::TempDir::Read(m_dir / "output.txt");
    EXPECT_NE(output.find("Fatal Error: "), std::string::npos) << output;
}

TEST_F(ScreenSaverProgram, TheDemoPlaysUntilSigtermAndWritesOnlyItsSettings) {
    const std::string path = WriteProgram(TestSupport::TempDir::Read(DEMO_SCREENSAVER));
    std::filesystem::create_directories(m_dir / "home");
    std::filesystem::create_directories(m_dir / "work");
    auto environment = Environment();
    environment.emplace_back("HOME", m_dir / "home");
    const auto before = ProgramListing(m_dir / "program");
    Program saver(path, {"/s"}, environment, m_dir / "output.txt", m_dir / "work");
    ASSERT_GT(saver.Pid(), 0);
    ASSERT_TRUE(saver.WaitUntilCatching(SIGTERM, kLimitMs));
    // Frames run on the real clock here: let the scene play for a while, and still be running.
    usleep(1'500'000);
    ASSERT_FALSE(saver.Wait(0).has_value()) << TestSupport::TempDir::Read(m_dir / "output.txt");
    kill(saver.Pid(), SIGTERM);
    EXPECT_EQ(saver.Wait(kLimitMs), 0) << TestSupport::TempDir::Read(m_dir / "output.txt");
    const std::string output = TestSupport::TempDir::Read(m_dir / "output.txt");
    EXPECT_EQ(output.find("Fatal Error"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists(m_dir / "config/halvorn/ScreenSaver.ini"));
    // Its settings are all it writes: nothing beside the program, in the home folder or where it ran.
    EXPECT_EQ(ProgramListing(m_dir / "program"), before);
    EXPECT_TRUE(ProgramListing(m_dir / "home").empty());
    EXPECT_TRUE(ProgramListing(m_dir / "work").empty());
}

TEST_F(ScreenSaverProgram, TheDemoWithItsPackCutInHalfReportsAFatalErrorAndExitsWithOne) {
    const std::string program = TestSupport::TempDir::Read(SCREENSAVER_PROGRAM);
    const std::string demo = TestSupport::TempDir::Read(DEMO_SCREENSAVER);
    constexpr std::size_t kTrailer = 7;  // the pack's length and "APC"
    ASSERT_GT(demo.size(), program.size() + kTrailer);
    ASSERT_EQ(demo.compare(0, program.size(), program), 0) << "the demo is the built program with its pack after it";
    const std::string pack = demo.substr(program.size(), demo.size() - program.size() - kTrailer);
    const std::string half = pack.substr(0, pack.size() / 2);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"the file ends halfway through its pack", program + half},
        {"half the pack behind a trailer that says so", TestSupport::PackWriter::AppendPack(program, half)},
        {"half the pack behind the whole pack's trailer", program + half + demo.substr(demo.size() - kTrailer)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteProgram(c.bytes);
        Program saver(path, {"/s"}, Environment(), m_dir / "output.txt");
        ASSERT_GT(saver.Pid(), 0);
        EXPECT_EQ(saver.Wait(kLimitMs), 1);
        const std::string output = TestSupport::TempDir::Read(m_dir / "output.txt");
        EXPECT_NE(output.find("Fatal Error: "), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace ScreenSaverTest
