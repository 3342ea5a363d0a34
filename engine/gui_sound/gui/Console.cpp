/*
 * Builds and runs the drop-down console. The constructor registers the console's configuration
 * variables, corrects out-of-range values, and makes the panel window with its prompt, command
 * line, title and separator labels as children. Each Update takes the log's messages as lines,
 * switches state on the console key, slides the panel, and then, unless closed, pastes, handles
 * one typed key and rebuilds the line labels when lines or scroll changed. A typed line goes to
 * the configuration's line runner, whose result code picks the report, and Tab completion matches
 * the configuration's unlocked variable names.
 */
#include "engine/gui_sound/gui/Console.h"

#include <algorithm>
#include <cwctype>

#include "engine/core/config/Config.h"
#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/Camera.h"
#include "platform/win32/window/Win32Clipboard.h"
#include "platform/win32/window/Win32Keyboard.h"

namespace Halvorn {

namespace {

constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
// The separator search never goes beyond this many characters, however wide the GUI is.
constexpr std::size_t kLongestSeparator = 254;
constexpr std::int32_t kCommandLineLength = 512;  // 511 characters typed
constexpr std::uint32_t kAlignRight = 8;

// A kind that is not listed gets a default-constructed Color.
Color MessageColor(int kind) {
    switch (kind) {
        case MessageManager::KindMessage:
            return kWhite;
        case MessageManager::KindHighlight:
            return Color{0.0f, 1.0f, 0.0f, 1.0f};
        case MessageManager::KindWarning:
            return Color{0.5f, 0.5f, 0.5f, 1.0f};
        case MessageManager::KindError:
            return Color{1.0f, 0.0f, 0.0f, 1.0f};
        default:
            return Color{};
    }
}

float Width(const BoundingBox& box) { return box.worldMax.x - box.worldMin.x; }

// Setting the flag alone does not change the widget; its effective state follows only after the
// update call.
void SetEnabled(GUIWindow* widget, bool on) {
    widget->enabled = on;
    widget->UpdateEnabled();
}

void SetVisible(GUIWindow* widget, bool on) {
    widget->visible = on;
    widget->UpdateVisible();
}

// Null when the engine window is not a Window_WinOS; OpenClipboard then opens the clipboard with
// no owning window.
HWND EngineWindowHandle() {
    const auto* window = dynamic_cast<const Window_WinOS*>(Window::Instance());
    return window ? window->handle : nullptr;
}

}  // namespace

Console::Console(const ShaderDescriptor& panel, const std::string& font, const std::wstring& titleText,
                 float alphaDefault, float sizeDefault, float speedDefault) {
    Config& config = *Config::Instance();
    // After registration the pointers refer to the configuration's values, and the following lines
    // read and correct them through those pointers.
    config.RegisterFloat(&alpha, FloatToString(alphaDefault, 4), "ui_console_alpha");
    config.RegisterFloat(&size, FloatToString(sizeDefault, 4), "ui_console_size");
    config.RegisterFloat(&speed, FloatToString(speedDefault, 4), "ui_console_speed");
    config.RegisterString(&keyName, "ui_console_key");

    const float w = GuiWidth();
    const float h = GuiHeight();
    // Alpha must lie in (0, 1], the panel size in (0, GUI height], and speed must not be negative.
    // For example, a size of 900 on a 768-high GUI falls back to sizeDefault.
    if (*alpha <= 0.0f || *alpha > 1.0f) *alpha = alphaDefault;
    if (*size <= 0.0f || *size > h) *size = sizeDefault;
    if (*speed < 0.0f) *speed = speedDefault;

    GUIManager& gui = *GUIManager::Instance();
    fontName = font;
    GUIFont* consoleFont = gui.fontManager->GetFont(fontName);
    // The console's widgets live as long as the GUI manager, longer than the tool that releases the
    // fonts at shutdown: a name of the console's own keeps the font until the GUI manager deletes
    // it after every widget.
    if (consoleFont) gui.fontManager->fontsByName[kFontHoldName] = consoleFont;
    const float fontSize = consoleFont ? consoleFont->size : 0.0f;
    // With a font of size 20, lineGap is 4 and lineHeight is 24: the command line sits at 28, the
    // separator at 52 and the first log line at 76.
    lineGap = fontSize * 0.2f;
    lineHeight = fontSize * 1.2f;

    // The panel starts at y = h, the closed position that Slide also returns it to; opening lowers
    // y until h - y exceeds the size.
    window = gui.CreateWindow(Vector2{0.0f, h}, Vector2{w, h}, nullptr, &panel, gui.frontLayer);
    SetVisible(window, false);

    promptLabel = MakeLabel(Vector2{0.0f, lineHeight + lineGap}, Vector2{});
    promptLabel->SetText(prompt);
    // The command line starts right after the prompt's measured width, and its visible width is
    // whatever remains, less one unit.
    const float promptWidth = Width(promptLabel->GetTextBounds());

    input = gui.CreateEditBox(Vector2{promptWidth, lineHeight + lineGap}, Vector2{}, nullptr, nullptr, window);
    input->SetFont(input->defaultRule.get(), fontName);
    input->acceptAnyLetter = true;
    input->SetColor(kBlue, input->defaultRule.get());
    input->maxLength = kCommandLineLength;
    // The text may grow to four GUI widths, and the edit box scrolls its view over it.
    input->maxTextWidth = w * 4.0f;
    input->SetMaxVisibleWidth(w - promptWidth - 1.0f);

    scroll = 0;
    historyIndex = 0;
    title = titleText;

    titleLabel = MakeLabel(Vector2{0.0f, lineGap}, Vector2{w - 3.0f, 0.0f});
    titleLabel->alignFlags = kAlignRight;
    titleLabel->SetText(title);

    // The separator sits on the row below the command line and is shown by Update only while the
    // console is scrolled back.
    separatorLabel = MakeLabel(Vector2{0.0f, 2.0f * lineHeight + lineGap}, Vector2{});
    SetVisible(separatorLabel, false);
    // Measured with the command line, whose font is the console's font too.
    separatorText = SeparatorFor(w);
    separatorLabel->SetText(separatorText);

    linesDirty = false;
}

Console::~Console() = default;

float Console::GuiWidth() const { return GUIManager::Instance()->camera->orthoWidth; }

float Console::GuiHeight() const { return GUIManager::Instance()->camera->orthoHeight; }

GUITextLabel* Console::MakeLabel(const Vector2& position, const Vector2& labelSize) {
    GUITextLabel* label = GUIManager::Instance()->CreateTextLabel(position, labelSize, nullptr, nullptr, window);
    label->SetFont(label->defaultRule.get(), fontName);
    return label;
}

std::wstring Console::SeparatorFor(float width) const {
    // The widest row that fits: rows only grow wider with more characters.
    std::size_t low = 0;
    std::size_t high = kLongestSeparator;
    while (low < high) {
        // The middle is rounded up so that low always advances. With low 0 and high 254, the first
        // probe is 127: a fit moves low to 127 and a miss moves high to 126. The result is empty
        // when not even one character fits.
        const std::size_t middle = (low + high + 1) / 2;
        if (Width(input->MeasureText(std::wstring(middle, L'^'))) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return std::wstring(low, L'^');
}

void Console::AddLine(const Color& color, const std::wstring& text) {
    auto line = std::make_unique<ConsoleLine>();
    line->color = color;
    line->text = text;
    lines.push_back(std::move(line));
    // The labels are rebuilt on the next Update that is not closed, not here.
    linesDirty = true;
}

// The command line stays disabled until Slide reaches the open position.
void Console::Open() {
    if (state != kClosing && state != kClosed) return;
    state = kOpening;
    SetVisible(window, true);
    input->SetText(L"");
}

void Console::Update() {
    // The log is read first, even while the console is closed, so messages from closed frames
    // still become lines.
    AddLogMessages();
    const Controls* controls = Controls::Instance();
    // Pressed while the console is open or opening, the key starts closing and disables the
    // command line at once, before the slide begins.
    if (controls && keyName && controls->IsKeyPressed(*keyName)) {
        if (state == kClosing || state == kClosed) {
            Open();
        } else {
            state = kClosing;
            SetEnabled(input, false);
        }
    }
    Slide();
    // While closed, nothing below runs: there is no paste, no key handling, and lines added in the
    // meantime are laid out only after the console opens.
    if (state == kClosed) return;
    // Fully open, the position is set again every frame, so a changed ui_console_size takes effect
    // at once; the alpha is applied the same way.
    if (state == kOpen) window->SetPosition(Vector2{0.0f, GuiHeight() - *size});
    window->SetColor(Color{1.0f, 1.0f, 1.0f, *alpha});

    Paste();
    std::uint16_t key = 0;
    // At most one typed key is taken per Update.
    if (controls && !controls->inputDisabled && controls->GetTypedKey(key)) HandleKey(key);
    SetVisible(separatorLabel, scroll > 0);
    if (linesDirty) RebuildLineLabels();
}

void Console::AddLogMessages() {
    const MessageManager* log = MessageManager::Instance();
    if (!log) return;
    for (const LogMessage* message : log->GetMessages()) AddLine(MessageColor(message->kind), message->text);
}

// Moves the panel by speed times frame time. For example, speed 1000 and a 0.016 s frame move it
// 16 units. Opening on a GUI of height 768 with size 300 stops once h - y exceeds 300, then snaps
// y to 468 and enables input. Closing snaps to y = h once past it, hides the panel and resets the
// scroll.
void Console::Slide() {
    const TimerManager* timers = TimerManager::Instance();
    // Without a timer manager, the frame time is zero and the panel does not move.
    const float seconds = timers ? timers->frameTime : 0.0f;
    const float h = GuiHeight();
    float y = window->position.y;
    if (state == kOpening) {
        y -= *speed * seconds;
        if (h - y > *size) {
            state = kOpen;
            y = h - *size;
            SetEnabled(input, true);
        }
    } else if (state == kClosing) {
        y += *speed * seconds;
        if (y > h) {
            state = kClosed;
            y = h;
            SetVisible(window, false);
            scroll = 0;
        }
    } else {
        // Open or closed, the position is left to Update.
        return;
    }
    window->SetPosition(Vector2{window->position.x, y});
}

// Works only with the left Ctrl. The clipboard text is appended to the end of the command line,
// not inserted at the caret, and SetText then puts the caret at the end.
void Console::Paste() {
    const Controls* controls = Controls::Instance();
    if (!controls || !controls->IsKeyDown(Key::Lctrl) || !controls->IsKeyPressed(Key::V)) return;
    if (!OpenClipboard(EngineWindowHandle())) return;
    if (IsClipboardFormatAvailable(CF_TEXT)) {
        HANDLE data = GetClipboardData(CF_TEXT);
        // The text is read only after a successful lock and is unlocked before the clipboard is
        // closed; CloseClipboard runs on every path after a successful open.
        if (const char* text = data ? static_cast<const char*>(GlobalLock(data)) : nullptr) {
            // The clipboard's text is UTF-8, as all narrow text is here.
            if (*text) input->SetText(input->inputText + ToWide(text));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
}

void Console::HandleKey(std::uint16_t key) {
    switch (key) {
        case VK_RETURN:
            ExecuteLine(input->inputText);
            break;
        case VK_ESCAPE:
            input->SetText(L"");
            break;
        case VK_TAB:
            if (!input->inputText.empty()) input->SetText(CompleteLine(input->inputText));
            break;
        // historyIndex runs from 0 to history.size(), where size stands for the empty line after
        // the newest entry. With 3 entries at index 3, Up shows entry 2, and Down from 2 returns
        // to 3 and clears the line.
        case VK_UP:
            if (historyIndex > 0) {
                --historyIndex;
                ShowHistoryEntry();
            }
            break;
        case VK_DOWN:
            if (historyIndex < static_cast<std::int32_t>(history.size())) {
                ++historyIndex;
                ShowHistoryEntry();
            }
            break;
        case VK_PRIOR:
            // Scrolled back by every line held, only the oldest one shows; further is nothing.
            if (scroll < static_cast<std::int32_t>(lines.size())) {
                ++scroll;
                linesDirty = true;
            }
            break;
        case VK_NEXT:
            if (scroll > 0) {
                --scroll;
                linesDirty = true;
            }
            break;
        default:
            break;
    }
}

void Console::ShowHistoryEntry() {
    const bool past = historyIndex >= static_cast<std::int32_t>(history.size());
    input->SetText(past ? std::wstring() : history[static_cast<std::size_t>(historyIndex)]);
}

// Destroys all line labels and makes new ones from the newest visible line toward the oldest. With
// 10 lines and scroll 3, the two newest are hidden and layout starts at index 7; scroll 1 hides
// nothing but shows the separator.
void Console::RebuildLineLabels() {
    linesDirty = false;
    GUIManager& gui = *GUIManager::Instance();
    for (GUITextLabel* label : lineLabels) gui.DestroyTextLabel(label);
    lineLabels.clear();
    const float w = GuiWidth();
    float y = lineGap + 3.0f * lineHeight;
    const std::int64_t hidden = scroll > 0 ? scroll - 1 : 0;
    // Each label moves y on by its wrapped line count times lineHeight, and building stops once y
    // passes the panel size, so the last label may reach past it.
    for (std::int64_t i = static_cast<std::int64_t>(lines.size()) - 1 - hidden; i >= 0; --i) {
        const ConsoleLine& line = *lines[static_cast<std::size_t>(i)];
        GUITextLabel* label = MakeLabel(Vector2{0.0f, y}, Vector2{w, 0.0f});
        label->multilined = true;
        label->SetColor(line.color, label->defaultRule.get());
        label->SetText(line.text);
        // Called before lineCount is read; its result is not used.
        label->GetTextBounds();
        lineLabels.push_back(label);
        y += static_cast<float>(label->lineCount) * lineHeight;
        if (y > *size) break;
    }
}

void Console::ExecuteLine(const std::wstring& typed) {
    // A copy: the line is usually the command line's own text, which is emptied next.
    const std::wstring line = typed;
    // An empty line or a lone backslash runs nothing and leaves the command line as it is.
    if (line.empty() || line == L"\\") return;
    input->SetText(L"");
    Config& config = *Config::Instance();
    std::string name;
    // The configuration fills name with the variable the line named, which the reports below use.
    const int result = config.ExecuteLine(ToNarrow(line), &name);
    if (result != Config::LineEmpty) {
        // A leading backslash is added when missing, so 'fov 90' is stored and echoed as '\fov
        // 90'. The history index then moves past the newest entry.
        const std::wstring entry = line.front() == L'\\' ? line : L"\\" + line;
        history.push_back(entry);
        historyIndex = static_cast<std::int32_t>(history.size());
        AddLine(kBlue, prompt + entry);
    }
    const std::wstring wideName = ToWide(name);
    // The other results add no report beyond the echo.
    switch (result) {
        case Config::LineReadOnly:
            AddLine(kWhite, L"'" + wideName + L"' is read only\n");
            break;
        case Config::LineNoValue:
            AddLine(kWhite, L"'" + wideName + L"' is '" + ToWide(config.GetValueText(name)) + L"', default is '" +
                                ToWide(config.GetDefaultText(name)) + L"'\n");
            break;
        case Config::LineUnknown:
            AddLine(kWhite, L"Unknown command '" + wideName + L"'\n");
            break;
        case Config::LineRefused:
            AddLine(kWhite, L"'" + wideName + L"' stays '" + ToWide(config.GetValueText(name)) +
                                L"': the value is not of its type\n");
            break;
        default:
            break;
    }
}

// Lower-cases the typed text and prefixes a backslash, then matches it against the
// backslash-prefixed unlocked variable names. With no match, the normalised text comes back; with
// one match, that name plus a space for the value; with several, they are listed under the typed
// text and their longest common prefix is returned.
std::wstring Console::CompleteLine(const std::wstring& text) {
    std::wstring typed = text;
    // Only the typed side is lower-cased; names are compared as the configuration gives them.
    for (wchar_t& c : typed) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    if (typed.empty() || typed.front() != L'\\') typed.insert(typed.begin(), L'\\');

    std::vector<std::string> names;
    Config::Instance()->GetUnlockedVariableNames(names);
    std::vector<std::wstring> matches;
    for (const std::string& name : names) {
        std::wstring candidate = L"\\" + ToWide(name);
        if (candidate.compare(0, typed.size(), typed) == 0) matches.push_back(std::move(candidate));
    }
    if (matches.empty()) return typed;
    if (matches.size() == 1) return matches.front() + L" ";

    AddLine(kBlue, typed);
    std::size_t common = matches.front().size();
    for (const std::wstring& match : matches) {
        AddLine(kWhite, L"    " + match);
        common = std::min(common, match.size());
        for (std::size_t i = 0; i < common; ++i) {
            if (match[i] != matches.front()[i]) {
                common = i;
                break;
            }
        }
    }
    return matches.front().substr(0, common);
}

}  // namespace Halvorn
