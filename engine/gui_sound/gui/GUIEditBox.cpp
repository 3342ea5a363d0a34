#include "engine/gui_sound/gui/GUIEditBox.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/input/Controls.h"
#include "engine/core/math/BoundingBox.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUISoundManager.h"

namespace Halvorn {

namespace {
constexpr wchar_t kSpaceChar = L' ';
// What a restricted box refuses: \u2116 is the numero sign.
constexpr std::wstring_view kRestrictedLetters = L"~!@#$%^&*()[]{};:-=+_|\\/><.,?\u2116`";
const Color kHidden{0.0f, 0.0f, 0.0f, 0.0f};
}  // namespace

GUIEditBox::GUIEditBox(const Vector2& position, const Vector2& size, GUISoundManager* sounds,
                       GUIFontManager* fontManager, Camera* camera, const Model* sourceModel,
                       const ShaderDescriptor* descriptor, GUIWindow* parent)
    : GUITextLabel(parent, sourceModel, camera, position, size, descriptor, fontManager, nullptr),
      soundManager(sounds) {}

GUIEditBox::~GUIEditBox() {
    if (GUIManager* gui = GUIManager::Instance()) gui->editBoxes.Remove(this);
}

float GUIEditBox::Width(const std::wstring& part) const {
    const BoundingBox bounds = MeasureText(part);
    return bounds.max.x - bounds.min.x;
}

// A text set longer than the typing limit is still walked to its end, so all of it can be deleted.
std::int32_t GUIEditBox::LastCaretPlace() const { return Length(); }

void GUIEditBox::ResetView() {
    caret = LastCaretPlace();
    firstVisible = 0;
    ScrollToCaret();
}

void GUIEditBox::SetText(const std::wstring& newText) {
    inputText = newText;
    ResetView();
    textDirty = true;
}

void GUIEditBox::SetMaxVisibleWidth(float width) {
    maxVisibleWidth = width;
    ResetView();
    textDirty = true;
}

std::wstring GUIEditBox::Part(std::int32_t from, std::int32_t to) const {
    from = std::clamp(from, 0, Length());
    to = std::clamp(to, from, Length());
    return inputText.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

void GUIEditBox::ScrollToCaret() {
    const auto fitsFrom = [this](std::int32_t start) {
        return Width(Part(start, caret) + caretText) < maxVisibleWidth;
    };
    if (firstVisible >= caret || Width(Part(firstVisible, caret) + caretText) <= maxVisibleWidth) return;
    std::int32_t low = firstVisible;
    std::int32_t high = caret;
    while (low < high) {
        const std::int32_t middle = low + (high - low) / 2;
        if (fitsFrom(middle))
            high = middle;
        else
            low = middle + 1;
    }
    firstVisible = low;
}

bool GUIEditBox::Allowed(wchar_t character) const {
    if (restrictedInput) {
        if (kRestrictedLetters.find(character) != std::wstring_view::npos) return false;
        // A font never keeps a glyph for the space (its file's space records are dropped on
        // reading); it sets a space with its space width, so any font can show one.
        if (character == kSpaceChar && !defaultRule->font) return false;
    }
    return acceptAnyLetter || allowedLetters.empty() || allowedLetters.find(character) != std::wstring::npos;
}

bool GUIEditBox::CanInsert(wchar_t character) {
    if (!Allowed(character)) return false;
    if (Length() >= maxLength - 1) return false;
    return Width(inputText + character) <= maxTextWidth;
}

void GUIEditBox::MoveViewForward() {
    const std::int32_t oldFirst = firstVisible;
    const std::int32_t oldCaret = caret;
    ResetView();
    const std::int32_t endView = firstVisible;
    caret = std::min(oldCaret + 1, Length());
    const bool overflows = Width(Part(oldFirst, caret + 1) + caretText) > maxVisibleWidth;
    firstVisible = overflows ? std::min(endView, oldFirst + kViewStep) : oldFirst;
    // In a view narrower than five characters the jump would pass the caret and leave it out of
    // sight, before a text that Delete could then shorten below the view's start.
    firstVisible = std::min(firstVisible, caret);
}

void GUIEditBox::MoveViewBack() {
    // A view too narrow for a single character starts at the caret, so Backspace leaves the caret
    // before it: that too brings the view back.
    if (caret > firstVisible) return;
    firstVisible = std::max(firstVisible - kViewStep, 0);
    ScrollToCaret();
}

bool GUIEditBox::Showable(wchar_t character) const {
    if (character == kSpaceChar) return true;
    const GUIFont* font = defaultRule->font;
    const GUIFontGlyph* glyph = font ? font->GetGlyph(character) : nullptr;
    return glyph && glyph->flag;
}

bool GUIEditBox::Enter(wchar_t character) {
    if (overwrite && caret < Length()) {
        // Overwriting keeps the length, so no limit can be passed; the letter must still be one the
        // box accepts.
        if (!Allowed(character)) return false;
        inputText[static_cast<std::size_t>(caret)] = character;
    } else {
        if (!CanInsert(character)) return false;
        inputText.insert(inputText.begin() + std::min(caret, Length()), character);
    }
    MoveViewForward();
    return true;
}

bool GUIEditBox::HandleKey(std::uint16_t key, std::uint16_t character) {
    switch (key) {
        case kKeyInsert:
            overwrite = !overwrite;
            return false;
        case kKeyDelete:
            if (caret >= Length()) return false;
            inputText.erase(static_cast<std::size_t>(caret), 1);
            textDirty = true;
            return true;
        case kKeyBackspace:
            if (caret < 1 || caret > Length()) return false;
            // Also directly before the last character: the one before the caret goes.
            inputText.erase(static_cast<std::size_t>(caret - 1), 1);
            --caret;
            MoveViewBack();
            textDirty = true;
            return true;
        case kKeyLeft:
            if (caret >= 1) {
                --caret;
                MoveViewBack();
                textDirty = true;
            }
            return false;
        case kKeyRight:
            if (caret < Length()) {
                MoveViewForward();
                textDirty = true;
            }
            return false;
        case kKeyHome:
            caret = 0;
            firstVisible = 0;
            textDirty = true;
            return false;
        case kKeyEnd:
            caret = LastCaretPlace();
            ScrollToCaret();
            textDirty = true;
            return false;
        // A one-line box has no lines or pages to move between.
        case kKeyPageUp:
        case kKeyPageDown:
        case kKeyUp:
        case kKeyDown:
            return false;
        default:
            break;
    }
    if (character == 0 || character == kKeyBackspace || character == kKeyTab || character == kKeyEnter ||
        character == kKeyEscape)
        return false;
    // With AltGr the layout's third level arrives as a character too; it is a shortcut, not text.
    const Controls* input = Controls::Instance();
    if (input->IsKeyDown(Key::Lalt) || input->IsKeyDown(Key::Ralt)) return false;
    if (!Showable(character) || !Enter(character)) return false;
    textDirty = true;
    return true;
}

void GUIEditBox::UpdateEnabled() {
    GUITextLabel::UpdateEnabled();
    // A disabled box takes no updates, so its caret would stay as it was last drawn.
    if (!effectiveEnabled) SetCharacterColor(static_cast<std::size_t>(caretIndex), kHidden);
}

void GUIEditBox::RebuildShownText() {
    std::wstring shown;
    if (firstVisible < Length()) {
        const std::wstring rest = inputText.substr(firstVisible);
        // The longest leading part that fits, but never nothing.
        std::size_t low = 1;
        std::size_t high = rest.size();
        while (low < high) {
            const std::size_t middle = low + (high - low + 1) / 2;
            if (Width(rest.substr(0, middle)) <= maxVisibleWidth)
                low = middle;
            else
                high = middle - 1;
        }
        shown = rest.substr(0, low);
    }
    // After a jump of the view the caret may lie outside the shown part: it stays at its edge.
    caretIndex = std::clamp(caret - firstVisible, 0, static_cast<std::int32_t>(shown.size()));
    shown.insert(static_cast<std::size_t>(caretIndex), L"{rule}{" + caretText + L"}");
    GUITextLabel::SetText(shown);
}

bool GUIEditBox::Update(const Vector2& point, bool held, bool pressed) {
    if (!GUIWindow::Update(point, held, pressed)) return false;
    Controls* input = Controls::Instance();
    const bool listening = input && !input->inputDisabled;
    std::uint16_t character = 0;
    if (listening) input->GetTypedChar(character);
    bool typed = false;
    std::uint16_t key = 0;
    if (effectiveEnabled && listening && input->GetTypedKey(key)) typed = HandleKey(key, character);

    if (textDirty) {
        textDirty = false;
        RebuildShownText();
    }

    Timer& clock = *TimerManager::Instance()->globalTimer;
    clock.Update();
    const auto halfSeconds = static_cast<std::int64_t>(std::floor(2.0 * clock.time));
    const bool shown = effectiveEnabled && halfSeconds % 2 == 0;
    SetCharacterColor(static_cast<std::size_t>(caretIndex), shown ? defaultRule->color : kHidden);

    if (typed && soundManager) soundManager->Play(typingSound);
    return true;
}

}  // namespace Halvorn
