// The sixteen kinds of sub-animation: the element name that asks for each, the GUI control it needs
// and the factory that makes it. Adding a kind is one row in SceneSubAnimationKinds.cpp; a kind whose
// row has no factory yet is not made, and its elements are skipped as unsuitable.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace SceneTools {

class SceneSubAnimation;
struct SubAnimationContext;

// Slot numbers of a layer's animation; also the numbers scripts and saved states use.
enum SceneSubAnimationType : std::uint32_t {
    kSubAnimationFade = 0,
    kSubAnimationModel = 1,
    kSubAnimationShader = 2,
    kSubAnimationMovement = 3,
    kSubAnimationRotate = 4,
    kSubAnimationVideo = 5,
    kSubAnimationFollowMouse = 6,
    kSubAnimationScenePlayer = 7,
    kSubAnimationScale = 8,
    kSubAnimationWindow = 9,
    kSubAnimationButton = 10,
    kSubAnimationCheckBox = 11,
    kSubAnimationSlider = 12,
    kSubAnimationScrollArea = 13,
    kSubAnimationTextLabel = 14,
    kSubAnimationEditBox = 15,
    kSubAnimationCount = 16,  // also "no kind"
};

using SubAnimationFactory = std::unique_ptr<SceneSubAnimation> (*)(const SubAnimationContext& context);

struct SceneSubAnimationKind {
    const char* elementName;
    // The sprite's GUI control type that the kind needs (kinds 10 to 15); the kinds that need none
    // carry their number plus 8, which no control type takes.
    std::uint32_t controlType;
    SceneSubAnimationType type;
    SubAnimationFactory create;  // null while the kind is not built
};

// Indexed by kind number.
const std::array<SceneSubAnimationKind, kSubAnimationCount>& SubAnimationKinds();
// The kind whose element name equals `name` byte for byte, or kSubAnimationCount.
SceneSubAnimationType FindSubAnimationKind(std::string_view name);
// A new sub-animation of the kind, or null when the kind has no factory yet. A number outside the
// table is fatal ("Unknown subanimation type N").
std::unique_ptr<SceneSubAnimation> CreateSubAnimation(std::uint32_t kind, const SubAnimationContext& context);

}  // namespace SceneTools
