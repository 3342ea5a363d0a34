/*
 * Holds the kind table, one row per kind, that links element names, control types, kind numbers
 * and factories. A compile-time check keeps row i at kind i, so a kind number can index the table
 * directly. FindSubAnimationKind goes from an element name to a number, and CreateSubAnimation
 * goes from a number to a new object through the row's factory.
 */
#include "scenetools/animations/SceneSubAnimationKinds.h"

#include <cstring>
#include <string>

#include "engine/core/log/MessageManager.h"
#include "scenetools/animations/SceneFadeSubAnimation.h"
#include "scenetools/animations/SceneFollowMouseSubAnimation.h"
#include "scenetools/animations/SceneModelSubAnimation.h"
#include "scenetools/animations/SceneMovementSubAnimation.h"
#include "scenetools/animations/ScenePlayerSubAnimation.h"
#include "scenetools/animations/SceneRotateSubAnimation.h"
#include "scenetools/animations/SceneScaleSubAnimation.h"
#include "scenetools/animations/SceneShaderSubAnimation.h"
#include "scenetools/animations/SceneVideoSubAnimation.h"

namespace SceneTools {

namespace {

// Each row's factory is this template built for one class, so every class named in the table must
// be constructible from a SubAnimationContext.
template <class Kind>
std::unique_ptr<SceneSubAnimation> Make(const SubAnimationContext& context) {
    return std::make_unique<Kind>(context);
}

// One row per kind, in kind order; a new kind's class goes into its row's factory.
constexpr std::array<SceneSubAnimationKind, kSubAnimationCount> kKinds{{
    {"fade", 8, kSubAnimationFade, &Make<SceneFadeSubAnimation>},
    {"model", 9, kSubAnimationModel, &Make<SceneModelSubAnimation>},
    {"shader", 10, kSubAnimationShader, &Make<SceneShaderSubAnimation>},
    {"movement", 11, kSubAnimationMovement, &Make<SceneMovementSubAnimation>},
    {"rotate", 12, kSubAnimationRotate, &Make<SceneRotateSubAnimation>},
    {"video", 13, kSubAnimationVideo, &Make<SceneVideoSubAnimation>},
    {"follow_mouse", 14, kSubAnimationFollowMouse, &Make<SceneFollowMouseSubAnimation>},
    {"scene_player", 15, kSubAnimationScenePlayer, &Make<ScenePlayerSubAnimation>},
    {"scale", 16, kSubAnimationScale, &Make<SceneScaleSubAnimation>},
    {"window", 0, kSubAnimationWindow, nullptr},
    {"button", 1, kSubAnimationButton, nullptr},
    {"check_box", 2, kSubAnimationCheckBox, nullptr},
    {"slider", 3, kSubAnimationSlider, nullptr},
    {"scroll_area", 4, kSubAnimationScrollArea, nullptr},
    {"text_label", 5, kSubAnimationTextLabel, nullptr},
    {"edit_box", 6, kSubAnimationEditBox, nullptr},
}};

// Runs while compiling: row i must carry type i. A reordered or misnumbered row stops the build at
// the static_assert instead of making kKinds[kind] return another kind's factory.
constexpr bool RowsInKindOrder() {
    for (std::uint32_t i = 0; i < kSubAnimationCount; ++i)
        if (kKinds[i].type != i) return false;
    return true;
}
static_assert(RowsInKindOrder(), "the kind table is indexed by kind number");

}  // namespace

const std::array<SceneSubAnimationKind, kSubAnimationCount>& SubAnimationKinds() { return kKinds; }

// Linear scan over the rows, comparing contents and not pointers. The shown names are distinct, so
// at most one row matches. An empty or unknown name falls through to kSubAnimationCount.
SceneSubAnimationType FindSubAnimationKind(std::string_view name) {
    for (const SceneSubAnimationKind& kind : kKinds)
        if (name == kind.elementName) return kind.type;
    return kSubAnimationCount;
}

std::unique_ptr<SceneSubAnimation> CreateSubAnimation(std::uint32_t kind, const SubAnimationContext& context) {
    // The bound is checked before the kind indexes the table, so a value of 16 or more is reported
    // with its number.
    if (kind >= kSubAnimationCount) Halvorn::LogFatal(L"Unknown subanimation type " + std::to_wstring(kind));
    const SubAnimationFactory create = kKinds[kind].create;
    // The rows from "window" onward (kinds 9 to 15) carry no factory, so they return null, and
    // callers must expect that.
    return create ? create(context) : nullptr;
}

}  // namespace SceneTools
