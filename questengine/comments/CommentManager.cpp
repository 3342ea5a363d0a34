/*
 * Picks one comment text at random from the text tool's entries under a key. The variant names are
 * listed by the key as a prefix, one is drawn with a single call to the engine's random generator,
 * and the text is looked up at the key joined with that variant.
 */
#include "questengine/comments/CommentManager.h"

#include <cstdint>

#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Random.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/gui/GUITextTool.h"

namespace QuestEngine {

CommentManager::CommentManager(GUITools::GUITextTool* textTool_) : textTool(textTool_) {}

CommentManager::~CommentManager() = default;

// Builds a fresh list on each call and draws nothing, which is why HasRandomTexts takes no random
// step.
std::vector<std::string> CommentManager::Variants(const std::string& key) const {
    std::vector<std::string> variants;
    textTool->GetTextsByPrefix(key, variants);
    return variants;
}

std::wstring CommentManager::GetRandomText(const std::string& key) const {
    const std::vector<std::string> variants = Variants(key);
    if (variants.empty()) Halvorn::LogFatal(L"Can't find random texts at '" + Halvorn::ToWide(key) + L"'!");
    const std::uint32_t pick = Halvorn::RandomInt(static_cast<std::uint32_t>(variants.size()));
    // Adds a slash unless the key already ends with one, so "hint" with variant "a" and "hint/"
    // with "a" both give "hint/a".
    const std::string folder = key.back() == '/' ? key : key + "/";
    return textTool->GetText(folder + variants[pick]);
}

bool CommentManager::HasRandomTexts(const std::string& key) const { return !Variants(key).empty(); }

}  // namespace QuestEngine
