/*
 * Keeps key and mouse-button state in two maps keyed by upper-case name. A back end fills them
 * through SetKeyState, and game code reads them through the IsKey queries. In each frame the back
 * end sets states, then calls Update to map the mouse buttons, sync the system cursor and catch
 * Alt+Enter. ResetPressed, at the end of the frame, clears the pressed flags and the window's
 * key-message flag. Typed keys, typed characters and the cursor position come from the Windows
 * engine window when there is one. While inputDisabled is set, every query answers false.
 */
#include "engine/core/input/Controls.h"

#include "engine/core/strings/StringUtils.h"
#include "engine/core/window/Window_WinOS.h"
#include "platform/win32/window/Win32Cursor.h"

namespace Halvorn {

namespace {

// Null when there is no window or it is not the Windows one. Callers then skip the coordinate
// conversion or report nothing typed.
Window_WinOS* EngineWindow() { return dynamic_cast<Window_WinOS*>(Window::Instance()); }

std::string Upper(std::string name) {
    ToUpper(name);
    return name;
}

// An unknown name counts as not down, and unlike operator[] the lookup adds no entry.
bool Lookup(const std::map<std::string, bool>& map, const std::string& name) {
    auto found = map.find(name);
    return found != map.end() && found->second;
}

}  // namespace

Controls::Controls() {
    // Every name in KeyNameTable starts up and not pressed in both maps. SetKeyState ignores names
    // not placed here.
    for (const char* name : KeyNameTable) {
        held[name] = false;
        pressedThisFrame[name] = false;
    }
    // Eleven device buttons, named MOUSE1 to MOUSE11 in order; Update may swap the first two.
    for (int i = 1; i <= 11; ++i) mouseButtonNames.push_back("MOUSE" + std::to_string(i));
}

// Leaves the system cursor shown, whatever the game had set.
Controls::~Controls() {
    cursorVisible = true;
    ApplyCursorVisibility();
}

void Controls::Update() {
    // "MOUSE1" is always the user's primary button.
    const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    // With swapped buttons, device button 0 is reported as MOUSE2 and device button 1 as MOUSE1.
    mouseButtonNames[0] = swapped ? Key::Mouse2 : Key::Mouse1;
    mouseButtonNames[1] = swapped ? Key::Mouse1 : Key::Mouse2;

    // Reapplied every frame, so the cursor matches cursorVisible even if the display counter was
    // moved elsewhere.
    ApplyCursorVisibility();

    Window* window = Window::Instance();
    // Alt+Enter is not looked for while the window is minimised or unfocused.
    if (!window || window->minimised || !window->HasFocus()) return;
    const bool altPressed = IsKeyPressed(Key::Lalt) || IsKeyPressed(Key::Ralt);
    const bool altDown = IsKeyDown(Key::Lalt) || IsKeyDown(Key::Ralt);
    // Either key may go down this frame while the other is already held, so Alt then Enter and
    // Enter then Alt both match, as do both pressed in the same frame.
    if ((altPressed && IsKeyDown(Key::Enter)) || (altDown && IsKeyPressed(Key::Enter))) {
        // Disabling the input makes the combination fire once; the back end's next poll enables it.
        inputDisabled = true;
        window->modeChangeRequested = true;
    }
}

void Controls::ResetPressed() {
    for (auto& [name, pressed] : pressedThisFrame) pressed = false;
    // GetTypedKey and GetTypedChar read this flag, so clearing it ends this frame's typed input.
    if (Window_WinOS* window = EngineWindow()) window->keyMessageSeen = false;
}

bool Controls::IsKeyDown(const std::string& name) const {
    if (inputDisabled) return false;
    const std::string upper = Upper(name);
    // Pressed also counts as down, so a key released before this query still reads as down during
    // its frame.
    return Lookup(held, upper) || Lookup(pressedThisFrame, upper);
}

bool Controls::IsKeyPressed(const std::string& name) const {
    if (inputDisabled) return false;
    return Lookup(pressedThisFrame, Upper(name));
}

bool Controls::IsAnyKeyDown() const {
    if (inputDisabled) return false;
    for (const auto& [name, down] : held)
        if (down || Lookup(pressedThisFrame, name)) return true;
    return false;
}

bool Controls::IsAnyKeyPressed() const {
    if (inputDisabled) return false;
    for (const auto& [name, pressed] : pressedThisFrame)
        if (pressed) return true;
    return false;
}

void Controls::SetKeyState(const std::string& name, bool down) {
    auto found = held.find(name);
    // Names outside the table are dropped.
    if (found == held.end()) return;
    if (!down) {
        found->second = false;
    } else if (!found->second) {
        found->second = true;
        pressedThisFrame[name] = true;
    }
}

void Controls::ResetKeys() {
    for (auto& [name, down] : held) down = false;
    for (auto& [name, pressed] : pressedThisFrame) pressed = false;
}

Vector2 Controls::GetCursorPosition() const {
    POINT point{};
    GetCursorPos(&point);
    // Without an engine window the position stays in screen coordinates.
    if (Window_WinOS* window = EngineWindow()) ScreenToClient(window->handle, &point);
    return Vector2{static_cast<float>(point.x), static_cast<float>(point.y)};
}

void Controls::SetCursorPosition(const Vector2& position) {
    // The casts truncate fractions toward zero.
    POINT point{static_cast<LONG>(position.x), static_cast<LONG>(position.y)};
    if (Window_WinOS* window = EngineWindow()) ClientToScreen(window->handle, &point);
    SetCursorPos(point.x, point.y);
}

bool Controls::GetTypedKey(std::uint16_t& key) const {
    Window_WinOS* window = EngineWindow();
    if (!window || !window->keyMessageSeen) return false;
    key = window->lastKey;
    return true;
}

bool Controls::GetTypedChar(std::uint16_t& character) const {
    Window_WinOS* window = EngineWindow();
    if (!window || !window->keyMessageSeen) return false;
    character = window->lastChar;
    return true;
}

void Controls::SetCursorVisible(bool visible) {
    cursorVisible = visible;
    ApplyCursorVisibility();
}

void Controls::ApplyCursorVisibility() const {
    int count = 0;
    if (cursorVisible) {
        // ShowCursor returns the new counter, and the cursor shows at 0 or above. Starting at -3,
        // three calls bring the counter to 0.
        do count = ShowCursor(TRUE);
        while (count < 0);
        if (count > 10) ShowCursor(FALSE);
    } else {
        // Hiding needs the counter below 0. Starting at 2, three calls bring it to -1.
        do count = ShowCursor(FALSE);
        while (count >= 0);
        if (count < -10) ShowCursor(TRUE);
    }
}

}  // namespace Halvorn
