// One element of an animation description: its kind and the element itself, which lives in the
// scene's tree as long as the scene does.
#pragma once

#include "gametools/xml/XMLNode.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"

namespace SceneTools {

class SceneSubAnimationDescription {
public:
    // An element name that is no kind's (names are matched byte for byte) is fatal.
    explicit SceneSubAnimationDescription(GameTools::XMLNode<char>& node);
    virtual ~SceneSubAnimationDescription();

    SceneSubAnimationType kind;
    GameTools::XMLNode<char>* node;  // not owned
};

}  // namespace SceneTools
