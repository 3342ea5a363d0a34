// Opening a document hands it to the desktop's opener as one argument; programs start without a
// shell, so no character of an argument has a meaning of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/base/Win32Shell.h"
#include "tests/support/TempDir.h"

namespace {

class Win32ShellOpen : public ::testing::Test {
protected:
    // The launcher is reset after each test so that the recording lambda, which captures this,
    // does not outlive the fixture.
    void TearDown() override { Platform::SetProgramLauncherForTest({}); }

    // Records every launch and answers `result`.
    void Record(bool result) {
        Platform::SetProgramLauncherForTest([this, result](const std::vector<std::string>& arguments) {
            launched.push_back(arguments);
            return result;
        });
    }

    std::vector<std::vector<std::string>> launched;
};

TEST_F(Win32ShellOpen, OpenStartsTheOpenerWithTheFileAsItsOnlyArgument) {
    Record(true);
    const wchar_t* url = L"https://example.org/a b;$(x)&c=\u00e9";
    // A result above 32 means success. The URL's spaces, semicolon, $(...) and & pass through
    // untouched, and the "--flag" parameters are not handed on.
    EXPECT_GT(reinterpret_cast<std::intptr_t>(ShellExecuteW(nullptr, L"open", url, L"--flag", nullptr, SW_SHOWNORMAL)),
              32);
    const std::vector<std::vector<std::string>> expected = {{"xdg-open", "https://example.org/a b;$(x)&c=\xc3\xa9"}};
    EXPECT_EQ(launched, expected);
}

TEST_F(Win32ShellOpen, OtherVerbsAnEmptyFileAndAFailedLaunchFail) {
    Record(false);
    struct Case {
        const wchar_t* verb;
        const wchar_t* file;
    };
    // Each case fails with SE_ERR_FNF and ERROR_FILE_NOT_FOUND: a verb other than open, an empty
    // file, a null file, and an open the launcher refuses.
    for (const Case& c : {Case{L"print", L"http://example.org/"}, Case{L"open", L""}, Case{L"open", nullptr},
                          Case{L"open", L"http://example.org/"}}) {
        SetLastError(0);
        EXPECT_EQ(reinterpret_cast<std::intptr_t>(ShellExecuteW(nullptr, c.verb, c.file, nullptr, nullptr, 1)),
                  SE_ERR_FNF);
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    }
    // Only the last case reached the launcher.
    EXPECT_EQ(launched.size(), 1u);
}

TEST_F(Win32ShellOpen, AProgramStartsWithItsArgumentsAsGiven) {
    TestSupport::TempDir dir;
    // The semicolon and the words after it stay part of one file name, which touch creates as
    // given.
    const std::string made = dir / "made by touch; rm -rf x";
    ASSERT_TRUE(Platform::LaunchProgram({"touch", made}));
    // Polls up to 500 times at 10 ms, about five seconds, for the case where the program finishes
    // after LaunchProgram returns.
    for (int i = 0; i < 500 && !std::filesystem::exists(made); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(made));

    // The process id in the name keeps it from matching a real program. A program that cannot be
    // found, and an empty argument list, both report false.
    EXPECT_FALSE(Platform::LaunchProgram({"no-such-program-anywhere-" + std::to_string(::getpid())}));
    EXPECT_FALSE(Platform::LaunchProgram({}));
}

}  // namespace
