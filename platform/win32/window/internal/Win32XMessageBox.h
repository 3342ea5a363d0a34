// A message box that the stand-in draws on the X display itself: a dialog window of its own
// connection, kept above the program's windows, that takes the keyboard when it shows (there may be
// no window manager to give it), and that a signal asking the program to end closes at once. It runs
// in the program's own process, so nothing of it outlives the program however the program ends.
// Not for callers outside platform/win32 (a test may read its font and colours).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

class XMessageBox {
public:
    struct Button {
        std::string label;
        int result = 0;
    };

    // `text` may hold line breaks; longer lines are wrapped. The first button is the default one.
    // `escapeResult` is what Escape and the window's close give, 0 when they do nothing. `owner` is
    // the X window the box belongs to and is kept above, 0 for none.
    XMessageBox(std::string title, std::string text, std::vector<Button> buttons, int escapeResult,
                std::uint64_t owner);

    // Shows the box until it is answered: the result of the button taken. Nothing when no X display
    // could show it. A signal that asks the program to end (SIGTERM, SIGINT, SIGHUP) closes the box
    // with the escape result (the default button's when there is none), and is then handed on to
    // whatever took it before the box.
    std::optional<int> Run();

    // The core fonts the box asks the server for, the first it has ("fixed" is built into every
    // server), and its colours as 0xRRGGBB: the same give a test the server's own drawing of its text.
    static constexpr const char* kFontNames[] = {"-misc-fixed-medium-r-normal--18-120-100-100-c-90-iso10646-1",
                                                 "-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso10646-1",
                                                 "fixed"};
    static constexpr std::uint32_t kFace = 0xECECEC;
    static constexpr std::uint32_t kInk = 0x000000;

private:
    std::string m_title;
    std::string m_text;
    std::vector<Button> m_buttons;
    int m_escapeResult;
    std::uint64_t m_owner;
};

}  // namespace Platform
