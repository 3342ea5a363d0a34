/*
 * Keeps the thread's message queue, its timers and its atom table in the shared Win32 state.
 * PeekMessageW first pumps SDL events, then scans the queue in order. Only when nothing there
 * matches does it make a WM_TIMER from the earliest due timer, and keyboard messages update the
 * key table only as they are removed. The wait calls pump SDL and sleep until a message arrives, a
 * timer falls due or their limit passes. Registered names become atoms numbered from 0xC000 by
 * their place in the atom list, shared by messages, clipboard formats and window classes.
 */
#include "platform/win32/window/Win32Message.h"

#include <SDL.h>

#include <algorithm>
#include <cwctype>
#include <limits>
#include <string>
#include <vector>

#include "platform/win32/base/Win32Time.h"
#include "platform/win32/base/internal/Win32InstanceChannel.h"
#include "platform/win32/window/Win32EventPump.h"
#include "platform/win32/window/Win32Keyboard.h"
#include "platform/win32/window/internal/Win32State.h"
#include "platform/win32/window/internal/Win32WindowState.h"

namespace {

using Platform::QueuedMessage;

// An atom's number is kFirstAtom plus the name's index in the list, so the second name registered
// gets 0xC001.
constexpr ATOM kFirstAtom = 0xC000;

bool Matches(const MSG& msg, HWND window, UINT first, UINT last) {
    // A window of -1 takes only thread messages, those with no window; a null window takes all.
    if (window == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) {
        if (msg.hwnd) return false;
    } else if (window && msg.hwnd != window) {
        return false;
    }
    // Both bounds 0 means no filter; otherwise the range is inclusive, so first and last both
    // WM_TIMER take only timers.
    if (first == 0 && last == 0) return true;
    return msg.message >= first && msg.message <= last;
}

MSG Stamp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{window, message, wParam, lParam, SDL_GetTicks(), {}};
    GetCursorPos(&msg.pt);
    return msg;
}

// Child windows are skipped; each top-level window gets its own copy, stamped with the current
// time and cursor position.
void PostToTopLevelWindows(UINT message, WPARAM wParam, LPARAM lParam) {
    for (HWND w : Platform::Windows())
        if (!(w->data->style & WS_CHILD))
            Platform::Win32().queue.push_back(QueuedMessage{Stamp(w, message, wParam, lParam), false, 0});
}

HWND const kThreadOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

bool TimerMatches(const Platform::WindowTimer& timer, HWND window, UINT first, UINT last) {
    // Uses the same window filter as Matches, but a timer only ever yields WM_TIMER, so that alone
    // is tested against the range.
    if (window == kThreadOnly ? timer.window != nullptr : (window && timer.window != window)) return false;
    return (first == 0 && last == 0) || (WM_TIMER >= first && WM_TIMER <= last);
}

// The WM_TIMER of the timer due first (the first set among equals) that the reader takes.
bool TakeDueTimer(MSG* msg, HWND window, UINT first, UINT last, bool remove) {
    const std::int64_t now = Platform::ClockMilliseconds();
    Platform::WindowTimer* due = nullptr;
    for (Platform::WindowTimer& t : Platform::Win32().timers)
        if (t.due <= now && TimerMatches(t, window, first, last) && (!due || t.due < due->due)) due = &t;
    if (!due) return false;
    *msg = Stamp(due->window, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->callback));
    msg->time = static_cast<DWORD>(now);
    // Only a removing read reschedules, counting from now rather than from the old due time, so
    // missed ticks merge into one. A peek without PM_REMOVE leaves the timer due, and the same
    // WM_TIMER comes again.
    if (remove) due->due = now + due->elapse;
    return true;
}

// Milliseconds until the next timer is due (0 when one is), or -1 when no timer runs.
std::int64_t UntilNextTimer() {
    const auto& timers = Platform::Win32().timers;
    if (timers.empty()) return -1;
    std::int64_t next = std::numeric_limits<std::int64_t>::max();
    for (const Platform::WindowTimer& t : timers) next = std::min(next, t.due);
    // A timer already past due gives 0, never a negative wait.
    return std::max<std::int64_t>(0, next - Platform::ClockMilliseconds());
}

bool MessageWaiting() { return !Platform::Win32().queue.empty() || UntilNextTimer() == 0; }

// Waits for a message, a due timer or the limit (negative: none). An injected clock is not waited
// for: it moves only when its owner moves it.
bool WaitForMessage(std::int64_t limitMs) {
    Platform::PumpSdlEvents();
    if (MessageWaiting()) return true;
    std::int64_t wait = UntilNextTimer();
    // An injected clock cannot advance during the wait, so a running timer only turns this into a
    // poll.
    if (Platform::ClockInjected() && wait >= 0) wait = 0;
    // The limit wins when no timer runs or when it is shorter: a limit of 50 with a timer 200 ms
    // away waits 50, and a limit of -1 keeps the timer's wait.
    if (limitMs >= 0 && (wait < 0 || limitMs < wait)) wait = limitMs;
    // The wait is capped to fit the int that SDL takes.
    wait = std::min<std::int64_t>(wait, std::numeric_limits<int>::max());
    if (SDL_WasInit(SDL_INIT_EVENTS))
        Platform::PumpSdlEvents(true, static_cast<int>(wait));
    else if (wait > 0)
        SDL_Delay(static_cast<Uint32>(wait));  // no events can come; only a timer can end the wait
    return MessageWaiting();
}

std::wstring Fold(LPCWSTR name) {
    std::wstring folded(name);
    // Names are lowercased one wide character at a time, so atoms match regardless of case.
    for (wchar_t& c : folded) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return folded;
}

}  // namespace

namespace Platform {

void PostKeyboardMessage(const MSG& msg, unsigned modifiers) {
    Win32().queue.push_back(QueuedMessage{msg, true, modifiers});
}

void DropMessagesFor(HWND window) {
    // Both the window's queued messages and its timers go, so neither keeps the handle.
    std::erase_if(Win32().queue, [window](const QueuedMessage& q) { return q.msg.hwnd == window; });
    std::erase_if(Win32().timers, [window](const WindowTimer& t) { return t.window == window; });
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
    // A name from another process is posted only if this process registered it too; an unknown
    // name finds atom 0 and is dropped.
    for (const std::wstring& name : TakeReceivedBroadcasts())
        if (const ATOM message = FindAtom(name.c_str())) PostToTopLevelWindows(message, 0, 0);
}

ATOM AddAtom(LPCWSTR name) {
    if (const ATOM found = FindAtom(name)) return found;
    std::vector<std::wstring>& atoms = Win32().atoms;
    // Numbers end at 0xFFFF, so at most 0x4000 names fit; after that, 0 reports failure.
    if (atoms.size() >= 0x10000u - kFirstAtom) return 0;
    atoms.push_back(Fold(name));
    // The new name's number follows from its index, so the third name registered gets 0xC002.
    return static_cast<ATOM>(kFirstAtom + atoms.size() - 1);
}

}  // namespace Platform

BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // SDL events are turned into messages first, so this read sees them.
    Platform::PumpSdlEvents();
    auto& queue = Platform::Win32().queue;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!Matches(it->msg, window, first, last)) continue;
        *msg = it->msg;
        if (remove & PM_REMOVE) {
            // The entry is copied before the erase, since the erase invalidates the iterator.
            const QueuedMessage taken = *it;
            queue.erase(it);
            // The key table changes as the key message leaves the queue, so GetKeyState reflects
            // the last message taken, not the newest SDL event.
            if (taken.fromKeyboard) Platform::RecordKeyMessage(taken.msg, taken.modifiers);
        }
        return TRUE;
    }
    // Timers come only when no queued message matches, so they never overtake posted messages.
    return TakeDueTimer(msg, window, first, last, remove & PM_REMOVE) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    const UINT m = msg->message;
    if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP) return FALSE;
    // Key-up messages produce no character but still count as translated.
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
            // Ctrl+letter gives 1 to 26 only while Alt is up; for example, Ctrl+C gives 3.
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
    if (!msg) return 0;
    // A timer with a callback goes to that callback, with the message time as its last argument,
    // instead of to the window procedure.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    // A thread message has no procedure to go to.
    if (!msg->hwnd) return 0;
    return Platform::Deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == HWND_BROADCAST) {
        PostToTopLevelWindows(message, wParam, lParam);
        // Other processes number registered messages their own way: they get the name, and their
        // windows the message with both parameters 0.
        const std::vector<std::wstring>& atoms = Platform::Win32().atoms;
        // Only numbers in the registered range have a name to send to other processes; any other
        // message stays in this process.
        if (message >= kFirstAtom && message - kFirstAtom < atoms.size())
            Platform::SendBroadcastToOtherInstances(atoms[message - kFirstAtom]);
        return TRUE;
    }
    if (window && !Platform::IsOwnWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A null window is allowed here and makes a thread message.
    Platform::Win32().queue.push_back(QueuedMessage{Stamp(window, message, wParam, lParam), false, 0});
    return TRUE;
}

// Like Windows' own, it may return before a message the caller wants has come.
BOOL WaitMessage() {
    // The result is ignored because the wait can end with nothing waiting.
    WaitForMessage(-1);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    Platform::Win32().queue.push_back(
        QueuedMessage{Stamp(nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<UINT>(exitCode)), 0), false, 0});
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds, DWORD) {
    if (count != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    if (milliseconds == INFINITE) {
        // Without events and timers nothing could ever come.
        while (!WaitForMessage(-1))
            // An injected clock moves only when the caller moves it.
            if (Platform::ClockInjected() || (!SDL_WasInit(SDL_INIT_EVENTS) && Platform::Win32().timers.empty()))
                return WAIT_TIMEOUT;
        return WAIT_OBJECT_0;
    }
    // The deadline uses the same clock as the timers.
    const std::int64_t end = Platform::ClockMilliseconds() + milliseconds;
    for (;;) {
        const std::int64_t left = std::max<std::int64_t>(0, end - Platform::ClockMilliseconds());
        if (WaitForMessage(left)) return WAIT_OBJECT_0;
        // A left of 0 means the deadline has passed; an injected clock cannot move during the
        // wait, so one pass is all it gets.
        if (left == 0 || Platform::ClockInjected()) return WAIT_TIMEOUT;
    }
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback) {
    if (window && !Platform::IsOwnWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // A period of 0 becomes 10 ms.
    elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    Platform::Win32State& state = Platform::Win32();
    const std::int64_t due = Platform::ClockMilliseconds() + elapse;
    if (!window) {
        // A fresh identifier that no running thread timer has.
        auto taken = [&state](UINT_PTR candidate) {
            return std::any_of(state.timers.begin(), state.timers.end(),
                               [candidate](const Platform::WindowTimer& t) { return !t.window && t.id == candidate; });
        };
        // The counter skips 0, which would read as failure, and any identifier that a running
        // thread timer still holds.
        do {
            id = ++state.lastThreadTimer;
        } while (id == 0 || taken(id));
        state.timers.push_back(Platform::WindowTimer{nullptr, id, elapse, due, callback});
        return id;
    }
    for (Platform::WindowTimer& t : state.timers)
        if (t.window == window && t.id == id) {
            // An existing window timer is replaced in place with its new period, callback and due
            // time, keeping its position in the list.
            t = Platform::WindowTimer{window, id, elapse, due, callback};
            // Id 0 is a valid window timer, but returning 0 would read as failure, so 1 is
            // returned instead.
            return id ? id : 1;
        }
    state.timers.push_back(Platform::WindowTimer{window, id, elapse, due, callback});
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    auto& timers = Platform::Win32().timers;
    const auto it = std::find_if(timers.begin(), timers.end(),
                                 [&](const Platform::WindowTimer& t) { return t.window == window && t.id == id; });
    if (it == timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    timers.erase(it);
    return TRUE;
}

UINT RegisterClipboardFormatW(LPCWSTR name) { return RegisterWindowMessageW(name); }

UINT RegisterWindowMessageW(LPCWSTR name) {
    // A null or empty name fails before any atom is added.
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Platform::AddAtom(name);
}
