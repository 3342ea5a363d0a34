#include "tests/support/x11/VirtualDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace TestX11 {

namespace {

// A window manager that complies with the desktop conventions names itself on the root window once
// it manages the screen.
bool ManagerAnnounced(Display* display) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       data && count == 1;
    if (data) XFree(data);
    return found;
}

}  // namespace

VirtualDisplay::VirtualDisplay(int width, int height, Manager manager) : m_width(width), m_height(height) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server writes its display number to descriptor 3 once it accepts connections.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // GLX so that programs under test draw through the GL driver as on a desktop; the XTEST
    // extension so that the tests can press keys and move the pointer as a player does.
    char* argv[] = {const_cast<char*>("Xvfb"),
                    const_cast<char*>("-displayfd"),
                    const_cast<char*>("3"),
                    const_cast<char*>("-screen"),
                    const_cast<char*>("0"),
                    screen.data(),
                    const_cast<char*>("-nolisten"),
                    const_cast<char*>("tcp"),
                    const_cast<char*>("+extension"),
                    const_cast<char*>("GLX"),
                    const_cast<char*>("+extension"),
                    const_cast<char*>("XTEST"),
                    nullptr};
    const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        m_pid = -1;
        close(fds[0]);
        return;
    }
    std::string number;
    pollfd fd{fds[0], POLLIN, 0};
    while (poll(&fd, 1, 15'000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (!number.empty()) m_name = ":" + number;
    if (!m_name.empty() && (manager == Manager::Openbox || manager == Manager::Metacity)) StartManager(manager);
}

void VirtualDisplay::StartManager(Manager manager) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0) environment.emplace_back(*e);
    environment.push_back("DISPLAY=" + m_name);
    std::vector<char*> env;
    for (std::string& e : environment) env.push_back(e.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // No session manager: the manager's own settings, nothing remembered from another session.
    char* openbox[] = {const_cast<char*>("openbox"), const_cast<char*>("--sm-disable"), nullptr};
    char* metacity[] = {const_cast<char*>("metacity"), const_cast<char*>("--sm-disable"), nullptr};
    char** argv = manager == Manager::Metacity ? metacity : openbox;
    const int spawned = posix_spawnp(&m_managerPid, argv[0], &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        m_managerPid = -1;
        return;
    }
    Display* display = XOpenDisplay(m_name.c_str());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    bool ready = false;
    while (display && !ready && std::chrono::steady_clock::now() < end) {
        ready = ManagerAnnounced(display);
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The manager ended (not installed, another one runs): there is none.
        if (waitpid(m_managerPid, nullptr, WNOHANG) == m_managerPid) {
            m_managerPid = -1;
            break;
        }
    }
    if (display) XCloseDisplay(display);
    if (!ready && m_managerPid > 0) {
        kill(m_managerPid, SIGTERM);
        waitpid(m_managerPid, nullptr, 0);
        m_managerPid = -1;
    }
}

VirtualDisplay::~VirtualDisplay() {
    // The manager before its server: a server stopped under it ends it with an error.
    if (m_managerPid > 0) {
        kill(m_managerPid, SIGTERM);
        waitpid(m_managerPid, nullptr, 0);
    }
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

}  // namespace TestX11
