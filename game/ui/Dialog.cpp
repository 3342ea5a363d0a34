/*
 * Runs dialogs as a state machine stepped once a frame. Open loads the phrase ids under the
 * dialog's prefix and starts a fade-in. Update fades the text parent, lets Advance wait for a
 * click or a script's request, then fades out and moves to the next phrase or ends. Three scene
 * variables, bound at construction, are shared with scripts: the dialog writes the current phrase
 * id into one and empties the show-next and skip requests in place.
 */
#include "game/ui/Dialog.h"

#include <algorithm>

#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "gametools/gui/GUITextTool.h"
#include "questengine/profile/ProfileHOGLevel.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

constexpr float kOpaque = 0.9999f;
constexpr float kTransparent = 0.0001f;

// The window of the first layer of that name; fatal when the scene has none.
Halvorn::GUIWindow* FindLayerWindow(const SceneTools::ScenePlayer& scene, const char* name) {
    std::vector<SceneTools::SceneLayer*> found;
    scene.GetLayers().FindLayersByName(found, name);
    // Only the first matching layer counts, and a layer without a window is treated like a missing
    // one.
    Halvorn::GUIWindow* window = found.empty() ? nullptr : found.front()->GetWindow();
    if (!window) Halvorn::LogFatal(L"Dialog: Cannot find layer '" + Halvorn::ToWide(name) + L"'!");
    return window;
}

// The set hands out read-only addresses, but each value is an ordinary string it owns, and the
// dialog empties these in place as the scripts expect.
std::string* Bind(SceneTools::SceneVariableManager& variables, const char* name) {
    const std::string* bound = nullptr;
    variables.BindVariable(name, bound);
    return const_cast<std::string*>(bound);
}

std::wstring EmptyListText(const std::string& name) { return L"Dialog list '" + Halvorn::ToWide(name) + L"' is empty"; }

}  // namespace

Dialog::Dialog(const GUITools::GUITextTool& texts, SceneTools::SceneVariableManager& variables,
               const SceneTools::ScenePlayer& scene)
    : m_texts(texts) {
    // A window of another kind makes the cast yield null, which gets its own report apart from a
    // missing layer.
    m_textLabel = dynamic_cast<Halvorn::GUITextLabel*>(FindLayerWindow(scene, kTextAreaLayer));
    if (!m_textLabel)
        Halvorn::LogFatal(L"Dialog: layer '" + Halvorn::ToWide(kTextAreaLayer) + L"' is not a text label!");
    m_textParent = FindLayerWindow(scene, kTextParentLayer);
    m_textParent->SetAlpha(0.0f);
    m_currentPhrase = Bind(variables, kCurrentPhraseVariable);
    m_showNext = Bind(variables, kShowNextVariable);
    m_skipPressed = Bind(variables, kSkipVariable);
}

Dialog::~Dialog() = default;

bool Dialog::Open(const std::string& name, bool modal) {
    // Example: name "intro" gives "gameplay/dialogs/intro/". ShowPhrase looks texts up as m_prefix
    // + id, so the ids kept are the parts after this prefix.
    const std::string prefix = kPhrasePrefix + name + "/";
    std::vector<std::string> phrases;
    m_texts.GetTextsByPrefix(prefix, phrases);
    // Returning before any assignment leaves a dialog that is already running untouched.
    if (phrases.empty()) return false;
    m_name = name;
    m_alpha = 0.0f;
    m_modal = modal;
    m_active = true;
    m_stopRequested = false;
    m_prefix = prefix;
    m_phrases = std::move(phrases);
    m_phraseIndex = 0;
    // A show-next request left over from earlier would otherwise pass the first phrase at once.
    m_showNext->clear();
    ShowPhrase();
    m_state = kFadingIn;
    return true;
}

void Dialog::Start(const std::string& name, bool modal) {
    if (!Open(name, modal)) Halvorn::LogFatal(EmptyListText(name) + L"!");
}

void Dialog::Restore(const QuestEngine::DialogState& record) {
    if (!record.shown) return;
    // The record's secondFlag is passed as the modal flag.
    if (!Open(record.dialogName, record.secondFlag)) {
        Halvorn::LogError(EmptyListText(record.dialogName));
        return;
    }
    // Open has already shown phrase 0; the saved index replaces it, and the fade-in restarts from
    // alpha 0.
    m_phraseIndex = record.phraseIndex;
    if (m_phraseIndex < m_phrases.size()) {
        ShowPhrase();
        return;
    }
    // A phrase the dialog no longer has: nothing is shown, and the dialog ends after one fade-out.
    m_textLabel->SetText(L"");
    m_currentPhrase->clear();
    // Alpha is 0 here, so the first fade-out frame already ends the dialog. Example: 4 phrases,
    // saved index 6, the index steps to 7, which is not below 4, and End parks it at 3.
    m_state = kFadingOut;
}

void Dialog::ShowPhrase() {
    if (m_phraseIndex >= m_phrases.size()) return;
    const std::string& id = m_phrases[m_phraseIndex];
    m_textLabel->SetText(m_texts.GetText(m_prefix + id));
    *m_currentPhrase = id;
}

void Dialog::Stop() {
    if (!m_active) return;
    // A visible dialog fades out, and m_stopRequested then makes the end of that fade close the
    // dialog instead of moving on.
    m_state = m_state == kFadingIn || m_state == kShowing || m_state == kFadingOut ? kFadingOut : kIdle;
    m_stopRequested = true;
    m_currentPhrase->clear();
    m_showNext->clear();
    m_skipPressed->clear();
}

void Dialog::Advance() {
    const Halvorn::Controls* input = Halvorn::Controls::Instance();
    const bool clicked = input && input->IsKeyPressed(Halvorn::Key::Mouse1);
    // A script's show-next always advances. A click advances only a non-modal dialog and only
    // while no skip is pressed. A pressed skip stops the dialog. Because this also runs during
    // fade-in, the fade-out can start from a partial alpha.
    if (!m_showNext->empty() || (!m_modal && clicked && m_skipPressed->empty()))
        m_state = kFadingOut;
    else if (!m_skipPressed->empty())
        Stop();
}

void Dialog::End() {
    m_state = kIdle;
    // m_phrases is not empty here, since only Open activates the dialog and it rejects empty
    // lists. The index is left on the last phrase.
    m_phraseIndex = static_cast<std::uint32_t>(m_phrases.size() - 1);
    m_active = false;
    m_currentPhrase->clear();
    m_skipPressed->clear();
}

void Dialog::Update() {
    if (m_active) {
        const float dt = Halvorn::TimerManager::Instance()->frameTime;
        switch (m_state) {
            case kFadingIn:
                m_alpha = std::clamp(m_alpha + kFadeSpeed * dt, 0.0f, 1.0f);
                // The thresholds stand in for exact 1 and 0, and the alpha is snapped to 1 once
                // past it.
                if (m_alpha > kOpaque) {
                    m_alpha = 1.0f;
                    m_state = kShowing;
                }
                Advance();
                break;
            case kShowing:
                Advance();
                break;
            case kFadingOut:
                m_alpha = std::clamp(m_alpha - kFadeSpeed * dt, 0.0f, 1.0f);
                if (m_alpha < kTransparent) {
                    ++m_phraseIndex;
                    // A stop request ends the dialog even when phrases remain.
                    if (m_phraseIndex < m_phrases.size() && !m_stopRequested) {
                        // While a skip is pressed the phrases pass unseen, one a frame.
                        if (m_skipPressed->empty()) {
                            ShowPhrase();
                            m_state = kFadingIn;
                        }
                    } else {
                        // End also empties the skip variable, so a skip covers only the dialog it
                        // was pressed in.
                        End();
                    }
                }
                break;
            case kIdle:
                break;
        }
    }
    // This runs even while the dialog is inactive, so the text parent stays at the last alpha,
    // which is 0 after an end.
    m_textParent->SetAlpha(std::clamp(m_alpha, 0.0f, 1.0f));
    // A show-next request is honoured only in the frame it is seen. One that arrives during a
    // fade-out, or while idle, is dropped here.
    m_showNext->clear();
}

}  // namespace TheGame
