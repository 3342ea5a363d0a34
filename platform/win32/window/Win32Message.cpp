#include "platform/win32/window/Win32Message.h"

#include <SDL.h>

#include <cwctype>
#include <string>
#include <vector>

#include "platform/win32/base/internal/Win32InstanceChannel.h"
#include "platform/win32/window/Win32EventPump.h"
#include "platform/win32/window/Win32Keyboard.h"
#include "platform/win32/window/internal/Win32State.h"
#include "platform/win32/window/internal/Win32WindowState.h"

namespace {

using Platform::QueuedMessage;

constexpr ATOM kFirstAtom = 0xC000;

bool Matches(const MSG& msg, HWND window, UINT first, UINT last) {
    if (window == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) {
        if (msg.hwnd) return false;
    } else if (window && msg.hwnd != window) {
        return false;
    }
    if (first == 0 && last == 0) return true;
    return msg.message >= first && msg.message <= last;
}

MSG Stamp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{window, message, wParam, lParam, SDL_GetTicks(), {}};
    GetCursorPos(&msg.pt);
    return msg;
}

void PostToTopLevelWindows(UINT message, WPARAM wParam, LPARAM lParam) {
    for (HWND w : Platform::Windows())
        if (!(w->data->style & WS_CHILD))
            Platform::Win32().queue.push_back(QueuedMessage{Stamp(w, message, wParam, lParam), false, 0});
}

std::wstring Fold(LPCWSTR name) {
    std::wstring folded(name);
    for (wchar_t& c : folded) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return folded;
}

}  // namespace

namespace Platform {

void PostKeyboardMessage(const MSG& msg, unsigned modifiers) {
    Win32().queue.push_back(QueuedMessage{msg, true, modifiers});
}

void DropMessagesFor(HWND window) {
    std::erase_if(Win32().queue, [window](const QueuedMessage& q) { return q.msg.hwnd == window; });
}

ATOM FindAtom(LPCWSTR name) {
    if (!name) return 0;
    const std::wstring folded = Fold(name);
    const std::vector<std::wstring>& atoms = Win32().atoms;
    for (std::size_t i = 0; i < atoms.size(); ++i)
        if (atoms[i] == folded) return static_cast<ATOM>(kFirstAtom + i);
    return 0;
}

void DeliverReceivedBroadcasts() {
    for (const std::wstring& name : TakeReceivedBroadcasts())
        if (const ATOM message = FindAtom(name.c_str())) PostToTopLevelWindows(message, 0, 0);
}

ATOM AddAtom(LPCWSTR name) {
    if (const ATOM found = FindAtom(name)) return found;
    std::vector<std::wstring>& atoms = Win32().atoms;
    if (atoms.size() >= 0x10000u - kFirstAtom) return 0;
    atoms.push_back(Fold(name));
    return static_cast<ATOM>(kFirstAtom + atoms.size() - 1);
}

}  // namespace Platform

BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Platform::PumpSdlEvents();
    auto& queue = Platform::Win32().queue;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!Matches(it->msg, window, first, last)) continue;
        *msg = it->msg;
        if (remove & PM_REMOVE) {
            const QueuedMessage taken = *it;
            queue.erase(it);
            if (taken.fromKeyboard) Platform::RecordKeyMessage(taken.msg, taken.modifiers);
        }
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    const UINT m = msg->message;
    if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP) return FALSE;
    if (m == WM_KEYUP || m == WM_SYSKEYUP) return TRUE;
    // Printable characters come from the keyboard's text input; these are the control characters
    // Windows adds, which text input does not report.
    const WORD vk = LOWORD(msg->wParam);
    WCHAR ch = 0;
    switch (vk) {
        case VK_BACK:
            ch = 8;
            break;
        case VK_TAB:
            ch = 9;
            break;
        case VK_RETURN:
            ch = 13;
            break;
        case VK_ESCAPE:
            ch = 27;
            break;
        default:
            if (vk >= 'A' && vk <= 'Z' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0)
                ch = static_cast<WCHAR>(vk - 'A' + 1);
            break;
    }
    if (ch) {
        MSG c = *msg;
        c.message = m == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
        c.wParam = static_cast<WPARAM>(ch);
        // Read next, before anything queued after the key.
        Platform::Win32().queue.push_front(QueuedMessage{c, false, 0});
    }
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    return Platform::Deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == HWND_BROADCAST) {
        PostToTopLevelWindows(message, wParam, lParam);
        // Other processes number registered messages their own way: they get the name, and their
        // windows the message with both parameters 0.
        const std::vector<std::wstring>& atoms = Platform::Win32().atoms;
        if (message >= kFirstAtom && message - kFirstAtom < atoms.size())
            Platform::SendBroadcastToOtherInstances(atoms[message - kFirstAtom]);
        return TRUE;
    }
    if (window && !Platform::IsOwnWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Platform::Win32().queue.push_back(QueuedMessage{Stamp(window, message, wParam, lParam), false, 0});
    return TRUE;
}

BOOL WaitMessage() {
    if (Platform::Win32().queue.empty()) Platform::PumpSdlEvents(true);
    return TRUE;
}

UINT RegisterClipboardFormatW(LPCWSTR name) { return RegisterWindowMessageW(name); }

UINT RegisterWindowMessageW(LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Platform::AddAtom(name);
}
