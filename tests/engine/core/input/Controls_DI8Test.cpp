// The DirectInput back end fed by injected SDL events: key names from scan codes, clicks counted
// only inside the client area, the fall-back to the immediate state, and re-acquisition.
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/input/Controls_DI8.h"
#include "tests/engine/core/EngineWindowFixture.h"

namespace {

using Halvorn::Controls_DI8;
using Halvorn::Window_WinOS;

class DirectInputControls : public EngineTest::EngineWindow {
protected:
    void SetUp() override {
        EngineWindow::SetUp();
        m_window = &Make();
        m_window->SetVideoMode(320, 240, false, true);
        Halvorn::Controls::Instance(new Controls_DI8);
    }

    // One frame as the engine runs it: messages, the poll, then the queries of the frame.
    void Frame() {
        Input().ResetPressed();
        m_window->ProcessMessages();
        Input().Update();
    }

    // The keyboard's state belongs to the system: what a test presses it releases.
    void Press(SDL_Keycode key, SDL_Scancode position) {
        PushKey(m_window->handle, key, position, true);
        m_held.emplace_back(key, position);
    }
    void ReleaseAll() {
        for (const auto& [key, position] : m_held) PushKey(m_window->handle, key, position, false);
        m_held.clear();
        Frame();
    }

    std::vector<std::string> KeysDown() const {
        std::vector<std::string> down;
        for (const char* name : Halvorn::KeyNameTable)
            if (Input().IsKeyDown(name)) down.push_back(name);
        return down;
    }

    Window_WinOS* m_window = nullptr;

private:
    std::vector<std::pair<SDL_Keycode, SDL_Scancode>> m_held;
};

struct NameCase {
    SDL_Keycode key;
    SDL_Scancode position;
    const char* name;
};

// Mouse button indexes 0 to 10 are keyboard codes too: Escape and the digits must stay keys.
const NameCase kNames[] = {
    {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, "ESCAPE"},
    {SDLK_1, SDL_SCANCODE_1, "1"},
    {SDLK_9, SDL_SCANCODE_9, "9"},
    {SDLK_0, SDL_SCANCODE_0, "0"},
    {SDLK_q, SDL_SCANCODE_Q, "Q"},
    {SDLK_F12, SDL_SCANCODE_F12, "F12"},
    {SDLK_RCTRL, SDL_SCANCODE_RCTRL, "RCTRL"},
    {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, "RSHIFT"},
    {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, "PRINTSCRN"},
    {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, "PAGEUP"},
    {SDLK_UP, SDL_SCANCODE_UP, "UPARROW"},
    {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, "NUMPAD_DIVIDE"},
    {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, "NUMPAD_DELETE"},
    {SDLK_KP_3, SDL_SCANCODE_KP_3, "NUMPAD_3"},
    {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, "~"},
    {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, "\\"},
    {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, "'"},
    {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, "CAPS_LOCK"},
};

TEST_F(DirectInputControls, AKeySetsItsOwnNameAndNothingElse) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.name);
        PushKey(m_window->handle, c.key, c.position, true);
        Frame();
        EXPECT_EQ(KeysDown(), std::vector<std::string>{c.name});
        EXPECT_TRUE(Input().IsKeyPressed(c.name));
        Frame();
        EXPECT_TRUE(Input().IsKeyDown(c.name));
        EXPECT_FALSE(Input().IsKeyPressed(c.name));
        PushKey(m_window->handle, c.key, c.position, false);
        Frame();
        EXPECT_TRUE(KeysDown().empty());
    }
    // A key without a name (keypad Enter) sets nothing.
    PushKey(m_window->handle, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, true);
    Frame();
    EXPECT_FALSE(Input().IsAnyKeyDown());
    PushKey(m_window->handle, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, false);
    Frame();
}

TEST_F(DirectInputControls, AKeyPressedAndReleasedBetweenPollsCountsForThatFrame) {
    PushKey(m_window->handle, SDLK_x, SDL_SCANCODE_X, true);
    PushKey(m_window->handle, SDLK_x, SDL_SCANCODE_X, false);
    Frame();
    EXPECT_TRUE(Input().IsKeyPressed("X"));
    EXPECT_TRUE(Input().IsKeyDown("X"));
    Frame();
    EXPECT_FALSE(Input().IsKeyDown("X"));
}

TEST_F(DirectInputControls, AClickCountsOnlyInsideTheClientArea) {
    struct Case {
        const char* name;
        int x, y;
        Uint8 button;
        const char* key;  // null: the press is dropped
    };
    const Case cases[] = {
        {"left inside", 100, 100, SDL_BUTTON_LEFT, "MOUSE1"},
        {"right inside", 0, 0, SDL_BUTTON_RIGHT, "MOUSE2"},
        {"middle inside", 319, 239, SDL_BUTTON_MIDDLE, "MOUSE3"},
        {"left on the caption", 100, -5, SDL_BUTTON_LEFT, nullptr},
        {"left right of it", 320, 100, SDL_BUTTON_LEFT, nullptr},
        {"left below it", 10, 240, SDL_BUTTON_LEFT, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PushMotion(m_window->handle, c.x, c.y);
        Frame();
        PushButton(m_window->handle, c.button, true);
        Frame();
        if (c.key) {
            EXPECT_EQ(KeysDown(), std::vector<std::string>{c.key});
            EXPECT_TRUE(Input().IsKeyPressed(c.key));
            Frame();
            EXPECT_FALSE(Input().IsKeyPressed(c.key));
            EXPECT_TRUE(Input().IsKeyDown(c.key));
        } else {
            EXPECT_FALSE(Input().IsAnyKeyDown());
        }
        PushButton(m_window->handle, c.button, false);
        Frame();
        EXPECT_FALSE(Input().IsAnyKeyDown());
    }
}

TEST_F(DirectInputControls, AReleaseOutsideStillClearsTheButton) {
    PushMotion(m_window->handle, 50, 50);
    Frame();
    PushButton(m_window->handle, SDL_BUTTON_LEFT, true);
    Frame();
    ASSERT_TRUE(Input().IsKeyDown("MOUSE1"));
    PushMotion(m_window->handle, -40, 300);
    Frame();
    PushButton(m_window->handle, SDL_BUTTON_LEFT, false);
    Frame();
    EXPECT_FALSE(Input().IsKeyDown("MOUSE1"));
}

// The display server reports a moving pointer pixel by pixel, and hands over the pointer's arrival
// and a quick click (press and release between two polls) together. The click counts once, after
// the frame in which the pointer arrived, so that everything that follows the pointer has seen it
// there.
TEST_F(DirectInputControls, AClickAtTheEndOfAStrokeCountsOnceWhereThePointerArrived) {
    struct Case {
        const char* name;
        int x, y;
        bool pollMidway;  // a frame passes while the pointer is still on its way
    };
    const Case cases[] = {
        {"along a row", 40, 10, false},
        {"slantwise", 70, 60, false},
        {"across the window", 310, 230, false},
        {"over two frames", 200, 150, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PushMotion(m_window->handle, 10, 10);
        Frame();
        if (c.pollMidway) {
            PushStroke(m_window->handle, c.x / 2, c.y / 2);
            Frame();
        }
        PushStroke(m_window->handle, c.x, c.y);
        PushButton(m_window->handle, SDL_BUTTON_LEFT, true);
        PushButton(m_window->handle, SDL_BUTTON_LEFT, false);
        Frame();
        EXPECT_FALSE(Input().IsKeyDown("MOUSE1")) << "the frame in which the pointer arrives";
        Frame();
        EXPECT_TRUE(Input().IsKeyPressed("MOUSE1"));
        EXPECT_TRUE(Input().IsKeyDown("MOUSE1"));
        EXPECT_FLOAT_EQ(Input().GetCursorPosition().x, static_cast<float>(c.x));
        EXPECT_FLOAT_EQ(Input().GetCursorPosition().y, static_cast<float>(c.y));
        Frame();
        EXPECT_FALSE(Input().IsKeyDown("MOUSE1"));
    }
}

// Eight events fit the keyboard's buffer; a ninth overflows it, and that frame is served from the
// state now, where keys that went down and up in between are missed.
TEST_F(DirectInputControls, TooManyKeyEventsFallBackToTheImmediateState) {
    const std::pair<SDL_Keycode, SDL_Scancode> keys[] = {
        {SDLK_a, SDL_SCANCODE_A}, {SDLK_s, SDL_SCANCODE_S}, {SDLK_d, SDL_SCANCODE_D}, {SDLK_f, SDL_SCANCODE_F}};
    for (const bool ninth : {false, true}) {
        SCOPED_TRACE(ninth);
        for (const auto& [key, position] : keys) {
            PushKey(m_window->handle, key, position, true);
            PushKey(m_window->handle, key, position, false);
        }
        if (ninth) Press(SDLK_g, SDL_SCANCODE_G);
        Frame();
        EXPECT_EQ(Input().IsKeyPressed("A"), !ninth);
        EXPECT_EQ(Input().IsKeyDown("F"), !ninth);
        EXPECT_EQ(Input().IsKeyPressed("G"), ninth);
        EXPECT_EQ(Input().IsKeyDown("G"), ninth);
        Frame();
    }
    ReleaseAll();
    EXPECT_FALSE(Input().IsAnyKeyDown());
}

// After a device reset the next poll only lets the devices go; the one after acquires them again
// and reads the keyboard's state, so a key that went down in between is seen.
TEST_F(DirectInputControls, DisabledInputReleasesTheDevicesAndTheNextPollReacquires) {
    Press(SDLK_a, SDL_SCANCODE_A);
    Frame();
    ASSERT_TRUE(Input().IsKeyDown("A"));
    Input().inputDisabled = true;
    Frame();
    EXPECT_FALSE(Input().inputDisabled);
    EXPECT_TRUE(Input().IsKeyDown("A"));

    Press(SDLK_b, SDL_SCANCODE_B);
    Frame();
    EXPECT_TRUE(Input().IsKeyPressed("B"));
    EXPECT_TRUE(Input().IsKeyDown("A"));
    EXPECT_FALSE(Input().IsKeyPressed("A"));

    // Buffered again.
    PushKey(m_window->handle, SDLK_c, SDL_SCANCODE_C, true);
    PushKey(m_window->handle, SDLK_c, SDL_SCANCODE_C, false);
    Frame();
    EXPECT_TRUE(Input().IsKeyPressed("C"));
    ReleaseAll();
}

TEST_F(DirectInputControls, LosingTheFocusLetsGoOfEveryKeyUntilItComesBack) {
    Press(SDLK_a, SDL_SCANCODE_A);
    PushMotion(m_window->handle, 10, 10);
    Frame();
    PushButton(m_window->handle, SDL_BUTTON_LEFT, true);
    Frame();
    ASSERT_TRUE(Input().IsKeyDown("A"));
    ASSERT_TRUE(Input().IsKeyDown("MOUSE1"));

    PushWindowEvent(m_window->handle, SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_TRUE(Executed("focus_lost"));
    EXPECT_FALSE(Input().IsAnyKeyDown());
    Frame();
    EXPECT_FALSE(Input().IsAnyKeyDown());

    PushWindowEvent(m_window->handle, SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_TRUE(Input().IsKeyDown("A"));  // still held: the state says so
    PushButton(m_window->handle, SDL_BUTTON_LEFT, false);
    ReleaseAll();
    EXPECT_FALSE(Input().IsAnyKeyDown());
}

TEST_F(DirectInputControls, AltEnterFromTheKeyboardTogglesFullScreenOnce) {
    Press(SDLK_LALT, SDL_SCANCODE_LALT);
    Frame();
    Press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    Frame();
    EXPECT_TRUE(m_window->modeChangeRequested);
    EXPECT_FALSE(Input().IsAnyKeyDown());
    Frame();  // the window applies the request; the poll releases the devices
    EXPECT_TRUE(FullScreenVariable());
    EXPECT_TRUE(Executed("v_window_change_mode"));
    Cfg().SetCommandIdle("v_window_change_mode", true);
    for (int frame = 0; frame < 3; ++frame) Frame();  // both keys still held
    EXPECT_TRUE(Input().IsKeyDown("LALT"));
    EXPECT_TRUE(Input().IsKeyDown("ENTER"));
    EXPECT_FALSE(Executed("v_window_change_mode"));
    EXPECT_TRUE(FullScreenVariable());
    ReleaseAll();
}

}  // namespace
