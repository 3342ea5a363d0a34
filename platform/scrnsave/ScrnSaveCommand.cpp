/*
 * Turns the screen saver's command line, or XSCREENSAVER_WINDOW when there are no arguments, into
 * a ScreenSaverCommand, and keeps the command the program runs with in one function-local static.
 * ParseScreenSaverCommand picks the mode from the first argument. It then reads a window id from a
 * ':' suffix or from the next argument where the mode takes one, and refuses anything left over.
 * Every failure returns nothing and leaves a message in the caller's error string.
 */
#include <cctype>
#include <cstdint>
#include <string_view>

#include "platform/scrnsave/ScrnSave.h"
#include "platform/scrnsave/internal/ScrnSaveState.h"

namespace {

using Platform::ScreenSaverCommand;
using Platform::ScreenSaverMode;

// Window ids are 32 bits on both systems. Only digits, or "0x" and hexadecimal digits: no sign, no
// blanks, no trailing text; 0 names no window.
std::optional<std::uint64_t> ParseWindowId(std::string_view text) {
    // A "0x" prefix counts only when something follows it: "0x" alone stays decimal and fails on
    // the x.
    unsigned base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
            digit = static_cast<unsigned>(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        else
            return std::nullopt;
        value = value * base + digit;
        // The check runs after every digit, so the value never gets past 0xFFFFFFFF * 16 + 15 and
        // the 64-bit total cannot overflow; "0x100000000" fails on its last digit.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    // Zero in any spelling, such as "0x0" or "000", is refused.
    if (value == 0) return std::nullopt;
    return value;
}

ScreenSaverCommand& Current() {
    // Starts as the default command, Configure with no window, until RunScreenSaver sets it.
    static ScreenSaverCommand command;
    return command;
}

}  // namespace

namespace Platform {

std::optional<ScreenSaverCommand> ParseScreenSaverCommand(const std::vector<std::string>& arguments,
                                                          const char* xscreensaverWindow, std::string& error) {
    // The program's name is dropped; an empty vector, with no name at all, gives no arguments.
    const std::vector<std::string> args(arguments.empty() ? arguments.end() : arguments.begin() + 1, arguments.end());
    auto windowFrom = [&error](std::string_view text) -> std::optional<std::uint64_t> {
        std::optional<std::uint64_t> id = ParseWindowId(text);
        if (!id) error = "not a window id: \"" + std::string(text) + "\"";
        return id;
    };
    ScreenSaverCommand command;
    // Counts how many arguments the chosen form uses; anything past that is an error.
    std::size_t used = 1;
    if (args.empty()) {
        // With no arguments, an absent or empty XSCREENSAVER_WINDOW means configure.
        if (!xscreensaverWindow || !*xscreensaverWindow) return command;
        const std::optional<std::uint64_t> id = windowFrom(xscreensaverWindow);
        if (!id) return std::nullopt;
        return ScreenSaverCommand{ScreenSaverMode::GivenWindow, *id};
    }
    const std::string& first = args[0];
    // The XScreenSaver spellings are matched whole before the one-letter options, so "-root" is
    // not read as the letter r.
    if (first == "-root") {
        command.mode = ScreenSaverMode::Root;
    } else if (first == "-window-id") {
        if (args.size() < 2) {
            error = "-window-id needs a window id";
            return std::nullopt;
        }
        const std::optional<std::uint64_t> id = windowFrom(args[1]);
        if (!id) return std::nullopt;
        command = ScreenSaverCommand{ScreenSaverMode::GivenWindow, *id};
        used = 2;
    } else if (first.size() >= 2 && (first[0] == '/' || first[0] == '-')) {
        // Only the second character picks the option, in either case, after "/" or "-".
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(first[1])));
        const std::string_view rest = std::string_view(first).substr(2);
        std::optional<std::string_view> idText;
        if (!rest.empty()) {
            // After the letter only ":id" may follow: "/sx" is an unknown option, while "/p:0x10"
            // carries its id.
            if (rest[0] != ':') {
                error = "unknown option \"" + first + "\"";
                return std::nullopt;
            }
            idText = rest.substr(1);
        }
        switch (letter) {
            case 's':
                if (idText) {
                    error = "/s takes no window id";
                    return std::nullopt;
                }
                command.mode = ScreenSaverMode::FullScreen;
                break;
            case 'c':
                // /c may carry a parent id, which is parsed below but is not required.
                command.mode = ScreenSaverMode::Configure;
                break;
            case 'p':
            case 'a':
                command.mode = letter == 'p' ? ScreenSaverMode::Preview : ScreenSaverMode::ChangePassword;
                if (!idText) {
                    if (args.size() < 2) {
                        error = std::string(first) + " needs a window id";
                        return std::nullopt;
                    }
                    // Without ":id", /p and /a take the next argument as the id, as in "/p 1234".
                    idText = args[1];
                    used = 2;
                }
                break;
            default:
                error = "unknown option \"" + first + "\"";
                return std::nullopt;
        }
        if (idText) {
            const std::optional<std::uint64_t> id = windowFrom(*idText);
            if (!id) return std::nullopt;
            command.window = *id;
        }
    } else {
        error = "unknown argument \"" + first + "\"";
        return std::nullopt;
    }
    // Extra arguments fail: "/s now" is refused on "now".
    if (args.size() > used) {
        error = "unexpected argument \"" + args[used] + "\"";
        return std::nullopt;
    }
    return command;
}

std::string ScreenSaverUsage(const std::string& programName) {
    return "usage: " + programName +
           " [/s | /c[:id] | /p id | /a id | -root | -window-id id]\n"
           "  /s  run over every display     /c  configure (also with no argument)\n"
           "  /p  preview in window id        /a  change the password\n"
           "  -root, -window-id id: draw into the root window or window id (XScreenSaver; with no\n"
           "  argument, into the window that XSCREENSAVER_WINDOW names)\n"
           "  Window ids are decimal or 0x hexadecimal.\n";
}

const ScreenSaverCommand& CurrentScreenSaverCommand() { return Current(); }

void SetCurrentScreenSaverCommand(const ScreenSaverCommand& command) { Current() = command; }

}  // namespace Platform
