/*
 * Keeps one process-wide clipboard state: an open flag and the text block from the latest
 * GetClipboardData. A handle is that block's address, and Block accepts only the current block. So
 * a new GetClipboardData call or CloseClipboard invalidates earlier handles and the pointers
 * GlobalLock returned for them.
 */
#include "platform/win32/window/Win32Clipboard.h"

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/sdl/SdlSession.h"
#include "platform/win32/window/internal/Win32XErrors.h"

namespace {

// The data of one GetClipboardData call; its address is the handle.
struct ClipboardBlock {
    std::string bytes;
    // Counts outstanding GlobalLock calls. CloseClipboard frees the block whatever this count is.
    int locks = 0;
};

struct ClipboardState {
    bool open = false;
    std::unique_ptr<ClipboardBlock> text;
};

ClipboardState& Clipboard() {
    static ClipboardState state;
    return state;
}

ClipboardBlock* Block(HGLOBAL memory) {
    ClipboardBlock* block = Clipboard().text.get();
    return memory && memory == block ? block : nullptr;
}

}  // namespace

BOOL OpenClipboard(HWND) {
    ClipboardState& state = Clipboard();
    if (state.open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!Platform::StartVideo()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    state.open = true;
    return TRUE;
}

BOOL CloseClipboard() {
    ClipboardState& state = Clipboard();
    if (!state.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    state.open = false;
    state.text.reset();
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    // Checks SDL_WasInit instead of starting video, so it needs no open clipboard and reports
    // FALSE before any open.
    if (format != CF_TEXT || SDL_WasInit(SDL_INIT_VIDEO) == 0) return FALSE;
    return SDL_HasClipboardText() == SDL_TRUE ? TRUE : FALSE;
}

HANDLE GetClipboardData(UINT format) {
    ClipboardState& state = Clipboard();
    if (!state.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    if (!IsClipboardFormatAvailable(format)) return nullptr;
    char* text = SDL_GetClipboardText();
    if (!text) return nullptr;
    auto block = std::make_unique<ClipboardBlock>();
    block->bytes = text;
    SDL_free(text);
    // Empty text returns null with no error set, and the earlier block stays in place.
    if (block->bytes.empty()) return nullptr;
    state.text = std::move(block);
    return state.text.get();
}

LPVOID GlobalLock(HGLOBAL memory) {
    ClipboardBlock* block = Block(memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++block->locks;
    // std::string keeps a zero after its bytes, so the pointer reads as a C string.
    return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) {
    ClipboardBlock* block = Block(memory);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (block->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    --block->locks;
    // Returns TRUE while other locks remain. Example: after two locks, the first unlock gives TRUE
    // and the second gives FALSE with ERROR_SUCCESS.
    if (block->locks > 0) return TRUE;
    SetLastError(ERROR_SUCCESS);
    return FALSE;
}
