#include "platform/dinput8/DInput8.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/dinput8/internal/DInput8KeyTable.h"
#include "platform/win32/window/Win32EventPump.h"
#include "platform/win32/window/Win32Window.h"

const GUID IID_IDirectInput8W = {0xBF798031, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const GUID GUID_SysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// The object lists of the predefined formats are not needed: each device knows its own layout.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 16, 0, 256, 256, nullptr};
const DIDATAFORMAT c_dfDIMouse2 = {sizeof(DIDATAFORMAT), 16, DIDF_RELAXIS, sizeof(DIMOUSESTATE2), 11, nullptr};

namespace {

constexpr HRESULT kNoAggregation = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT kInvalidHandle = static_cast<HRESULT>(0x80070006u);
constexpr BYTE kDown = 0x80;

enum class Kind { Keyboard, Mouse };

class Device;

// Everything DirectInput keeps for the whole process.
struct DInput8State {
    std::vector<Device*> devices;  // every device that exists and hears input
    // What the keys and buttons are now, whoever reads them.
    BYTE keys[256] = {};
    BYTE buttons[8] = {};
    DWORD sequence = 0;
};

// Constant-initialised, so that it outlives every object destroyed at exit that still releases a
// device (the engine's input singleton).
constinit DInput8State g_state;

DInput8State& State() { return g_state; }

void OnSdlEvent(const SDL_Event& event, void*);

HWND TopLevel(HWND window) {
    while (IsWindow(window) && (GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) {
        HWND parent = GetParent(window);
        if (!parent) break;
        window = parent;
    }
    return window;
}

class Device final : public IDirectInputDevice8W {
public:
    explicit Device(Kind kind) : m_kind(kind) {
        // Added once however often it is added; adding it each time also makes up for a reset of
        // the window stand-in, which forgets its observers.
        Platform::AddSdlEventObserver(&OnSdlEvent, nullptr);
        State().devices.push_back(this);
    }

    ULONG Release() override {
        if (--m_references > 0) return m_references;
        std::vector<Device*>& devices = State().devices;
        std::erase(devices, this);
        if (devices.empty()) Platform::RemoveSdlEventObserver(&OnSdlEvent, nullptr);
        delete this;
        return 0;
    }

    HRESULT SetDataFormat(LPCDIDATAFORMAT format) override {
        if (m_acquired) return DIERR_ACQUIRED;
        if (format != (m_kind == Kind::Keyboard ? &c_dfDIKeyboard : &c_dfDIMouse2)) return DIERR_INVALIDPARAM;
        m_format = format;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
        const bool exclusive = flags & DISCL_EXCLUSIVE, shared = flags & DISCL_NONEXCLUSIVE;
        const bool foreground = flags & DISCL_FOREGROUND, background = flags & DISCL_BACKGROUND;
        if (exclusive == shared || foreground == background) return DIERR_INVALIDPARAM;
        if (m_acquired) return DIERR_ACQUIRED;
        if (foreground && !IsWindow(window)) return kInvalidHandle;
        m_window = window;
        m_level = flags;
        return DI_OK;
    }

    HRESULT SetProperty(REFGUID_PROP property, LPCDIPROPHEADER header) override {
        if (property != DIPROP_BUFFERSIZE) return E_NOTIMPL;
        if (!header || header->dwSize != sizeof(DIPROPDWORD) || header->dwHeaderSize != sizeof(DIPROPHEADER) ||
            header->dwHow != DIPH_DEVICE || header->dwObj != 0)
            return DIERR_INVALIDPARAM;
        if (m_acquired) return DIERR_ACQUIRED;
        m_bufferSize = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
        return DI_OK;
    }

    HRESULT Acquire() override {
        if (!m_format) return DIERR_INVALIDPARAM;
        if (m_acquired) return DI_NOEFFECT;
        if (!InForeground()) return DIERR_OTHERAPPHASPRIO;
        m_acquired = true;
        m_lost = false;
        m_overflow = false;
        m_queue.clear();
        std::fill(std::begin(m_axes), std::end(m_axes), 0);
        return DI_OK;
    }

    HRESULT Unacquire() override {
        if (!m_acquired) return DI_NOEFFECT;
        m_acquired = false;
        m_queue.clear();
        m_overflow = false;
        return DI_OK;
    }

    HRESULT GetDeviceData(DWORD recordSize, LPDIDEVICEOBJECTDATA records, DWORD* inOut, DWORD flags) override {
        if (!inOut || recordSize != sizeof(DIDEVICEOBJECTDATA)) return DIERR_INVALIDPARAM;
        if (!m_bufferSize) return DIERR_NOTBUFFERED;
        if (const HRESULT failure = CheckAcquired()) return failure;
        DWORD count = static_cast<DWORD>(std::min<std::size_t>(*inOut, m_queue.size()));
        if (records) count = UpToButtonAfterMovement(count);
        if (records) std::copy_n(m_queue.begin(), count, records);
        const HRESULT result = m_overflow ? DI_BUFFEROVERFLOW : DI_OK;
        if (!(flags & DIGDD_PEEK)) {
            m_queue.erase(m_queue.begin(), m_queue.begin() + count);
            m_overflow = false;
        }
        *inOut = count;
        return result;
    }

    HRESULT GetDeviceState(DWORD size, LPVOID state) override {
        if (!state || !m_format || size != m_format->dwDataSize) return DIERR_INVALIDPARAM;
        if (const HRESULT failure = CheckAcquired()) return failure;
        if (m_kind == Kind::Keyboard) {
            std::memcpy(state, State().keys, sizeof State().keys);
        } else {
            DIMOUSESTATE2 mouse{m_axes[0], m_axes[1], m_axes[2], {}};
            std::memcpy(mouse.rgbButtons, State().buttons, sizeof mouse.rgbButtons);
            std::memcpy(state, &mouse, sizeof mouse);
            std::fill(std::begin(m_axes), std::end(m_axes), 0);
        }
        return DI_OK;
    }

    // One change of a key, button or axis, seen by every acquired device of its kind.
    void Deliver(Kind kind, DWORD offset, DWORD data, DWORD time, DWORD sequence) {
        if (kind != m_kind || !m_acquired) return;
        if (!InForeground()) {
            LoseAcquisition();
            return;
        }
        const bool axis = m_kind == Kind::Mouse && offset <= DIMOFS_Z;
        if (axis) m_axes[offset / 4] += static_cast<LONG>(data);
        if (!m_bufferSize) return;
        if (axis && MergeMovement(offset, data)) return;
        if (m_queue.size() >= m_bufferSize) {
            m_overflow = true;
            return;
        }
        m_queue.push_back(DIDEVICEOBJECTDATA{offset, data, time, sequence, 0});
    }

private:
    ~Device() override = default;

    bool InForeground() const {
        if (!(m_level & DISCL_FOREGROUND)) return true;
        return IsWindow(m_window) && GetForegroundWindow() == TopLevel(m_window);
    }

    // The display server reports the pointer in steps of a pixel or two, many more than a mouse
    // reports to DirectInput in the same time: a slow stroke alone would fill the buffer and push
    // out the click that ends it. Movement since the last unread button change therefore adds to
    // that axis's waiting record, which keeps the time it began; the order of movement and buttons
    // is kept.
    bool MergeMovement(DWORD offset, DWORD data) {
        for (auto record = m_queue.rbegin(); record != m_queue.rend() && record->dwOfs <= DIMOFS_Z; ++record) {
            if (record->dwOfs != offset) continue;
            record->dwData += data;  // two's complement: the signed sum
            return true;
        }
        return false;
    }

    // The display server hands over a pointer's arrival and the press that follows it in one batch
    // when they come quickly (input sent by another program, a fast hand), where a mouse reports them
    // a frame or more apart. A read stops before a button change that follows movement it already
    // hands out, so the program sees the pointer arrive a read before the button changes there.
    DWORD UpToButtonAfterMovement(DWORD count) const {
        if (m_kind != Kind::Mouse) return count;
        bool moved = false;
        for (DWORD i = 0; i < count; ++i) {
            const bool axis = m_queue[i].dwOfs <= DIMOFS_Z;
            if (!axis && moved) return i;
            moved = moved || axis;
        }
        return count;
    }

    void LoseAcquisition() {
        m_acquired = false;
        m_lost = true;
        m_queue.clear();
        m_overflow = false;
    }

    // 0 when the device may be read; the loss of the foreground is reported once.
    HRESULT CheckAcquired() {
        if (m_acquired && !InForeground()) LoseAcquisition();
        if (m_acquired) return 0;
        if (m_lost) {
            m_lost = false;
            return DIERR_INPUTLOST;
        }
        return DIERR_NOTACQUIRED;
    }

    Kind m_kind;
    ULONG m_references = 1;
    LPCDIDATAFORMAT m_format = nullptr;
    HWND m_window = nullptr;
    DWORD m_level = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    DWORD m_bufferSize = 0;
    bool m_acquired = false;
    bool m_lost = false;
    bool m_overflow = false;
    std::deque<DIDEVICEOBJECTDATA> m_queue;
    LONG m_axes[3] = {};
};

void Record(Kind kind, DWORD offset, DWORD data, DWORD time) {
    const DWORD sequence = ++State().sequence;
    const std::vector<Device*> devices = State().devices;
    for (Device* device : devices) device->Deliver(kind, offset, data, time, sequence);
}

// SDL's buttons are 1 left, 2 middle, 3 right, then the side buttons; DirectInput's are 0 left,
// 1 right, 2 middle.
int MouseButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return button >= 4 && button <= 8 ? button - 1 : -1;
    }
}

void OnSdlEvent(const SDL_Event& event, void*) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) break;  // DirectInput reports a key's changes, not the auto-repeat
            const BYTE code = Platform::DikFromSdlScancode(event.key.keysym.scancode);
            if (!code) break;
            const BYTE state = event.type == SDL_KEYDOWN ? kDown : 0;
            State().keys[code] = state;
            Record(Kind::Keyboard, code, state, event.key.timestamp);
            break;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.xrel)
                Record(Kind::Mouse, DIMOFS_X, static_cast<DWORD>(event.motion.xrel), event.motion.timestamp);
            if (event.motion.yrel)
                Record(Kind::Mouse, DIMOFS_Y, static_cast<DWORD>(event.motion.yrel), event.motion.timestamp);
            break;
        case SDL_MOUSEWHEEL: {
            const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            if (notches)
                Record(Kind::Mouse, DIMOFS_Z, static_cast<DWORD>(notches * WHEEL_DELTA), event.wheel.timestamp);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int index = MouseButtonIndex(event.button.button);
            if (index < 0) break;
            const BYTE state = event.type == SDL_MOUSEBUTTONDOWN ? kDown : 0;
            State().buttons[index] = state;
            Record(Kind::Mouse, DIMOFS_BUTTON0 + static_cast<DWORD>(index), state, event.button.timestamp);
            break;
        }
        default:
            break;
    }
}

class DirectInput final : public IDirectInput8W {
public:
    ULONG Release() override {
        if (--m_references > 0) return m_references;
        delete this;
        return 0;
    }

    HRESULT CreateDevice(REFGUID device, LPDIRECTINPUTDEVICE8W* out, LPUNKNOWN outer) override {
        if (!out) return DIERR_INVALIDPARAM;
        *out = nullptr;
        if (outer) return kNoAggregation;
        if (device == GUID_SysKeyboard)
            *out = new Device(Kind::Keyboard);
        else if (device == GUID_SysMouse)
            *out = new Device(Kind::Mouse);
        else
            return DIERR_DEVICENOTREG;
        return DI_OK;
    }

private:
    ~DirectInput() override = default;
    ULONG m_references = 1;
};

}  // namespace

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID interfaceId, LPVOID* out, LPUNKNOWN outer) {
    if (!out) return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (outer) return kNoAggregation;
    if (version < DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
    if (version > DIRECTINPUT_VERSION) return DIERR_BETADIRECTINPUTVERSION;
    if (!(interfaceId == IID_IDirectInput8W)) return DIERR_NOINTERFACE;
    if (!instance || instance != GetModuleHandleW(nullptr)) return DIERR_INVALIDPARAM;
    *out = static_cast<IDirectInput8W*>(new DirectInput);
    return DI_OK;
}

namespace Platform {

void ResetDInput8State() {
    // Devices still held elsewhere stay their owners' to release; they no longer hear input.
    State() = DInput8State{};
    RemoveSdlEventObserver(&OnSdlEvent, nullptr);
}

}  // namespace Platform
