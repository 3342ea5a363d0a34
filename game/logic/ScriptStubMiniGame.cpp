/*
 * Runs a mini game whose outcome the scene's scripts decide. The constructor binds a scene
 * variable, each update checks whether it has become non-empty, and completion writes "1" back
 * into it. From then on the bound value stays non-empty.
 */
#include "game/logic/ScriptStubMiniGame.h"

#include "engine/core/log/MessageManager.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame::ScriptStubMiniGame {

Gameplay::Gameplay(const QuestEngine::MiniGameCreation& creation) : MiniGameBase(creation) {
    Halvorn::LogText(L"SCRIPT STUB TEST");
    if (const char* name = m_node->GetAttribute(kCompletionAttribute)) m_completionName = name;
    m_variables->BindVariable(m_completionName, m_completion);
}

Gameplay::~Gameplay() = default;

void Gameplay::Update(bool paused) {
    MiniGameBase::Update(paused);
    // Complete leaves the variable at "1". Without the IsComplete test, this condition would hold
    // again on every later frame.
    if (!IsComplete() && !m_completion->empty()) Complete(false);
}

void Gameplay::Complete(bool skipped) {
    MiniGameBase::Complete(skipped);
    SetSkippable(false);
    m_variables->SetVariable(m_completionName, "1");
}

}  // namespace TheGame::ScriptStubMiniGame
