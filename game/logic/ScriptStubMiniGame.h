// A mini game played wholly by the scripts of its scene. The game keeps its play time and watches
// the scene variable that the element's "complete_mini_game_variable" names: any value there (even
// "0") means the scripts have seen it solved. A skip completes it too and writes "1" into that
// variable, so that scripts waiting for it go on.
#pragma once

#include <string>

#include "questengine/minigames/MiniGameBase.h"

namespace TheGame::ScriptStubMiniGame {

class Gameplay : public QuestEngine::MiniGameBase {
public:
    static constexpr const char* kCompletionAttribute = "complete_mini_game_variable";

    // Logs "SCRIPT STUB TEST" and binds the completion variable. Without the attribute the variable
    // with the empty name is bound, which nothing writes: such a game ends only by a skip.
    explicit Gameplay(const QuestEngine::MiniGameCreation& creation);
    ~Gameplay() override;

    // Play time while not paused; a completion variable that is no longer empty completes the game.
    void Update(bool paused) override;
    // The base's completion (once), then the game can no longer be skipped and its variable is "1".
    void Complete(bool skipped) override;

    const std::string& GetCompletionVariableName() const { return m_completionName; }

private:
    std::string m_completionName;
    const std::string* m_completion = nullptr;  // the variable set owns it
};

}  // namespace TheGame::ScriptStubMiniGame
