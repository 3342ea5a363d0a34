// The command lines a screen saver is started with: Windows' switches in their spellings, XScreenSaver's,
// and the strict reading of window ids.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/scrnsave/ScrnSave.h"

namespace {

using Platform::ScreenSaverMode;

struct CommandCase {
    std::vector<std::string> arguments;  // after the program's name
    const char* xscreensaverWindow;
    ScreenSaverMode mode;
    std::uint64_t window;
};

// The program lies in a folder whose name holds "/p": the mode comes from the switches alone.
const char* const kProgram = "/opt/p/saver";

std::optional<Platform::ScreenSaverCommand> Parse(const std::vector<std::string>& arguments,
                                                  const char* xscreensaverWindow, std::string& error) {
    std::vector<std::string> all{kProgram};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return Platform::ParseScreenSaverCommand(all, xscreensaverWindow, error);
}

TEST(ScreenSaverCommand, SwitchesGiveTheModeAndWindow) {
    const CommandCase cases[] = {
        {{}, nullptr, ScreenSaverMode::Configure, 0},
        {{"/s"}, nullptr, ScreenSaverMode::FullScreen, 0},
        {{"/S"}, nullptr, ScreenSaverMode::FullScreen, 0},
        {{"-s"}, nullptr, ScreenSaverMode::FullScreen, 0},
        {{"/c"}, nullptr, ScreenSaverMode::Configure, 0},
        {{"/C:4242"}, nullptr, ScreenSaverMode::Configure, 4242},
        {{"/p", "1234"}, nullptr, ScreenSaverMode::Preview, 1234},
        {{"/P:99"}, nullptr, ScreenSaverMode::Preview, 99},
        {{"-p", "0x1a"}, nullptr, ScreenSaverMode::Preview, 0x1a},
        {{"/a", "77"}, nullptr, ScreenSaverMode::ChangePassword, 77},
        {{"-root"}, nullptr, ScreenSaverMode::Root, 0},
        {{"-window-id", "0x3a00007"}, nullptr, ScreenSaverMode::GivenWindow, 0x3a00007},
        {{"-window-id", "4194311"}, nullptr, ScreenSaverMode::GivenWindow, 4194311},
        {{}, "0x2C00003", ScreenSaverMode::GivenWindow, 0x2c00003},
        {{}, "", ScreenSaverMode::Configure, 0},
        // A mode on the command line wins over XScreenSaver's variable.
        {{"/s"}, "0x2C00003", ScreenSaverMode::FullScreen, 0},
        {{"/p", "4294967295"}, nullptr, ScreenSaverMode::Preview, 0xFFFFFFFFu},
    };
    for (const CommandCase& c : cases) {
        std::string error;
        const auto command = Parse(c.arguments, c.xscreensaverWindow, error);
        const std::string shown = ::testing::PrintToString(c.arguments) + " " +
                                  (c.xscreensaverWindow ? c.xscreensaverWindow : "(no variable)");
        ASSERT_TRUE(command.has_value()) << shown << ": " << error;
        EXPECT_EQ(command->mode, c.mode) << shown;
        EXPECT_EQ(command->window, c.window) << shown;
    }
}

TEST(ScreenSaverCommand, BadCommandLinesAreRefused) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"/p"}, nullptr},                  // no id
        {{"/p", "12x"}, nullptr},           // trailing text
        {{"/p", "-5"}, nullptr},            // sign
        {{"/p", " 5"}, nullptr},            // blank
        {{"/p", "0"}, nullptr},             // names no window
        {{"/p", "4294967296"}, nullptr},    // beyond 32 bits
        {{"/p", "0x"}, nullptr},            // prefix alone
        {{"/p:"}, nullptr},                 // empty after the colon
        {{"/a"}, nullptr},                  //
        {{"-window-id"}, nullptr},          //
        {{"-window-id", "0xzz"}, nullptr},  //
        {{"-window-id", "99999999999999999999999"}, nullptr},
        {{"/s", "extra"}, nullptr},  //
        {{"/s:5"}, nullptr},         //
        {{"/x"}, nullptr},           //
        {{"/sx"}, nullptr},          //
        {{"saver.scr"}, nullptr},    //
        {{}, "window"},              // XScreenSaver's variable is read as strictly
    };
    for (const auto& [arguments, variable] : cases) {
        std::string error;
        EXPECT_FALSE(Parse(arguments, variable, error).has_value()) << ::testing::PrintToString(arguments);
        EXPECT_FALSE(error.empty()) << ::testing::PrintToString(arguments);
    }
}

}  // namespace
