/*
 * Checks how WriteFileReplacing reports a save that cannot be written. The helper hands its
 * callback a temporary name, which Save writes through an EngineFile. Every failure reaches the
 * caller as a FileError. The log gets one error message, and standard error one line, only for the
 * first failure until ForgetReportedWriteFailure clears that remembered state. The fixture
 * installs a fresh MessageManager and clears the remembered failure before and after each test, so
 * no test inherits another's report.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/EngineFile.h"
#include "engine/core/files/ReplacingWrite.h"
#include "engine/core/files/WriteFailureReport.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using Halvorn::MessageManager;
using TestSupport::TempDir;
using TestSupport::W;

class ReplacingWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new quiet MessageManager replaces any earlier instance, so GetMessages holds only what
        // this test logs.
        MessageManager::Instance(new MessageManager(L"Test", L"", L"", false, false));
        Halvorn::ForgetReportedWriteFailure();
    }
    // Cleared again on the way out, so a failure reported here cannot silence the next test's
    // first report.
    void TearDown() override { Halvorn::ForgetReportedWriteFailure(); }

    // Writes `text` to `name` through the helper; false when it threw the file error.
    static bool Save(const std::wstring& name, const std::string& text) {
        // Only FileError counts as a failed save; any other exception escapes and fails the test.
        try {
            Halvorn::WriteFileReplacing(name, [&](const std::wstring& temporary) {
                Halvorn::EngineFile file(temporary, 2);
                file.Write(text.data(), static_cast<std::uint32_t>(text.size()), nullptr);
            });
        } catch (const Halvorn::FileError&) {
            return false;
        }
        return true;
    }

    // Counts KindError messages only, so warnings logged along the way leave the count alone.
    static int ErrorCount() {
        int errors = 0;
        for (const auto& message : MessageManager::Instance()->GetMessages())
            if (message->kind == MessageManager::KindError) ++errors;
        return errors;
    }

    TempDir m_dir;
};

TEST_F(ReplacingWriteTest, TheFirstFailedSaveIsLoggedAndPrintedOnceAndTheCallerStillHearsOfEveryOne) {
    // A save folder that cannot be written: even root cannot put files beneath a plain file.
    m_dir.Write("save", "not a folder");
    // The blocked name sits beneath a plain file, so the write fails whatever the process's
    // permissions.
    const std::wstring blocked = W(m_dir / "save") + L"/profiles.pmf";
    const std::wstring fine = W(m_dir / "game.ini");

    const struct {
        const char* what;
        std::wstring name;
        bool saved;
        bool reported;
    } steps[] = {
        {"a save that works", fine, true, false},
        {"the first that fails", blocked, false, true},
        {"another that fails", blocked + L"2", false, false},
        {"one that works again", fine, true, false},
    };
    // The steps run in order and share the remembered failure: the first failing save is reported,
    // and the second, under a different name, is not. Each step clears the log and captures
    // standard error, so only its own output is counted.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        MessageManager::Instance()->ClearMessages();
        testing::internal::CaptureStderr();
        // The caller hears of every failure: Save returns false for both blocked steps, even when
        // nothing is logged.
        EXPECT_EQ(Save(step.name, "data"), step.saved);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ErrorCount(), step.reported ? 1 : 0);
        if (!step.reported) {
            EXPECT_EQ(printed, "");
            continue;
        }
        const std::wstring logged = MessageManager::Instance()->GetMessages().back()->text;
        // The log message starts with a newline and names the path in the engine's own spelling.
        EXPECT_EQ(logged.find(L"\nCannot save '" + blocked + L"': "), 0u) << Halvorn::ToNarrow(logged);
        EXPECT_NE(logged.find(L"GetLastError = 3. The program goes on without saving!"), std::wstring::npos);
        // One line on standard error, naming the file and why it failed.
        EXPECT_EQ(printed.find("Cannot save '" + Halvorn::ToNarrow(blocked) + "': "), 0u) << printed;
        // A single newline, at the very end, means exactly one line was printed.
        EXPECT_EQ(printed.find('\n'), printed.size() - 1) << printed;
    }
    // The first and last steps both wrote game.ini, and the replaced file holds the text.
    EXPECT_EQ(TempDir::Read(m_dir / "game.ini"), "data");
}

// The log keeps the engine's words; the person at the terminal reads the path as this system
// spells it and the system's own reason.
TEST_F(ReplacingWriteTest, AFailedSaveIsPrintedWithThisSystemsPathAndReason) {
    m_dir.Write("save", "not a folder");
    // A file inside "options.ini" makes it a folder, so a save under that exact name finds a
    // directory where the file should go.
    m_dir.Write("options.ini/inside", "a folder where the file goes");
    // Root may create files anywhere but in /sys, which refuses every new name with EACCES.
    const bool sysRefuses =
        !std::filesystem::exists("/sys/halvorn.ini") && !std::ofstream("/sys/halvorn.ini") && errno == EACCES;
    const struct {
        std::wstring name;  // as the engine names it
        std::string shown;  // as this system does
        const char* reason;
    } cases[] = {
        {W(m_dir / "save") + L"\\Player\\state.sif", m_dir / "save/Player/state.sif", "Not a directory"},
        {W(m_dir / "options.ini"), m_dir / "options.ini", "Is a directory"},
        {L"/sys\\halvorn.ini", "/sys/halvorn.ini", "Permission denied"},
    };
    // Each case is made a first failure by forgetting the earlier report and clearing the log. The
    // printed path turns the engine's backslashes into '/', and the reason is the system's own
    // text, ending in "." where the log message ends in "!".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The /sys case runs only if the name did not exist beforehand, opening it for writing
        // failed, and errno was EACCES, so the expected reason is the one this system gives.
        if (c.shown.rfind("/sys/", 0) == 0 && !sysRefuses) {
            std::cout << "[ NOTE ] /sys takes new files here: no refusal to read\n";
            continue;
        }
        Halvorn::ForgetReportedWriteFailure();
        MessageManager::Instance()->ClearMessages();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Save(c.name, "data"));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Cannot save '" + c.shown + "': " + c.reason + ". The program goes on without saving.\n");
        ASSERT_EQ(ErrorCount(), 1);
        const std::wstring logged = MessageManager::Instance()->GetMessages().back()->text;
        // Even for these system-specific failures, the log keeps the engine's GetLastError
        // wording.
        EXPECT_NE(logged.find(L"GetLastError = "), std::wstring::npos) << Halvorn::ToNarrow(logged);
    }
}

}  // namespace
