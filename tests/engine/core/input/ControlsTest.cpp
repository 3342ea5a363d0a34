// The input state: key names held and pressed per frame, the typed key and character that the
// window records, Alt+Enter, the system cursor's display counter and the cursor position.
#include <SDL.h>

#include <set>

#include "platform/win32/window/Win32Keyboard.h"
#include "tests/engine/core/EngineWindowFixture.h"

namespace {

using EngineTest::EngineWindow;
using Halvorn::Controls;
using Halvorn::Window_WinOS;
namespace Key = Halvorn::Key;

TEST(ControlsKeys, EveryTableNameIsAKeyAndNothingElseIs) {
    Controls input;
    // The set also proves the 111 table names are distinct.
    std::set<std::string> names(std::begin(Halvorn::KeyNameTable), std::end(Halvorn::KeyNameTable));
    EXPECT_EQ(names.size(), 111u);
    for (const char* name : {"MOUSE1", "MOUSE11", "CAPS_LOCK", "0", "Z", "PRINTSCRN", "NUMPAD_9", "NUMPAD_DIVIDE",
                             "F12",    "~",       ";",         "=", ",", "-",         ".",        "/",
                             "[",      "\\",      "]",         "'"}) {
        // Each name is a table entry, so SetKeyState records it and IsKeyDown finds it.
        input.SetKeyState(name, true);
        EXPECT_TRUE(input.IsKeyDown(name)) << name;
        EXPECT_TRUE(names.count(name)) << name;
    }
    // None of these is in the table, so SetKeyState records nothing for them.
    for (const char* notAKey : {"MOUSE12", "F13", "NUMPAD5", "RETURN", "", "`"}) {
        input.SetKeyState(notAKey, true);
        EXPECT_FALSE(input.IsKeyDown(notAKey)) << notAKey;
    }
    // Only 20 names were set, yet held has 111 entries: one per table name, set or not.
    EXPECT_EQ(input.held.size(), 111u);
}

TEST(ControlsKeys, NamesAreAskedWithoutRegardToCase) {
    Controls input;
    // Key constants are table names; queries match them in any case.
    input.SetKeyState(Key::Escape, true);
    input.SetKeyState(Key::NumpadMultiply, true);
    EXPECT_TRUE(input.IsKeyDown("escape"));
    EXPECT_TRUE(input.IsKeyPressed("Escape"));
    EXPECT_TRUE(input.IsKeyDown("numpad_multiply"));
    // The back end sets by the exact name.
    input.SetKeyState("a", true);
    EXPECT_FALSE(input.IsKeyDown("A"));
}

TEST(ControlsKeys, PressedLastsOneFrameAndDownLastsUntilRelease) {
    Controls input;
    EXPECT_FALSE(input.IsAnyKeyDown());
    input.SetKeyState(Key::A, true);
    // The first down sets both pressed and down, and ResetPressed clears only pressed.
    EXPECT_TRUE(input.IsKeyPressed("A"));
    EXPECT_TRUE(input.IsKeyDown("A"));
    EXPECT_TRUE(input.IsAnyKeyPressed());
    input.ResetPressed();
    EXPECT_FALSE(input.IsKeyPressed("A"));
    EXPECT_TRUE(input.IsKeyDown("A"));
    EXPECT_FALSE(input.IsAnyKeyPressed());
    EXPECT_TRUE(input.IsAnyKeyDown());

    // Holding does not repeat the press.
    input.SetKeyState(Key::A, true);
    EXPECT_FALSE(input.IsKeyPressed("A"));
    input.SetKeyState(Key::A, false);
    EXPECT_FALSE(input.IsKeyDown("A"));

    // Down and up within one poll: down and pressed in that frame, gone in the next.
    input.SetKeyState(Key::Space, true);
    input.SetKeyState(Key::Space, false);
    EXPECT_TRUE(input.IsKeyDown("SPACE"));
    EXPECT_TRUE(input.IsKeyPressed("SPACE"));
    EXPECT_TRUE(input.IsAnyKeyDown());
    input.ResetPressed();
    // The release that came in the same poll takes effect at ResetPressed, so the key counted for
    // one whole frame.
    EXPECT_FALSE(input.IsKeyDown("SPACE"));
    EXPECT_FALSE(input.IsAnyKeyDown());
}

TEST(ControlsKeys, ResetKeysAndDisabledInputAnswerNothing) {
    Controls input;
    input.SetKeyState(Key::Lshift, true);
    input.SetKeyState(Key::Mouse1, true);
    // inputDisabled hides every answer but keeps the state underneath: LSHIFT reads down again
    // once it is cleared.
    input.inputDisabled = true;
    EXPECT_FALSE(input.IsKeyDown("LSHIFT"));
    EXPECT_FALSE(input.IsKeyPressed("MOUSE1"));
    EXPECT_FALSE(input.IsAnyKeyDown());
    EXPECT_FALSE(input.IsAnyKeyPressed());
    input.inputDisabled = false;
    EXPECT_TRUE(input.IsKeyDown("LSHIFT"));
    // ResetKeys clears both held and pressed.
    input.ResetKeys();
    EXPECT_FALSE(input.IsAnyKeyDown());
    EXPECT_FALSE(input.IsAnyKeyPressed());
}

// Each Update keeps the display counter where the wanted visibility holds but within ten of zero,
// so that show and hide requests made elsewhere still nest and one Update undoes any pile of them.
TEST(ControlsCursor, TheDisplayCounterFollowsTheVisibilityAndStaysNearZero) {
    Controls input;
    // ShowCursor returns the new counter, so one call up and one down reads it with no net change.
    const auto count = [] {
        ShowCursor(TRUE);
        return ShowCursor(FALSE);
    };
    for (const bool visible : {true, false, true}) {
        SCOPED_TRACE(visible);
        input.SetCursorVisible(visible);
        // SetCursorVisible acts at once: the counter is at least 0 when shown and negative when
        // hidden.
        EXPECT_EQ(count() >= 0, visible);
        for (int frame = 0; frame < 30; ++frame) {
            input.Update();
            const int now = count();
            if (visible) {
                EXPECT_GE(now, 0);
                EXPECT_LE(now, 11);
            } else {
                EXPECT_LE(now, -1);
                EXPECT_GE(now, -11);
            }
        }
        // Requests elsewhere nest on top of it.
        const int before = count();
        // Two opposite and two same requests cancel out, so Update has not flattened the nesting.
        ShowCursor(!visible);
        ShowCursor(!visible);
        ShowCursor(visible);
        ShowCursor(visible);
        EXPECT_EQ(count(), before);
        // Twenty-five opposite requests push the counter far past the threshold; one Update brings
        // the visibility back.
        for (int i = 0; i < 25; ++i) ShowCursor(!visible);
        input.Update();
        EXPECT_EQ(count() >= 0, visible);
    }
    // Going away leaves the pointer shown.
    input.SetCursorVisible(false);
    { Controls().SetCursorVisible(false); }
    EXPECT_GE(count(), 0);
}

using ControlsWithWindow = EngineWindow;

TEST_F(ControlsWithWindow, CursorPositionIsInClientCoordinatesTruncatedTowardZero) {
    // The client origin lands at screen (50, 60): 10 + 50 = 60 and 20 + 60 = 80.
    Window_WinOS& w = Make({.center = false, .x = 50, .y = 60});
    w.SetVideoMode(320, 240, false, true);
    Input().SetCursorPosition({10.9f, 20.2f});
    POINT screen{};
    GetCursorPos(&screen);
    EXPECT_EQ(screen.x, 60);
    EXPECT_EQ(screen.y, 80);
    EXPECT_FLOAT_EQ(Input().GetCursorPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(Input().GetCursorPosition().y, 20.0f);

    // Outside the client area: not clamped.
    Input().SetCursorPosition({-3.7f, 400.0f});
    GetCursorPos(&screen);
    EXPECT_EQ(screen.x, 47);
    EXPECT_FLOAT_EQ(Input().GetCursorPosition().x, -3.0f);
    EXPECT_FLOAT_EQ(Input().GetCursorPosition().y, 400.0f);
}

struct TypedKeyCase {
    const char* name;
    SDL_Keycode key;
    SDL_Scancode position;
    Uint16 mod;
    std::uint16_t vk;
};

// Virtual-key codes of the last key-down, the extended keys among them.
const TypedKeyCase kTypedKeys[] = {
    {"A", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 'A'},
    {"7", SDLK_7, SDL_SCANCODE_7, KMOD_NONE, '7'},
    {"F5", SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE, VK_F5},
    {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, VK_ESCAPE},
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, VK_RETURN},
    {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, VK_RETURN},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, VK_BACK},
    {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, VK_DELETE},
    {"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, VK_INSERT},
    {"Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, VK_HOME},
    {"End", SDLK_END, SDL_SCANCODE_END, KMOD_NONE, VK_END},
    {"Page Down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, VK_NEXT},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, VK_LEFT},
    {"Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, VK_UP},
    {"right Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, VK_CONTROL},
    {"keypad divide", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, KMOD_NUM, VK_DIVIDE},
    {"keypad 4", SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM, VK_NUMPAD4},
    {"left Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, VK_SHIFT},
    {"grave", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, KMOD_NONE, VK_OEM_3},
};

TEST_F(ControlsWithWindow, TheLastKeyDownIsTheTypedKeyForOneFrame) {
    Window_WinOS& w = Make();
    w.SetVideoMode(320, 240, false, true);
    // With no key down, GetTypedKey returns false and leaves its argument untouched, which the
    // 0xFFFF sentinel detects.
    std::uint16_t key = 0xFFFF;
    EXPECT_FALSE(Input().GetTypedKey(key));
    EXPECT_EQ(key, 0xFFFF);
    for (const TypedKeyCase& c : kTypedKeys) {
        SCOPED_TRACE(c.name);
        // Keypad Enter reports VK_RETURN like Enter, and right Ctrl and left Shift report the
        // generic VK_CONTROL and VK_SHIFT.
        PushKey(w.handle, c.key, c.position, true, c.mod);
        w.ProcessMessages();
        ASSERT_TRUE(Input().GetTypedKey(key));
        EXPECT_EQ(key, c.vk);
        PushKey(w.handle, c.key, c.position, false);
        // ResetPressed runs before the key-up is processed, so the check below sees only what the
        // key-up itself records.
        Input().ResetPressed();
        w.ProcessMessages();
        EXPECT_FALSE(Input().GetTypedKey(key));  // a key-up is no typed key
    }
}

struct TypedCharCase {
    const char* name;
    const char* text;  // typed text, or null for a key alone
    SDL_Keycode key;
    SDL_Scancode position;
    Uint16 mod;
    std::uint16_t character;
};

// The character of the frame: the last UTF-16 unit, including those Windows makes of control keys.
const TypedCharCase kTypedChars[] = {
    {"letter", "q", SDLK_q, SDL_SCANCODE_Q, KMOD_NONE, 'q'},
    {"accented letter", "\xc3\xa9", SDLK_e, SDL_SCANCODE_E, KMOD_NONE, 0x00E9},
    {"Cyrillic letter", "\xd0\xb6", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KMOD_NONE, 0x0436},
    {"beyond the first plane: the low surrogate last", "\xf0\x9f\x98\x80", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN,
     KMOD_NONE, 0xDE00},
    {"Backspace", nullptr, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 8},
    {"Tab", nullptr, SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, 9},
    {"Enter", nullptr, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 13},
    {"Escape", nullptr, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 27},
    {"Ctrl+C", nullptr, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, 3},
    {"a key without a character", nullptr, SDLK_F2, SDL_SCANCODE_F2, KMOD_NONE, 0},
};

TEST_F(ControlsWithWindow, TypedTextGivesTheCharacterAsAUtf16Unit) {
    Window_WinOS& w = Make();
    w.SetVideoMode(320, 240, false, true);
    for (const TypedCharCase& c : kTypedChars) {
        SCOPED_TRACE(c.name);
        // The case with no keycode delivers text alone; text that takes more than one UTF-16 unit
        // leaves its last unit.
        if (c.key != SDLK_UNKNOWN) PushKey(w.handle, c.key, c.position, true, c.mod);
        if (c.text) PushText(w.handle, c.text);
        w.ProcessMessages();
        // The sentinel catches a true return that writes nothing.
        std::uint16_t character = 0xFFFF;
        ASSERT_TRUE(Input().GetTypedChar(character));
        EXPECT_EQ(character, c.character);
        if (c.key != SDLK_UNKNOWN) PushKey(w.handle, c.key, c.position, false, c.mod);
        w.ProcessMessages();
        Input().ResetPressed();
        EXPECT_FALSE(Input().GetTypedChar(character));
    }
}

// Alt+Enter toggles full screen once: the window gets one request, applies it in its next frame,
// and the input answers nothing until the back end's next poll.
TEST_F(ControlsWithWindow, AltEnterFlipsFullScreenOnce) {
    struct Case {
        const char* name;
        const char* heldFirst;
        const char* pressedNow;
    };
    const Case cases[] = {
        {"left Alt held, Enter pressed", Key::Lalt, Key::Enter},
        {"right Alt held, Enter pressed", Key::Ralt, Key::Enter},
        {"Enter held, Alt pressed", Key::Enter, Key::Lalt},
        {"both in one frame", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window_WinOS& w = Make();
        w.SetVideoMode(320, 240, false, true);
        Controls& input = Input();
        // The first key stays held through a whole frame (Update, then ResetPressed) without a
        // request; only then is the second one pressed.
        if (c.heldFirst) {
            input.SetKeyState(c.heldFirst, true);
            input.Update();
            input.ResetPressed();
            EXPECT_FALSE(w.modeChangeRequested);
            input.SetKeyState(c.pressedNow, true);
        } else {
            input.SetKeyState(Key::Lalt, true);
            input.SetKeyState(Key::Enter, true);
        }
        // The combination is detected here: input is disabled, so ENTER reads up even though it is
        // held.
        input.Update();
        EXPECT_TRUE(input.inputDisabled);
        EXPECT_TRUE(w.modeChangeRequested);
        EXPECT_FALSE(input.IsKeyDown("ENTER"));
        input.Update();  // a second poll of the same state requests nothing more

        // The window applies the request in its frame: it sets the variable, saves it and runs the
        // mode-change command, then clears the flag.
        w.ProcessMessages();
        EXPECT_TRUE(FullScreenVariable());
        EXPECT_TRUE(SavedFullScreen(true));
        EXPECT_TRUE(Executed("v_window_change_mode"));
        EXPECT_FALSE(w.modeChangeRequested);
        Cfg().SetCommandIdle("v_window_change_mode", true);
        // With nothing requested, this frame changes no mode and full screen stays on.
        w.ProcessMessages();
        EXPECT_TRUE(FullScreenVariable());
        EXPECT_FALSE(Executed("v_window_change_mode"));

        // Undo everything so that the next case starts windowed, with input enabled and no keys
        // held.
        Cfg().ExecuteLine("v_fullscreen 0");
        ForgetSavedIni();
        input.inputDisabled = false;
        input.ResetKeys();
        DropWindow();
    }
}

TEST_F(ControlsWithWindow, AltEnterIsIgnoredWhileMinimisedOrWithoutFocus) {
    Window_WinOS& w = Make();
    w.SetVideoMode(320, 240, false, true);
    for (const bool minimised : {true, false}) {
        SCOPED_TRACE(minimised);
        // A minimised window, or one without focus after SetFocus(nullptr): either way Alt+Enter
        // neither requests a change nor disables input.
        if (minimised)
            w.minimised = true;
        else
            SetFocus(nullptr);
        Input().SetKeyState(Key::Lalt, true);
        Input().SetKeyState(Key::Enter, true);
        Input().Update();
        EXPECT_FALSE(w.modeChangeRequested);
        EXPECT_FALSE(Input().inputDisabled);
        // Reset for the next pass; focus is not restored, but the unfocused pass runs last.
        w.minimised = false;
        Input().ResetKeys();
    }
}

}  // namespace
