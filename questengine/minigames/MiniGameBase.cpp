/*
 * Implements the mini game base. Construction makes the game's container window under the scene
 * window, reads the description and the soft-reset flag from the node, and binds the
 * allow-to-close variable. Complete and Kill each act only on their first call and pass an event
 * to the listening scenes' scripts. SaveState and LoadState copy the four fields the framework
 * keeps. The destructor deletes the window only while the GUI manager still lists it.
 */
#include "questengine/minigames/MiniGameBase.h"

#include <cstdlib>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/gui/GUITextTool.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/minigames/MiniGameStateBase.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/scripts/SceneScriptManager.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace QuestEngine {

// The node must not be null, because its name is read here. m_name is declared before
// m_completedVariableName, so a node named "clock" gives "_mini_game_completed-clock".
MiniGameBase::MiniGameBase(const MiniGameCreation& creation)
    : m_firstValue(creation.firstValue),
      m_secondValue(creation.secondValue),
      m_texts(creation.texts),
      m_variables(creation.variables),
      m_configurationValue(creation.configurationValue),
      m_listeners(creation.listeners),
      m_hintSystem(creation.hintSystem),
      m_managerValue(creation.managerValue),
      m_node(creation.node),
      m_secondSceneWindow(creation.secondSceneWindow),
      m_name(creation.node->GetName()),
      m_description(L"mini game description"),
      m_completedVariableName("_mini_game_completed-" + m_name) {
    // Without a GUI manager the game has no window, and SetVisible then does nothing.
    if (Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance())
        m_window = gui->CreateContainerWindow(creation.sceneWindow);
    // The attribute is a text key. Without it, the placeholder description stays.
    if (const char* description = m_node->GetAttribute("description"))
        m_description = m_texts->GetTextOrEmpty(description);
    // Any integer other than 0 turns soft reset on; a value that is not a number reads as 0 under
    // atoi.
    if (const char* softReset = m_node->GetAttribute("is_soft_reset")) m_softReset = std::atoi(softReset) != 0;
    // The variable is bound before the first set, so a new game starts allowed to close.
    m_variables->BindVariable(kAllowToCloseVariable, m_allowToClose);
    SetAllowToClose(true);
}

MiniGameBase::~MiniGameBase() {
    Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    // If the manager no longer lists the window, it is neither taken off the top windows nor
    // deleted.
    if (gui && m_window && gui->windows.Remove(m_window)) {
        gui->RemoveTopWindow(m_window);
        delete m_window;
    }
}

void MiniGameBase::Update(bool paused) {
    // For example, 60 unpaused frames of 0.016 seconds add about 0.96.
    if (!paused) m_playTime += Halvorn::TimerManager::Instance()->frameTime;
}

void MiniGameBase::SetVisible(bool visible) {
    if (!m_window) return;
    m_window->visible = visible;
    m_window->UpdateVisible();
}

void MiniGameBase::Complete(bool skipped) {
    if (m_completed) return;
    m_completed = true;
    m_skipped = skipped;
    if (m_hintSystem) m_hintSystem->OnMiniGameCompleted(m_name);
    CallListeners("ON_MINI_GAME_COMPLETE_" + m_name);
    // Skippable is cleared only after the events, so listener scripts still run while the game is
    // skippable.
    SetSkippable(false);
}

void MiniGameBase::Kill() {
    if (!m_alive) return;
    m_alive = false;
    CallListeners("ON_MINI_GAME_KILL_" + m_name);
}

void MiniGameBase::SetAllowToClose(bool allow) {
    m_variables->SetVariable(kAllowToCloseVariable, allow ? "yes" : "no");
}

// Any value other than exactly "yes" counts as not allowed.
bool MiniGameBase::IsAllowedToClose() const { return *m_allowToClose == "yes"; }

std::unique_ptr<MiniGameStateBase> MiniGameBase::CreateState() const { return std::make_unique<MiniGameStateBase>(); }

void MiniGameBase::SaveState(MiniGameStateBase& state) const {
    state.skippable = m_skippable;
    state.completed = m_completed;
    state.skipped = m_skipped;
    state.playTime = m_playTime;
}

void MiniGameBase::LoadState(const MiniGameStateBase& state) {
    m_skippable = state.skippable;
    m_completed = state.completed;
    m_skipped = state.skipped;
    m_playTime = state.playTime;
}

void MiniGameBase::CallListeners(const std::string& event) {
    for (SceneTools::ScenePlayer* listener : m_listeners) {
        SceneTools::SceneScriptManager& scripts = listener->GetScripts();
        if (!scripts.HasFunction(event)) continue;
        // Lua errors are reported inside the call; an error a bound function raised comes out here
        // and must not stop the game either.
        try {
            scripts.CallFunction(event);
        } catch (const Halvorn::FatalError&) {
            // Fatal errors pass on unchanged. Other engine errors are logged, and the loop goes on
            // to the next listener.
            throw;
        } catch (const Halvorn::Error& error) {
            Halvorn::LogError(L"Mini game event '" + Halvorn::ToWide(event) + L"' failed: " + error.GetText());
        }
    }
}

}  // namespace QuestEngine
