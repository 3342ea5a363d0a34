// The pointer over a window on a real X server, moved by the server as a hand or another program
// moves it. Skipped where Xvfb is missing or cannot start.
#include <gtest/gtest.h>

#include <optional>
#include <string>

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

}  // namespace
