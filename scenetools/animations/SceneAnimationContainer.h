// The animations a scene names once, in its "animations" section, for any of its layers to play.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "gametools/xml/XMLNode.h"

namespace SceneTools {

class SceneAnimationDescription;

class SceneAnimationContainer {
public:
    // Reads the root's "animations" child, if any; a name given twice is fatal.
    explicit SceneAnimationContainer(GameTools::XMLNode<char>* root);
    virtual ~SceneAnimationContainer();
    SceneAnimationContainer(const SceneAnimationContainer&) = delete;
    SceneAnimationContainer& operator=(const SceneAnimationContainer&) = delete;

    // By exact name; null when there is none.
    SceneAnimationDescription* Find(const std::string& name) const;
    const std::map<std::string, std::unique_ptr<SceneAnimationDescription>>& GetAnimations() const {
        return m_animations;
    }

private:
    std::map<std::string, std::unique_ptr<SceneAnimationDescription>> m_animations;
};

}  // namespace SceneTools
