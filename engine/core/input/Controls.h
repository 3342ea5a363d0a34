// The engine's view of the keyboard and the mouse buttons, by key name. A back end fills it once
// per frame; everyone else asks by name whether a key is held or went down in this frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/core/base/GlobalPointerHolder.h"
#include "engine/core/math/Vector2.h"

namespace Halvorn {

// Every key and mouse button has one upper-case name; use these so that all users spell them alike.
namespace Key {
// MOUSE1 and MOUSE2 are the user's primary and secondary buttons. Update assigns them to device
// buttons 0 and 1 according to the system's swap setting.
inline constexpr char Mouse1[] = "MOUSE1";
inline constexpr char Mouse2[] = "MOUSE2";
// MOUSE3 to MOUSE11 follow device buttons 2 to 10 with no remapping.
inline constexpr char Mouse3[] = "MOUSE3";
inline constexpr char Mouse4[] = "MOUSE4";
inline constexpr char Mouse5[] = "MOUSE5";
inline constexpr char Mouse6[] = "MOUSE6";
inline constexpr char Mouse7[] = "MOUSE7";
inline constexpr char Mouse8[] = "MOUSE8";
inline constexpr char Mouse9[] = "MOUSE9";
inline constexpr char Mouse10[] = "MOUSE10";
inline constexpr char Mouse11[] = "MOUSE11";
// Lock keys are tracked by held state like any other key; SetKeyState gives them no toggle
// meaning.
inline constexpr char CapsLock[] = "CAPS_LOCK";
inline constexpr char NumLock[] = "NUM_LOCK";
inline constexpr char ScrollLock[] = "SCROLL_LOCK";
// Digit names are the bare characters. Upper-casing leaves them unchanged, so "5" is found as
// given.
inline constexpr char Digit0[] = "0";
inline constexpr char Digit1[] = "1";
inline constexpr char Digit2[] = "2";
inline constexpr char Digit3[] = "3";
inline constexpr char Digit4[] = "4";
inline constexpr char Digit5[] = "5";
inline constexpr char Digit6[] = "6";
inline constexpr char Digit7[] = "7";
inline constexpr char Digit8[] = "8";
inline constexpr char Digit9[] = "9";
// Letters are single upper-case characters. Queries upper-case their argument, so IsKeyDown("a")
// finds "A".
inline constexpr char A[] = "A";
inline constexpr char B[] = "B";
inline constexpr char C[] = "C";
inline constexpr char D[] = "D";
inline constexpr char E[] = "E";
inline constexpr char F[] = "F";
inline constexpr char G[] = "G";
inline constexpr char H[] = "H";
inline constexpr char I[] = "I";
inline constexpr char J[] = "J";
inline constexpr char K[] = "K";
inline constexpr char L[] = "L";
inline constexpr char M[] = "M";
inline constexpr char N[] = "N";
inline constexpr char O[] = "O";
inline constexpr char P[] = "P";
inline constexpr char Q[] = "Q";
inline constexpr char R[] = "R";
inline constexpr char S[] = "S";
inline constexpr char T[] = "T";
inline constexpr char U[] = "U";
inline constexpr char V[] = "V";
inline constexpr char W[] = "W";
inline constexpr char X[] = "X";
inline constexpr char Y[] = "Y";
inline constexpr char Z[] = "Z";
inline constexpr char Backspace[] = "BACKSPACE";
inline constexpr char Tab[] = "TAB";
inline constexpr char Space[] = "SPACE";
inline constexpr char Enter[] = "ENTER";
inline constexpr char Escape[] = "ESCAPE";
// Left and right modifiers are separate names. Update's Alt+Enter check tests both LALT and RALT.
inline constexpr char Rshift[] = "RSHIFT";
inline constexpr char Lshift[] = "LSHIFT";
inline constexpr char Rctrl[] = "RCTRL";
inline constexpr char Lctrl[] = "LCTRL";
inline constexpr char Ralt[] = "RALT";
inline constexpr char Lalt[] = "LALT";
inline constexpr char Pageup[] = "PAGEUP";
inline constexpr char Pagedown[] = "PAGEDOWN";
inline constexpr char End[] = "END";
inline constexpr char Home[] = "HOME";
inline constexpr char Printscrn[] = "PRINTSCRN";
inline constexpr char Insert[] = "INSERT";
inline constexpr char Delete[] = "DELETE";
inline constexpr char Pause[] = "PAUSE";
inline constexpr char Leftarrow[] = "LEFTARROW";
inline constexpr char Uparrow[] = "UPARROW";
inline constexpr char Rightarrow[] = "RIGHTARROW";
inline constexpr char Downarrow[] = "DOWNARROW";
// Numeric-keypad names carry an underscore, unlike PAGEUP or LEFTARROW, and must be spelled that
// way.
inline constexpr char Numpad0[] = "NUMPAD_0";
inline constexpr char Numpad1[] = "NUMPAD_1";
inline constexpr char Numpad2[] = "NUMPAD_2";
inline constexpr char Numpad3[] = "NUMPAD_3";
inline constexpr char Numpad4[] = "NUMPAD_4";
inline constexpr char Numpad5[] = "NUMPAD_5";
inline constexpr char Numpad6[] = "NUMPAD_6";
inline constexpr char Numpad7[] = "NUMPAD_7";
inline constexpr char Numpad8[] = "NUMPAD_8";
inline constexpr char Numpad9[] = "NUMPAD_9";
inline constexpr char NumpadMultiply[] = "NUMPAD_MULTIPLY";
inline constexpr char NumpadPlus[] = "NUMPAD_PLUS";
inline constexpr char NumpadMinus[] = "NUMPAD_MINUS";
inline constexpr char NumpadDelete[] = "NUMPAD_DELETE";
inline constexpr char NumpadDivide[] = "NUMPAD_DIVIDE";
inline constexpr char F1[] = "F1";
inline constexpr char F2[] = "F2";
inline constexpr char F3[] = "F3";
inline constexpr char F4[] = "F4";
inline constexpr char F5[] = "F5";
inline constexpr char F6[] = "F6";
inline constexpr char F7[] = "F7";
inline constexpr char F8[] = "F8";
inline constexpr char F9[] = "F9";
inline constexpr char F10[] = "F10";
inline constexpr char F11[] = "F11";
inline constexpr char F12[] = "F12";
// Punctuation names are single characters that upper-casing does not change.
inline constexpr char Tilde[] = "~";
inline constexpr char Semicolon[] = ";";
inline constexpr char Equals[] = "=";
inline constexpr char Comma[] = ",";
inline constexpr char Minus[] = "-";
inline constexpr char Period[] = ".";
inline constexpr char Slash[] = "/";
inline constexpr char LeftBracket[] = "[";
// The name is one backslash character; the doubled sign is only C++ escaping.
inline constexpr char Backslash[] = "\\";
inline constexpr char RightBracket[] = "]";
inline constexpr char Apostrophe[] = "'";
}  // namespace Key

// Every key name once. Tables keyed by name elsewhere (the back end's codes) follow this order and
// check their length against KeyNameCount.
inline constexpr const char* KeyNameTable[] = {Key::Mouse1,
                                               Key::Mouse2,
                                               Key::Mouse3,
                                               Key::Mouse4,
                                               Key::Mouse5,
                                               Key::Mouse6,
                                               Key::Mouse7,
                                               Key::Mouse8,
                                               Key::Mouse9,
                                               Key::Mouse10,
                                               Key::Mouse11,
                                               Key::CapsLock,
                                               Key::NumLock,
                                               Key::ScrollLock,
                                               Key::Digit0,
                                               Key::Digit1,
                                               Key::Digit2,
                                               Key::Digit3,
                                               Key::Digit4,
                                               Key::Digit5,
                                               Key::Digit6,
                                               Key::Digit7,
                                               Key::Digit8,
                                               Key::Digit9,
                                               Key::A,
                                               Key::B,
                                               Key::C,
                                               Key::D,
                                               Key::E,
                                               Key::F,
                                               Key::G,
                                               Key::H,
                                               Key::I,
                                               Key::J,
                                               Key::K,
                                               Key::L,
                                               Key::M,
                                               Key::N,
                                               Key::O,
                                               Key::P,
                                               Key::Q,
                                               Key::R,
                                               Key::S,
                                               Key::T,
                                               Key::U,
                                               Key::V,
                                               Key::W,
                                               Key::X,
                                               Key::Y,
                                               Key::Z,
                                               Key::Backspace,
                                               Key::Tab,
                                               Key::Space,
                                               Key::Enter,
                                               Key::Escape,
                                               Key::Rshift,
                                               Key::Lshift,
                                               Key::Rctrl,
                                               Key::Lctrl,
                                               Key::Ralt,
                                               Key::Lalt,
                                               Key::Pageup,
                                               Key::Pagedown,
                                               Key::End,
                                               Key::Home,
                                               Key::Printscrn,
                                               Key::Insert,
                                               Key::Delete,
                                               Key::Pause,
                                               Key::Leftarrow,
                                               Key::Uparrow,
                                               Key::Rightarrow,
                                               Key::Downarrow,
                                               Key::Numpad0,
                                               Key::Numpad1,
                                               Key::Numpad2,
                                               Key::Numpad3,
                                               Key::Numpad4,
                                               Key::Numpad5,
                                               Key::Numpad6,
                                               Key::Numpad7,
                                               Key::Numpad8,
                                               Key::Numpad9,
                                               Key::NumpadMultiply,
                                               Key::NumpadPlus,
                                               Key::NumpadMinus,
                                               Key::NumpadDelete,
                                               Key::NumpadDivide,
                                               Key::F1,
                                               Key::F2,
                                               Key::F3,
                                               Key::F4,
                                               Key::F5,
                                               Key::F6,
                                               Key::F7,
                                               Key::F8,
                                               Key::F9,
                                               Key::F10,
                                               Key::F11,
                                               Key::F12,
                                               Key::Tilde,
                                               Key::Semicolon,
                                               Key::Equals,
                                               Key::Comma,
                                               Key::Minus,
                                               Key::Period,
                                               Key::Slash,
                                               Key::LeftBracket,
                                               Key::Backslash,
                                               Key::RightBracket,
                                               Key::Apostrophe};
// std::size gives the array's length at compile time, so a name added to the table changes this
// count and any static check made against it.
inline constexpr std::size_t KeyNameCount = std::size(KeyNameTable);

// held says whether a key is down now. pressedThisFrame says whether it went from up to down since
// the last ResetPressed. The constructor fills both maps with every name in KeyNameTable, and no
// method here adds other names.
class Controls : public GlobalPointerHolder<Controls> {
public:
    // Starts every key up and not pressed, and builds the eleven mouse-button names.
    Controls();
    // Virtual because Update and ResetPressed may be overridden. Destruction shows the system
    // cursor again.
    virtual ~Controls();
    Controls(const Controls&) = delete;
    Controls& operator=(const Controls&) = delete;

    // The end of the back end's poll: mouse-button names, the system cursor, Alt+Enter.
    virtual void Update();
    // End of frame: nothing counts as pressed any more.
    virtual void ResetPressed();

    // Names are compared upper-cased; an unknown name, or any name while input is disabled, is false.
    // Down: held now or went down in this frame (so a key pressed and released within one poll counts).
    bool IsKeyDown(const std::string& name) const;
    // Pressed means the key went down since the last ResetPressed, so a key held across frames
    // counts as pressed only in its first frame.
    bool IsKeyPressed(const std::string& name) const;
    // Walks every name in held, so each call is one pass over all keys.
    bool IsAnyKeyDown() const;
    // True while any pressed flag is set, until ResetPressed or ResetKeys clears them.
    bool IsAnyKeyPressed() const;

    // Used by the back end. Holding a key does not repeat "pressed"; releasing keeps this frame's press.
    void SetKeyState(const std::string& name, bool down);
    // Forgets every held and pressed key, for keys released while another window had the focus.
    void ResetKeys();

    // In the engine window's client coordinates, not clamped to it.
    Vector2 GetCursorPosition() const;
    // Takes client coordinates and converts them to screen ones when the engine window exists;
    // otherwise the position is used as screen coordinates.
    void SetCursorPosition(const Vector2& position);
    // The virtual-key code of the last key-down, and the last character (0 after a key-down), when
    // the window received a key message in this frame.
    bool GetTypedKey(std::uint16_t& key) const;
    // Both read the window's last values without consuming them, so several calls in one frame
    // return the same result.
    bool GetTypedChar(std::uint16_t& character) const;

    // Shows or hides the system cursor at once: Windows' display counter is moved until it agrees,
    // and kept within ten of zero so that nested show and hide requests elsewhere still work.
    void SetCursorVisible(bool visible);

    // Whether each key is down now, as last set by SetKeyState or cleared by ResetKeys.
    std::map<std::string, bool> held;
    // Set only on a change from up to down; cleared by ResetPressed and ResetKeys.
    std::map<std::string, bool> pressedThisFrame;
    // Entries 0 and 1 are rewritten on every Update to follow the system's button swap.
    std::vector<std::string> mouseButtonNames;  // the device's buttons 0 to 10
    // While set, every IsKey and IsAnyKey query answers false, though SetKeyState keeps updating
    // the maps.
    bool inputDisabled = false;
    // The state ApplyCursorVisibility enforces; the destructor forces it to true.
    bool cursorVisible = true;

private:
    // Moves Windows' display counter until it agrees with cursorVisible. It is const because it
    // changes only system state.
    void ApplyCursorVisibility() const;
};

}  // namespace Halvorn
