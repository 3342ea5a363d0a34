// A window class whose procedure records every message, and helpers that inject SDL events the
// way the display server would deliver them.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/win32/window/Win32Message.h"
#include "platform/win32/window/Win32Window.h"
#include "tests/support/SdlEventInjection.h"

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class Win32Windows : public ::testing::Test, protected TestSupport::SdlEventInjection {
public:
    static inline std::vector<Received> received;
    // Answers a message in place of the default procedure when it returns a value.
    static inline std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> answer;

protected:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        received.push_back(Received{window, message, wParam, lParam});
        if (answer) {
            if (auto result = answer(window, message, wParam, lParam)) return *result;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    void SetUp() override {
        received.clear();
        answer = nullptr;
        WNDCLASSW c{};
        c.style = CS_HREDRAW | CS_VREDRAW;
        c.lpfnWndProc = &Procedure;
        c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        c.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        c.lpszClassName = kClass;
        ASSERT_NE(RegisterClassW(&c), 0);
    }

    void TearDown() override {
        answer = nullptr;
        for (HWND w : m_created)
            if (IsWindow(w)) DestroyWindow(w);
        EXPECT_TRUE(UnregisterClassW(kClass, nullptr));
        Platform::ResetWin32State();
    }

    static constexpr DWORD kWindowed = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

    HWND Create(DWORD style = kWindowed, DWORD exStyle = 0, RECT rect = {100, 100, 420, 340}, HWND parent = nullptr) {
        HWND w = CreateWindowExW(exStyle, kClass, L"test", style, rect.left, rect.top, rect.right - rect.left,
                                 rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
        EXPECT_NE(w, nullptr) << GetLastError();
        m_created.push_back(w);
        return w;
    }

    // Answers WM_WINDOWPOSCHANGING as the engine does: a proposed size other than the window's
    // present one is replaced by the present place and size, so the window moves but keeps its size.
    static RECT KeepSizeOf(HWND window) {
        RECT frame{};
        GetWindowRect(window, &frame);
        answer = [frame](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
            if (m != WM_WINDOWPOSCHANGING) return std::nullopt;
            auto* pos = reinterpret_cast<WINDOWPOS*>(l);
            if (pos->cx != frame.right - frame.left || pos->cy != frame.bottom - frame.top) {
                pos->x = frame.left;
                pos->y = frame.top;
                pos->cx = frame.right - frame.left;
                pos->cy = frame.bottom - frame.top;
            }
            return 0;
        };
        return frame;
    }

    // Reads, translates and dispatches every waiting message, as a frame's message loop does.
    static void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // The messages `window` received with the given numbers, in order.
    static std::vector<Received> Of(HWND window, std::initializer_list<UINT> messages) {
        std::vector<Received> out;
        for (const Received& r : received)
            for (UINT m : messages)
                if (r.hwnd == window && r.message == m) out.push_back(r);
        return out;
    }

    static constexpr const wchar_t* kClass = L"Test window class";

private:
    std::vector<HWND> m_created;
};
