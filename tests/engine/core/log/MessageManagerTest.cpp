/*
 * Checks the message log: how colours become HTML colour text, how each kind of message is written
 * into an HTML document between a dated header and footer, and how messages also queue in memory
 * whether or not a file is written. A MessageManager is built with a title, a file name, a folder,
 * an enabled flag and a flag that closes the file between messages. Most tests read the file back
 * once the log is destroyed. The free helpers LogText to LogFatal write through the log set with
 * MessageManager::Instance, and still work with none set. A file that cannot be opened is reported
 * on standard error once per run, until ForgetReportedWriteFailure resets that.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/files/WriteFailureReport.h"
#include "engine/core/log/MessageManager.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

using Halvorn::MessageManager;
using TestSupport::TempDir;

// Each byte becomes one wide character, which matches the text only for ASCII input such as the
// temporary folder paths.
std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The document between the header and the footer: what the messages wrote.
std::string Body(const std::string& doc) {
    const std::string headerEnd = " ========<BR><BR></FONT>";
    const std::size_t start = doc.find(headerEnd);
    // The header ends at the first marker found and the footer starts at the last one, found with
    // rfind from the end.
    const std::size_t end = doc.rfind("<FONT color=\"#FFFFFF\"><BR>======== ");
    // If either marker is missing, the returned text can never equal an expected body, so the
    // comparison fails visibly.
    if (start == std::string::npos || end == std::string::npos) return "<malformed>";
    return doc.substr(start + headerEnd.size(), end - start - headerEnd.size());
}

TEST(MessageManager, ColorTextIsUnpaddedUpperHex) {
    struct Case {
        float r, g, b;
        const wchar_t* text;
    };
    // Each component is scaled by 255, cut to a whole number and written in upper-case hex with no
    // leading zero. So 0 gives "0", 0.5 gives 127.5, written 7F, and 0.3 gives 76.5, written 4C.
    // The three parts are simply joined, which is why pure green reads "#0FF0".
    const Case cases[] = {{0, 0, 0, L"#000"},  {1, 1, 1, L"#FFFFFF"},
                          {0, 1, 0, L"#0FF0"}, {0.5f, 0.5f, 0.5f, L"#7F7F7F"},
                          {1, 0, 0, L"#FF00"}, {0.1f, 0.2f, 0.3f, L"#19334C"}};
    for (const Case& c : cases) EXPECT_EQ(MessageManager::ColorToHtml(c.r, c.g, c.b), c.text);
}

TEST(MessageManager, DocumentShowsEachKindWithItsColour) {
    TempDir dir;
    std::string path;
    {
        // With an empty file name the file takes the title, giving Demo.html in the folder; the
        // log is enabled and not reopened per message.
        MessageManager log(L"Demo", L"", W(dir.Path()), true, false);
        path = dir / "Demo.html";
        EXPECT_TRUE(std::filesystem::exists(path));
        // A line feed inside a message is written as <BR>, and kinds 0 and 1 both come out with no
        // colour of their own.
        log.AddMessage(L"a\nb", 0);
        log.AddMessage(L"hi", 1);
        // Warnings and errors are wrapped in their colour, with a line break before the text and
        // "!" after it.
        log.Warning(L"careful");
        log.Error(L"broken");
    }
    const std::string doc = TempDir::Read(path);
    // rfind starting at position 0 can only match at the very start, so this checks that the
    // document begins with the header, the title and the opening date label.
    ASSERT_EQ(doc.rfind("<HTML><HEAD><TITLE>Demo Log</TITLE></HEAD><BODY bgcolor=\"#000\"><FONT color=\"#FFFFFF\">"
                        "<FONT color=\"#FFFFFF\">======== </FONT><FONT color=\"#0FF0\">Demo Log: ",
                        0),
              0u)
        << doc;
    EXPECT_EQ(Body(doc),
              "a<BR>b<BR>"
              "hi<BR>"
              "<FONT color=\"#7F7F7F\"><BR>careful!<BR></FONT>"
              "<FONT color=\"#FF00\"><BR>broken!<BR></FONT>");
    const std::string tail = "</FONT><FONT color=\"#FFFFFF\"> ========<BR></FONT></FONT></BODY></HTML>";
    // The document must end with the footer, which closes every FONT tag still open.
    EXPECT_EQ(doc.substr(doc.size() - tail.size()), tail);
    EXPECT_NE(doc.find("<FONT color=\"#0FF0\">Demo Log end: "), std::string::npos);
    EXPECT_EQ(doc.find('\n'), std::string::npos);  // line feeds are all <BR>
}

TEST(MessageManager, DatesAreTheCLibraryTimeTextInEnglish) {
    TempDir dir;
    { MessageManager log(L"Demo", L"", W(dir.Path()), true, false); }
    const std::string doc = TempDir::Read(dir / "Demo.html");
    // "Sun Dec 13 05:01:58 2026": A upper case, a lower case, d digit, D digit or space.
    const std::string shape = "Aaa Aaa Dd dd:dd:dd dddd";
    const auto fits = [&shape](const std::string& text) {
        if (text.size() != shape.size()) return false;
        for (std::size_t i = 0; i < shape.size(); ++i) {
            const char c = text[i];
            const bool digit = c >= '0' && c <= '9';
            const bool ok = shape[i] == 'A'   ? (c >= 'A' && c <= 'Z')
                            : shape[i] == 'a' ? (c >= 'a' && c <= 'z')
                            : shape[i] == 'd' ? digit
                            : shape[i] == 'D' ? (digit || c == ' ')
                                              : c == shape[i];
            if (!ok) return false;
        }
        return true;
    };
    for (const char* label : {"Demo Log: ", "Demo Log end: "}) {
        const std::size_t at = doc.find(label);
        ASSERT_NE(at, std::string::npos) << label;
        // Takes the date plus seven more characters, the length of "</FONT>", so the date must be
        // followed directly by the closing tag.
        const std::string rest = doc.substr(at + std::strlen(label), shape.size() + 7);
        EXPECT_TRUE(fits(rest.substr(0, shape.size())) && rest.substr(shape.size()) == "</FONT>") << rest;
    }
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // 10 is the length of "Demo Log: ", so the next three characters are the day name, held to an
    // English abbreviation whatever the locale.
    const std::string day = doc.substr(doc.find("Demo Log: ") + 10, 3);
    EXPECT_NE(std::find(std::begin(kDays), std::end(kDays), day), std::end(kDays)) << day;
}

TEST(MessageManager, ReopenPerMessageKeepsEverythingWritten) {
    TempDir dir;
    {
        // The last argument closes the file after each message; with the explicit name "log" the
        // file is log.html.
        MessageManager log(L"Demo", L"log", W(dir.Path()), true, true);
        log.AddMessage(L"one", 0);
        // Closed between messages: what was logged is already on disk.
        EXPECT_NE(TempDir::Read(dir / "log.html").find("one<BR>"), std::string::npos);
        log.AddMessage(L"two", 0);
    }
    const std::string doc = TempDir::Read(dir / "log.html");
    // Nothing written before a reopen is lost or repeated, and the footer is still added when the
    // log is destroyed.
    EXPECT_EQ(Body(doc), "one<BR>two<BR>");
    EXPECT_NE(doc.find("</BODY></HTML>"), std::string::npos);
}

TEST(MessageManager, QueueKeepsTextAsPassed) {
    TempDir dir;
    MessageManager log(L"Demo", L"", W(dir.Path()), true, false);
    log.Warning(L"w");
    // 0xD800 is a lone UTF-16 high surrogate, which has no UTF-8 encoding.
    const std::wstring odd = std::wstring(L"x") + static_cast<wchar_t>(0xD800) + L"y";
    log.AddMessage(odd, 1);
    ASSERT_EQ(log.GetMessages().size(), 2u);
    // Warnings queue as kind 2, with the same leading line break and "!" that the file shows.
    EXPECT_EQ(log.GetMessages()[0]->kind, 2);
    EXPECT_EQ(log.GetMessages()[0]->text, L"\nw!");
    EXPECT_EQ(log.GetMessages()[1]->text, odd);  // the file drops what it cannot encode; the queue keeps it
    log.ClearMessages();
    EXPECT_TRUE(log.GetMessages().empty());
}

TEST(MessageManager, MarkupInMessagesIsEscaped) {
    TempDir dir;
    {
        MessageManager log(L"Demo", L"", W(dir.Path()), true, false);
        log.AddMessage(L"if a < b && c > d", 0);
    }
    // Only < and & are escaped; > is written as it is.
    EXPECT_EQ(Body(TempDir::Read(dir / "Demo.html")), "if a &lt; b &amp;&amp; c > d<BR>");
}

TEST(MessageManager, FatalLogsAndThrowsTheBareText) {
    TempDir dir;
    MessageManager log(L"Demo", L"", W(dir.Path()), true, false);
    try {
        // Fatal queues a kind 4 message carrying a prefix and a trailing newline, then throws
        // FatalError holding only the caller's text.
        log.Fatal(L"out of memory");
        FAIL() << "Fatal returned";
    } catch (const Halvorn::FatalError& e) {
        EXPECT_EQ(e.GetText(), L"out of memory");
    }
    ASSERT_EQ(log.GetMessages().size(), 1u);
    EXPECT_EQ(log.GetMessages()[0]->kind, 4);
    EXPECT_EQ(log.GetMessages()[0]->text, L"PROGRAM ABORTING: out of memory\n");
}

// Calls each logging helper once, the fatal one last; the text of the error that one throws.
std::wstring LogOneOfEachKind(const std::wstring& fatalText) {
    Halvorn::LogText(L"m");
    Halvorn::LogWarning(L"w");
    Halvorn::LogError(L"e");
    try {
        Halvorn::LogFatal(fatalText);
    } catch (const Halvorn::FatalError& e) {
        return e.GetText();
    }
    // Reached only if LogFatal returns; the empty result then also fails the caller's comparison.
    ADD_FAILURE() << "LogFatal returned";
    return std::wstring();
}

TEST(MessageManager, HelpersWriteAsTheLogsOwnCalls) {
    // Passing a new log to Instance makes it the log the free helpers use. It has no folder and is
    // disabled, so nothing reaches disk.
    MessageManager* log = MessageManager::Instance(new MessageManager(L"Demo", L"", L"", false, false));
    EXPECT_EQ(LogOneOfEachKind(L"f"), L"f");
    // The helpers decorate text as the member calls do: warnings and errors get a leading line
    // break and "!", and the fatal message gets the abort prefix.
    const std::pair<int, std::wstring> expected[] = {{MessageManager::KindMessage, L"m"},
                                                     {MessageManager::KindWarning, L"\nw!"},
                                                     {MessageManager::KindError, L"\ne!"},
                                                     {MessageManager::KindFatal, L"PROGRAM ABORTING: f\n"}};
    ASSERT_EQ(log->GetMessages().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(log->GetMessages()[i]->kind, expected[i].first) << i;
        EXPECT_EQ(log->GetMessages()[i]->text, expected[i].second) << i;
    }
}

// Runs this test program again with only the named test, its output dropped; the child's exit code,
// or -1 when it did not end normally within a minute.
int RunAloneInAFreshProcess(const std::string& test, const char* variable) {
    // Only the named test runs in the child.
    const std::string filter = "--gtest_filter=" + test;
    std::vector<std::string> environment;
    // The child gets this process's environment plus variable=1, which the test reads to know it
    // is running as the child.
    for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
    environment.push_back(std::string(variable) + "=1");
    std::vector<char*> env;
    for (std::string& entry : environment) env.push_back(entry.data());
    env.push_back(nullptr);
    // /proc/self/exe names this program's own binary on Linux, so the child is the same test
    // program.
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), const_cast<char*>(filter.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output goes to /dev/null; standard error stays shared, so the child's failure
    // messages still appear.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number rather than setting errno; any non-zero value means no
    // child was started.
    if (started != 0) return -1;
    int status = 0;
    // Polls without blocking every 100 ms. After 600 polls, about a minute, the child is killed
    // and then waited for so that it is reaped.
    for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; ++waited) {
        if (waited == 600) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        usleep(100000);
    }
    // A death by signal or any other abnormal end counts as -1, never as success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Code that runs before the engine makes its log, or in a tool without one, must not need it; a
// fatal report still ends the caller. A log once made lives as long as the process, so after any
// other test the check runs alone in a process of its own.
TEST(MessageManager, HelpersWithoutALogStillThrowTheFatalError) {
    const char* const kAlone = "HALVORN_TEST_WITHOUT_LOG";
    // A log made by an earlier test in this run cannot be removed, so the check is handed to a
    // child process instead.
    if (MessageManager::Instance()) {
        // Inside the child no log should exist yet; stopping here also keeps a child from spawning
        // another child.
        ASSERT_EQ(std::getenv(kAlone), nullptr) << "a fresh process of this test program already has a log";
        // The child's exit code is 0 only when its run of this test passed.
        EXPECT_EQ(RunAloneInAFreshProcess("MessageManager.HelpersWithoutALogStillThrowTheFatalError", kAlone), 0);
        return;
    }
    // With no log, each helper must return without harm and LogFatal must still throw its text;
    // afterwards the helpers must not have created a log as a side effect.
    EXPECT_EQ(LogOneOfEachKind(L"no log"), L"no log");
    EXPECT_EQ(MessageManager::Instance(), nullptr);
}

TEST(MessageManager, DisabledLogWritesNothingButQueues) {
    TempDir dir;
    MessageManager log(L"Demo", L"", W(dir.Path()), false, false);
    log.AddMessage(L"m", 0);
    log.Error(L"e");
    EXPECT_EQ(log.GetMessages().size(), 2u);
    // A disabled log creates no file at all, yet both messages are still queued.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(MessageManager, RelativeNamesLandInTheProgramFolder) {
    // The process id keeps the name apart from concurrent runs; an empty folder argument puts a
    // relative name next to the executable.
    const std::wstring name = L"halvorn-log-test-" + std::to_wstring(::getpid());
    std::filesystem::path expected =
        std::filesystem::path(Halvorn::GetExeFolder()) / std::string(name.begin(), name.end());
    {
        MessageManager log(L"Demo", name, L"", true, false);
        EXPECT_TRUE(std::filesystem::exists(expected)) << expected;  // no extension without a folder
    }
    // The file lies outside the temporary folder, so the test removes it itself.
    std::filesystem::remove(expected);
}

// The log may lie in a folder that cannot be written, so its own failure is told on standard error,
// once a run, with the file as this system names it and the system's reason.
TEST(MessageManager, AFileThatCannotBeOpenedIsSaidOnStderrOnceAndMessagesStillQueue) {
    TempDir dir;
    // A plain file named saves makes any path through it fail with "Not a directory".
    dir.Write("saves", "a file where the folder goes");
    const struct {
        std::wstring folder;
        std::string shown;
        const char* reason;
    } cases[] = {
        {L"/nonexistent-folder/for/sure", "/nonexistent-folder/for/sure/Demo.html", "No such file or directory"},
        {W(dir / "saves") + L"\\Demo", dir / "saves/Demo/Demo.html", "Not a directory"},
    };
    for (const auto& c : cases) {
        // Clears the once-per-run flag so that each case prints its own report.
        Halvorn::ForgetReportedWriteFailure();
        testing::internal::CaptureStderr();
        // The constructor fails to open the file, yet the message below still queues.
        MessageManager log(L"Demo", L"", c.folder, true, false);
        log.AddMessage(L"still queued", 0);
        EXPECT_EQ(log.GetMessages().size(), 1u);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Cannot write the log '" + c.shown + "': " + c.reason + ". The program goes on without a log.\n");
    }
    // Said already this run.
    testing::internal::CaptureStderr();
    { MessageManager again(L"Demo", L"", cases[0].folder, true, false); }
    // A second failure in the same run prints nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Resets the flag so that a later test can expect its own report again.
    Halvorn::ForgetReportedWriteFailure();
}

}  // namespace
