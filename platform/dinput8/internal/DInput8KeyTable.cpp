/*
 * Turns an SDL key position into the DirectInput scan code of the same physical key, the code the
 * keyboard device uses to index its 256 state bytes and as the offset of its buffered records.
 * Letters and F1 to F12 go through small tables in SDL's order, digits through a sum, and every
 * other key through one switch. A key with no counterpart gives 0, which no declared DIK_ code
 * uses, so 0 can only mean "no key".
 */
#include "platform/dinput8/internal/DInput8KeyTable.h"

#include <SDL.h>

#include <iterator>

#include "platform/dinput8/DInput8.h"

namespace Platform {

// The checks run from the regular SDL runs to the single cases. Any int is accepted: a negative or
// unknown value matches no range and no case and gives 0. Example: SDL_SCANCODE_C is two past
// SDL_SCANCODE_A, so kLetters[2] gives DIK_C (0x2E), while a plain sum would give DIK_A + 2, which
// is DIK_F.
BYTE DikFromSdlScancode(int scancode) {
    // SDL numbers letters, digits and F1 to F12 in runs; DirectInput follows the keyboard's rows.
    static constexpr BYTE kLetters[] = {DIK_A, DIK_B, DIK_C, DIK_D, DIK_E, DIK_F, DIK_G, DIK_H, DIK_I,
                                        DIK_J, DIK_K, DIK_L, DIK_M, DIK_N, DIK_O, DIK_P, DIK_Q, DIK_R,
                                        DIK_S, DIK_T, DIK_U, DIK_V, DIK_W, DIK_X, DIK_Y, DIK_Z};
    // DIK_F11 and DIK_F12 sit at 0x57 and 0x58, far from DIK_F10 at 0x44, so this run cannot be
    // computed either.
    static constexpr BYTE kFunctionKeys[] = {DIK_F1, DIK_F2, DIK_F3, DIK_F4,  DIK_F5,  DIK_F6,
                                             DIK_F7, DIK_F8, DIK_F9, DIK_F10, DIK_F11, DIK_F12};
    // Ties each table's length to SDL's run, so if the two ever disagree the build fails instead
    // of an index going past the table's end.
    static_assert(std::size(kLetters) == SDL_SCANCODE_Z - SDL_SCANCODE_A + 1);
    static_assert(std::size(kFunctionKeys) == SDL_SCANCODE_F12 - SDL_SCANCODE_F1 + 1);
    // The upper bound is inclusive, so the index runs from 0 to 25.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return kLetters[scancode - SDL_SCANCODE_A];
    // 1 to 9, then 0, in both numberings.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
        return static_cast<BYTE>(DIK_1 + (scancode - SDL_SCANCODE_1));
    // Example: SDL_SCANCODE_F11 is ten past SDL_SCANCODE_F1 and gives kFunctionKeys[10], DIK_F11
    // (0x57).
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return kFunctionKeys[scancode - SDL_SCANCODE_F1];
    // Each of these keys has to be named on its own. Keys that appear twice on the keyboard, such
    // as right Ctrl, right Alt, keypad Enter and keypad divide, get their own codes from 0x9C up,
    // apart from their left or main counterparts.
    switch (scancode) {
        case SDL_SCANCODE_RETURN:
            return DIK_RETURN;
        case SDL_SCANCODE_ESCAPE:
            return DIK_ESCAPE;
        case SDL_SCANCODE_BACKSPACE:
            return DIK_BACK;
        case SDL_SCANCODE_TAB:
            return DIK_TAB;
        case SDL_SCANCODE_SPACE:
            return DIK_SPACE;
        case SDL_SCANCODE_MINUS:
            return DIK_MINUS;
        case SDL_SCANCODE_EQUALS:
            return DIK_EQUALS;
        case SDL_SCANCODE_LEFTBRACKET:
            return DIK_LBRACKET;
        case SDL_SCANCODE_RIGHTBRACKET:
            return DIK_RBRACKET;
        case SDL_SCANCODE_BACKSLASH:
            return DIK_BACKSLASH;
        case SDL_SCANCODE_NONUSHASH:
            return DIK_BACKSLASH;  // the same place on ISO keyboards
        case SDL_SCANCODE_SEMICOLON:
            return DIK_SEMICOLON;
        case SDL_SCANCODE_APOSTROPHE:
            return DIK_APOSTROPHE;
        case SDL_SCANCODE_GRAVE:
            return DIK_GRAVE;
        case SDL_SCANCODE_COMMA:
            return DIK_COMMA;
        case SDL_SCANCODE_PERIOD:
            return DIK_PERIOD;
        case SDL_SCANCODE_SLASH:
            return DIK_SLASH;
        case SDL_SCANCODE_CAPSLOCK:
            return DIK_CAPITAL;
        case SDL_SCANCODE_PRINTSCREEN:
            return DIK_SYSRQ;
        case SDL_SCANCODE_SCROLLLOCK:
            return DIK_SCROLL;
        case SDL_SCANCODE_PAUSE:
            return DIK_PAUSE;
        case SDL_SCANCODE_INSERT:
            return DIK_INSERT;
        case SDL_SCANCODE_HOME:
            return DIK_HOME;
        case SDL_SCANCODE_PAGEUP:
            return DIK_PRIOR;
        case SDL_SCANCODE_DELETE:
            return DIK_DELETE;
        case SDL_SCANCODE_END:
            return DIK_END;
        case SDL_SCANCODE_PAGEDOWN:
            return DIK_NEXT;
        case SDL_SCANCODE_RIGHT:
            return DIK_RIGHT;
        case SDL_SCANCODE_LEFT:
            return DIK_LEFT;
        case SDL_SCANCODE_DOWN:
            return DIK_DOWN;
        case SDL_SCANCODE_UP:
            return DIK_UP;
        case SDL_SCANCODE_NUMLOCKCLEAR:
            return DIK_NUMLOCK;
        case SDL_SCANCODE_KP_DIVIDE:
            return DIK_DIVIDE;
        case SDL_SCANCODE_KP_MULTIPLY:
            return DIK_MULTIPLY;
        case SDL_SCANCODE_KP_MINUS:
            return DIK_SUBTRACT;
        case SDL_SCANCODE_KP_PLUS:
            return DIK_ADD;
        case SDL_SCANCODE_KP_ENTER:
            return DIK_NUMPADENTER;
        case SDL_SCANCODE_KP_1:
            return DIK_NUMPAD1;
        case SDL_SCANCODE_KP_2:
            return DIK_NUMPAD2;
        case SDL_SCANCODE_KP_3:
            return DIK_NUMPAD3;
        case SDL_SCANCODE_KP_4:
            return DIK_NUMPAD4;
        case SDL_SCANCODE_KP_5:
            return DIK_NUMPAD5;
        case SDL_SCANCODE_KP_6:
            return DIK_NUMPAD6;
        case SDL_SCANCODE_KP_7:
            return DIK_NUMPAD7;
        case SDL_SCANCODE_KP_8:
            return DIK_NUMPAD8;
        case SDL_SCANCODE_KP_9:
            return DIK_NUMPAD9;
        case SDL_SCANCODE_KP_0:
            return DIK_NUMPAD0;
        case SDL_SCANCODE_KP_PERIOD:
            return DIK_DECIMAL;
        // The ISO keyboard's extra key keeps a code of its own, unlike SDL_SCANCODE_NONUSHASH
        // above, which shares DIK_BACKSLASH.
        case SDL_SCANCODE_NONUSBACKSLASH:
            return DIK_OEM_102;
        case SDL_SCANCODE_APPLICATION:
            return DIK_APPS;
        case SDL_SCANCODE_LCTRL:
            return DIK_LCONTROL;
        case SDL_SCANCODE_LSHIFT:
            return DIK_LSHIFT;
        case SDL_SCANCODE_LALT:
            return DIK_LMENU;
        case SDL_SCANCODE_LGUI:
            return DIK_LWIN;
        case SDL_SCANCODE_RCTRL:
            return DIK_RCONTROL;
        case SDL_SCANCODE_RSHIFT:
            return DIK_RSHIFT;
        case SDL_SCANCODE_RALT:
            return DIK_RMENU;
        case SDL_SCANCODE_RGUI:
            return DIK_RWIN;
        // Keys such as F13 and up or media keys end here.
        default:
            return 0;
    }
}

}  // namespace Platform
