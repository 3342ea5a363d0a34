// A named animation of a scene's animations section: its elements in document order, each handed
// in turn to the layer's sub-animation of its kind when a layer plays the animation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gametools/xml/XMLNode.h"

namespace SceneTools {

class SceneSubAnimationDescription;

class SceneAnimationDescription {
public:
    explicit SceneAnimationDescription(GameTools::XMLNode<char>& element);
    virtual ~SceneAnimationDescription();
    SceneAnimationDescription(const SceneAnimationDescription&) = delete;
    SceneAnimationDescription& operator=(const SceneAnimationDescription&) = delete;

    std::string name;
    // The same kind may occur more than once; each occurrence applies in turn.
    std::vector<std::unique_ptr<SceneSubAnimationDescription>> elements;
};

}  // namespace SceneTools
