// DirectInput 8 over SDL events: creating the object and the two system devices, buffered key,
// button and axis records, the overflow report, the immediate state, and the foreground rule.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/dinput8/DInput8.h"
#include "platform/win32/base/ReleasePtr.h"
#include "platform/win32/window/Win32Message.h"
#include "platform/win32/window/Win32Window.h"
#include "tests/support/SdlEventInjection.h"

namespace {

// A foreground window and DirectInput devices on it, as a game sets them up.
class DirectInputDevices : public ::testing::Test, protected TestSupport::SdlEventInjection {
protected:
    // Registers a window class, shows a window that must end up in front, and creates the
    // DirectInput object for this program; every test's devices use this window for their
    // cooperative level.
    void SetUp() override {
        WNDCLASSW c{};
        c.lpfnWndProc = &DefWindowProcW;
        c.lpszClassName = L"DirectInput test window";
        ASSERT_NE(RegisterClassW(&c), 0);
        m_window =
            CreateWindowExW(0, c.lpszClassName, L"", WS_CAPTION, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        ShowWindow(m_window, SW_SHOW);
        // Devices default to DISCL_FOREGROUND, so the tests need this window in front from the
        // start.
        ASSERT_EQ(GetForegroundWindow(), m_window);
        void* created = nullptr;
        ASSERT_EQ(
            DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W, &created, nullptr),
            DI_OK);
        // m_input takes over the reference DirectInput8Create handed out and releases it in
        // TearDown.
        m_input.reset(static_cast<IDirectInput8W*>(created));
    }

    void TearDown() override {
        // Devices are released before the DirectInput object and the window, the reverse of
        // creation, and only then is the state shared between tests reset.
        m_devices.clear();
        m_input.reset();
        DestroyWindow(m_window);
        EXPECT_TRUE(UnregisterClassW(L"DirectInput test window", nullptr));
        // The keys and buttons a test left down go up with the rest of the state.
        Platform::ResetDInput8State();
        Platform::ResetWin32State();
    }

    // Creates a device of the given kind, gives it the keyboard or extended mouse format and the
    // window's cooperative level, sets a buffer of bufferSize records unless that is 0, and
    // acquires it. The order matters: Acquire fails without a data format, and the buffer size
    // cannot change once acquired. A bufferSize of 0 leaves the device unbuffered, so
    // GetDeviceData then answers DIERR_NOTBUFFERED.
    IDirectInputDevice8W* Device(const GUID& kind, DWORD bufferSize,
                                 DWORD level = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND) {
        IDirectInputDevice8W* device = nullptr;
        EXPECT_EQ(m_input->CreateDevice(kind, &device, nullptr), DI_OK);
        // Kept before the checks that follow, so the device is released in TearDown even when one
        // of them fails.
        m_devices.emplace_back(device);
        EXPECT_EQ(device->SetDataFormat(kind == GUID_SysKeyboard ? &c_dfDIKeyboard : &c_dfDIMouse2), DI_OK);
        EXPECT_EQ(device->SetCooperativeLevel(m_window, level), DI_OK);
        if (bufferSize) {
            EXPECT_EQ(SetBufferSize(device, bufferSize), DI_OK);
        }
        EXPECT_EQ(device->Acquire(), DI_OK);
        return device;
    }

    static HRESULT SetBufferSize(IDirectInputDevice8W* device, DWORD records) {
        // The header gives the full structure size, the header size, object 0 and DIPH_DEVICE, so
        // the size applies to the whole device; a header with the wrong full size is refused.
        DIPROPDWORD property{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, records};
        return device->SetProperty(DIPROP_BUFFERSIZE, &property.diph);
    }

    // The window's message loop reads SDL's events, and DirectInput sees them on the way.
    static void Pump() {
        // Dispatches every waiting message, so injected SDL events reach DirectInput before the
        // next read.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }

    // Asks for up to room records: count goes in as the room and comes back as the number
    // delivered, and the vector is cut to it. The result is checked here, so callers pass
    // DI_BUFFEROVERFLOW or an error where one is due.
    static std::vector<DIDEVICEOBJECTDATA> Read(IDirectInputDevice8W* device, DWORD room, HRESULT expected = DI_OK) {
        std::vector<DIDEVICEOBJECTDATA> records(room);
        DWORD count = room;
        EXPECT_EQ(device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records.data(), &count, 0), expected);
        records.resize(count);
        return records;
    }

    // What each read until the buffer is empty handed out: offset and data of every record.
    using Reads = std::vector<std::pair<DWORD, DWORD>>;
    // Reads 16 records at a time until a read returns none, keeping each read apart so tests see
    // which records came together; the cap of 16 reads ends the loop even if records keep coming.
    static std::vector<Reads> ReadAll(IDirectInputDevice8W* device) {
        std::vector<Reads> reads;
        for (int i = 0; i < 16; ++i) {
            Reads read;
            for (const auto& r : Read(device, 16)) read.emplace_back(r.dwOfs, r.dwData);
            if (read.empty()) break;
            reads.push_back(std::move(read));
        }
        return reads;
    }

    void Key(SDL_Scancode position, bool down, bool repeat = false) {
        // Keys are given by position; the key code sent along is what SDL's current layout makes
        // of that position, as a real event would carry.
        PushKey(m_window, SDL_GetKeyFromScancode(position), position, down, KMOD_NONE, repeat);
    }

    void Button(Uint8 button, bool down) { PushButton(m_window, button, down); }

    void Motion(int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        // The event carries the ID of the SDL window that m_window holds, so it reaches this
        // window's message loop.
        e.motion.windowID = SDL_GetWindowID(m_window->gl.window);
        e.motion.xrel = dx;
        // Only relative motion is set, since the mouse axes report changes rather than positions.
        e.motion.yrel = dy;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    void Wheel(int notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = SDL_GetWindowID(m_window->gl.window);
        // Each notch shows up on the Z axis as WHEEL_DELTA, so -2 becomes -2 * WHEEL_DELTA.
        e.wheel.y = notches;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    void Focus(bool gained) {
        // The focus change is pumped at once so the foreground rule applies before any input
        // pushed after it.
        PushWindowEvent(m_window, gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
        Pump();
    }

    HWND m_window = nullptr;
    ReleasePtr<IDirectInput8W> m_input;

private:
    // Owns every device Device made; the raw pointers tests hold stay valid until TearDown clears
    // this.
    std::vector<ReleasePtr<IDirectInputDevice8W>> m_devices;
};

TEST(DirectInputCreate, OnlyVersion8OfTheWideInterfaceForTheProgram) {
    // out starts non-null so the test can see the first failure set it to null.
    void* out = reinterpret_cast<void*>(1);
    HINSTANCE program = GetModuleHandleW(nullptr);
    // 0x0700 is older than version 8 and 0x0900 newer, and each gets its own error.
    EXPECT_EQ(DirectInput8Create(program, 0x0700, IID_IDirectInput8W, &out, nullptr), DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DirectInput8Create(program, 0x0900, IID_IDirectInput8W, &out, nullptr), DIERR_BETADIRECTINPUTVERSION);
    EXPECT_EQ(DirectInput8Create(program, DIRECTINPUT_VERSION, GUID_SysMouse, &out, nullptr), DIERR_NOINTERFACE);
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W, &out, nullptr), DIERR_INVALIDPARAM);
    ASSERT_EQ(DirectInput8Create(program, DIRECTINPUT_VERSION, IID_IDirectInput8W, &out, nullptr), DI_OK);
    auto* input = static_cast<IDirectInput8W*>(out);
    // Starts non-null so the test can see a failed CreateDevice clear it.
    IDirectInputDevice8W* device = reinterpret_cast<IDirectInputDevice8W*>(1);
    // An interface GUID is not a device, so no device is made for it.
    EXPECT_EQ(input->CreateDevice(IID_IDirectInput8W, &device, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(device, nullptr);
    // The test holds the only reference, so Release brings the count to 0.
    EXPECT_EQ(input->Release(), 0u);
}

TEST_F(DirectInputDevices, SetUpIsCheckedAndFrozenWhileAcquired) {
    IDirectInputDevice8W* keyboard = nullptr;
    ASSERT_EQ(m_input->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
    EXPECT_EQ(keyboard->Acquire(), DIERR_INVALIDPARAM);  // no data format yet
    EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIMouse2), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    // NONEXCLUSIVE alone leaves out the foreground or background choice, and the next call sets
    // exclusive and non-exclusive together; both are refused.
    EXPECT_EQ(keyboard->SetCooperativeLevel(m_window, DISCL_NONEXCLUSIVE), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->SetCooperativeLevel(m_window, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              DIERR_INVALIDPARAM);
    EXPECT_NE(keyboard->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    EXPECT_EQ(keyboard->SetCooperativeLevel(m_window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    DIPROPDWORD wrongSize{{sizeof(DIPROPHEADER), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 8};
    EXPECT_EQ(keyboard->SetProperty(DIPROP_BUFFERSIZE, &wrongSize.diph), DIERR_INVALIDPARAM);
    DWORD count = 8;
    DIDEVICEOBJECTDATA record{};
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    // Acquired without a buffer size, so buffered reads are refused.
    EXPECT_EQ(keyboard->GetDeviceData(sizeof record, &record, &count, 0), DIERR_NOTBUFFERED);
    // A second Acquire succeeds but reports that nothing changed.
    EXPECT_EQ(keyboard->Acquire(), DI_NOEFFECT);
    EXPECT_EQ(SetBufferSize(keyboard, 8), DIERR_ACQUIRED);
    EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DIERR_ACQUIRED);
    BYTE small[16];
    // A keyboard state needs 256 bytes, and 16 is refused.
    EXPECT_EQ(keyboard->GetDeviceState(sizeof small, small), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->Unacquire(), DI_OK);
    EXPECT_EQ(keyboard->Unacquire(), DI_NOEFFECT);
    BYTE state[256];
    EXPECT_EQ(keyboard->GetDeviceState(sizeof state, state), DIERR_NOTACQUIRED);
    EXPECT_EQ(keyboard->Release(), 0u);
}

// One key position and the DirectInput code its records must carry.
struct ScanCase {
    SDL_Scancode position;
    BYTE code;
};

// Scan codes follow the key's place, whatever the layout; the extended keys are 0x80 and up.
const ScanCase kScanCodes[] = {
    {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
    {SDL_SCANCODE_1, DIK_1},
    {SDL_SCANCODE_0, DIK_0},
    {SDL_SCANCODE_A, DIK_A},
    {SDL_SCANCODE_M, DIK_M},
    {SDL_SCANCODE_Z, DIK_Z},
    {SDL_SCANCODE_F10, DIK_F10},
    {SDL_SCANCODE_F11, DIK_F11},
    {SDL_SCANCODE_GRAVE, DIK_GRAVE},
    {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE},
    {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH},
    {SDL_SCANCODE_KP_0, DIK_NUMPAD0},
    {SDL_SCANCODE_KP_7, DIK_NUMPAD7},
    {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL},
    {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
    {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE},
    {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
    {SDL_SCANCODE_RALT, DIK_RMENU},
    {SDL_SCANCODE_LALT, DIK_LMENU},
    {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ},
    {SDL_SCANCODE_PAUSE, DIK_PAUSE},
    {SDL_SCANCODE_HOME, DIK_HOME},
    {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},
    {SDL_SCANCODE_LEFT, DIK_LEFT},
    {SDL_SCANCODE_DOWN, DIK_DOWN},
    {SDL_SCANCODE_DELETE, DIK_DELETE},
    {SDL_SCANCODE_LGUI, DIK_LWIN},
    {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102},
};

TEST_F(DirectInputDevices, KeyEventsArriveAsScanCodeRecordsInOrder) {
    // 28 keys pressed and released make 56 records, which fit the 64-record buffer.
    IDirectInputDevice8W* keyboard = Device(GUID_SysKeyboard, 64);
    for (const ScanCase& c : kScanCodes) {
        Key(c.position, true);
        Key(c.position, false);
    }
    Pump();
    const auto records = Read(keyboard, 64);
    ASSERT_EQ(records.size(), 2 * std::size(kScanCodes));
    for (std::size_t i = 0; i < std::size(kScanCodes); ++i) {
        SCOPED_TRACE(SDL_GetScancodeName(kScanCodes[i].position));
        // Each key gives a press record with 0x80, then a release record with 0, both at its code
        // and in the order the events were pushed.
        EXPECT_EQ(records[2 * i].dwOfs, kScanCodes[i].code);
        EXPECT_EQ(records[2 * i].dwData, 0x80u);
        EXPECT_EQ(records[2 * i + 1].dwOfs, kScanCodes[i].code);
        EXPECT_EQ(records[2 * i + 1].dwData, 0u);
        EXPECT_LT(records[2 * i].dwSequence, records[2 * i + 1].dwSequence);
    }
    // The first read took everything, so the next finds the buffer empty.
    EXPECT_TRUE(Read(keyboard, 8).empty());
}

TEST_F(DirectInputDevices, TheImmediateStateIsWhatIsDownNowWithoutRepeats) {
    IDirectInputDevice8W* keyboard = Device(GUID_SysKeyboard, 8);
    Key(SDL_SCANCODE_W, true);
    Key(SDL_SCANCODE_W, true, true);  // auto-repeat: no new record
    Key(SDL_SCANCODE_Q, true);
    Key(SDL_SCANCODE_Q, false);
    Pump();
    BYTE state[256] = {};
    ASSERT_EQ(keyboard->GetDeviceState(sizeof state, state), DI_OK);
    EXPECT_EQ(state[DIK_W], 0x80);
    EXPECT_EQ(state[DIK_Q], 0);
    EXPECT_EQ(state[DIK_E], 0);
    // Three records: W down, Q down and Q up, with none for the repeat.
    EXPECT_EQ(Read(keyboard, 8).size(), 3u);
}

// Suites that share a process start with every key and button up and records numbered afresh;
// a device left behind by an earlier suite hears nothing more.
TEST_F(DirectInputDevices, ResetLetsGoOfKeysButtonsAndDevicesLeftBehind) {
    IDirectInputDevice8W* leftBehind = Device(GUID_SysKeyboard, 8);
    Key(SDL_SCANCODE_W, true);
    Button(SDL_BUTTON_LEFT, true);
    Pump();
    // One record: W down.
    ASSERT_EQ(Read(leftBehind, 8).size(), 1u);

    Platform::ResetDInput8State();
    IDirectInputDevice8W* keyboard = Device(GUID_SysKeyboard, 8);
    IDirectInputDevice8W* mouse = Device(GUID_SysMouse, 8);
    BYTE keys[256] = {};
    ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
    EXPECT_EQ(keys[DIK_W], 0);
    DIMOUSESTATE2 buttons{};
    ASSERT_EQ(mouse->GetDeviceState(sizeof buttons, &buttons), DI_OK);
    EXPECT_EQ(buttons.rgbButtons[0], 0);
    Key(SDL_SCANCODE_E, true);
    Pump();
    const auto records = Read(keyboard, 8);
    ASSERT_EQ(records.size(), 1u);
    // Sequence numbers restart after the reset, so the first new record is 1.
    EXPECT_EQ(records[0].dwSequence, 1u);
    // The device made before the reset gets no record of the E press that the new keyboard
    // received.
    EXPECT_TRUE(Read(leftBehind, 8).empty());
}

TEST_F(DirectInputDevices, AFullBufferDropsTheRestAndReportsTheOverflowOnce) {
    IDirectInputDevice8W* keyboard = Device(GUID_SysKeyboard, 8);
    const SDL_Scancode keys[] = {SDL_SCANCODE_A, SDL_SCANCODE_S, SDL_SCANCODE_D, SDL_SCANCODE_F, SDL_SCANCODE_G};
    for (SDL_Scancode key : keys) Key(key, true);
    for (SDL_Scancode key : keys) Key(key, false);
    Pump();
    // Five presses and five releases make ten records for an 8-record buffer. The first eight are
    // kept: the five presses, then the releases of A, S and D. The overflow is reported on this
    // read.
    const auto records = Read(keyboard, 8, DI_BUFFEROVERFLOW);
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(records.back().dwOfs, DIK_D);  // released third; the releases of F and G were lost
    EXPECT_EQ(records.back().dwData, 0u);
    // The overflow is reported only once; the next read is DI_OK and empty.
    EXPECT_TRUE(Read(keyboard, 8, DI_OK).empty());

    // Exactly eight fit.
    for (SDL_Scancode key : keys) Key(key, true);
    for (int i = 0; i < 3; ++i) Key(keys[i], false);
    Pump();
    // Five presses and three releases are exactly eight records, so no overflow is reported.
    EXPECT_EQ(Read(keyboard, 8, DI_OK).size(), 8u);
}

TEST_F(DirectInputDevices, MouseButtonsFollowDirectInputNumberingAndAxesGiveTheirChange) {
    IDirectInputDevice8W* mouse = Device(GUID_SysMouse, 16);
    Button(SDL_BUTTON_LEFT, true);
    Button(SDL_BUTTON_RIGHT, true);
    Button(SDL_BUTTON_MIDDLE, true);
    Button(SDL_BUTTON_X1, true);
    Motion(5, -3);
    Wheel(-2);
    Button(SDL_BUTTON_LEFT, false);
    Pump();
    // Left, right, middle and X1 become buttons 0 to 3. X and Y carry signed changes in a DWORD,
    // and the wheel's -2 notches give -2 * WHEEL_DELTA on Z. The release of left follows the
    // movement, so it comes in a second read.
    const std::vector<Reads> expected{{{DIMOFS_BUTTON0, 0x80},
                                       {DIMOFS_BUTTON1, 0x80},
                                       {DIMOFS_BUTTON2, 0x80},
                                       {DIMOFS_BUTTON3, 0x80},
                                       {DIMOFS_X, 5},
                                       {DIMOFS_Y, static_cast<DWORD>(-3)},
                                       {DIMOFS_Z, static_cast<DWORD>(-2 * WHEEL_DELTA)}},
                                      {{DIMOFS_BUTTON0, 0}}};
    EXPECT_EQ(ReadAll(mouse), expected);

    // The state's axes add up movement since the last state read and do not depend on the buffered
    // reads above; its buttons show what is down now.
    DIMOUSESTATE2 state{};
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 5);
    EXPECT_EQ(state.lY, -3);
    EXPECT_EQ(state.lZ, -2 * WHEEL_DELTA);
    EXPECT_EQ(state.rgbButtons[0], 0);
    EXPECT_EQ(state.rgbButtons[1], 0x80);
    EXPECT_EQ(state.rgbButtons[2], 0x80);
    EXPECT_EQ(state.rgbButtons[3], 0x80);
    // Axes report the change since the last read.
    ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.lZ, 0);
}

// A stroke arrives from the display server as many one-pixel steps. Between two button changes an
// axis keeps one record with the whole change, so the buttons that follow still find room; and a
// button change that follows movement waits for the next read, so that the program sees the pointer
// arrive before the button changes there.
TEST_F(DirectInputDevices, MovementAddsUpPerAxisAndComesAReadBeforeTheButtonsAfterIt) {
    IDirectInputDevice8W* mouse = Device(GUID_SysMouse, 16);
    for (int i = 0; i < 40; ++i) Motion(1, i % 2);
    Button(SDL_BUTTON_LEFT, true);
    for (int i = 0; i < 30; ++i) Motion(-1, 0);
    Wheel(1);
    Wheel(2);
    Button(SDL_BUTTON_LEFT, false);
    Motion(0, -4);
    Pump();
    // 40 steps of (1, i % 2) add up to X 40 and Y 20, since only odd i add 1. The press then waits
    // for the next read, with the 30 steps as X -30 and wheel notches 1 + 2 as 3 * WHEEL_DELTA.
    // The release and Y -4 make the third read.
    const std::vector<Reads> expected{
        {{DIMOFS_X, 40}, {DIMOFS_Y, 20}},
        {{DIMOFS_BUTTON0, 0x80}, {DIMOFS_X, static_cast<DWORD>(-30)}, {DIMOFS_Z, static_cast<DWORD>(3 * WHEEL_DELTA)}},
        {{DIMOFS_BUTTON0, 0}, {DIMOFS_Y, static_cast<DWORD>(-4)}},
    };
    EXPECT_EQ(ReadAll(mouse), expected);

    // Movement after the last read starts a record of its own; buttons with nothing moving before
    // them come in the same read.
    Motion(2, 0);
    // This pump buffers the motion before the button events are pushed, so it is movement ahead of
    // them.
    Pump();
    Button(SDL_BUTTON_RIGHT, true);
    Button(SDL_BUTTON_RIGHT, false);
    Motion(0, 1);
    Pump();
    // X 2 comes alone in the first read; the right button's press and release come in the next,
    // together with the Y step after them.
    EXPECT_EQ(ReadAll(mouse),
              (std::vector<Reads>{{{DIMOFS_X, 2}}, {{DIMOFS_BUTTON1, 0x80}, {DIMOFS_BUTTON1, 0}, {DIMOFS_Y, 1}}}));
}

TEST_F(DirectInputDevices, TheMouseBufferHoldsMoreThanOneRead) {
    IDirectInputDevice8W* mouse = Device(GUID_SysMouse, 16);
    for (int i = 0; i < 6; ++i) {
        Button(SDL_BUTTON_LEFT, true);
        Button(SDL_BUTTON_LEFT, false);
    }
    Pump();
    // Six clicks make twelve records in a 16-record buffer: a read with room for 8 takes 8, and
    // the next takes the other 4.
    EXPECT_EQ(Read(mouse, 8).size(), 8u);
    EXPECT_EQ(Read(mouse, 8).size(), 4u);
}

// A foreground device loses its acquisition with the foreground, says so once, and cannot be
// acquired again until the window is back in front; input meanwhile is not its own.
TEST_F(DirectInputDevices, LosingTheForegroundLosesTheInput) {
    IDirectInputDevice8W* keyboard = Device(GUID_SysKeyboard, 8);
    // The same keyboard at the background level, not tied to the window being in front.
    IDirectInputDevice8W* background = Device(GUID_SysKeyboard, 8, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
    Key(SDL_SCANCODE_A, true);
    Pump();
    Focus(false);
    Key(SDL_SCANCODE_B, true);
    Pump();
    // The first read after losing focus reports DIERR_INPUTLOST, and the next finds the device
    // unacquired.
    Read(keyboard, 8, DIERR_INPUTLOST);
    Read(keyboard, 8, DIERR_NOTACQUIRED);
    // While the window is not in front, acquiring a foreground device is refused.
    EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
    EXPECT_EQ(Read(background, 8).size(), 2u);  // a background device hears everything

    Focus(true);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_TRUE(Read(keyboard, 8).empty());  // what happened meanwhile is gone
    BYTE state[256] = {};
    ASSERT_EQ(keyboard->GetDeviceState(sizeof state, state), DI_OK);
    EXPECT_EQ(state[DIK_A], 0x80);
    EXPECT_EQ(state[DIK_B], 0x80);  // the state now, however it came about
}

TEST_F(DirectInputDevices, UnacquireDropsTheQueue) {
    IDirectInputDevice8W* keyboard = Device(GUID_SysKeyboard, 8);
    Key(SDL_SCANCODE_C, true);
    Pump();
    // Unacquiring drops the queued C press: a read is refused while unacquired, and once acquired
    // again the buffer is empty.
    EXPECT_EQ(keyboard->Unacquire(), DI_OK);
    Read(keyboard, 8, DIERR_NOTACQUIRED);
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_TRUE(Read(keyboard, 8).empty());
}

}  // namespace
