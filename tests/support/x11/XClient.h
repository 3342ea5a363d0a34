// A test's own connection to an X display: it plays the player through the XTEST extension (the
// pointer, its buttons and the keys, as the server's own input devices produce them), reads back
// what the server shows, and makes windows for programs to draw into. No X11 header leaks out of
// here, so tests that include it keep GoogleTest's names free of Xlib's macros.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace TestX11 {

// Pixels as 0xRRGGBB, row after row.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class XClient {
public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    // False when the display could not be opened or lacks XTEST.
    bool Connected() const { return m_display != nullptr; }
    int ScreenWidth() const;
    int ScreenHeight() const;

    // Input through XTEST; each call reaches the server before it returns. A gap in milliseconds
    // lets a program that reads its input once a frame see the steps as separate frames would.
    void MovePointer(int x, int y);
    void PressButton(int button);
    void ReleaseButton(int button);
    // Moves there, waits `gapMs`, presses, waits `gapMs`, releases.
    void Click(int x, int y, int button = 1, int gapMs = 80);
    // Presses at the start, moves in `steps` even steps with `gapMs` between them, releases at the end.
    void Drag(int fromX, int fromY, int toX, int toY, int steps = 10, int gapMs = 30);
    // Key names are X keysym names ("Escape", "Return", "a", "Alt_L").
    void PressKey(const std::string& keysym);
    void ReleaseKey(const std::string& keysym);
    void TapKey(const std::string& keysym, int gapMs = 50);
    // Letters, digits and blanks, each tapped (capitals with a shift).
    void TypeText(const std::string& text, int gapMs = 40);
    std::optional<std::pair<int, int>> PointerPosition() const;

    // What the server shows: the whole screen, or one window's contents.
    std::optional<Frame> GrabScreen() const;
    std::optional<Frame> GrabWindow(unsigned long window) const;

    // The server's own drawing of a line of Latin-1 text in the first of the core fonts that it
    // has, `ink` on `paper`: as wide as the text, as high as the font's line. Nothing when the server
    // has none of the fonts.
    std::optional<Frame> DrawText(const std::vector<std::string>& fonts, const std::string& text, std::uint32_t ink,
                                  std::uint32_t paper) const;

    // A mapped top-level window of the given colour, for a program to draw into.
    unsigned long CreateWindow(int x, int y, int width, int height, std::uint32_t rgb);
    void DestroyWindow(unsigned long window);
    bool WindowExists(unsigned long window) const;
    // The first mapped top-level window (or child of one: a window manager's frame holds the
    // program's window) whose name contains `title`; 0 when none.
    unsigned long FindWindow(const std::string& title) const;
    // Where a window lies on the screen and its size; nothing for a window that is gone.
    struct Place {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    std::optional<Place> WindowPlace(unsigned long window) const;
    // Asks the window manager to add or remove states of another program's window, as a pager or a
    // desktop's keys do ("_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_VERT", ...).
    void AskWindowState(unsigned long window, bool add, const std::string& state, const std::string& secondState = "");
    // Asks the window manager to give another program's window the focus, as a pager does.
    void ActivateWindow(unsigned long window);
    // The window's states as the window manager keeps them.
    std::vector<std::string> WindowStates(unsigned long window) const;

    // The process ids of the programs connected to the display, as the server knows them from their
    // local connections (this one's included): a program's windows and contexts go with its
    // connection, so one that let go of the display is gone from the screen, however long its exit takes.
    std::vector<long> ClientProcesses() const;

    void Sync() const;

private:
    _XDisplay* m_display = nullptr;
};

// Sleeps the calling thread.
void SleepMs(int ms);

}  // namespace TestX11
