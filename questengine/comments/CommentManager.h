// Comments on the player's actions: one of the texts under a common key ("<key>/<variant>"), chosen
// by the engine's shared random sequence.
#pragma once

#include <string>
#include <vector>

namespace GUITools {
class GUITextTool;
}

namespace QuestEngine {

class CommentManager {
public:
    explicit CommentManager(GUITools::GUITextTool* textTool);
    virtual ~CommentManager();
    CommentManager(const CommentManager&) = delete;
    CommentManager& operator=(const CommentManager&) = delete;

    // Takes exactly one step of the engine's random sequence. A key without texts is fatal.
    std::wstring GetRandomText(const std::string& key) const;
    // Takes no random step.
    bool HasRandomTexts(const std::string& key) const;

    GUITools::GUITextTool* textTool = nullptr;

private:
    std::vector<std::string> Variants(const std::string& key) const;
};

}  // namespace QuestEngine
