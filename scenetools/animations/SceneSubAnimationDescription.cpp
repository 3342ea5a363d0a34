/*
 * Finds the element's kind from its name when constructed and keeps a pointer to the element
 * itself. The lookup returns kSubAnimationCount when no name matches, and that case is logged as
 * fatal.
 */
#include "scenetools/animations/SceneSubAnimationDescription.h"

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"

namespace SceneTools {

SceneSubAnimationDescription::SceneSubAnimationDescription(GameTools::XMLNode<char>& element)
    : kind(FindSubAnimationKind(element.GetName())), node(&element) {
    if (kind == kSubAnimationCount)
        Halvorn::LogFatal(L"SceneSubAnimationDescription: Unknown '" + Halvorn::ToWide(element.GetName()) +
                          L"' animation type");
}

SceneSubAnimationDescription::~SceneSubAnimationDescription() = default;

}  // namespace SceneTools
