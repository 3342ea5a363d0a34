#include "platform/win32/window/internal/Win32XMessageBox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/unicode/Unicode.h"

// Last: the X11 headers' macros (None, Status, Bool, ...) must not meet the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace Platform {

namespace {

// The signals by which a desktop, a terminal or a session's end asks a program to end.
constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe that the signal handler wakes the box's loop through; -1 while no box
// shows. A handler may only do what is safe in any thread at any moment: write a byte.
std::atomic<int> g_boxSignalPipe{-1};

void OnEndSignalDuringBox(int signal) {
    const int saved = errno;
    const int fd = g_boxSignalPipe.load();
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (fd >= 0) {
        // A full pipe already holds a byte that wakes the box.
        const ssize_t written = write(fd, &byte, 1);
        static_cast<void>(written);
    }
    errno = saved;
}

// Takes the end signals while the box shows and gives them back to their handlers after.
class EndSignalWatch {
public:
    EndSignalWatch() {
        if (pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            m_pipe[0] = m_pipe[1] = -1;
            return;
        }
        g_boxSignalPipe.store(m_pipe[1]);
        struct sigaction take {};
        take.sa_handler = &OnEndSignalDuringBox;
        sigemptyset(&take.sa_mask);
        for (std::size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &take, &m_before[i]);
    }
    ~EndSignalWatch() {
        if (m_pipe[0] < 0) return;
        for (std::size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &m_before[i], nullptr);
        g_boxSignalPipe.store(-1);
        close(m_pipe[0]);
        close(m_pipe[1]);
        // Whatever took the signal before the box (the program's own quit request, or the end of
        // the process) has it now.
        if (m_taken) raise(m_taken);
    }
    EndSignalWatch(const EndSignalWatch&) = delete;
    EndSignalWatch& operator=(const EndSignalWatch&) = delete;

    int Fd() const { return m_pipe[0]; }
    // Reads what arrived; true once a signal has.
    bool Take() {
        unsigned char byte = 0;
        while (m_pipe[0] >= 0 && read(m_pipe[0], &byte, 1) == 1)
            if (!m_taken) m_taken = byte;
        return m_taken != 0;
    }

private:
    int m_pipe[2] = {-1, -1};
    struct sigaction m_before[std::size(kEndSignals)]{};
    int m_taken = 0;
};

constexpr unsigned long kEdge = 0x707070;
constexpr int kMargin = 16;
constexpr int kButtonGap = 10;
constexpr int kMinButtonWidth = 80;

// The text as the font's cells: characters the font lacks show as '?'.
std::vector<XChar2b> Cells(const std::wstring& text, const XFontStruct* font) {
    std::vector<XChar2b> cells;
    cells.reserve(text.size());
    for (wchar_t c : text) {
        unsigned code = static_cast<unsigned>(c);
        const unsigned row = code >> 8, column = code & 0xFF;
        if (code > 0xFFFF || row < font->min_byte1 || row > font->max_byte1 || column < font->min_char_or_byte2 ||
            column > font->max_char_or_byte2)
            code = '?';
        cells.push_back(XChar2b{static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code & 0xFF)});
    }
    return cells;
}

int TextWidth(const std::wstring& text, XFontStruct* font) {
    std::vector<XChar2b> cells = Cells(text, font);
    return XTextWidth16(font, cells.data(), static_cast<int>(cells.size()));
}

// The text's lines, each wrapped at a word where it can be and within a word where a word alone is
// wider (a long path).
std::vector<std::wstring> WrapLines(const std::wstring& text, XFontStruct* font, int width) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(L'\n', start);
        std::wstring rest = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!rest.empty() && rest.back() == L'\r') rest.pop_back();
        do {
            std::size_t fit = rest.size();
            while (fit > 1 && TextWidth(rest.substr(0, fit), font) > width) --fit;
            if (fit < rest.size()) {
                const std::size_t space = rest.rfind(L' ', fit);
                if (space != std::wstring::npos && space > 0) fit = space;
            }
            std::wstring line = rest.substr(0, fit);
            while (!line.empty() && line.back() == L' ') line.pop_back();
            lines.push_back(line);
            rest.erase(0, fit);
            while (!rest.empty() && rest.front() == L' ') rest.erase(0, 1);
        } while (!rest.empty());
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return lines;
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Holds(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// One showing of the box on its own connection to the display.
class BoxWindow {
public:
    BoxWindow(Display* display, const std::string& title, const std::wstring& text,
              const std::vector<XMessageBox::Button>& buttons, std::uint64_t owner)
        : m_display(display), m_buttons(buttons) {
        const int screen = DefaultScreen(display);
        for (const char* name : XMessageBox::kFontNames)
            if ((m_font = XLoadQueryFont(display, name))) break;
        const int screenWidth = DisplayWidth(display, screen);
        const int screenHeight = DisplayHeight(display, screen);
        const int wrapWidth = std::max(240, std::min(640, screenWidth - 4 * kMargin));
        if (m_font) m_lines = WrapLines(text, m_font, wrapWidth);
        const int lineHeight = m_font ? m_font->ascent + m_font->descent : 13;
        int textWidth = 0;
        for (const std::wstring& line : m_lines) textWidth = std::max(textWidth, TextWidth(line, m_font));
        int buttonsWidth = 0;
        const int buttonHeight = lineHeight + 14;
        for (const XMessageBox::Button& button : m_buttons) {
            std::wstring label;
            Utf8ToWide(label, button.label);
            m_labels.push_back(label);
            const int width = std::max(kMinButtonWidth, (m_font ? TextWidth(label, m_font) : 0) + 24);
            m_places.push_back(Rect{buttonsWidth, 0, width, buttonHeight});
            buttonsWidth += width + kButtonGap;
        }
        buttonsWidth -= kButtonGap;
        m_width = std::max({textWidth, buttonsWidth, 200}) + 2 * kMargin;
        m_textTop = kMargin;
        const int buttonsTop = m_textTop + static_cast<int>(m_lines.size()) * lineHeight + kMargin;
        m_height = buttonsTop + buttonHeight + kMargin;
        // The buttons in the middle of the bottom row.
        const int buttonsLeft = (m_width - buttonsWidth) / 2;
        for (Rect& place : m_places) {
            place.x += buttonsLeft;
            place.y = buttonsTop;
        }

        XSetWindowAttributes attributes{};
        attributes.background_pixel = XMessageBox::kFace;
        attributes.event_mask =
            ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask | FocusChangeMask;
        const int x = std::max(0, (screenWidth - m_width) / 2);
        const int y = std::max(0, (screenHeight - m_height) / 2);
        m_window = XCreateWindow(display, RootWindow(display, screen), x, y, m_width, m_height, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
        m_gc = XCreateGC(display, m_window, 0, nullptr);
        if (m_font) XSetFont(display, m_gc, m_font->fid);

        // What a window manager needs to show it as a dialog of the program, where it was placed,
        // at its size, above the rest, with the keyboard.
        XStoreName(display, m_window, title.c_str());
        SetProperty("_NET_WM_NAME", "UTF8_STRING", 8, title.data(), static_cast<int>(title.size()));
        XSizeHints* size = XAllocSizeHints();
        size->flags = PPosition | PSize | PMinSize | PMaxSize;
        size->x = x;
        size->y = y;
        size->width = size->min_width = size->max_width = m_width;
        size->height = size->min_height = size->max_height = m_height;
        XSetWMNormalHints(display, m_window, size);
        XFree(size);
        XWMHints* hints = XAllocWMHints();
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
        XSetWMHints(display, m_window, hints);
        XFree(hints);
        if (owner) XSetTransientForHint(display, m_window, static_cast<Window>(owner));
        Atom type = Intern("_NET_WM_WINDOW_TYPE_DIALOG");
        SetProperty("_NET_WM_WINDOW_TYPE", "ATOM", 32, &type, 1);
        Atom states[] = {Intern("_NET_WM_STATE_ABOVE"), Intern("_NET_WM_STATE_MODAL")};
        SetProperty("_NET_WM_STATE", "ATOM", 32, states, 2);
        m_deleteWindow = Intern("WM_DELETE_WINDOW");
        m_ping = Intern("_NET_WM_PING");
        Atom protocols[] = {m_deleteWindow, m_ping};
        XSetWMProtocols(display, m_window, protocols, 2);
        const long pid = getpid();
        SetProperty("_NET_WM_PID", "CARDINAL", 32, &pid, 1);
        XMapRaised(display, m_window);
        XFlush(display);
    }

    ~BoxWindow() {
        XFreeGC(m_display, m_gc);
        if (m_font) XFreeFont(m_display, m_font);
        XDestroyWindow(m_display, m_window);
        XSync(m_display, False);
    }
    BoxWindow(const BoxWindow&) = delete;
    BoxWindow& operator=(const BoxWindow&) = delete;

    // Handles one event; a result once the box is answered (0 for the close without an answer).
    std::optional<int> Handle(XEvent& event, int escapeResult) {
        switch (event.type) {
            case MapNotify:
                // Without a window manager nothing gives a new window the keyboard.
                XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
                break;
            case Expose:
                if (event.xexpose.count == 0) Draw();
                break;
            case KeyPress: {
                const KeySym key = XLookupKeysym(&event.xkey, 0);
                const int count = static_cast<int>(m_buttons.size());
                if (key == XK_Return || key == XK_KP_Enter || key == XK_space)
                    return m_buttons[static_cast<std::size_t>(m_focus)].result;
                if (key == XK_Escape && escapeResult) return escapeResult;
                if (key == XK_Tab || key == XK_Right || key == XK_Left || key == XK_ISO_Left_Tab) {
                    const bool back = key == XK_Left || key == XK_ISO_Left_Tab || (event.xkey.state & ShiftMask);
                    m_focus = (m_focus + (back ? count - 1 : 1)) % count;
                    Draw();
                }
                break;
            }
            case ButtonPress:
                m_pressed = event.xbutton.button == Button1 ? ButtonAt(event.xbutton.x, event.xbutton.y) : -1;
                break;
            case ButtonRelease:
                if (event.xbutton.button == Button1 && m_pressed >= 0 &&
                    ButtonAt(event.xbutton.x, event.xbutton.y) == m_pressed)
                    return m_buttons[static_cast<std::size_t>(m_pressed)].result;
                m_pressed = -1;
                break;
            case ClientMessage:
                if (event.xclient.format != 32) break;
                if (static_cast<Atom>(event.xclient.data.l[0]) == m_deleteWindow && escapeResult) return escapeResult;
                // A manager asks whether the program still answers: the box does.
                if (static_cast<Atom>(event.xclient.data.l[0]) == m_ping) {
                    XEvent reply = event;
                    reply.xclient.window = DefaultRootWindow(m_display);
                    XSendEvent(m_display, reply.xclient.window, False,
                               SubstructureNotifyMask | SubstructureRedirectMask, &reply);
                }
                break;
            default:
                break;
        }
        return std::nullopt;
    }

private:
    Atom Intern(const char* name) { return XInternAtom(m_display, name, False); }

    void SetProperty(const char* name, const char* type, int format, const void* data, int count) {
        XChangeProperty(m_display, m_window, Intern(name), Intern(type), format, PropModeReplace,
                        static_cast<const unsigned char*>(data), count);
    }

    int ButtonAt(int x, int y) const {
        for (std::size_t i = 0; i < m_places.size(); ++i)
            if (m_places[i].Holds(x, y)) return static_cast<int>(i);
        return -1;
    }

    void DrawText(const std::wstring& text, int x, int baseline) {
        std::vector<XChar2b> cells = Cells(text, m_font);
        XDrawString16(m_display, m_window, m_gc, x, baseline, cells.data(), static_cast<int>(cells.size()));
    }

    void Draw() {
        XClearWindow(m_display, m_window);
        if (!m_font) return;
        XSetForeground(m_display, m_gc, XMessageBox::kInk);
        const int lineHeight = m_font->ascent + m_font->descent;
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            DrawText(m_lines[i], kMargin, m_textTop + static_cast<int>(i) * lineHeight + m_font->ascent);
        for (std::size_t i = 0; i < m_places.size(); ++i) {
            const Rect& place = m_places[i];
            XSetForeground(m_display, m_gc, kEdge);
            XDrawRectangle(m_display, m_window, m_gc, place.x, place.y, place.width - 1, place.height - 1);
            // The button that Enter takes has a second edge.
            if (static_cast<int>(i) == m_focus)
                XDrawRectangle(m_display, m_window, m_gc, place.x + 1, place.y + 1, place.width - 3, place.height - 3);
            XSetForeground(m_display, m_gc, XMessageBox::kInk);
            const int labelWidth = TextWidth(m_labels[i], m_font);
            DrawText(m_labels[i], place.x + (place.width - labelWidth) / 2,
                     place.y + (place.height - lineHeight) / 2 + m_font->ascent);
        }
        XFlush(m_display);
    }

    Display* m_display;
    std::vector<XMessageBox::Button> m_buttons;
    std::vector<std::wstring> m_labels;
    std::vector<Rect> m_places;
    std::vector<std::wstring> m_lines;
    XFontStruct* m_font = nullptr;
    Window m_window = 0;
    GC m_gc = nullptr;
    Atom m_deleteWindow = 0;
    Atom m_ping = 0;
    int m_width = 0;
    int m_height = 0;
    int m_textTop = 0;
    int m_focus = 0;
    int m_pressed = -1;
};

}  // namespace

XMessageBox::XMessageBox(std::string title, std::string text, std::vector<Button> buttons, int escapeResult,
                         std::uint64_t owner)
    : m_title(std::move(title)),
      m_text(std::move(text)),
      m_buttons(std::move(buttons)),
      m_escapeResult(escapeResult),
      m_owner(owner) {}

std::optional<int> XMessageBox::Run() {
    if (m_buttons.empty()) return std::nullopt;
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return std::nullopt;
    // A connection of its own: the program's own may be in any state when a fatal error is shown,
    // and the box's events must not reach the program's queue.
    Display* display = XOpenDisplay(name);
    if (!display) return std::nullopt;
    std::wstring text;
    Utf8ToWide(text, m_text);
    const int closed = m_escapeResult ? m_escapeResult : m_buttons.front().result;
    std::optional<int> result;
    {
        EndSignalWatch signals;
        BoxWindow box(display, m_title, text, m_buttons, m_owner);
        while (!result) {
            while (!result && XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                result = box.Handle(event, m_escapeResult);
            }
            if (result) break;
            pollfd waits[2] = {{ConnectionNumber(display), POLLIN, 0}, {signals.Fd(), POLLIN, 0}};
            const int watched = signals.Fd() >= 0 ? 2 : 1;
            if (poll(waits, watched, -1) < 0 && errno != EINTR) result = closed;
            if (signals.Take()) result = closed;
        }
        // The box goes from the screen before the signal, if one came, is handed on.
    }
    XCloseDisplay(display);
    return result;
}

}  // namespace Platform
