#include "platform/win32/window/internal/Win32XWindowManager.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

// Last: it brings the X11 headers, whose macros (None, Status, ...) must not meet the ones above.
#include <SDL_syswm.h>

namespace Platform {

namespace {

struct XWindow {
    Display* display = nullptr;
    Window window = 0;
};

XWindow XWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    return {info.info.x11.display, info.info.x11.window};
}

Atom StateAtom(Display* display) { return XInternAtom(display, "_NET_WM_STATE", False); }
Atom FullScreenAtom(Display* display) { return XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False); }

// Sends the window manager a request about a window, as a pager sends it: through the root window.
void SendToManager(const XWindow& x, Atom message, long first, long second, long third, long fourth) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = x.window;
    event.xclient.message_type = message;
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    event.xclient.data.l[2] = third;
    event.xclient.data.l[3] = fourth;
    XSendEvent(x.display, DefaultRootWindow(x.display), False, SubstructureNotifyMask | SubstructureRedirectMask,
               &event);
}

// Asks the manager to add or remove one or two states of a mapped window.
void AskState(const XWindow& x, bool add, Atom first, Atom second) {
    // 1 adds, 0 removes; the last 1 says an application asks.
    SendToManager(x, StateAtom(x.display), add ? 1 : 0, static_cast<long>(first), static_cast<long>(second), 1);
}

// A property of 32-bit items (atoms, windows) of the given type, at most `longest` of them; empty
// when the window has none of that type.
std::vector<unsigned long> ReadProperty(Display* display, Window window, Atom property, Atom wanted, long longest) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, property, 0, longest, False, wanted, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && type == wanted) {
        // Xlib hands 32-bit items over as longs.
        const auto* held = reinterpret_cast<const unsigned long*>(data);
        items.assign(held, held + count);
    }
    if (data) XFree(data);
    return items;
}

}  // namespace

void WatchWindowManagerState() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

std::uint64_t WindowManagerStateChanged(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != PropertyNotify || x.xproperty.atom != StateAtom(x.xproperty.display)) return 0;
    return static_cast<std::uint64_t>(x.xproperty.window);
}

std::uint64_t XWindowId(SDL_Window* window) { return static_cast<std::uint64_t>(XWindowOf(window).window); }

bool WindowManagerFullScreen(SDL_Window* window) {
    const XWindow x = XWindowOf(window);
    if (!x.display) return false;
    const std::vector<unsigned long> states = ReadProperty(x.display, x.window, StateAtom(x.display), XA_ATOM, 64);
    return std::find(states.begin(), states.end(), FullScreenAtom(x.display)) != states.end();
}

bool WindowManagerRuns(SDL_Window* window) {
    const XWindow x = XWindowOf(window);
    if (!x.display) return false;
    return ReadProperty(x.display, DefaultRootWindow(x.display),
                        XInternAtom(x.display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 1)
               .size() == 1;
}

void AskWindowManagerFullScreen(SDL_Window* window, bool fullScreen, bool mapped) {
    const XWindow x = XWindowOf(window);
    if (!x.display) return;
    const Atom state = StateAtom(x.display);
    const Atom full = FullScreenAtom(x.display);
    if (mapped) {
        // A manager may keep a maximise given on top of its full screen (icewm does) and show the
        // window maximised once the full screen is off: the window leaves both, the maximise first.
        if (!fullScreen)
            AskState(x, false, XInternAtom(x.display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                     XInternAtom(x.display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
        AskState(x, fullScreen, full, 0);
    } else {
        // Unmapped, the window's own state is what the manager reads when it maps it.
        std::vector<unsigned long> states = ReadProperty(x.display, x.window, state, XA_ATOM, 64);
        std::erase(states, full);
        if (fullScreen) states.push_back(full);
        XChangeProperty(x.display, x.window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(states.data()), static_cast<int>(states.size()));
    }
    XFlush(x.display);
}

bool ServerWindowSize(SDL_Window* window, int& width, int& height) {
    const XWindow w = XWindowOf(window);
    Window root = 0;
    int x = 0, y = 0;
    unsigned int geometryWidth = 0, geometryHeight = 0, border = 0, depth = 0;
    if (!w.display ||
        !XGetGeometry(w.display, w.window, &root, &x, &y, &geometryWidth, &geometryHeight, &border, &depth))
        return false;
    width = static_cast<int>(geometryWidth);
    height = static_cast<int>(geometryHeight);
    return true;
}

bool ServerWindowRect(SDL_Window* window, int& x, int& y, int& width, int& height) {
    const XWindow w = XWindowOf(window);
    Window child = 0;
    return ServerWindowSize(window, width, height) &&
           XTranslateCoordinates(w.display, w.window, DefaultRootWindow(w.display), 0, 0, &x, &y, &child);
}

void AskWindowManagerAbove(SDL_Window* window, bool above) {
    const XWindow x = XWindowOf(window);
    if (!x.display) return;
    AskState(x, above, XInternAtom(x.display, "_NET_WM_STATE_ABOVE", False), 0);
    // icewm keeps a window's layer by the older desktop hints too, and lowers it only when asked
    // there: the normal layer is 4, the one above it 6.
    SendToManager(x, XInternAtom(x.display, "_WIN_LAYER", False), above ? 6 : 4, CurrentTime, 0, 0);
    XFlush(x.display);
}

void ClearToBlackWhenResized(SDL_Window* window) {
    const XWindow x = XWindowOf(window);
    if (!x.display) return;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(x.display, DefaultScreen(x.display));
    attributes.bit_gravity = ForgetGravity;
    XChangeWindowAttributes(x.display, x.window, CWBackPixel | CWBitGravity, &attributes);
    XFlush(x.display);
}

bool HoldsInputFocus(SDL_Window* window) {
    const XWindow x = XWindowOf(window);
    if (!x.display) return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x.display, &focus, &revert);
    return focus == x.window;
}

bool QueryServerPointer(SDL_Window* window, int& x, int& y) {
    const XWindow w = XWindowOf(window);
    if (!w.display) return false;
    Window root = 0, child = 0;
    int windowX = 0, windowY = 0;
    unsigned mask = 0;
    return XQueryPointer(w.display, DefaultRootWindow(w.display), &root, &child, &x, &y, &windowX, &windowY, &mask);
}

}  // namespace Platform
