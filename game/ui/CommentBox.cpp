/*
 * Builds and animates the remark strip. The constructor makes a hidden background sprite with the
 * text label as its child window. Show measures the text, places the strip and label by line count
 * and arms a countdown. Update, once a frame, runs that countdown through fade-in, hold and
 * fade-out, and ApplyAlpha keeps both pieces at one alpha. The label belongs to the GUI manager,
 * so the destructor returns it before the sprite whose window is its parent.
 */
#include "game/ui/CommentBox.h"

#include <algorithm>

#include "engine/core/input/Controls.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/render/shader/Shader.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/Sprite2D.h"

namespace TheGame {

using Halvorn::Vector2;

namespace {

// Below this the stay is over and the box is hidden.
constexpr float kHiddenTime = 0.0001f;
constexpr float kTextMargin = 20.0f;
constexpr float kTextTopOneLine = 28.0f;
constexpr float kTextRisePerLine = 10.0f;
constexpr float kStripRisePerLine = 32.0f;
constexpr float kStripRiseOneLine = 14.0f;

}  // namespace

CommentBox::CommentBox(GameTools::DataKeeper& gameData, Halvorn::GUIWindow* parentWindow) {
    m_background =
        std::make_unique<GameTools::Sprite2D>(gameData.GetShader(kShaderName), Vector2{0.0f, kStripTop - kStripHeight},
                                              Vector2{kStripWidth, kStripHeight}, Vector2{1.0f, 1.0f});
    // Only the width stretches: 1024 × 1.334 ≈ 1366 units across.
    m_background->SetScale({kStripStretch, 1.0f});
    m_background->mirrored_v = true;
    m_background->window->MirrorTextureVertically();
    m_background->AttachToWindow(parentWindow);
    m_background->SetAlpha(0.0f);

    // The height given here is a placeholder; Show resizes the label for every text.
    m_text = Halvorn::GUIManager::Instance()->CreateTextLabel({0.0f, 0.0f}, {kStripWidth, kLineHeight}, nullptr,
                                                              nullptr, m_background->window);
    m_text->InvalidateGroup();
    m_text->SetFont(m_text->defaultRule.get(), kFontName);
    m_text->inscribable = false;
    m_text->SetRuleScale(m_text->defaultRule.get(), 1.0f);
    m_text->alignFlags = Halvorn::GUITextLabel::kAlignHorizontalCentre | Halvorn::GUITextLabel::kAlignVerticalCentre;
    m_text->multilined = true;
    m_text->SetAlpha(0.0f);
}

CommentBox::~CommentBox() {
    // The label hangs under the background's window: it goes first.
    if (Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance()) gui->DestroyTextLabel(m_text);
    m_text = nullptr;
    m_background.reset();
}

void CommentBox::Show(const std::wstring& text, float baseTime, bool skippable) {
    Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    const float left = gui->GetGUILeft();
    const float width = gui->GetGUIRight() - left;
    // The lines are counted at the width the text is shown at, so that the height given next holds
    // exactly the lines that are drawn.
    m_text->SetSize({width - 2.0f * kTextMargin, kLineHeight});
    m_text->SetText(text);
    // Called for its side effect: it lays the text out so that lineCount is current for the new
    // text and width.
    m_text->GetTextBounds();
    // An empty text still takes the room of one line.
    const float lines = static_cast<float>(std::max(m_text->lineCount, 1));

    if (Halvorn::GUIWindow* strip = m_background->window->parent)
        strip->SetPosition({0.0f, lines == 1.0f ? kStripRiseOneLine : kStripRisePerLine * lines});
    // Example for 3 lines: textTop = 28 − 10 × 2 = 8, the label is 165 high and sits at y = 256 −
    // 8 − 165 = 83. For one line it sits at 256 − 28 − 55 = 173.
    const float textTop = kTextTopOneLine - kTextRisePerLine * (lines - 1.0f);
    m_text->SetSize({width - 2.0f * kTextMargin, kLineHeight * lines});
    m_text->SetPosition({left + kTextMargin, kStripHeight - textTop - kLineHeight * lines});

    m_alpha = 0.0f;
    ApplyAlpha();
    // Example: baseTime 2 with 40 characters gives 2 + 0.05 × 40 = 4 seconds. The count is in
    // wchar_t units of the string.
    m_remainingTime = baseTime + kSecondsPerCharacter * static_cast<float>(text.size());
    m_skippable = skippable;
}

void CommentBox::Update() {
    // After the stay, every frame keeps both pieces at zero alpha. The label's text is emptied
    // only once, so a finished remark does not linger in it.
    if (m_remainingTime < kHiddenTime) {
        m_alpha = 0.0f;
        m_background->SetAlpha(0.0f);
        if (!m_text->text.empty()) m_text->SetText(L"");
        m_text->SetAlpha(0.0f);
        return;
    }
    const float dt = Halvorn::TimerManager::Instance()->frameTime;
    m_remainingTime -= dt;
    // Three phases by remaining time. At 0.3 s or less it fades out, above 1 s it fades in and
    // accepts clicks, and in between it is held fully opaque.
    if (m_remainingTime <= kFadeOutTime) {
        m_alpha = std::clamp(m_alpha - kFadeSpeed * dt, 0.0f, 1.0f);
    } else if (m_remainingTime > kSkipWindow) {
        m_alpha = std::min(m_alpha + kFadeSpeed * dt, 1.0f);
        const Halvorn::Controls* input = Halvorn::Controls::Instance();
        // A click only counts once alpha passes 0.5, which at 3 per second is about 0.17 s into
        // the fade-in. A skip jumps straight to the fade-out phase.
        if (m_skippable && input && input->IsKeyPressed(Halvorn::Key::Mouse1) && m_alpha > 0.5f)
            m_remainingTime = kFadeOutTime;
    } else {
        m_alpha = 1.0f;
    }
    ApplyAlpha();
}

void CommentBox::ApplyAlpha() {
    m_background->SetAlpha(m_alpha);
    m_text->SetAlpha(m_alpha);
}

}  // namespace TheGame
