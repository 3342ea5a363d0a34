/*
 * The engine window on Win32. The constructor registers a class whose procedure forwards each
 * message to the one live instance through g_window. It then creates the window and its device
 * context, and on failure undoes what it made before LogFatal. Each frame, ProcessMessages drains
 * the queue. HandleMessage and HandleSystemCommand turn system events into flags and into the
 * "exit" and "focus_lost" commands, or into a change of the full-screen variable. SetVideoMode
 * applies a mode by switching the display, restyling the window and placing its frame.
 * WM_WINDOWPOSCHANGING holds the window to the frame that PlaceFrame stored.
 */
#include "engine/core/window/Window_WinOS.h"

#include "engine/core/config/Config.h"
#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "platform/win32/window/Win32Display.h"
#include "platform/win32/window/Win32Keyboard.h"
#include "platform/win32/window/Win32Message.h"
#include "platform/win32/window/Win32Window.h"

namespace Halvorn {

namespace {

// Registered by each window and unregistered when it goes, so a later window of the process can
// register it again.
constexpr const wchar_t* kClassName = L"Halvorn window class";
constexpr WORD kApplicationIcon = 0x7F00;
// The maximise command Windows sends for a double click on the caption.
constexpr WPARAM kCaptionMaximise = SC_MAXIMIZE + 2;

// The procedure reaches the one window of the process through this.
Window_WinOS* g_window = nullptr;

// Windowed: caption, system menu and minimise box, with no maximise box and no sizing border. Full
// screen: a popup with no caption.
constexpr DWORD kWindowedStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowedExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
constexpr DWORD kFullScreenStyle = WS_POPUP | WS_SYSMENU;
constexpr DWORD kFullScreenExStyle = WS_EX_APPWINDOW;

// Full screen stays above other windows. Windowed mode drops any topmost state left from a
// full-screen mode.
HWND ZOrder(bool fullScreen) { return fullScreen ? HWND_TOPMOST : HWND_NOTOPMOST; }

}  // namespace

Window_WinOS::Window_WinOS(const std::wstring& title, bool centerWindow, std::uint32_t width, std::uint32_t height,
                           bool fullScreen, std::int32_t x, std::int32_t y, HWND parent, std::uint32_t iconId,
                           std::uint32_t restoreMessage)
    : Window(title, width, height, centerWindow, x, y, fullScreen),
      restoreMessage(restoreMessage),
      parentWindow(parent) {
    // Set before the class and the window exist, because CreateWindowExW already sends messages
    // through Procedure. `handle` is still null while those messages arrive.
    g_window = this;
    LogText(L" ");
    LogText(L"Window creation:");

    instance = GetModuleHandleW(nullptr);
    cursor = LoadCursorW(nullptr, IDC_ARROW);

    LogText(L"...Registering the window class...");
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &Procedure;
    windowClass.hInstance = instance;
    // An iconId of 0 takes the system's application icon; any other id is loaded from the
    // program's resources.
    windowClass.hIcon = iconId ? LoadIconW(instance, MAKEINTRESOURCEW(static_cast<WORD>(iconId)))
                               : LoadIconW(nullptr, MAKEINTRESOURCEW(kApplicationIcon));
    windowClass.hCursor = cursor;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    // g_window is cleared first, so messages stop reaching a half-built object.
    if (!RegisterClassW(&windowClass)) {
        g_window = nullptr;
        LogFatal(L"Failed to register the window class");
    }

    DWORD exStyle = 0;
    DWORD style = 0;
    // An embedded window is a tool child and never full screen, whatever was asked.
    if (parentWindow) {
        style = WS_CHILD;
        exStyle = WS_EX_TOOLWINDOW;
        this->fullScreen = false;
    } else {
        style = ChooseStyle(exStyle);
    }
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    DEVMODEW desktop{};
    desktop.dmSize = sizeof desktop;
    // The registry settings give the desktop's own mode, even while the display is in another
    // mode. If they cannot be read, the desktop size stays 0 by 0.
    if (EnumDisplaySettingsW(nullptr, ENUM_REGISTRY_SETTINGS, &desktop)) {
        desktopWidth = desktop.dmPelsWidth;
        desktopHeight = desktop.dmPelsHeight;
    }

    RECT frame{};
    if (parentWindow) {
        RECT outer{};
        GetWindowRect(parentWindow, &outer);
        // An embedded window takes the size of the parent's outer rectangle.
        this->width = static_cast<std::uint32_t>(outer.right - outer.left);
        this->height = static_cast<std::uint32_t>(outer.bottom - outer.top);
        frame = RECT{0, 0, static_cast<LONG>(this->width), static_cast<LONG>(this->height)};
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
        frameLeft = frame.left;
        frameTop = frame.top;
        frameWidth = frame.right - frame.left;
        frameHeight = frame.bottom - frame.top;
    } else {
        frame = PlaceFrame(style, exStyle);
    }

    // There is no WS_VISIBLE, so a top-level window stays hidden until SetVideoMode shows it with
    // SWP_SHOWWINDOW. The clip styles keep drawing out of sibling and child windows.
    handle = CreateWindowExW(exStyle, kClassName, this->title.c_str(), style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                             frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, parentWindow,
                             nullptr, instance, nullptr);
    if (!handle) {
        // Leave nothing behind, so that a later window of the process can register the class again.
        UnregisterClassW(kClassName, instance);
        g_window = nullptr;
        LogFatal(L"Failed to create window");
    }
    SetWindowPos(handle, ZOrder(this->fullScreen), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    LogText(L"...Creating a device context...");
    // The device context is kept for the window's whole life and released in the destructor.
    deviceContext = GetDC(handle);
    if (!deviceContext) {
        DestroyWindow(handle);
        UnregisterClassW(kClassName, instance);
        g_window = nullptr;
        LogFatal(L"Failed to create a device context");
    }

    if (parentWindow) ShowWindow(handle, SW_SHOW);
    SetForegroundWindow(handle);
    // An embedded window leaves the keyboard focus with its host.
    if (!parentWindow) SetFocus(handle);
    keyMessageSeen = false;
    lastChar = 0;
    lastKey = 0;
    windowsKeyDown = false;
    returnToFullScreenPending = false;
    focusGainCount = 0;
    // Example: a parent P inside a top-level T gives {P, T}, which HasFocus searches. The window
    // itself is not in the list.
    for (HWND ancestor = parentWindow; ancestor; ancestor = GetParent(ancestor)) ancestors.push_back(ancestor);
}

Window_WinOS::~Window_WinOS() {
    LogText(L"\nWindow destroying:");
    LogText(L"...Releasing device context...");
    // The device context is released while its window still exists.
    ReleaseDC(handle, deviceContext);
    LogText(L"...Releasing window...");
    DestroyWindow(handle);
    // The desktop's mode comes back with the window that switched from it.
    if (fullScreen && !parentWindow) ChangeDisplaySettingsW(nullptr, 0);
    LogText(L"...Unregistering class...");
    UnregisterClassW(kClassName, instance);
    // Cleared only if it still points here, so a newer window stays reachable.
    if (g_window == this) g_window = nullptr;
}

DWORD Window_WinOS::ChooseStyle(DWORD& exStyle) const {
    exStyle = fullScreen ? kFullScreenExStyle : kWindowedExStyle;
    return fullScreen ? kFullScreenStyle : kWindowedStyle;
}

RECT Window_WinOS::PlaceFrame(DWORD style, DWORD exStyle) {
    const LONG w = static_cast<LONG>(width);
    const LONG h = static_cast<LONG>(height);
    RECT client{0, 0, w, h};
    // In full screen the client sits at 0,0 with the mode's size. After the display switch, that
    // is the whole screen.
    if (!fullScreen) {
        if (centerWindow) {
            RECT work{};
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
            // A work area smaller than the window gives a negative offset: the window overhangs it.
            client.left = work.left + (work.right - work.left - w) / 2;
            // Example: a work area of 0,0 to 1920,1040 and a 1024x768 window give left 448 and top
            // 136.
            client.top = work.top + (work.bottom - work.top - h) / 2;
        } else {
            client.left = x;
            client.top = y;
        }
        client.right = client.left + w;
        client.bottom = client.top + h;
    }
    // The client rectangle grows by the frame of the chosen style. The stored frame is what
    // WM_WINDOWPOSCHANGING enforces.
    AdjustWindowRectEx(&client, style, FALSE, exStyle);
    frameLeft = client.left;
    frameTop = client.top;
    frameWidth = client.right - client.left;
    frameHeight = client.bottom - client.top;
    return client;
}

void Window_WinOS::GoFullScreen() {
    // Only the configuration variable changes, and only when it is not already set, so repeated
    // maximise requests save once.
    if (!FullScreenVariable()) ChangeFullScreenVariable(true);
}

LRESULT Window_WinOS::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive while no window is registered go straight to the default procedure.
    if (!g_window) return DefWindowProcW(window, message, wParam, lParam);
    return g_window->HandleMessage(window, message, wParam, lParam);
}

LRESULT Window_WinOS::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A restoreMessage of 0 turns this off. The message counts only when it is aimed at this
    // window.
    if (restoreMessage && message == restoreMessage && window == handle) {
        Restore();
        SetForegroundWindow(handle);
        return 0;
    }
    switch (message) {
        case WM_SETCURSOR:
            ::SetCursor(cursor);
            // Returning TRUE stops the system from putting back the class cursor.
            return TRUE;
        case WM_SIZE:
            // Size messages sent during creation, before `handle` is set, change no flags.
            if (!handle) return 0;
            if (wParam == SIZE_MINIMIZED) {
                minimised = true;
            } else {
                minimised = false;
                // Maximising is how a window manager asks for full screen.
                if (wParam == SIZE_MAXIMIZED) GoFullScreen();
            }
            return 0;
        case WM_ACTIVATE:
            // A wParam of 0 is WA_INACTIVE: the window lost activation.
            if (wParam == 0) Execute("focus_lost");
            break;
        case WM_SETFOCUS:
            // Evaluation stops early, so gains are counted only while a return is pending.
            if (returnToFullScreenPending && ++focusGainCount == 2) {
                returnToFullScreenPending = false;
                GoFullScreen();
            }
            break;
        case WM_KILLFOCUS:
            // Keys released while another window has the focus must not stay down.
            if (!closing) {
                if (Controls* input = Controls::Instance()) input->ResetKeys();
            }
            break;
        case WM_CLOSE:
        case WM_QUIT:
            Execute("exit");
            // Returning 0 keeps the default procedure from destroying the window; the engine shuts
            // down through its "exit" command.
            return 0;
        case WM_WINDOWPOSCHANGING: {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            // Only a change of size is undone. A move that keeps the size passes. Example: with a
            // stored frame of 1030x797, a request for 800x600 is replaced by the stored position
            // and size.
            if (pos->cx != frameWidth || pos->cy != frameHeight) {
                pos->x = frameLeft;
                pos->y = frameTop;
                pos->cx = frameWidth;
                pos->cy = frameHeight;
            }
            break;
        }
        case WM_KEYDOWN:
            // Cleared so that a key with no character leaves 0 for this press.
            lastChar = 0;
            if (wParam == VK_LWIN || wParam == VK_RWIN) windowsKeyDown = true;
            // Windows key + Tab switches tasks: leave full screen and come back on the second focus gain.
            if (wParam == VK_TAB && windowsKeyDown && FullScreenVariable()) {
                windowsKeyDown = false;
                returnToFullScreenPending = true;
                focusGainCount = 0;
                ChangeFullScreenVariable(false);
            }
            keyMessageSeen = true;
            // Virtual-key codes fit in 16 bits.
            lastKey = static_cast<std::uint16_t>(wParam);
            break;
        case WM_KEYUP:
            if (wParam == VK_LWIN || wParam == VK_RWIN) windowsKeyDown = false;
            break;
        case WM_CHAR:
            keyMessageSeen = true;
            lastChar = static_cast<std::uint16_t>(wParam);
            break;
        case WM_SYSKEYDOWN:
            // Alt+F4 becomes the close command; Alt alone, Alt+Space and the rest do nothing.
            if (wParam == VK_F4) break;
            return 0;
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
            // Swallowed so that Alt does not reach the default procedure.
            return 0;
        case WM_SYSCOMMAND:
            return HandleSystemCommand(window, wParam, lParam);
        case WM_POWERBROADCAST:
            if (wParam == PBT_APMSUSPEND) {
                suspended = true;
                // TRUE grants the suspend request.
                return TRUE;
            }
            // Any of the three resume kinds clears the flag.
            if (wParam == PBT_APMRESUMECRITICAL || wParam == PBT_APMRESUMESUSPEND || wParam == PBT_APMRESUMEAUTOMATIC) {
                suspended = false;
                return TRUE;
            }
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Window_WinOS::HandleSystemCommand(HWND window, WPARAM command, LPARAM lParam) {
    switch (command) {
        case SC_SIZE:
        case kCaptionMaximise:
        case SC_TASKLIST:
        case SC_HOTKEY:
        case SC_MONITORPOWER:
            // These commands are refused: resizing, maximising by a caption double click, the task
            // list, hot keys and turning off the monitor.
            return 0;
        case SC_MINIMIZE:
            // An embedded window follows its host, so it never minimises or maximises by itself.
            if (parentWindow) return 0;
            minimised = true;
            break;
        case SC_MAXIMIZE:
            if (parentWindow) return 0;
            // A maximise while minimised goes to the default procedure instead of full screen.
            if (minimised) break;
            GoFullScreen();
            return 0;
        case SC_CLOSE:
            Execute("exit");
            return 0;
        case SC_RESTORE:
            // Restoring a full-screen window that is shown is how a window manager leaves its full
            // screen: the game goes back to its window.
            if (handle && !minimised && !parentWindow && FullScreenVariable()) {
                ChangeFullScreenVariable(false);
                // Returning before the default procedure keeps the system from resizing the
                // window; the configuration change leads the window back.
                return 0;
            }
            // Skipped for commands that arrive during creation.
            if (handle) minimised = false;
            break;
        case SC_SCREENSAVE:
            // The screen saver is blocked only in full screen.
            if (FullScreenVariable()) return 0;
            break;
        default:
            break;
    }
    return DefWindowProcW(window, WM_SYSCOMMAND, command, lParam);
}

void Window_WinOS::ProcessMessages() {
    MSG msg;
    // A null window filter drains the messages of every window on this thread.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // A full-screen game that loses the foreground to another program gets out of the way.
    if (FullScreenVariable() && !minimised) {
        HWND foreground = GetForegroundWindow();
        // Minimise sets the flag at once and posts the command, so this check does not fire again
        // on the next frame.
        if (foreground && foreground != handle) Minimise();
    }
    if (!FullScreenVariable() && !HasFocus()) {
        // A windowed game without the focus shows the pointer.
        if (Controls* input = Controls::Instance()) input->SetCursorVisible(true);
    }
    // A top-level window applies its Alt+Enter toggle. An embedded window never toggles, and it
    // exits once its parent is gone.
    if (!parentWindow)
        Window::ProcessMessages();
    else if (!IsWindow(parentWindow))
        Execute("exit");
}

void Window_WinOS::SetDesktopWallpaper(const std::wstring& imagePath) {
    // The API takes a non-const pointer. The flags write the choice to the user profile and
    // broadcast the change.
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t*>(imagePath.c_str()),
                          SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

void Window_WinOS::SetTitle(const std::wstring& text) {
    Window::SetTitle(text);
    // The base stores the text first, and the window shows the stored copy.
    SetWindowTextW(handle, title.c_str());
}

void Window_WinOS::SetCursor(std::uint32_t resourceId) {
    // Cursors are loaded once per id. A failed id maps to the arrow, so it is never loaded again.
    auto found = cursors.find(resourceId);
    if (found == cursors.end()) {
        HCURSOR loaded = LoadCursorW(instance, MAKEINTRESOURCEW(static_cast<WORD>(resourceId)));
        // A null cursor would hide the pointer: without the program's cursor the player keeps the
        // system arrow. The id is remembered with it, so this is said once.
        if (!loaded) {
            LogWarning(L"Window_WinOS::SetCursor: cursor " + UIntToWString(resourceId) +
                       L" is not in the program, the arrow stays");
            loaded = LoadCursorW(nullptr, IDC_ARROW);
        }
        found = cursors.emplace(resourceId, loaded).first;
    }
    cursor = found->second;
    ::SetCursor(cursor);
}

void Window_WinOS::Minimise() {
    Window::Minimise();
    // Posted, so the minimise happens in HandleSystemCommand on the next pump, through the default
    // procedure.
    PostMessageW(handle, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void Window_WinOS::Restore() {
    // A full-screen game already shown only comes to the front: restoring it would leave full screen.
    if (minimised || !FullScreenVariable()) PostMessageW(handle, WM_SYSCOMMAND, SC_RESTORE, 0);
    // The posted focus message reaches the WM_SETFOCUS case, which counts toward a pending return
    // to full screen.
    PostMessageW(handle, WM_SETFOCUS, 0, 0);
}

void Window_WinOS::SetVideoMode(std::uint32_t newWidth, std::uint32_t newHeight, bool newFullScreen, bool activate) {
    // An embedded window keeps its host's size, so mode changes are ignored.
    if (parentWindow) return;
    Window::SetVideoMode(newWidth, newHeight, newFullScreen, activate);
    const UINT activation = activate ? 0 : SWP_NOACTIVATE;
    // Full screen switches the display to the mode, so that the window covering it shows the whole
    // picture on any display; windowed, the desktop's mode comes back.
    if (fullScreen) {
        DEVMODEW mode{};
        mode.dmSize = sizeof mode;
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
        mode.dmPelsWidth = width;
        mode.dmPelsHeight = height;
        // The mode always asks for 32 bits per pixel.
        mode.dmBitsPerPel = 32;
        if (ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL)
            LogWarning(L"Window_WinOS::SetVideoMode: the display cannot take " + UIntToWString(width) + L"x" +
                       UIntToWString(height));
    } else {
        ChangeDisplaySettingsW(nullptr, 0);
    }
    // The frame fields still hold the previous frame, so WM_WINDOWPOSCHANGING turns the 50x50 size
    // back into it. This call mainly applies the Z order and the frame change.
    SetWindowPos(handle, ZOrder(fullScreen), 0, 0, 50, 50, SWP_FRAMECHANGED | activation);

    DWORD exStyle = 0;
    const DWORD style = ChooseStyle(exStyle);
    const RECT frame = PlaceFrame(style, exStyle);
    // The new styles take effect with SWP_FRAMECHANGED in the next call.
    SetWindowLongW(handle, GWL_EXSTYLE, static_cast<LONG>(exStyle));
    SetWindowLongW(handle, GWL_STYLE, static_cast<LONG>(style));
    // PlaceFrame has just stored this frame, so WM_WINDOWPOSCHANGING lets the size through.
    SetWindowPos(handle, ZOrder(fullScreen), frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_SHOWWINDOW | SWP_FRAMECHANGED | activation);
    if (activate) {
        SetForegroundWindow(handle);
        PostMessageW(handle, WM_SETFOCUS, 0, 0);
    }
    // Shows the stored title again after restyling.
    SetTitle(title);
    // The window has just been shown, so it is not minimised.
    minimised = false;
}

std::pair<std::uint32_t, std::uint32_t> Window_WinOS::GetDesktopResolution() const {
    // In full screen the display is in the design's mode (SetVideoMode), whatever the desktop's.
    if (!parentWindow && FullScreenVariable()) return {designWidth, designHeight};
    // The values read at creation, or 0 by 0 if they could not be read.
    return {desktopWidth, desktopHeight};
}

bool Window_WinOS::HasFocus() {
    HWND focus = GetFocus();
    // A top-level window has the focus only when the focus is the window itself.
    if (!parentWindow) return focus && focus == handle;
    // An embedded window counts as focused when any of its ancestors holds the focus.
    for (HWND ancestor : ancestors)
        if (focus == ancestor) return true;
    return false;
}

}  // namespace Halvorn
