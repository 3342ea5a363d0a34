#include "platform/win32/window/Win32EventPump.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/unicode/Unicode.h"
#include "platform/win32/window/Win32Keyboard.h"
#include "platform/win32/window/internal/Win32KeyTable.h"
#include "platform/win32/window/internal/Win32State.h"
#include "platform/win32/window/internal/Win32WindowState.h"
#include "platform/win32/window/internal/Win32XErrors.h"
#include "platform/win32/window/internal/Win32XWindowManager.h"

namespace Platform {

namespace {

// Keyboard messages go to the window with the focus, as on Windows; without one, to the window
// the event names.
HWND KeyboardTarget(Uint32 windowId) {
    HWND focus = GetFocus();
    if (IsOwnWindow(focus)) return focus;
    return WindowFromSdlId(windowId);
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{window, message, wParam, lParam, SDL_GetTicks(), {}};
    GetCursorPos(&msg.pt);
    return msg;
}

UINT ButtonMessage(Uint8 button, bool down) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        case SDL_BUTTON_RIGHT:
            return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        case SDL_BUTTON_MIDDLE:
            return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        default:
            return 0;
    }
}

// Mouse messages are posted, as Windows posts them, to the window under the pointer.
void PostMouseMessage(HWND window, UINT message, Uint32 buttons, int x, int y) {
    WPARAM keys = 0;
    if (buttons & SDL_BUTTON_LMASK) keys |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) keys |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) keys |= MK_MBUTTON;
    const Uint16 modifiers = SDL_GetModState();
    if (modifiers & KMOD_SHIFT) keys |= MK_SHIFT;
    if (modifiers & KMOD_CTRL) keys |= MK_CONTROL;
    Win32().queue.push_back(QueuedMessage{
        MakeMessage(window, message, keys, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y))), false, 0});
}

void Close(HWND window) {
    Win32().closedThisPump.push_back(window);
    Deliver(window, WM_CLOSE, 0, 0);
}

void TranslateKey(const SDL_KeyboardEvent& key, bool down) {
    Win32().modifiers = key.keysym.mod;
    HWND target = KeyboardTarget(key.windowID);
    if (!target) return;
    const VirtualKey vk = VirtualKeyFromSdl(key.keysym.sym, key.keysym.scancode, key.keysym.mod & KMOD_NUM);
    if (!vk.code) return;
    const bool alt = key.keysym.mod & KMOD_ALT;
    const bool ctrl = key.keysym.mod & KMOD_CTRL;
    // Alt without Ctrl (Ctrl+Alt is AltGr) makes system keys, and so does F10; releasing Alt
    // itself is the system key-up that ends the Alt press.
    const bool system = (alt && !ctrl) || vk.code == VK_F10 || (!down && vk.code == VK_MENU && !ctrl);
    DWORD bits = 1;  // repeat count
    if (vk.extended) bits |= 1u << 24;
    if (alt) bits |= 1u << 29;
    if (!down || key.repeat) bits |= 1u << 30;  // previously down
    if (!down) bits |= 1u << 31;
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    PostKeyboardMessage(MakeMessage(target, message, vk.code, static_cast<LPARAM>(bits)), key.keysym.mod);
}

// One WM_CHAR per UTF-16 unit: characters beyond the first plane arrive as two surrogates.
void TranslateText(const SDL_TextInputEvent& text) {
    HWND target = KeyboardTarget(text.windowID);
    if (!target) return;
    std::wstring wide;
    Utf8ToWide(wide, text.text);
    const Uint16 modifiers = Win32().modifiers;
    const bool system = (modifiers & KMOD_LALT) && !(modifiers & (KMOD_CTRL | KMOD_RALT | KMOD_MODE));
    DWORD bits = 1;
    if (system) bits |= 1u << 29;
    for (char16_t unit : WideToUtf16(wide))
        PostKeyboardMessage(MakeMessage(target, system ? WM_SYSCHAR : WM_CHAR, unit, static_cast<LPARAM>(bits)),
                            modifiers);
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
    HWND window = WindowFromSdlId(event.windowID);
    if (!window) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Close(window);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SystemFocusGained(window);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            SystemFocusLost(window);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            SystemMinimized(window);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            SystemMaximized(window);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            SystemRestored(window);
            break;
        case SDL_WINDOWEVENT_MOVED:
            SystemMoved(window, event.data1, event.data2);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            SystemResized(window, event.data1, event.data2);
            break;
        default:
            break;
    }
}

void Translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: {
            // A quit request closes every top-level window that its own close event did not.
            const std::vector<HWND> all = Windows();
            const std::vector<HWND>& closed = Win32().closedThisPump;
            for (HWND w : all)
                if (IsOwnWindow(w) && !(w->data->style & WS_CHILD) &&
                    std::find(closed.begin(), closed.end(), w) == closed.end())
                    Close(w);
            break;
        }
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(event.window);
            break;
        case SDL_SYSWMEVENT:
            // SDL reports a window manager's full screen of a window by nothing but its new size.
            if (HWND window = WindowFromXId(WindowManagerStateChanged(event))) SystemStateChanged(window);
            break;
        case SDL_KEYDOWN:
            TranslateKey(event.key, true);
            break;
        case SDL_KEYUP:
            TranslateKey(event.key, false);
            break;
        case SDL_TEXTINPUT:
            TranslateText(event.text);
            break;
        case SDL_MOUSEMOTION: {
            HWND window = WindowFromSdlId(event.motion.windowID);
            if (!window) break;
            // SDL gives the SDL window's pixels, the program the client area's.
            const auto [x, y] = ClientMapping(window).ToMode(event.motion.x, event.motion.y);
            RecordPointer(window, x, y);
            Deliver(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            if (IsOwnWindow(window)) PostMouseMessage(window, WM_MOUSEMOVE, event.motion.state, x, y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            HWND window = WindowFromSdlId(event.button.windowID);
            const UINT message = ButtonMessage(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
            if (!window || !message) break;
            const auto [x, y] = ClientMapping(window).ToMode(event.button.x, event.button.y);
            // SDL reports the buttons held after the event only with motion; ask for them.
            PostMouseMessage(window, message, SDL_GetMouseState(nullptr, nullptr), x, y);
            break;
        }
        default:
            break;
    }
}

void Handle(const SDL_Event& event) {
    const auto observers = Win32().observers;  // an observer may remove itself
    for (const auto& [observer, context] : observers) observer(event, context);
    Translate(event);
}

}  // namespace

void AddSdlEventObserver(SdlEventObserver observer, void* context) {
    const std::pair entry{observer, context};
    auto& observers = Win32().observers;
    if (std::find(observers.begin(), observers.end(), entry) == observers.end()) observers.push_back(entry);
}

void RemoveSdlEventObserver(SdlEventObserver observer, void* context) {
    std::erase(Win32().observers, std::pair{observer, context});
}

void PumpSdlEvents(bool wait, int waitLimitMs) {
    DeliverReceivedBroadcasts();
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    Win32().closedThisPump.clear();
    // A window that went away goes before anything is drawn into it again.
    DestroyLostWindows();
    SDL_Event event;
    if (wait && Win32().queue.empty() &&
        (waitLimitMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, waitLimitMs)))
        Handle(event);
    while (SDL_PollEvent(&event)) Handle(event);
    DestroyLostWindows();
    if (TakeRefusedRequests()) RereadWindowStates();
    FinishManagerSwitches();
    SettleFocusLosses();
    RefreshPointerAfterChanges();
    DeliverReceivedBroadcasts();
}

}  // namespace Platform
