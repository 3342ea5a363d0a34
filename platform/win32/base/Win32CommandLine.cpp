/*
 * Rebuilds a Windows-style command line from this process's own arguments. It reads them
 * NUL-separated from /proc/self/cmdline, converts each from UTF-8 to wide text, and quotes it so
 * that Windows' splitting rules give it back unchanged. GetCommandLineW builds the text once and
 * keeps it for the life of the process.
 */
#include "platform/win32/base/Win32CommandLine.h"

#include <fstream>
#include <iterator>

#include "platform/unicode/Unicode.h"

namespace {

// Backslashes are literal except before a quote, where each pair stands for one; a quote inside
// the argument is escaped by one more backslash.
void AppendQuoted(std::wstring& out, const std::wstring& argument) {
    // An empty argument is quoted too, giving "", so it is not lost between the spaces.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        out += argument;
        return;
    }
    out += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Example: for the characters a, \, \, ", b, the two backslashes before the quote become 2
        // * 2 + 1 = 5, giving a\\\\\"b.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // Trailing backslashes are doubled because the closing quote follows them directly.
    out.append(backslashes * 2, L'\\');
    out += L'"';
}

std::vector<std::string> ProcessArguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\0', start);
        // The file ends with a NUL after the last argument, so the loop stops there and adds no
        // empty extra argument.
        if (end == std::string::npos) end = all.size();
        arguments.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

}  // namespace

namespace Platform {

std::wstring JoinCommandLine(const std::vector<std::string>& arguments) {
    std::wstring out;
    for (const std::string& argument : arguments) {
        if (!out.empty()) out += L' ';
        std::wstring wide;
        Utf8ToWide(wide, argument);
        AppendQuoted(out, wide);
    }
    return out;
}

}  // namespace Platform

LPWSTR GetCommandLineW() {
    // A function-local static is built on the first call only, so the returned pointer stays valid
    // on every later call.
    static std::wstring line = Platform::JoinCommandLine(ProcessArguments());
    return line.data();
}
