/*
 * Reads the keyboard and mouse through DirectInput 8 and turns what they report into named key
 * states for the Controls base. The constructor creates the DirectInput object, opens both devices
 * through OpenDevice, and builds two maps from kKeyCodes: name to code, and code back to name.
 * Each Update polls the keyboard, then the mouse, then runs the base Update. Each poll reads
 * buffered events when the device took a buffer, and reads the device's full state when it did not
 * or when a buffered read fails. Any setup failure goes through Fail, which releases what exists
 * and throws.
 */
#include "engine/core/input/Controls_DI8.h"

#include <iterator>
#include <string_view>

#include "engine/core/log/MessageManager.h"
#include "engine/core/window/Window_WinOS.h"
#include "platform/dinput8/DInput8.h"

namespace Halvorn {

namespace {

struct KeyCode {
    const char* name;
    std::int32_t code;
};

// Keyboard names carry their scan code; mouse names the index of the device's button.
constexpr KeyCode kKeyCodes[] = {
    {Key::Mouse1, 0},
    {Key::Mouse2, 1},
    {Key::Mouse3, 2},
    {Key::Mouse4, 3},
    {Key::Mouse5, 4},
    {Key::Mouse6, 5},
    {Key::Mouse7, 6},
    {Key::Mouse8, 7},
    {Key::Mouse9, 8},
    {Key::Mouse10, 9},
    {Key::Mouse11, 10},
    {Key::CapsLock, DIK_CAPITAL},
    {Key::NumLock, DIK_NUMLOCK},
    {Key::ScrollLock, DIK_SCROLL},
    {Key::Digit0, DIK_0},
    {Key::Digit1, DIK_1},
    {Key::Digit2, DIK_2},
    {Key::Digit3, DIK_3},
    {Key::Digit4, DIK_4},
    {Key::Digit5, DIK_5},
    {Key::Digit6, DIK_6},
    {Key::Digit7, DIK_7},
    {Key::Digit8, DIK_8},
    {Key::Digit9, DIK_9},
    {Key::A, DIK_A},
    {Key::B, DIK_B},
    {Key::C, DIK_C},
    {Key::D, DIK_D},
    {Key::E, DIK_E},
    {Key::F, DIK_F},
    {Key::G, DIK_G},
    {Key::H, DIK_H},
    {Key::I, DIK_I},
    {Key::J, DIK_J},
    {Key::K, DIK_K},
    {Key::L, DIK_L},
    {Key::M, DIK_M},
    {Key::N, DIK_N},
    {Key::O, DIK_O},
    {Key::P, DIK_P},
    {Key::Q, DIK_Q},
    {Key::R, DIK_R},
    {Key::S, DIK_S},
    {Key::T, DIK_T},
    {Key::U, DIK_U},
    {Key::V, DIK_V},
    {Key::W, DIK_W},
    {Key::X, DIK_X},
    {Key::Y, DIK_Y},
    {Key::Z, DIK_Z},
    {Key::Backspace, DIK_BACK},
    {Key::Tab, DIK_TAB},
    {Key::Space, DIK_SPACE},
    {Key::Enter, DIK_RETURN},
    {Key::Escape, DIK_ESCAPE},
    {Key::Rshift, DIK_RSHIFT},
    {Key::Lshift, DIK_LSHIFT},
    {Key::Rctrl, DIK_RCONTROL},
    {Key::Lctrl, DIK_LCONTROL},
    {Key::Ralt, DIK_RMENU},
    {Key::Lalt, DIK_LMENU},
    {Key::Pageup, DIK_PRIOR},
    {Key::Pagedown, DIK_NEXT},
    {Key::End, DIK_END},
    {Key::Home, DIK_HOME},
    {Key::Printscrn, DIK_SYSRQ},
    {Key::Insert, DIK_INSERT},
    {Key::Delete, DIK_DELETE},
    {Key::Pause, DIK_PAUSE},
    {Key::Leftarrow, DIK_LEFT},
    {Key::Uparrow, DIK_UP},
    {Key::Rightarrow, DIK_RIGHT},
    {Key::Downarrow, DIK_DOWN},
    {Key::Numpad0, DIK_NUMPAD0},
    {Key::Numpad1, DIK_NUMPAD1},
    {Key::Numpad2, DIK_NUMPAD2},
    {Key::Numpad3, DIK_NUMPAD3},
    {Key::Numpad4, DIK_NUMPAD4},
    {Key::Numpad5, DIK_NUMPAD5},
    {Key::Numpad6, DIK_NUMPAD6},
    {Key::Numpad7, DIK_NUMPAD7},
    {Key::Numpad8, DIK_NUMPAD8},
    {Key::Numpad9, DIK_NUMPAD9},
    {Key::NumpadMultiply, DIK_MULTIPLY},
    {Key::NumpadPlus, DIK_ADD},
    {Key::NumpadMinus, DIK_SUBTRACT},
    {Key::NumpadDelete, DIK_DECIMAL},
    {Key::NumpadDivide, DIK_DIVIDE},
    {Key::F1, DIK_F1},
    {Key::F2, DIK_F2},
    {Key::F3, DIK_F3},
    {Key::F4, DIK_F4},
    {Key::F5, DIK_F5},
    {Key::F6, DIK_F6},
    {Key::F7, DIK_F7},
    {Key::F8, DIK_F8},
    {Key::F9, DIK_F9},
    {Key::F10, DIK_F10},
    {Key::F11, DIK_F11},
    {Key::F12, DIK_F12},
    {Key::Tilde, DIK_GRAVE},
    {Key::Semicolon, DIK_SEMICOLON},
    {Key::Equals, DIK_EQUALS},
    {Key::Comma, DIK_COMMA},
    {Key::Minus, DIK_MINUS},
    {Key::Period, DIK_PERIOD},
    {Key::Slash, DIK_SLASH},
    {Key::LeftBracket, DIK_LBRACKET},
    {Key::Backslash, DIK_BACKSLASH},
    {Key::RightBracket, DIK_RBRACKET},
    {Key::Apostrophe, DIK_APOSTROPHE},
};

// Row for row the names of KeyNameTable: a key left out here would have no code, and a row short
// of the table's length would build a name from null.
constexpr bool CodesFollowKeyNames() {
    // The length check comes first, so the loop below never reads past either table.
    if (std::size(kKeyCodes) != KeyNameCount) return false;
    for (std::size_t i = 0; i < KeyNameCount; ++i)
        if (std::string_view(kKeyCodes[i].name) != KeyNameTable[i]) return false;
    return true;
}
static_assert(CodesFollowKeyNames(), "every name of KeyNameTable needs its code, in the table's order");

// Buffer sizes count event records, not bytes; the keyboard's 8 is also the length of the array
// PollKeyboard reads into, so one read can take everything buffered.
constexpr DWORD kKeyboardBufferSize = 8;
constexpr DWORD kMouseBufferSize = 16;
// Each mouse poll asks for at most this many of the 16 records the mouse buffer can hold.
constexpr DWORD kRecordsPerPoll = 8;
// The high bit of a key byte or of an event's dwData, set while the key or button is down.
constexpr DWORD kPressed = 0x80;

// A prefix test: rfind from position 0 can only match at the start, so "MOUSE3" is a mouse name
// and "M" is not.
bool IsMouseName(const std::string& name) { return name.rfind("MOUSE", 0) == 0; }

// A device lost to another application comes back when it can; any other answer ends the attempt.
void Reacquire(IDirectInputDevice8W* device) {
    // On a refusal, such as the window being in the background, the device stays unacquired and
    // the next failed read calls this again.
    HRESULT result;
    do result = device->Acquire();
    while (result == DIERR_INPUTLOST);
}

// Applies DIPROP_BUFFERSIZE to the whole device (DIPH_DEVICE with object 0), with the size counted
// in records; false when the device refuses it.
bool SetBufferSize(IDirectInputDevice8W* device, DWORD records) {
    DIPROPDWORD property{};
    property.diph.dwSize = sizeof(DIPROPDWORD);
    property.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    property.diph.dwObj = 0;
    property.diph.dwHow = DIPH_DEVICE;
    property.dwData = records;
    return SUCCEEDED(device->SetProperty(DIPROP_BUFFERSIZE, &property.diph));
}

}  // namespace

Controls_DI8::Controls_DI8() {
    // Without a Win32 window, both the instance and the window handle stay null and are passed on
    // as null.
    auto* window = dynamic_cast<Window_WinOS*>(Window::Instance());
    HINSTANCE instance = window ? window->instance : nullptr;
    HWND handle = window ? window->handle : nullptr;

    LogText(L"Initialization of DirectInput devices...");
    LogText(L"...Creating a DirectInput object...");
    void* created = nullptr;
    const HRESULT result = DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8W, &created, nullptr);
    // Taken into directInput before the result is checked, so the release in Fail sees whatever
    // was created.
    directInput.reset(static_cast<IDirectInput8W*>(created));
    if (FAILED(result)) Fail(L"Failed to create a DirectInput object");

    // Each flag records whether the device took a buffer; when it did not, its poll reads the full
    // state every frame.
    keyboardBuffered = OpenDevice(false, handle);
    mouseBuffered = OpenDevice(true, handle);

    for (const KeyCode& key : kKeyCodes) codeOfName[key.name] = key.code;
    // Mouse button indexes 0 to 10 are keyboard codes too (Escape, the digits). In name order the
    // keyboard names come first ("1" < "ESCAPE" < "MOUSE1"), so they keep those codes.
    for (const auto& [name, code] : codeOfName) nameOfCode.emplace(code, name);
}

bool Controls_DI8::OpenDevice(bool isMouse, HWND__* window) {
    LogText(isMouse ? L"...Mouse:" : L"...Keyboard:");
    LogText(isMouse ? L"......Obtaining an interface to the system mouse device..."
                    : L"......Obtaining an interface to the system keyboard device...");
    // A reference to the member, so the device is stored, and can be released by ReleaseDevices,
    // as soon as it exists.
    ReleasePtr<IDirectInputDevice8W>& device = isMouse ? mouse : keyboard;
    IDirectInputDevice8W* created = nullptr;
    const HRESULT result = directInput->CreateDevice(isMouse ? GUID_SysMouse : GUID_SysKeyboard, &created, nullptr);
    // Stored before the check for the same reason as in the constructor: Fail can then release it.
    device.reset(created);
    if (FAILED(result))
        Fail(isMouse ? L"Failed to obtain an interface to the system mouse device"
                     : L"Failed to obtain an interface to the system keyboard device");
    LogText(L"......Setting the data format...");
    // c_dfDIMouse2 gives the mouse state the eight buttons that PollMouse reads; c_dfDIKeyboard
    // gives a 256-byte key array indexed by scan code.
    if (FAILED(device->SetDataFormat(isMouse ? &c_dfDIMouse2 : &c_dfDIKeyboard)))
        Fail(L"Failed to set the data format");
    LogText(L"......Setting the cooperativity level...");
    // Non-exclusive and foreground: other programs still get the devices, and acquisition is lost
    // when the window leaves the foreground, which the polls answer by reacquiring.
    if (FAILED(device->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)))
        Fail(L"Failed to set the cooperativity level");
    LogText(L"......Setting the buffered mode...");
    const bool buffered = SetBufferSize(device.get(), isMouse ? kMouseBufferSize : kKeyboardBufferSize);
    // A refused buffer does not end setup: the device is still acquired and is read through its
    // immediate state.
    if (!buffered) LogError(L"Failed to set the buffered mode, switching to the immediate mode");
    // The result is not checked; a device left unacquired fails its first read, and that poll
    // reacquires it.
    device->Acquire();
    return buffered;
}

Controls_DI8::~Controls_DI8() {
    LogText(L"\nDirectInput devices destroying:");
    ReleaseDevices(true);
    SetCursorVisible(true);
}

// Devices are unacquired and released before the DirectInput object that created them. Each
// pointer is checked first, so this serves both a half-finished constructor, through Fail, and the
// destructor.
void Controls_DI8::ReleaseDevices(bool log) {
    if (keyboard) {
        if (log) LogText(L"...Keyboard...");
        keyboard->Unacquire();
        keyboard.reset();
    }
    if (mouse) {
        if (log) LogText(L"...Mouse...");
        mouse->Unacquire();
        mouse.reset();
    }
    if (directInput) {
        if (log) LogText(L"...DirectInput object...");
        directInput.reset();
    }
}

void Controls_DI8::Fail(const wchar_t* text) {
    // The program ends; what was made so far goes first, so nothing outlives the report.
    ReleaseDevices(false);
    // LogFatal throws FatalError, so Fail never returns and the constructor stops at the first
    // failure.
    LogFatal(text);
}

void Controls_DI8::Update() {
    // While disabled, the devices are let go instead of polled, and neither the polls nor the base
    // Update run this frame.
    if (inputDisabled) {
        // The next poll's reads fail and acquire the devices again.
        keyboard->Unacquire();
        mouse->Unacquire();
        inputDisabled = false;
        return;
    }
    // Keyboard before mouse, and both before the base Update, so the base sees this frame's
    // states.
    PollKeyboard();
    PollMouse();
    Controls::Update();
}

void Controls_DI8::PollKeyboard() {
    // The full state is read when there is no buffer, and also after a buffered read fails.
    bool immediate = !keyboardBuffered;
    if (keyboardBuffered) {
        DIDEVICEOBJECTDATA records[kKeyboardBufferSize];
        DWORD count = kKeyboardBufferSize;
        // An overflow reports DI_BUFFEROVERFLOW: events were lost, so only the state now can be trusted.
        if (keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &count, 0) != DI_OK) {
            // Events from a failed read are not used; the full-state pass below sets every key
            // instead.
            Reacquire(keyboard.get());
            immediate = true;
        } else {
            for (DWORD i = 0; i < count; ++i) {
                // For the keyboard, dwOfs is the scan code; a code that no name carries is
                // skipped.
                auto found = nameOfCode.find(static_cast<std::int32_t>(records[i].dwOfs));
                if (found != nameOfCode.end()) SetKeyState(found->second, records[i].dwData & kPressed);
            }
        }
    }
    if (!immediate) return;
    // Zeroed, so that if the read fails every key below is set released.
    BYTE state[256] = {};
    if (FAILED(keyboard->GetDeviceState(sizeof state, state))) Reacquire(keyboard.get());
    // Only keyboard names: a mouse name's code is a button index, and as an index into this array
    // it would read the byte of an unrelated scan code.
    for (const auto& [name, code] : codeOfName)
        if (!IsMouseName(name)) SetKeyState(name, state[code] != 0);
}

void Controls_DI8::PollMouse() {
    bool immediate = !mouseBuffered;
    if (mouseBuffered) {
        DIDEVICEOBJECTDATA records[kRecordsPerPoll];
        DWORD count = kRecordsPerPoll;
        if (mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &count, 0) != DI_OK) {
            Reacquire(mouse.get());
            immediate = true;
        } else {
            Window* window = Window::Instance();
            for (DWORD i = 0; i < count; ++i) {
                const DWORD offset = records[i].dwOfs;
                if (offset < DIMOFS_BUTTON0 || offset > DIMOFS_BUTTON7) continue;  // axes are not kept
                // DIMOFS_BUTTON0 to DIMOFS_BUTTON7 are consecutive byte offsets in the mouse
                // state, so the offset minus DIMOFS_BUTTON0 is the button index 0 to 7.
                const std::string& name = mouseButtonNames[offset - DIMOFS_BUTTON0];
                // A release always counts, wherever the cursor is, so a button pressed inside and
                // let go outside does not stay down.
                if (!(records[i].dwData & kPressed)) {
                    SetKeyState(name, false);
                    continue;
                }
                // A click counts only inside the client area, never on the frame or another window.
                const Vector2 at = GetCursorPosition();
                // The bounds are half open: with a window 800 wide, x from 0 up to just under 800
                // counts and x of 800 does not. With no window, no press is recorded.
                if (window && at.x >= 0 && at.y >= 0 && at.x < static_cast<float>(window->width) &&
                    at.y < static_cast<float>(window->height))
                    SetKeyState(name, true);
            }
        }
    }
    if (!immediate) return;
    DIMOUSESTATE2 state{};
    // On a failed read the state stays zeroed, and every button is set released.
    if (FAILED(mouse->GetDeviceState(sizeof state, &state))) Reacquire(mouse.get());
    // Eight buttons, the number DIMOUSESTATE2 holds.
    for (int button = 0; button < 8; ++button) SetKeyState(mouseButtonNames[button], state.rgbButtons[button] != 0);
}

// Forwards to the base and adds nothing.
void Controls_DI8::ResetPressed() { Controls::ResetPressed(); }

}  // namespace Halvorn
