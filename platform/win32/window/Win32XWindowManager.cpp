#include "platform/win32/window/internal/Win32XWindowManager.h"

#include <SDL.h>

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

// Asks the manager to add or remove one or two states of a mapped window, as a pager asks.
void AskState(const XWindow& x, bool add, Atom first, Atom second) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = x.window;
    event.xclient.message_type = StateAtom(x.display);
    event.xclient.format = 32;
    event.xclient.data.l[0] = add ? 1 : 0;  // add, remove
    event.xclient.data.l[1] = static_cast<long>(first);
    event.xclient.data.l[2] = static_cast<long>(second);
    event.xclient.data.l[3] = 1;  // an application asks
    XSendEvent(x.display, DefaultRootWindow(x.display), False, SubstructureNotifyMask | SubstructureRedirectMask,
               &event);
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
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool fullScreen = false;
    if (XGetWindowProperty(x.display, x.window, StateAtom(x.display), 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32) {
        const Atom wanted = FullScreenAtom(x.display);
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !fullScreen; ++i) fullScreen = atoms[i] == wanted;
    }
    if (data) XFree(data);
    return fullScreen;
}

bool WindowManagerRuns(SDL_Window* window) {
    const XWindow x = XWindowOf(window);
    if (!x.display) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(x.display, DefaultRootWindow(x.display),
                                          XInternAtom(x.display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                       data && count == 1;
    if (data) XFree(data);
    return found;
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
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Atom atoms[64];
        int kept = 0;
        if (XGetWindowProperty(x.display, x.window, state, 0, 63, False, XA_ATOM, &type, &format, &count, &after,
                               &data) == Success &&
            data && format == 32) {
            const auto* held = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i)
                if (held[i] != full) atoms[kept++] = held[i];
        }
        if (data) XFree(data);
        if (fullScreen) atoms[kept++] = full;
        XChangeProperty(x.display, x.window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(atoms), kept);
    }
    XFlush(x.display);
}

bool ServerWindowRect(SDL_Window* window, int& x, int& y, int& width, int& height) {
    const XWindow w = XWindowOf(window);
    XWindowAttributes attributes;
    if (!w.display || !XGetWindowAttributes(w.display, w.window, &attributes)) return false;
    Window child = 0;
    if (!XTranslateCoordinates(w.display, w.window, attributes.root, 0, 0, &x, &y, &child)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

void AskWindowManagerAbove(SDL_Window* window, bool above) {
    const XWindow x = XWindowOf(window);
    if (!x.display) return;
    AskState(x, above, XInternAtom(x.display, "_NET_WM_STATE_ABOVE", False), 0);
    // icewm keeps a window's layer by the older desktop hints too, and lowers it only when asked
    // there: the normal layer is 4, the one above it 6.
    XEvent layer{};
    layer.xclient.type = ClientMessage;
    layer.xclient.window = x.window;
    layer.xclient.message_type = XInternAtom(x.display, "_WIN_LAYER", False);
    layer.xclient.format = 32;
    layer.xclient.data.l[0] = above ? 6 : 4;
    layer.xclient.data.l[1] = CurrentTime;
    XSendEvent(x.display, DefaultRootWindow(x.display), False, SubstructureNotifyMask, &layer);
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
