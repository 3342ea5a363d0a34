#include "tests/support/SaveCut.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/base/Error.h"

namespace TestSupport {

namespace {

// Exit codes of the child.
constexpr int kSaved = 0;
constexpr int kNoLimit = 3;
constexpr int kOtherException = 4;

// Far beyond any save of the test files, even on a loaded machine: only a hung child reaches it.
constexpr auto kChildTimeLimit = std::chrono::seconds(120);

[[noreturn]] void RunChild(std::uint64_t limit, const std::function<void()>& save) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit files = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (setrlimit(RLIMIT_FSIZE, &files) != 0) _exit(kNoLimit);
    try {
        save();
    } catch (const Halvorn::FatalError&) {
        _exit(kOtherException);
    } catch (const Halvorn::FileError&) {
        // The cut, reported by the file layer.
    } catch (...) {
        _exit(kOtherException);
    }
    // No exit handlers: the child's copy of the test process must not report or flush anything.
    _exit(kSaved);
}

// The child's wait status, or nothing when it had to be killed.
bool WaitForChild(pid_t child, int& status) {
    const auto deadline = std::chrono::steady_clock::now() + kChildTimeLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) return true;
        if (ended < 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
}

}  // namespace

void CheckSaveCuts(std::uint64_t newSize, const std::function<void()>& save,
                   const std::function<void(std::uint64_t limit)>& check) {
    for (std::uint64_t limit = 0; limit < newSize; limit += kSaveCutStep) {
        SCOPED_TRACE(testing::Message() << "save cut at " << limit << " bytes");
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) RunChild(limit, save);
        int status = 0;
        ASSERT_TRUE(WaitForChild(child, status)) << "the saving child did not end";
        ASSERT_TRUE(WIFEXITED(status)) << "the saving child died of signal " << WTERMSIG(status);
        ASSERT_EQ(WEXITSTATUS(status), kSaved)
            << (WEXITSTATUS(status) == kNoLimit ? "no file size limit" : "the save threw another error");
        check(limit);
        if (testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace TestSupport
