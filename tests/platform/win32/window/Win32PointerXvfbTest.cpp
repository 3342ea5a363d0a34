// Windows on a real X server: the pointer over a window, moved by the server as a hand or another
// program moves it, and the server refusing requests or going away. Skipped where Xvfb is missing or
// cannot start.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/x11/VirtualDisplay.h"

namespace {

// One server for the whole process: the GL driver may keep its connection to a server after SDL lets go,
// and a server stopped under it ends the process at the next test that talks to X.
const TestX11::VirtualDisplay& Server() {
    static const TestX11::VirtualDisplay server(320, 240);
    return server;
}

TEST(Win32PointerOnX, GetCursorPosFollowsAMoveOverTheWindowAtOnce) {
    const TestX11::VirtualDisplay& server = Server();
    if (server.Name().empty()) GTEST_SKIP() << "no X server could be started (is Xvfb installed?)";
    TestSupport::ChildProcess program(TEST_POINTER_PROGRAM, {},
                                      {{"DISPLAY", server.Name()}, {"SDL_VIDEODRIVER", "x11"}});
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.ReadLine(30'000), std::optional<std::string>("pointer 50 40"));
    EXPECT_EQ(program.Wait(10'000), std::optional<int>(0));
}

// A window manager unmapping or reparenting a window between a request and its arrival makes the
// server refuse it: the program goes on, says the refusal once, and only a lost display ends it.
TEST(Win32XErrors, ARefusedRequestIsSaidOnceAndOnlyALostDisplayEndsTheProgram) {
    auto server = std::make_unique<TestX11::VirtualDisplay>(320, 240);
    if (server->Name().empty()) GTEST_SKIP() << "no X server could be started (is Xvfb installed?)";
    TestSupport::ChildProcess program(TEST_X_RACE_PROGRAM, {},
                                      {{"DISPLAY", server->Name()}, {"SDL_VIDEODRIVER", "x11"}},
                                      TestSupport::ChildProcess::Output::StdoutAndStderr);
    ASSERT_TRUE(program.Started());
    const std::optional<std::vector<std::string>> lines = program.ReadUntil("running", 30'000);
    ASSERT_TRUE(lines) << "the program did not keep running after the refused requests";
    const auto said = std::count_if(lines->begin(), lines->end(), [](const std::string& line) {
        return line.rfind("X error: BadMatch", 0) == 0 && line.find("request 42.0") != std::string::npos;
    });
    EXPECT_EQ(said, 1);
    server.reset();
    EXPECT_EQ(program.Wait(10'000), std::optional<int>(1));
    const std::vector<std::string> rest = program.ReadRest(5'000);
    EXPECT_NE(std::find(rest.begin(), rest.end(), "Lost the connection to the X display"), rest.end());
}

}  // namespace
