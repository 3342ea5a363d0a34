/*
 * Builds a named animation from an XML element by turning each child, in document order, into a
 * sub-animation description.
 */
#include "scenetools/animations/SceneAnimationDescription.h"

#include "scenetools/animations/SceneSubAnimationDescription.h"

namespace SceneTools {

SceneAnimationDescription::SceneAnimationDescription(GameTools::XMLNode<char>& element) : name(element.GetName()) {
    for (const auto& child : element.GetChildren())
        elements.push_back(std::make_unique<SceneSubAnimationDescription>(*child));
}

SceneAnimationDescription::~SceneAnimationDescription() = default;

}  // namespace SceneTools
