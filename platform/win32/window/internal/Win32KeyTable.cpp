/*
 * Turns an SDL key event into a Windows virtual-key code and whether that key sends the extended
 * prefix. VirtualKeyFromSdl tries the keycode first, using contiguous ranges, then the Num
 * Lock–dependent keypad table, then kByKeycode. Only when none of these match does it fall back to
 * the key's physical position, using scancode ranges and then kByPosition. The tables are
 * constant, so no state is shared between calls.
 */
#include "platform/win32/window/internal/Win32KeyTable.h"

#include <SDL.h>

#include "platform/win32/window/Win32Keyboard.h"

namespace Platform {

namespace {

struct Entry {
    SDL_Keycode key;
    WORD vk;
    bool extended;
};

// Lookup is linear and takes the first match. Several keycodes share a virtual key: both Shifts
// give VK_SHIFT, and Return and keypad Enter both give VK_RETURN, told apart only by the extended
// flag.
constexpr Entry kByKeycode[] = {
    {SDLK_BACKSPACE, VK_BACK, false},
    {SDLK_TAB, VK_TAB, false},
    {SDLK_RETURN, VK_RETURN, false},
    {SDLK_ESCAPE, VK_ESCAPE, false},
    {SDLK_SPACE, VK_SPACE, false},
    {SDLK_CAPSLOCK, VK_CAPITAL, false},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK, true},
    {SDLK_SCROLLLOCK, VK_SCROLL, false},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT, true},
    {SDLK_PAUSE, VK_PAUSE, false},
    {SDLK_INSERT, VK_INSERT, true},
    {SDLK_DELETE, VK_DELETE, true},
    {SDLK_HOME, VK_HOME, true},
    {SDLK_END, VK_END, true},
    {SDLK_PAGEUP, VK_PRIOR, true},
    {SDLK_PAGEDOWN, VK_NEXT, true},
    {SDLK_LEFT, VK_LEFT, true},
    {SDLK_UP, VK_UP, true},
    {SDLK_RIGHT, VK_RIGHT, true},
    {SDLK_DOWN, VK_DOWN, true},
    // Key messages carry the generic modifier; right Ctrl and right Alt are told apart by bit 24.
    {SDLK_LSHIFT, VK_SHIFT, false},
    {SDLK_RSHIFT, VK_SHIFT, false},
    {SDLK_LCTRL, VK_CONTROL, false},
    {SDLK_RCTRL, VK_CONTROL, true},
    {SDLK_LALT, VK_MENU, false},
    {SDLK_RALT, VK_MENU, true},
    {SDLK_LGUI, VK_LWIN, true},
    {SDLK_RGUI, VK_RWIN, true},
    {SDLK_APPLICATION, VK_APPS, true},
    {SDLK_KP_DIVIDE, VK_DIVIDE, true},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY, false},
    {SDLK_KP_MINUS, VK_SUBTRACT, false},
    {SDLK_KP_PLUS, VK_ADD, false},
    {SDLK_KP_ENTER, VK_RETURN, true},
    {SDLK_SEMICOLON, VK_OEM_1, false},
    {SDLK_EQUALS, VK_OEM_PLUS, false},
    {SDLK_COMMA, VK_OEM_COMMA, false},
    {SDLK_MINUS, VK_OEM_MINUS, false},
    {SDLK_PERIOD, VK_OEM_PERIOD, false},
    {SDLK_SLASH, VK_OEM_2, false},
    {SDLK_BACKQUOTE, VK_OEM_3, false},
    {SDLK_LEFTBRACKET, VK_OEM_4, false},
    {SDLK_BACKSLASH, VK_OEM_5, false},
    {SDLK_RIGHTBRACKET, VK_OEM_6, false},
    {SDLK_QUOTE, VK_OEM_7, false},
};

struct PositionEntry {
    SDL_Scancode position;
    WORD vk;
};

// Used only after the symbol was not found. The non-US hash key shares VK_OEM_5 with backslash.
constexpr PositionEntry kByPosition[] = {
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},   {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},   {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD}, {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},       {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},   {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},  {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5},
};

// The keypad's keys from 0 to 9 and its decimal point: with Num Lock, and without.
struct KeypadEntry {
    SDL_Keycode key;
    WORD digit;
    WORD navigation;
};

// Keypad codes from this table never carry the extended flag, which is how a program tells keypad
// Home from the separate Home key.
constexpr KeypadEntry kKeypad[] = {
    {SDLK_KP_0, VK_NUMPAD0, VK_INSERT}, {SDLK_KP_1, VK_NUMPAD1, VK_END},         {SDLK_KP_2, VK_NUMPAD2, VK_DOWN},
    {SDLK_KP_3, VK_NUMPAD3, VK_NEXT},   {SDLK_KP_4, VK_NUMPAD4, VK_LEFT},        {SDLK_KP_5, VK_NUMPAD5, VK_CLEAR},
    {SDLK_KP_6, VK_NUMPAD6, VK_RIGHT},  {SDLK_KP_7, VK_NUMPAD7, VK_HOME},        {SDLK_KP_8, VK_NUMPAD8, VK_UP},
    {SDLK_KP_9, VK_NUMPAD9, VK_PRIOR},  {SDLK_KP_PERIOD, VK_DECIMAL, VK_DELETE},
};

}  // namespace

VirtualKey VirtualKeyFromSdl(std::int32_t keycode, int scancode, bool numLock) {
    // Windows letter keys use the uppercase ASCII codes, for example SDLK_c gives 'A' + 2 = 'C'.
    if (keycode >= SDLK_a && keycode <= SDLK_z) return {static_cast<WORD>('A' + (keycode - SDLK_a)), false};
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return {static_cast<WORD>('0' + (keycode - SDLK_0)), false};
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return {static_cast<WORD>(VK_F1 + (keycode - SDLK_F1)), false};
    // Windows F-key codes run contiguously from VK_F1, so SDLK_F13 gives VK_F1 + 12 + 0 = VK_F13.
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24)
        return {static_cast<WORD>(VK_F1 + 12 + (keycode - SDLK_F13)), false};
    // With Num Lock off, SDLK_KP_5 yields VK_CLEAR rather than VK_NUMPAD5.
    for (const KeypadEntry& k : kKeypad)
        if (k.key == keycode) return {numLock ? k.digit : k.navigation, false};
    for (const Entry& e : kByKeycode)
        if (e.key == keycode) return {e.vk, e.extended};
    // Letters and digits of other layouts keep the code of their position.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return {static_cast<WORD>('A' + (scancode - SDL_SCANCODE_A)), false};
    // SDL numbers the scancodes 1 to 9 and then 0, while the codes run '0' to '9', so 0 is mapped
    // on its own below.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return {static_cast<WORD>('1' + (scancode - SDL_SCANCODE_1)), false};
    if (scancode == SDL_SCANCODE_0) return {static_cast<WORD>('0'), false};
    for (const PositionEntry& p : kByPosition)
        if (p.position == scancode) return {p.vk, false};
    // Code 0 with no extended flag tells the caller that Windows has no key for this event.
    return {};
}

}  // namespace Platform
