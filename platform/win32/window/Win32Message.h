// The thread's message queue. SDL's events become window messages when the queue is read (see
// Win32EventPump.h): the messages Windows sends (close, activation, focus, size, cursor) reach the
// window procedure at once, inside PeekMessageW; the ones Windows posts (keys, characters) wait in
// the queue for TranslateMessage and DispatchMessageW.
#pragma once

#include "platform/win32/base/Win32Base.h"
#include "platform/win32/base/Win32Geometry.h"
#include "platform/win32/base/Win32Handles.h"

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Never waits. A null window takes messages of every window and of the thread; otherwise only the
// window's own. `first` and `last` both 0 take every message, else the numbers between them.
BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
// Key-down messages bring the character messages that Windows makes of them: Backspace 8, Tab 9,
// Enter 13, Escape 27 and Ctrl+letter 1 to 26 (WM_SYSCHAR with Alt). Printable characters arrive
// as WM_CHAR from the keyboard's text input. Nonzero for every key message.
BOOL TranslateMessage(const MSG* msg);
// Calls the procedure of the message's window; 0 for a message without a window.
LRESULT DispatchMessageW(const MSG* msg);
// Queues the message. A null window queues a thread message; HWND_BROADCAST posts to every
// top-level window, and a registered message also to the top-level windows of the processes that
// hold the named mutexes this process found held (Win32Mutex.h), with both parameters 0 there.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Waits until the queue holds a message or a timer is due; a broadcast from another process ends
// the wait too.
BOOL WaitMessage();
// Posts WM_QUIT with the exit code in wParam to the thread's queue.
void PostQuitMessage(int exitCode);

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD QS_ALLINPUT = 0x04FF;

// Only the form that waits for the message queue alone (no objects): WAIT_OBJECT_0 once a message
// is waiting or a timer is due, WAIT_TIMEOUT after `milliseconds`. A broadcast from another process
// ends the wait too. Objects to wait for fail with ERROR_INVALID_PARAMETER.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask);

// Window timers. A due timer gives its window (or, without a window, the thread) one WM_TIMER with
// the timer's identifier in wParam and its callback in lParam, made when the queue holds nothing
// else the reader takes: a timer never has two WM_TIMER waiting, and ticks missed while the program
// was busy come as one. The next tick is due `elapse` milliseconds after the WM_TIMER is taken.
// The time is that of the time calls (Win32Time.h), so a test clock drives the timers too.
using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);
constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// With a window: starts or restarts the window's timer `id` and returns a nonzero value (`id` itself
// when it is not 0). Without one: a new thread timer, whose identifier is returned. The period is kept between
// USER_TIMER_MINIMUM and USER_TIMER_MAXIMUM. With a callback, DispatchMessageW calls it in place of the window
// procedure.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback);
// Stops the timer; FALSE when there is none of that window and identifier.
BOOL KillTimer(HWND window, UINT_PTR id);

// The number for a message name, the same for the same name in any case, from 0xC000 up; 0 for an
// empty name. Such messages are posted and delivered like any other.
UINT RegisterWindowMessageW(LPCWSTR name);
// Clipboard formats and registered messages share one range of numbers, so a name has the same
// number as either.
UINT RegisterClipboardFormatW(LPCWSTR name);
