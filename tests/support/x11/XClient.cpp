/*
 * Wraps one Xlib connection to a server that has XTEST: pointer, button and key input is faked
 * through XTEST, and each input call syncs so the server has handled it before returning. Images
 * come back through XGetImage as 0xRRGGBB frames. Window queries and window manager requests go
 * through root-window properties and client messages, following the desktop conventions. The error
 * handler set on connecting lets queries about vanished windows fail quietly as empty results.
 * Members other than Connected and the destructor use m_display directly, so callers check
 * Connected() first.
 */
#include "tests/support/x11/XClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace TestX11 {

namespace {

// A window that vanished between listing and asking raises BadWindow; a test asking about windows
// of another process must not be ended by Xlib's default handler for that.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// The source a request to the window manager names: a pager, acting for the user.
constexpr long kFromPager = 2;

// Sends the window manager a request about a window through the root window, as a pager does.
void AskManager(Display* display, Window window, const char* request, const std::array<long, 4>& data) {
    // Value-initialised, so data.l[4] stays 0 and only the four given longs are filled.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, request, False);
    event.xclient.format = 32;
    for (std::size_t i = 0; i < data.size(); ++i) event.xclient.data.l[i] = data[i];
    // A manager that follows the desktop conventions takes such requests from the root window with
    // these two masks; the target window itself receives nothing.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
    // Flushes and waits, so the request has reached the server before the caller checks its
    // effect.
    XSync(display, False);
}

// Reads a width by height area of a window or pixmap from its origin into a Frame; nothing when
// XGetImage fails, as it does for a window that is gone.
std::optional<Frame> ReadImage(Display* display, Window window, int width, int height) {
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    Frame frame;
    frame.width = width;
    frame.height = height;
    // One pixel per entry, row-major: 320 by 240 gives 76800 entries, and (x, y) lands at y *
    // width + x.
    frame.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame.pixels[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return frame;
}

// Substring match on the window's WM_NAME: first through XFetchName, then on the raw property
// bytes, so a name XFetchName does not return can still match byte for byte.
bool NameContains(Display* display, Window window, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool found = std::string(name).find(title) != std::string::npos;
        XFree(name);
        if (found) return true;
    }
    XTextProperty property{};
    if (XGetWMName(display, window, &property) && property.value) {
        // Built with nitems as its length, because the property's bytes need not end in a zero.
        const bool found = std::string(reinterpret_cast<const char*>(property.value), property.nitems).find(title) !=
                           std::string::npos;
        XFree(property.value);
        return found;
    }
    return false;
}

}  // namespace

// Splits milliseconds for nanosleep: 1500 becomes 1 s and 500000000 ns. Zero or negative returns
// at once.
void SleepMs(int ms) {
    if (ms <= 0) return;
    timespec wait{ms / 1000, (ms % 1000) * 1'000'000L};
    // On an interrupt nanosleep writes the time left back into wait, so the loop sleeps only the
    // remainder.
    while (nanosleep(&wait, &wait) != 0) {
    }
}

XClient::XClient(const std::string& display) {
    m_display = XOpenDisplay(display.c_str());
    if (!m_display) return;
    int event = 0, error = 0, major = 0, minor = 0;
    // Without XTEST no input can be faked, so the connection is closed and Connected() reports
    // false.
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
        return;
    }
    // The handler replaces Xlib's default for the whole process, not only for this connection, and
    // stays after this client is gone.
    XSetErrorHandler(IgnoreErrors);
}

XClient::~XClient() {
    if (m_display) XCloseDisplay(m_display);
}

int XClient::ScreenWidth() const { return DisplayWidth(m_display, DefaultScreen(m_display)); }
int XClient::ScreenHeight() const { return DisplayHeight(m_display, DefaultScreen(m_display)); }

void XClient::Sync() const { XSync(m_display, False); }

void XClient::MovePointer(int x, int y) {
    // Moves to absolute coordinates on the default screen; CurrentTime lets the server stamp the
    // event itself.
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    Sync();
}

void XClient::PressButton(int button) {
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), True, CurrentTime);
    Sync();
}

void XClient::ReleaseButton(int button) {
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), False, CurrentTime);
    Sync();
}

void XClient::Click(int x, int y, int button, int gapMs) {
    MovePointer(x, y);
    SleepMs(gapMs);
    PressButton(button);
    SleepMs(gapMs);
    ReleaseButton(button);
}

// Always drags with button 1. Example: from (0, 0) to (10, 5) in 4 steps, step 1 has t = 0.25 and
// moves to (3, 1), since lround takes 2.5 away from zero; the last step has t = 1 and lands
// exactly on the end. With steps of 0 or less the loop is skipped, and the button is released
// where it was pressed.
void XClient::Drag(int fromX, int fromY, int toX, int toY, int steps, int gapMs) {
    MovePointer(fromX, fromY);
    SleepMs(gapMs);
    PressButton(1);
    SleepMs(gapMs);
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        MovePointer(static_cast<int>(std::lround(fromX + (toX - fromX) * t)),
                    static_cast<int>(std::lround(fromY + (toY - fromY) * t)));
        SleepMs(gapMs);
    }
    ReleaseButton(1);
}

void XClient::PressKey(const std::string& keysym) {
    // An unknown name gives NoSymbol, and a keysym that no key produces gives keycode 0; either
    // way no event is sent.
    const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keysym.c_str()));
    if (code == 0) return;
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    Sync();
}

void XClient::ReleaseKey(const std::string& keysym) {
    const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keysym.c_str()));
    if (code == 0) return;
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    Sync();
}

void XClient::TapKey(const std::string& keysym, int gapMs) {
    PressKey(keysym);
    SleepMs(gapMs);
    ReleaseKey(keysym);
    // The pause after the release keeps two taps in a row apart as well.
    SleepMs(gapMs);
}

void XClient::TypeText(const std::string& text, int gapMs) {
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Only blanks, capitals and other alphanumerics send keys; every other character is
        // skipped without notice.
        if (c == ' ') {
            TapKey("space", gapMs);
        } else if (std::isupper(u)) {
            // A capital is a shifted tap of its lower-case keysym: 'A' becomes Shift_L down, tap
            // "a", Shift_L up.
            PressKey("Shift_L");
            TapKey(std::string(1, static_cast<char>(std::tolower(u))), gapMs);
            ReleaseKey("Shift_L");
        } else if (std::isalnum(u)) {
            TapKey(std::string(1, c), gapMs);
        }
    }
}

std::optional<std::pair<int, int>> XClient::PointerPosition() const {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    // XQueryPointer returns False when the pointer is on a screen other than this root's.
    if (!XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &x, &y, &mask))
        return std::nullopt;
    // Root-window coordinates; the window-relative pair is not used.
    return std::pair{rootX, rootY};
}

std::optional<Frame> XClient::GrabScreen() const {
    // Syncing first makes the server handle all earlier requests before its pixels are read.
    Sync();
    return ReadImage(m_display, DefaultRootWindow(m_display), ScreenWidth(), ScreenHeight());
}

std::optional<Frame> XClient::GrabWindow(unsigned long window) const {
    Sync();
    XWindowAttributes attributes{};
    // Takes the window's current inner size; a vanished window fails here and yields nothing.
    if (!XGetWindowAttributes(m_display, window, &attributes)) return std::nullopt;
    return ReadImage(m_display, window, attributes.width, attributes.height);
}

std::optional<Frame> XClient::DrawText(const std::vector<std::string>& fonts, const std::string& text,
                                       std::uint32_t ink, std::uint32_t paper) const {
    XFontStruct* font = nullptr;
    for (const std::string& name : fonts)
        if ((font = XLoadQueryFont(m_display, name.c_str()))) break;
    if (!font) return std::nullopt;
    // At least 1 pixel wide, because a pixmap cannot be made with a width of 0, e.g. for empty
    // text.
    const int width = std::max(1, XTextWidth(font, text.data(), static_cast<int>(text.size())));
    const int height = font->ascent + font->descent;
    const Window root = DefaultRootWindow(m_display);
    // Made at the screen's default depth, so the pixel values passed as ink and paper are taken as
    // that visual's pixels.
    const Pixmap pixmap = XCreatePixmap(m_display, root, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                        static_cast<unsigned>(DefaultDepth(m_display, DefaultScreen(m_display))));
    const GC gc = XCreateGC(m_display, pixmap, 0, nullptr);
    XSetFont(m_display, gc, font->fid);
    XSetForeground(m_display, gc, paper);
    XFillRectangle(m_display, pixmap, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSetForeground(m_display, gc, ink);
    // Drawing at y = ascent puts the baseline there, so the glyphs fill the height from row 0 down
    // to ascent + descent.
    XDrawString(m_display, pixmap, gc, 0, font->ascent, text.data(), static_cast<int>(text.size()));
    // Read while the pixmap still exists; the GC, pixmap and font are freed only after that.
    std::optional<Frame> drawn = ReadImage(m_display, pixmap, width, height);
    XFreeGC(m_display, gc);
    XFreePixmap(m_display, pixmap);
    XFreeFont(m_display, font);
    return drawn;
}

unsigned long XClient::CreateWindow(int x, int y, int width, int height, std::uint32_t rgb) {
    const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), x, y,
                                              static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, rgb);
    // The fixed name lets FindWindow("test window") find it.
    XStoreName(m_display, window, "test window");
    XMapWindow(m_display, window);
    Sync();
    return window;
}

void XClient::DestroyWindow(unsigned long window) {
    XDestroyWindow(m_display, window);
    Sync();
}

bool XClient::WindowExists(unsigned long window) const {
    Sync();
    XWindowAttributes attributes{};
    // Fails for a destroyed window; the error it raises goes to the quiet handler.
    return XGetWindowAttributes(m_display, window, &attributes) != 0;
}

unsigned long XClient::FindWindow(const std::string& title) const {
    Sync();
    const auto children = [&](Window of) {
        Window root = 0, parent = 0;
        Window* list = nullptr;
        unsigned count = 0;
        std::vector<Window> found;
        // XQueryTree lists children from the bottom of the stacking order up, so "first" means the
        // lowest match.
        if (XQueryTree(m_display, of, &root, &parent, &list, &count)) found.assign(list, list + count);
        if (list) XFree(list);
        return found;
    };
    for (Window top : children(DefaultRootWindow(m_display))) {
        XWindowAttributes attributes{};
        // Windows that are unmapped or unviewable are skipped, along with their children.
        if (!XGetWindowAttributes(m_display, top, &attributes) || attributes.map_state != IsViewable) continue;
        if (NameContains(m_display, top, title)) return top;
        // Searches one level down only, which reaches a program's window inside a manager's frame.
        for (Window inner : children(top))
            if (NameContains(m_display, inner, title)) return inner;
    }
    return 0;
}

std::optional<XClient::Place> XClient::WindowPlace(unsigned long window) const {
    Sync();
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, window, &attributes)) return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    // Translating the window's own (0, 0) to the root gives its place on screen even inside a
    // frame; width and height exclude any frame.
    if (!XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child))
        return std::nullopt;
    return Place{x, y, attributes.width, attributes.height};
}

void XClient::AskWindowState(unsigned long window, bool add, const std::string& state, const std::string& secondState) {
    AskManager(
        m_display, window, "_NET_WM_STATE",
        {add ? 1 : 0, static_cast<long>(XInternAtom(m_display, state.c_str(), False)),
         secondState.empty() ? 0 : static_cast<long>(XInternAtom(m_display, secondState.c_str(), False)), kFromPager});
}

void XClient::ActivateWindow(unsigned long window) {
    // The timestamp is CurrentTime, and the last two fields are left 0.
    AskManager(m_display, window, "_NET_ACTIVE_WINDOW", {kFromPager, CurrentTime, 0, 0});
}

std::vector<std::string> XClient::WindowStates(unsigned long window) const {
    Sync();
    std::vector<std::string> states;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for at most 64 longs, so at most 64 states are returned; a missing property leaves the
    // list empty.
    if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands format-32 data back as an array of longs, which is what Atom is here.
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(m_display, atoms[i]);
            if (name) {
                states.emplace_back(name);
                XFree(name);
            }
        }
    }
    if (data) XFree(data);
    return states;
}

std::vector<long> XClient::ClientProcesses() const {
    std::vector<long> processes;
    // No client named: every client's id.
    XResClientIdSpec every{0, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    if (XResQueryClientIds(m_display, 1, &every, &count, &ids) != Success) return processes;
    for (long i = 0; i < count; ++i) {
        const pid_t pid = XResGetClientPid(&ids[i]);
        // A client whose process the server does not know gives no positive pid and is left out.
        if (pid > 0) processes.push_back(pid);
    }
    XResClientIdsDestroy(count, ids);
    return processes;
}

}  // namespace TestX11
