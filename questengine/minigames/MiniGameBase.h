// A mini game: a puzzle played in a scene of its own inside a level. The derived game plays it; the
// base keeps what the framework reads of every game (completion, skipping, play time), tells the
// hint system and the listening scenes' scripts when the game completes or is killed, each once,
// and owns the window the derived game draws under.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gametools/xml/XMLNode.h"

namespace GUITools {
class GUITextTool;
}
namespace Halvorn {
class GUIWindow;
}
namespace SceneTools {
class SceneLayer;
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace QuestEngine {

class HintSystem;
class MiniGameStateBase;

// What the manager hands every mini game it creates. The values the framework only passes through
// are the derived game's to interpret.
struct MiniGameCreation {
    void* firstValue = nullptr;
    void* secondValue = nullptr;
    GUITools::GUITextTool* texts = nullptr;
    void* managerValue = nullptr;
    // The scenes whose scripts hear the game's events.
    std::vector<SceneTools::ScenePlayer*> listeners;
    void* configurationValue = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    HintSystem* hintSystem = nullptr;  // may be null
    GameTools::XMLNode<char>* node = nullptr;
    Halvorn::GUIWindow* secondSceneWindow = nullptr;  // the click area layer's window
    // The mini game scene's window, under which the game's own window is made.
    Halvorn::GUIWindow* sceneWindow = nullptr;
};

class MiniGameBase {
public:
    static constexpr const char* kAllowToCloseVariable = "_allow_to_close_mini_game";

    // Needs the text tool, the variables and the node; binds "_allow_to_close_mini_game" and sets it
    // to "yes".
    explicit MiniGameBase(const MiniGameCreation& creation);
    // Removes and deletes the game's window.
    virtual ~MiniGameBase();
    MiniGameBase(const MiniGameBase&) = delete;
    MiniGameBase& operator=(const MiniGameBase&) = delete;

    // Play time grows by the frame time while not paused.
    virtual void Update(bool paused);
    virtual void SetVisible(bool visible);
    // Once: marks the game complete (skipped or solved), tells the hint system the game's name, calls
    // "ON_MINI_GAME_COMPLETE_<name>" in the listeners that define it and clears skippable. Later
    // calls change nothing, whatever their argument.
    virtual void Complete(bool skipped);
    virtual bool IsComplete() const { return m_completed; }
    virtual bool IsSkipped() const { return m_skipped; }
    // Once: calls "ON_MINI_GAME_KILL_<name>" in the listeners that define it.
    virtual void Kill();
    virtual void SoftReset() {}
    virtual bool GetFlagC() const { return m_flagC; }
    virtual void SetAllowToClose(bool allow);
    virtual bool IsAllowedToClose() const;
    virtual bool GetFlagD() const { return m_flagD; }
    virtual void SetFlagD(bool value) { m_flagD = value; }
    virtual const std::string* GetExtraText() const { return &m_extraText; }
    virtual bool GetFirstFlag() const { return m_firstFlag; }
    virtual void SetFirstFlag(bool value) { m_firstFlag = value; }
    virtual void SetSkippable(bool value) { m_skippable = value; }
    virtual float GetPlayTime() const { return m_playTime; }
    virtual std::unique_ptr<MiniGameStateBase> CreateState() const;
    // Skippable, completed, skipped and play time, into the state and back.
    virtual void SaveState(MiniGameStateBase& state) const;
    virtual void LoadState(const MiniGameStateBase& state);

    // A game may ask for a cursor of its own while it is current: the game logic shows its name
    // ("default", shown, when the name is empty) with its visibility, unless the panel, the bar, the
    // diary, the map or a hidden-object alternative game claims the cursor first. A game asks for
    // none until it calls AskForCursor.
    struct CursorRequest {
        bool asked = false;
        std::string name;
        bool shown = true;
    };
    void AskForCursor(const std::string& name, bool shown) { m_cursorRequest = {true, name, shown}; }
    void StopAskingForCursor() { m_cursorRequest = {}; }
    const CursorRequest& GetCursorRequest() const { return m_cursorRequest; }

    const std::string& GetName() const { return m_name; }
    const std::wstring& GetDescription() const { return m_description; }
    const std::string& GetCompletedVariableName() const { return m_completedVariableName; }
    bool IsSkippable() const { return m_skippable; }
    bool IsSoftReset() const { return m_softReset; }
    bool IsAlive() const { return m_alive; }
    Halvorn::GUIWindow* GetWindow() const { return m_window; }

protected:
    // Calls the event in every listener whose scripts define it; a failing call is logged.
    void CallListeners(const std::string& event);

    void* m_firstValue;
    void* m_secondValue;
    GUITools::GUITextTool* m_texts;
    SceneTools::SceneVariableManager* m_variables;
    void* m_configurationValue;
    std::vector<SceneTools::ScenePlayer*> m_listeners;
    HintSystem* m_hintSystem;
    void* m_managerValue;
    GameTools::XMLNode<char>* m_node;
    Halvorn::GUIWindow* m_window = nullptr;  // the GUI manager's list owns it; this game deletes it
    Halvorn::GUIWindow* m_secondSceneWindow;
    std::string m_name;
    std::wstring m_description;
    std::string m_completedVariableName;
    std::string m_extraText;
    bool m_firstFlag = true;
    bool m_skippable = true;
    bool m_completed = false;
    bool m_skipped = false;
    bool m_flagC = false;
    bool m_flagD = false;
    bool m_softReset = false;
    bool m_alive = true;
    const std::string* m_allowToClose = nullptr;  // the variable set owns it
    float m_playTime = 0.0f;
    CursorRequest m_cursorRequest;
};

}  // namespace QuestEngine
