// The console under any sequence of clipboard texts, log messages, typed characters and keys: what
// comes from outside (the clipboard, the log, the keyboard) never takes the scroll past the lines
// held, the history walk outside the history, or the command line's caret outside its text. The
// input is frames of one operation byte and its data: 1, a length and that many bytes pasted from
// the clipboard with Ctrl+V; 2 and a virtual-key code; 3 and a typed character; 4, a message kind, a
// length and that many bytes of UTF-8 logged; 5 the console's key; any other byte a frame of that
// many milliseconds.
#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/config/Config.h"
#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/Console.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/GuiFuzz.h"

namespace {

using namespace Halvorn;

constexpr std::uint8_t kPaste = 1, kKey = 2, kCharacter = 3, kLog = 4, kToggle = 5;

// A fresh GUI with the console's font: the glyphs are set here as a font file would give them.
void StartGui() {
    GUIManager::Instance(new GUIManager);
    GUIManager& gui = *GUIManager::Instance();
    gui.SetGUIExtent(320.0f, 240.0f);
    GUIFont* font = gui.fontManager->LoadFont(false, "console", "no_such_font.fnt", ShaderDescriptor{});
    FuzzSupport::GiveGlyphs(*font, 33, 126,
                            [](std::uint32_t code) { return 0.3f + static_cast<float>(code % 5) * 0.1f; });
}

void Check(const Console& console) {
    if (console.scroll < 0 || console.scroll > static_cast<std::int32_t>(console.lines.size()))
        FuzzSupport::Fail("the view went back past the lines held");
    if (console.historyIndex < 0 || console.historyIndex > static_cast<std::int32_t>(console.history.size()))
        FuzzSupport::Fail("the history walk left the history");
    if (console.lineLabels.size() > console.lines.size()) FuzzSupport::Fail("more line labels than lines");
    const GUIEditBox& input = *console.input;
    if (input.caret < 0 || input.caret > static_cast<std::int32_t>(input.inputText.size()))
        FuzzSupport::Fail("the caret left the command line");
    if (console.state < Console::kOpening || console.state > Console::kClosed) FuzzSupport::Fail("no such state");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const FuzzSupport::InputFile input("fuzz.txt", data, size);
    FuzzSupport::StartGuiEngine(L"Console");
    // Nothing of one input's settings or lines passes to the next.
    Config::Instance(new Config(L"", L"", false, "", false, false));
    StartGui();
    auto& window = static_cast<Window_WinOS&>(*Window::Instance());
    Controls& controls = *Controls::Instance();
    MessageManager& log = *MessageManager::Instance();
    {
        Console console(ShaderDescriptor{}, "console", L"Title", 0.95f, 100.0f, 1000.0f);
        std::size_t at = 0;
        const auto remaining = [&] { return size - at; };
        while (at < size) {
            const std::uint8_t operation = data[at++];
            float seconds = 1.0f / 60.0f;
            if (operation == kPaste && remaining() >= 1) {
                const std::size_t length = std::min<std::size_t>(data[at++], remaining());
                SDL_SetClipboardText(std::string(reinterpret_cast<const char*>(data + at), length).c_str());
                at += length;
                controls.SetKeyState(Key::Lctrl, true);
                controls.SetKeyState(Key::V, true);
            } else if ((operation == kKey || operation == kCharacter) && remaining() >= 1) {
                window.keyMessageSeen = true;
                window.lastKey = operation == kKey ? data[at] : 0x41;
                window.lastChar = operation == kCharacter ? data[at] : 0;
                ++at;
            } else if (operation == kLog && remaining() >= 2) {
                const int kind = data[at++];
                const std::size_t length = std::min<std::size_t>(data[at++], remaining());
                log.AddMessage(ToWide(std::string(reinterpret_cast<const char*>(data + at), length)), kind);
                at += length;
            } else if (operation == kToggle) {
                controls.SetKeyState(Key::Tilde, true);
            } else {
                seconds = static_cast<float>(operation) / 1000.0f;
            }
            TimerManager::Instance()->frameTime = seconds;
            CameraManager::Instance()->Update();
            GUIManager::Instance()->Update();
            console.Update();
            GUIManager::Instance()->UpdateVisuals();
            log.ClearMessages();
            controls.ResetPressed();
            for (const char* key : {Key::Lctrl, Key::V, Key::Tilde}) controls.SetKeyState(key, false);
            Check(console);
        }
    }
    return 0;
}
