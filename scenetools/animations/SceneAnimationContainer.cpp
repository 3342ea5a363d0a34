/*
 * Holds the scene's named animation descriptions in a map keyed by name, filled once from the
 * root's "animations" child. Lookups return the description or null.
 */
#include "scenetools/animations/SceneAnimationContainer.h"

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "scenetools/animations/SceneAnimationDescription.h"

namespace SceneTools {

SceneAnimationContainer::SceneAnimationContainer(GameTools::XMLNode<char>* root) {
    GameTools::XMLNode<char>* animations = root ? root->GetChild("animations") : nullptr;
    // With no root or no section, the container stays empty and every Find returns null.
    if (!animations) return;
    for (const auto& child : animations->GetChildren()) {
        const std::string& name = child->GetName();
        // The duplicate is checked before emplace, which would otherwise keep the first
        // description without any notice.
        if (m_animations.count(name))
            Halvorn::LogFatal(L"Animation with name '" + Halvorn::ToWide(name) + L"' already exist in scene!");
        m_animations.emplace(name, std::make_unique<SceneAnimationDescription>(*child));
    }
}

SceneAnimationContainer::~SceneAnimationContainer() = default;

SceneAnimationDescription* SceneAnimationContainer::Find(const std::string& name) const {
    const auto found = m_animations.find(name);
    return found == m_animations.end() ? nullptr : found->second.get();
}

}  // namespace SceneTools
