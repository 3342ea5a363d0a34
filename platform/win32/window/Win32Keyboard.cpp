/*
 * Keeps a 256-entry key table with one byte per virtual key: bit 0x80 means down and bit 0x01
 * means toggled. RecordKeyMessage updates the table as key messages are taken from the queue,
 * bringing the modifier sides, the generic Shift, Ctrl and Alt keys, and Caps and Num Lock into
 * line with SDL's modifier bits. GetKeyState reads the table back in Windows' shape.
 */
#include "platform/win32/window/Win32Keyboard.h"

#include <SDL.h>

#include <array>

#include "platform/win32/window/internal/Win32State.h"
#include "platform/win32/window/internal/Win32WindowState.h"

namespace {

constexpr std::uint8_t kDown = 0x80;
constexpr std::uint8_t kToggled = 0x01;

// Only the down bit changes and the toggle bit is kept; the mask keeps any key within the table.
void SetDown(WORD vk, bool down) {
    std::uint8_t& key = Platform::Win32().keys[vk & 0xFF];
    key = static_cast<std::uint8_t>((key & ~kDown) | (down ? kDown : 0));
}

void SetToggled(WORD vk, bool on) {
    std::uint8_t& key = Platform::Win32().keys[vk & 0xFF];
    key = static_cast<std::uint8_t>((key & ~kToggled) | (on ? kToggled : 0));
}

}  // namespace

namespace Platform {

void RecordKeyMessage(const MSG& msg, unsigned modifiers) {
    const UINT m = msg.message;
    if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP) return;
    const WORD vk = LOWORD(msg.wParam) & 0xFF;
    const bool down = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
    std::array<std::uint8_t, 256>& keys = Win32().keys;
    // The toggle flips only on a fresh press, so an auto-repeat key-down, with the key already
    // down, leaves it as it was.
    if (down && !(keys[vk] & kDown)) keys[vk] ^= kToggled;
    SetDown(vk, down);

    // The modifiers as the keyboard had them with this key; the key itself settles its own side.
    SetDown(VK_LSHIFT, modifiers & KMOD_LSHIFT);
    SetDown(VK_RSHIFT, modifiers & KMOD_RSHIFT);
    SetDown(VK_LCONTROL, modifiers & KMOD_LCTRL);
    SetDown(VK_RCONTROL, modifiers & KMOD_RCTRL);
    SetDown(VK_LMENU, modifiers & KMOD_LALT);
    SetDown(VK_RMENU, modifiers & KMOD_RALT);
    // Bit 24 of lParam marks an extended key, which for Ctrl and Alt is the right-hand one.
    const bool extended = static_cast<DWORD>(msg.lParam) & (1u << 24);
    if (vk == VK_CONTROL) SetDown(extended ? VK_RCONTROL : VK_LCONTROL, down);
    if (vk == VK_MENU) SetDown(extended ? VK_RMENU : VK_LMENU, down);
    const auto isDown = [&keys](WORD key) { return (keys[key] & kDown) != 0; };
    // Shift's side is not in the message (Windows tells it by scan code): SDL's bits settle it.
    SetDown(VK_SHIFT, isDown(VK_LSHIFT) || isDown(VK_RSHIFT) || (vk == VK_SHIFT && down));
    SetDown(VK_CONTROL, isDown(VK_LCONTROL) || isDown(VK_RCONTROL));
    SetDown(VK_MENU, isDown(VK_LMENU) || isDown(VK_RMENU));
    SetToggled(VK_CAPITAL, modifiers & KMOD_CAPS);
    SetToggled(VK_NUMLOCK, modifiers & KMOD_NUM);
}

}  // namespace Platform

SHORT GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 0xFF) return 0;
    const std::uint8_t k = Platform::Win32().keys[static_cast<std::size_t>(virtualKey)];
    // A down key gives a negative SHORT, because 0xFF80 sets the sign bit, so callers test for `<
    // 0`. For example, Caps Lock on and held gives 0xFF81.
    return static_cast<SHORT>(((k & kDown) ? 0xFF80 : 0) | (k & kToggled));
}
