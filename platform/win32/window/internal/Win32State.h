// What the window side of the stand-in keeps for the whole process, in one object: classes and
// windows, activation and focus, the message queue, the event pump's observers, the keyboard's and
// the pointer's state. Not for callers outside platform/win32; tests that share a process start
// from a clean state with Platform::ResetWin32State (Win32Window.h).
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/window/Win32Cursor.h"
#include "platform/win32/window/Win32EventPump.h"
#include "platform/win32/window/Win32Message.h"
#include "platform/win32/window/Win32Window.h"

struct HICON__ {
    bool isCursor;
    SDL_SystemCursor shape;
    SDL_Cursor* cursor;  // made when first set; SDL frees it when it shuts down
};

namespace Platform {

struct QueuedMessage {
    MSG msg;
    bool fromKeyboard;
    unsigned modifiers;  // SDL's modifier bits when the keyboard sent it
};

struct WindowTimer {
    HWND window;  // null for a thread timer
    UINT_PTR id;
    UINT elapse;
    std::int64_t due;  // on the clock of the time calls, in milliseconds
    TIMERPROC callback;
};

struct Win32State {
    // Kept for the life of the process, as Windows keeps them for the session: programs hold on to
    // these numbers and handles.
    std::vector<std::wstring> atoms;  // folded names; the atom is 0xC000 + index
    std::map<WORD, std::unique_ptr<HICON__>> systemCursors;
    // The program's own cursor resources by id, each with the look of a system cursor.
    std::map<WORD, std::unique_ptr<HICON__>> programCursors;

    std::map<ATOM, WNDCLASSEXW> classes;  // without the caller's name texts
    std::vector<HWND> windows;            // in creation order
    HWND foreground = nullptr;
    HWND focus = nullptr;

    std::deque<QueuedMessage> queue;
    std::vector<WindowTimer> timers;  // in the order they were set
    UINT_PTR lastThreadTimer = 0;

    std::vector<std::pair<SdlEventObserver, void*>> observers;
    // The modifiers of the last key event: they decide whether text typed with them is a system
    // character (Alt) and they are SDL's only record of them for injected events.
    Uint16 modifiers = 0;
    std::vector<HWND> closedThisPump;

    // Per virtual key, as the key messages read so far leave it: 0x80 down, 0x01 toggled.
    std::array<std::uint8_t, 256> keys{};

    HCURSOR cursor = nullptr;
    int cursorDisplayCount = 0;
    POINT pointer{};  // the last position set or reported, where the system pointer cannot be read
    // A window of ours moved, changed size or state since the pointer was last read from the server.
    bool windowsChanged = false;

    // The display mode the program switched to; 0 by 0 while the desktop's mode holds.
    int displayModeWidth = 0;
    int displayModeHeight = 0;
};

Win32State& Win32();

}  // namespace Platform
