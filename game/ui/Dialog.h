// A character's dialog: the phrases of the text table whose ids lie below "gameplay/dialogs/" and
// the dialog's name, shown one after the other in the interface scene's layer "dialog_text_area".
// Each phrase fades in, waits for a click (or, in a modal dialog, for a script's
// "_show_next_dialog_phrase") and fades out; the layer "dialog_text_parent" takes the fade.
// "_current_dialog_phrase" names the phrase shown, "_skip_dialog_pressed" ends the dialog early.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GUITools {
class GUITextTool;
}

namespace Halvorn {
class GUITextLabel;
class GUIWindow;
}  // namespace Halvorn

namespace QuestEngine {
struct DialogState;
}

namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class Dialog {
public:
    enum State : std::int32_t { kIdle = 0, kFadingIn = 1, kShowing = 2, kFadingOut = 3 };

    static constexpr const char* kPhrasePrefix = "gameplay/dialogs/";
    static constexpr const char* kTextAreaLayer = "dialog_text_area";
    static constexpr const char* kTextParentLayer = "dialog_text_parent";
    static constexpr const char* kCurrentPhraseVariable = "_current_dialog_phrase";
    static constexpr const char* kShowNextVariable = "_show_next_dialog_phrase";
    static constexpr const char* kSkipVariable = "_skip_dialog_pressed";
    // Alpha per second of the fades.
    static constexpr float kFadeSpeed = 3.0f;

    // Finds the two layers in the interface scene (fatal when missing) and binds the variables.
    Dialog(const GUITools::GUITextTool& texts, SceneTools::SceneVariableManager& variables,
           const SceneTools::ScenePlayer& scene);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Starts the dialog at its first phrase; a dialog without phrases is fatal.
    void Start(const std::string& name, bool modal);
    // Fades the current phrase out and ends the dialog after it.
    void Stop();
    // Once a frame, with the timer manager's frame time and this frame's mouse button.
    void Update();
    // Reopens a saved dialog at its phrase with a fresh fade-in. The record comes from the player's
    // files, not from the game's data: a dialog whose texts are gone is logged and stays closed.
    void Restore(const QuestEngine::DialogState& record);

    State GetState() const { return m_state; }
    std::uint32_t GetPhraseIndex() const { return m_phraseIndex; }
    bool IsActive() const { return m_active; }
    bool IsModal() const { return m_modal; }
    // Set by Stop: the dialog is fading out to its end.
    bool IsStopRequested() const { return m_stopRequested; }
    const std::string& GetName() const { return m_name; }
    float GetAlpha() const { return m_alpha; }
    const std::vector<std::string>& GetPhrases() const { return m_phrases; }

private:
    // Opens the dialog at phrase 0 when it has phrases; false (nothing changed) when it has none.
    bool Open(const std::string& name, bool modal);
    void ShowPhrase();
    void Advance();
    void End();

    const GUITools::GUITextTool& m_texts;
    State m_state = kIdle;
    std::uint32_t m_phraseIndex = 0;
    bool m_modal = false;
    // Bound values of the level's variables, emptied in place.
    std::string* m_currentPhrase = nullptr;
    std::string* m_showNext = nullptr;
    std::string* m_skipPressed = nullptr;
    std::string m_name;
    std::string m_prefix;
    float m_alpha = 0.0f;
    bool m_active = false;
    bool m_stopRequested = false;
    std::vector<std::string> m_phrases;
    Halvorn::GUITextLabel* m_textLabel = nullptr;  // the scene's
    Halvorn::GUIWindow* m_textParent = nullptr;    // the scene's
};

}  // namespace TheGame
