// What the program asks of the engine at start-up: names and folders, the log, the ".ini" file, the
// window and the renderer. The program fills it; the engine object keeps its own copy.
#pragma once

#include <cstdint>
#include <string>

struct HWND__;

namespace Halvorn {

struct EngineSettings {
    std::wstring applicationName;  // empty: "Halvorn", version 74
    std::int32_t version = 0;      // major * 100 + minor
    std::wstring rootFolder;
    bool saveConfigOnExit = false;
    std::wstring configName;
    bool logEnabled = false;
    bool logReopenPerMessage = false;
    std::wstring logFolder;
    std::wstring logName;  // empty: applicationName
    std::wstring writeFolder;
    std::wstring configFolder;
    bool usePacks = true;
    HWND__* parentWindow = nullptr;  // embeds the engine's window in this one
    std::int32_t iconResourceId = 0;
    bool resetVideoModeAfterLoad = false;
    std::string videoMode = "800x600x32";  // the window's first and design size
    bool resetFullScreenAfterLoad = false;
    bool fullScreenDefault = false;
    bool renderOption1 = false;
    bool renderOption2 = false;
    bool centerWindow = false;
    std::int32_t windowX = 0;
    std::int32_t windowY = 0;
    std::uint32_t restoreMessage = 0;  // the message that brings the window back
    bool extraFlag = false;
};

}  // namespace Halvorn
