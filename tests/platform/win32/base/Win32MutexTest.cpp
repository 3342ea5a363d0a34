/*
 * Named mutexes live in XDG_RUNTIME_DIR, and each test points that variable at a fresh temporary
 * folder. A first create of a name makes "<name>.lock" and the "<name>.sock" socket and reports
 * ERROR_SUCCESS. Later creates of that name report ERROR_ALREADY_EXISTS until the first handle
 * closes. A killed holder leaves its socket behind, and the next holder takes the name again.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/win32/base/Win32KernelObject.h"
#include "platform/win32/base/Win32Mutex.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class Win32MutexTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Remembers whether the variable was set at all, so an unset one is unset again afterwards
        // and not set to an empty value.
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
            m_hadOld = true;
            m_old = old;
        }
        setenv("XDG_RUNTIME_DIR", m_dir.Path().c_str(), 1);
    }
    void TearDown() override {
        if (m_hadOld)
            setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }

    // The handle and the last error right after the call.
    static std::pair<HANDLE, DWORD> Create(const wchar_t* name) {
        // The last error is set to a value that is not ERROR_SUCCESS (0) first, so a call that
        // never sets it cannot pass for a success.
        SetLastError(kUnset);
        HANDLE handle = CreateMutexW(nullptr, TRUE, name);
        return {handle, GetLastError()};
    }

    static constexpr DWORD kUnset = 1;
    TestSupport::TempDir m_dir;
    std::string m_old;
    bool m_hadOld = false;
};

TEST_F(Win32MutexTest, OneHandleHoldsANameUntilItIsClosed) {
    const auto [first, firstError] = Create(L"best gameMutex");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(firstError, ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(m_dir / "best gameMutex.lock"));
    EXPECT_TRUE(fs::is_socket(m_dir / "best gameMutex.sock"));

    // A second create still returns a handle. Only the last error shows that the name was already
    // held.
    const auto [second, secondError] = Create(L"best gameMutex");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(secondError, ERROR_ALREADY_EXISTS);
    const auto [other, otherError] = Create(L"other gameMutex");
    EXPECT_EQ(otherError, ERROR_SUCCESS);

    EXPECT_TRUE(CloseHandle(second));
    const auto [stillHeld, stillHeldError] = Create(L"best gameMutex");
    EXPECT_EQ(stillHeldError, ERROR_ALREADY_EXISTS);  // closing a non-holder frees nothing
    CloseHandle(stillHeld);
    EXPECT_TRUE(CloseHandle(first));
    // Closing the first handle removes the socket, and the next create of the name reports
    // ERROR_SUCCESS again.
    EXPECT_FALSE(fs::exists(m_dir / "best gameMutex.sock"));
    const auto [third, thirdError] = Create(L"best gameMutex");
    EXPECT_EQ(thirdError, ERROR_SUCCESS);
    CloseHandle(third);
    CloseHandle(other);
}

TEST_F(Win32MutexTest, ASlashInTheNameStaysInTheRuntimeFolder) {
    // Each '/' becomes '_', so "../up/gameMutex" stays inside the folder as
    // ".._up_gameMutex.lock".
    const auto [handle, error] = Create(L"../up/gameMutex");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(error, ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(m_dir / ".._up_gameMutex.lock"));
    CloseHandle(handle);
}

TEST_F(Win32MutexTest, UnnamedMutexesAreNeverFound) {
    // A null name and an empty name both report ERROR_SUCCESS, even right after each other.
    const auto [first, firstError] = Create(nullptr);
    const auto [second, secondError] = Create(L"");
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(firstError, ERROR_SUCCESS);
    EXPECT_EQ(secondError, ERROR_SUCCESS);
    CloseHandle(first);
    CloseHandle(second);
}

TEST_F(Win32MutexTest, TheLockIsFreeAgainWhenItsHolderIsKilled) {
    int ready[2];
    // The pipe makes the parent wait until the child has created the mutex. The child sends 'y'
    // only if it got the name fresh.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        const HANDLE held = CreateMutexW(nullptr, TRUE, L"killed gameMutex");
        const char answer = held && GetLastError() == ERROR_SUCCESS ? 'y' : 'n';
        if (write(ready[1], &answer, 1) != 1) _exit(2);
        // The child holds the mutex until SIGKILL and never closes its handle, so the socket file
        // is left in place.
        pause();
        _exit(0);
    }
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    ASSERT_EQ(answer, 'y');

    const auto [whileHeld, whileHeldError] = Create(L"killed gameMutex");
    EXPECT_EQ(whileHeldError, ERROR_ALREADY_EXISTS);
    CloseHandle(whileHeld);

    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // waitpid reaps the child, so it is fully gone before the next create of the name.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The killed holder left its socket behind; the next holder binds it afresh.
    EXPECT_TRUE(fs::exists(m_dir / "killed gameMutex.sock"));
    const auto [after, afterError] = Create(L"killed gameMutex");
    EXPECT_EQ(afterError, ERROR_SUCCESS);
    EXPECT_TRUE(fs::is_socket(m_dir / "killed gameMutex.sock"));
    CloseHandle(after);
}

}  // namespace
