// A text label that edits one line of text from the keyboard: typed characters go in at a caret,
// Backspace, Delete, Home, End and the arrows move and erase, Insert switches to overwriting.
// Characters the font cannot show, the allowed letters exclude, or that would make the text too
// long or too wide are refused. The shown part follows the caret, which blinks as a "|".
#pragma once

#include <cstdint>
#include <string>

#include "engine/gui_sound/gui/GUITextLabel.h"

namespace Halvorn {

class GUISoundManager;

class GUIEditBox : public GUITextLabel {
public:
    // Virtual-key codes of the keys the box handles.
    enum KeyCode : std::uint16_t {
        kKeyBackspace = 8,
        kKeyTab = 9,
        kKeyEnter = 13,
        kKeyEscape = 27,
        kKeyPageUp = 33,
        kKeyPageDown = 34,
        kKeyEnd = 35,
        kKeyHome = 36,
        kKeyLeft = 37,
        kKeyUp = 38,
        kKeyRight = 39,
        kKeyDown = 40,
        kKeyInsert = 45,
        kKeyDelete = 46,
    };
    // Characters by which the view moves when the caret runs past either edge.
    static constexpr std::int32_t kViewStep = 5;

    // Built without a label group; the sound and font managers are not owned.
    GUIEditBox(const Vector2& position, const Vector2& size, GUISoundManager* soundManager, GUIFontManager* fontManager,
               Camera* camera, const Model* sourceModel, const ShaderDescriptor* descriptor, GUIWindow* parent);
    // Leaves the GUI manager's list of its class.
    ~GUIEditBox() override;

    // The keys and the character of this frame, the shown text and the caret's blink.
    bool Update(const Vector2& point, bool held, bool pressed) override;
    // A box that becomes disabled hides its caret.
    void UpdateEnabled() override;

    // The limits do not apply to a text set here; the caret goes to its end.
    void SetText(const std::wstring& newText);
    void SetMaxVisibleWidth(float width);
    // Moves the first shown character forward until the text before the caret and the caret fit.
    void ScrollToCaret();
    bool CanInsert(wchar_t character);

    GUISoundManager* soundManager;
    std::wstring caretText = L"|";
    // The size of a zero-terminated buffer: the text holds at most maxLength - 1 typed characters.
    std::int32_t maxLength = 1024;
    float maxTextWidth = 1024.0f;
    float maxVisibleWidth = 1024.0f;
    bool overwrite = false;
    std::wstring allowedLetters;  // empty: any letter the font has
    bool acceptAnyLetter = false;
    // Refuses the punctuation that has no place in a name that becomes a file name, and a space
    // while the box has no font to show it.
    bool restrictedInput = false;
    std::int32_t caret = 0;  // the caret stands before this character
    std::int32_t firstVisible = 0;
    std::wstring inputText;
    bool textDirty = true;
    std::string typingSound = "gui_default_edit_box_print";

private:
    float Width(const std::wstring& part) const;
    // The text from `from` up to `to`, both kept within it.
    std::wstring Part(std::int32_t from, std::int32_t to) const;
    std::int32_t Length() const { return static_cast<std::int32_t>(inputText.size()); }
    // The end of the text, also of a text set longer than the typing limit.
    std::int32_t LastCaretPlace() const;
    // The letter passes the allowed-letter set (or the box takes any letter).
    bool Allowed(wchar_t character) const;
    void ResetView();
    void MoveViewForward();
    void MoveViewBack();
    bool HandleKey(std::uint16_t key, std::uint16_t character);
    bool Enter(wchar_t character);
    bool Showable(wchar_t character) const;
    // The shown part of the text with the caret's markup; where the caret lies among its characters.
    void RebuildShownText();
    std::int32_t caretIndex = 0;
};

}  // namespace Halvorn
