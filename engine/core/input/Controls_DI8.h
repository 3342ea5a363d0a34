// The input back end: the keyboard and the mouse through DirectInput 8, non-exclusive and only
// while the engine window is in the foreground. Both are read as buffered events and fall back to
// their immediate state when a buffered read is refused or fails.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/input/Controls.h"
#include "platform/win32/base/ReleasePtr.h"

class IDirectInput8W;
class IDirectInputDevice8W;
struct HWND__;

namespace Halvorn {

class Controls_DI8 : public Controls {
public:
    // The engine window must exist. Throws FatalError when a device cannot be set up.
    Controls_DI8();
    ~Controls_DI8() override;

    // The frame's poll: the key and button events since the last one, then the base Update.
    void Update() override;
    void ResetPressed() override;

    ReleasePtr<IDirectInput8W> directInput;
    ReleasePtr<IDirectInputDevice8W> keyboard;
    ReleasePtr<IDirectInputDevice8W> mouse;
    std::map<std::string, std::int32_t> codeOfName;  // keyboard scan code, or mouse button index
    std::map<std::int32_t, std::string> nameOfCode;  // keyboard codes only win: see the constructor
    bool keyboardBuffered = true;
    bool mouseBuffered = true;

private:
    // Creates, sets up and acquires the keyboard or the mouse; false when it refused a buffer.
    bool OpenDevice(bool isMouse, HWND__* window);
    void PollKeyboard();
    void PollMouse();
    void ReleaseDevices(bool log);
    [[noreturn]] void Fail(const wchar_t* text);
};

}  // namespace Halvorn
