#include "screensaver/ScreenSaverCallbacks.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/base/Error.h"
#include "engine/core/base/GlobalPointerHolder.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/engine/Engine.h"
#include "gametools/script/LuaScript.h"
#include "platform/scrnsave/ScrnSave.h"
#include "platform/win32/window/Win32Message.h"
#include "scenetools/scripts/SceneScriptBindings.h"
#include "screensaver/Game.h"
#include "screensaver/GameLoader.h"
#include "screensaver/sound/SoundFileReaderOGG.h"
#include "screensaver/textures/TextureReaders.h"

namespace ScenePlayer {

namespace {

constexpr UINT_PTR kFrameTimerId = 1;
constexpr UINT kFrameTimerMs = 10;

// Deletes a loader still current when the process exits normally.
using LoaderHolder = Halvorn::GlobalPointerHolder<GameLoader>;

HWND g_saverWindow = nullptr;
UINT_PTR g_timer = 0;
GameLoader* g_loader = nullptr;
// The engine pumps the window messages inside a frame, and a timer message due then must not
// start a frame inside the frame.
bool g_inFrame = false;

std::function<void(int)>& ProcessEnd() {
    static std::function<void(int)> end;
    return end;
}

void EndProcess(int code) {
    if (ProcessEnd()) {
        ProcessEnd()(code);
        return;
    }
    std::exit(code);
}

// An error half-way through the engine's work leaves nothing fit to be deleted or saved: the
// process ends at once, without the exit handlers.
void Fatal(const std::wstring& text) {
    std::fprintf(stderr, "Fatal Error: %s\n", Halvorn::ToNarrow(text).c_str());
    std::fflush(stderr);
    if (ProcessEnd()) {
        ProcessEnd()(1);
        return;
    }
    std::_Exit(1);
}

void OnCreate(HWND window) {
    g_saverWindow = window;
    CreateGame();
    g_timer = SetTimer(window, kFrameTimerId, kFrameTimerMs, nullptr);
}

void OnTimer() {
    if (g_timer == 0 || !g_loader || !g_loader->game || g_inFrame) return;
    struct FrameMark {
        FrameMark() { g_inFrame = true; }
        ~FrameMark() { g_inFrame = false; }
    } mark;
    g_loader->game->Frame();
    // "exit" from the console ends the saver the way input does: its window goes.
    if (g_loader && g_loader->game && g_loader->game->engine->IsExitRequested()) DestroyWindow(g_saverWindow);
}

void OnDestroy() {
    if (g_timer == 0) return;
    KillTimer(g_saverWindow, g_timer);
    g_timer = 0;
    DestroyGame();
}

}  // namespace

void CreateGame() {
    GameLoader* loader = new GameLoader();
    // The holder deletes a different loader held before.
    LoaderHolder::Instance(loader);
    g_loader = loader;
    // The program's choices, before the engine opens its sound system and any Lua state opens.
    Halvorn::SetSoundSystemBackEnds(ProgramSoundBackEnds());
    GameTools::LuaScript::SetSceneScriptBindings(&SceneTools::ScreensaverSceneScriptBindings);
    RegisterTextureReaders();
    RegisterSoundReaders();
    loader->game = std::make_unique<Game>();
}

void DestroyGame() {
    if (g_loader) {
        g_loader->game.reset();
        g_loader = nullptr;
    }
    PostQuitMessage(0);
    EndProcess(0);
}

HWND ScreenSaverWindow() { return g_saverWindow; }
UINT_PTR ScreenSaverTimer() { return g_timer; }
GameLoader* CurrentLoader() { return g_loader; }

void SetProcessEndForTest(std::function<void(int)> end) { ProcessEnd() = std::move(end); }

}  // namespace ScenePlayer

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        switch (message) {
            case WM_CREATE:
                ScenePlayer::OnCreate(window);
                return 0;
            case WM_TIMER:
                ScenePlayer::OnTimer();
                return 0;
            case WM_DESTROY:
                ScenePlayer::OnDestroy();
                return 0;
            default:
                break;
        }
    } catch (const Halvorn::Error& error) {
        ScenePlayer::Fatal(error.GetText());
        return 0;
    } catch (const std::exception& error) {
        ScenePlayer::Fatal(Halvorn::ToWide(error.what()));
        return 0;
    }
    return DefScreenSaverProc(window, message, wParam, lParam);
}

BOOL WINAPI ScreenSaverConfigureDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

BOOL WINAPI RegisterDialogClasses(HANDLE) { return TRUE; }
