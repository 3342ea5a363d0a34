// The clipboard as a reader of text sees it: open, ask for the text format, lock the data, unlock,
// close. The text is the system clipboard's, and narrow text is UTF-8 here, so CF_TEXT hands out
// the clipboard's UTF-8 bytes with a terminating zero.
#pragma once

#include "platform/win32/base/Win32Base.h"
#include "platform/win32/base/Win32Handles.h"

using HGLOBAL = HANDLE;

constexpr UINT CF_TEXT = 1;
constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// One opener at a time: a second open before the close fails with ERROR_ACCESS_DENIED. False also
// when the system clipboard cannot be reached.
BOOL OpenClipboard(HWND owner);
// Invalidates the data handed out while it was open.
BOOL CloseClipboard();
// Needs no open clipboard. Only CF_TEXT is kept; it is available while the clipboard holds a
// non-empty text.
BOOL IsClipboardFormatAvailable(UINT format);
// The clipboard keeps the data until it is closed. Null without an open clipboard
// (ERROR_CLIPBOARD_NOT_OPEN) or without data in the format.
HANDLE GetClipboardData(UINT format);

// The bytes of a handle that the clipboard handed out and still keeps; null (ERROR_INVALID_HANDLE)
// for any other handle.
LPVOID GlobalLock(HGLOBAL memory);
// The clipboard's data is never locked for good: the result is FALSE with ERROR_SUCCESS once the
// last lock is gone, as for any block, and FALSE with ERROR_NOT_LOCKED when it was not locked.
BOOL GlobalUnlock(HGLOBAL memory);
constexpr DWORD ERROR_NOT_LOCKED = 158;
