// The engine's drop-down console: a panel that slides down from the top of the GUI area on its key,
// shows the log's messages as coloured lines (newest at the bottom), runs a typed line as a
// configuration line, keeps the lines run, completes variable names with Tab and pastes the
// clipboard's text with Ctrl+V.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/GlobalPointerHolder.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"

namespace Halvorn {

class GUIEditBox;
class GUITextLabel;
class GUIWindow;
class ShaderDescriptor;

struct ConsoleLine {
    Color color;
    std::wstring text;
};

class Console : public GlobalPointerHolder<Console> {
public:
    enum State : std::int32_t { kOpening = 0, kOpen = 1, kClosing = 2, kClosed = 3 };
    // The console's own name for its font in the GUI's font manager.
    static constexpr const char* kFontHoldName = "<console>";

    // Needs the GUI manager with the font registered, and the configuration. The alpha, size and
    // speed are the defaults of the console's variables.
    Console(const ShaderDescriptor& panel, const std::string& font, const std::wstring& titleText, float alphaDefault,
            float sizeDefault, float speedDefault);
    // The widgets stay with the GUI manager, and the font with them (under kFontHoldName): the GUI
    // manager deletes both when it goes.
    virtual ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Once a frame after the GUI's input pass, before the log forgets the frame's messages.
    void Update();
    void AddLine(const Color& color, const std::wstring& text);
    // Starts sliding down unless the console is open or opening.
    void Open();
    // Runs the line as a configuration line and reports the result as console lines.
    void ExecuteLine(const std::wstring& line);
    // The text completed to the variable names that begin with it; several names are listed.
    std::wstring CompleteLine(const std::wstring& text);

    std::int32_t state = kClosed;
    std::string* keyName = nullptr;  // "ui_console_key", kept by the configuration
    float* alpha = nullptr;          // "ui_console_alpha"
    float* size = nullptr;           // "ui_console_size"
    float* speed = nullptr;          // "ui_console_speed"
    std::wstring prompt = L"]";
    std::wstring separatorText;
    GUITextLabel* separatorLabel = nullptr;
    std::wstring title;
    GUITextLabel* titleLabel = nullptr;
    GUIWindow* window = nullptr;
    std::string fontName;
    GUIEditBox* input = nullptr;
    GUITextLabel* promptLabel = nullptr;
    std::vector<GUITextLabel*> lineLabels;
    std::int32_t scroll = 0;  // newest lines hidden, plus one, while scrolled back
    std::vector<std::unique_ptr<ConsoleLine>> lines;
    std::int32_t historyIndex = 0;
    std::vector<std::wstring> history;
    float lineGap = 0.0f;
    float lineHeight = 0.0f;
    bool linesDirty = false;

private:
    void AddLogMessages();
    void Slide();
    void Paste();
    void HandleKey(std::uint16_t key);
    void ShowHistoryEntry();
    void RebuildLineLabels();
    GUITextLabel* MakeLabel(const Vector2& position, const Vector2& labelSize);
    // The longest row of "^" that the command line's font fits into the width.
    std::wstring SeparatorFor(float width) const;
    float GuiWidth() const;
    float GuiHeight() const;
};

}  // namespace Halvorn
