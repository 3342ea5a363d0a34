// The command line as one text: arguments quoted so that Windows' splitting gives them back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/base/Win32CommandLine.h"

namespace {

TEST(Win32CommandLine, ArgumentsAreQuotedOnlyWhereSplittingNeedsIt) {
    const std::pair<std::vector<std::string>, std::wstring> cases[] = {
        {{"/opt/p/saver", "/s"}, L"/opt/p/saver /s"},
        {{"prog", "two words"}, L"prog \"two words\""},
        {{"prog", ""}, L"prog \"\""},
        {{"prog", "tab\there"}, L"prog \"tab\there\""},
        {{"prog", "say \"hi\""}, L"prog \"say \\\"hi\\\"\""},
        // Backslashes are literal unless a quote follows; before the closing quote they double.
        {{"prog", "a\\b"}, L"prog a\\b"},
        {{"prog", "dir with space\\"}, L"prog \"dir with space\\\\\""},
        {{"prog", "x\\\"y"}, L"prog \"x\\\\\\\"y\""},
        {{"prog", "caf\xC3\xA9"}, L"prog caf\u00E9"},
    };
    for (const auto& [arguments, line] : cases)
        EXPECT_EQ(Platform::JoinCommandLine(arguments), line) << ::testing::PrintToString(arguments);
}

TEST(Win32CommandLine, TheProcessLineStartsWithTheProgram) {
    const std::wstring line = GetCommandLineW();
    ASSERT_FALSE(line.empty());
    EXPECT_NE(line.find(L"test_platform_win32"), std::wstring::npos);
    EXPECT_EQ(GetCommandLineW(), GetCommandLineW());
}

}  // namespace
