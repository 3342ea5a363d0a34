// screensaver_host SAVER [WIDTHxHEIGHT]: plays a screen saver in a plain window of its own on the X
// display, as a screen locker would: it opens the window, runs SAVER with "-window-id" and the
// window's id, and waits. Closing the window ends the saver (its window is gone); the saver ending
// closes the window; SIGTERM, SIGINT and SIGHUP are handed on to the saver. The exit code is the
// saver's (128 + the signal's number when a signal ended it).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kTitle = "Halvorn screensaver";
constexpr unsigned kDefaultWidth = 1366;
constexpr unsigned kDefaultHeight = 768;
// How often the loop looks at the saver and at a stop request when the display is quiet.
constexpr int kCheckMs = 50;

volatile std::sig_atomic_t g_stop = 0;

void RequestStop(int) { g_stop = 1; }

// Another program may destroy the window before this one does: the request that names it then fails,
// and that is all.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

bool ParseSize(const std::string& text, unsigned& width, unsigned& height) {
    unsigned w = 0, h = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%ux%u%c", &w, &h, &rest) != 2 || w == 0 || h == 0 || w > 16384 || h > 16384)
        return false;
    width = w;
    height = h;
    return true;
}

int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned width = kDefaultWidth, height = kDefaultHeight;
    if (argc < 2 || argc > 3 || (argc == 3 && !ParseSize(argv[2], width, height))) {
        std::fprintf(stderr, "usage: %s SAVER [WIDTHxHEIGHT]\n", argc > 0 ? argv[0] : "screensaver_host");
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "No X display to open the screensaver's window on (is DISPLAY set?)\n");
        return 1;
    }
    XSetErrorHandler(&IgnoreXError);
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                              BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, window, kTitle);
    XClassHint classHint{const_cast<char*>("screensaver_host"), const_cast<char*>("Halvorn")};
    XSetClassHint(display, window, &classHint);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    XSync(display, False);

    struct sigaction stop {};
    stop.sa_handler = &RequestStop;
    sigemptyset(&stop.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &stop, nullptr);

    // The saver's own argument vector: no shell stands between the two programs.
    std::string id = "0x";
    {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%lx", static_cast<unsigned long>(window));
        id += digits;
    }
    std::vector<std::string> arguments{argv[1], "-window-id", id};
    std::vector<char*> pointers;
    for (std::string& a : arguments) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    pid_t saver = -1;
    const int spawned = posix_spawn(&saver, argv[1], nullptr, nullptr, pointers.data(), environ);
    if (spawned != 0) {
        std::fprintf(stderr, "Cannot start the screensaver \"%s\": %s\n", argv[1], std::strerror(spawned));
        XDestroyWindow(display, window);
        XCloseDisplay(display);
        return 1;
    }

    bool windowOpen = true;
    bool stopSent = false;
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(saver, &status, WNOHANG);
        if (ended == saver || (ended < 0 && errno != EINTR)) break;
        if (g_stop && !stopSent) {
            kill(saver, SIGTERM);
            stopSent = true;
        }
        while (windowOpen && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            // Closing the window is the user's way to end the saver: its window goes, and so does it.
            if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
                XDestroyWindow(display, window);
                XSync(display, False);
                windowOpen = false;
            } else if (event.type == DestroyNotify && event.xdestroywindow.window == window) {
                windowOpen = false;
            }
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, kCheckMs);
    }
    if (windowOpen) XDestroyWindow(display, window);
    XCloseDisplay(display);
    return ExitCodeOf(status);
}
