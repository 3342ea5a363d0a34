/*
 * Shows a group as a silhouette picture fitted and centred in the entry's window. When the group
 * has a revert condition, a second green picture is made and starts visible, while the plain one
 * starts transparent. ApplyVariables then cross-fades the two each frame by the condition's
 * variable. A found silhouette turns done and transparent in the next Update. Once Leave is
 * called, only the slide's fade sets the alpha.
 */
#include "game/ui/GroupTitleImage.h"

#include <algorithm>

#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/shader/Shader.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/Sprite2D.h"
#include "questengine/hidden_objects/Group.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

using Halvorn::Vector2;

namespace {

// The arrival starts 3 units right and below the place; a leaving entry moves 5 units up and left.
constexpr Vector2 kArriveOffset{3.0f, 3.0f};
constexpr Vector2 kLeaveOffset{5.0f, 5.0f};
// The fading alpha changes by 1 per second while leaving.
constexpr float kLeaveAlphaRate = 1.0f;
// A size below this (in GUI units) cannot be fitted: the picture keeps the entry's size.
constexpr float kTinySide = 0.0001f;

}  // namespace

GroupTitleImage::GroupTitleImage(GameTools::SoundLibrary* soundLibrary, const Vector2& extent,
                                 GameTools::DataKeeper& resources, Halvorn::GUIWindow* entryArea, const Vector2& place,
                                 QuestEngine::Group* shownGroup)
    : GroupTitleBase(entryArea, soundLibrary, place, extent, shownGroup) {
    // Without a group the shader name is empty, and the green name is just the suffix.
    const std::string shader = group ? group->silhouetteShader : std::string();
    picture = MakePicture(resources, shader);
    if (group && !group->revertColorCondition.empty()) {
        condition = group->revertColorCondition;
        // The green picture's name is the plain one with "_green" appended.
        greenPicture = MakePicture(resources, shader + kGreenSuffix);
        greenPicture->window->visible = true;
        greenPicture->window->UpdateVisible();
        // The plain silhouette starts transparent, so only the green one shows until the condition
        // is met.
        picture->SetAlpha(0.0f);
    }
    picture->window->visible = true;
    picture->window->UpdateVisible();
    if (group && group->GetRemainingItemCount() == 0) state = kStateDone;
}

GroupTitleImage::~GroupTitleImage() {
    greenPicture.reset();
    picture.reset();
}

std::unique_ptr<GameTools::Sprite2D> GroupTitleImage::MakePicture(GameTools::DataKeeper& resources,
                                                                  const std::string& shader) {
    // A negative size asks the sprite for its texture's own size.
    auto sprite = std::make_unique<GameTools::Sprite2D>(resources.GetShader(shader), Vector2{}, Vector2{-1.0f, -1.0f},
                                                        Vector2{1.0f, 1.0f});
    sprite->AttachToWindow(window);
    // This is the sprite's own size, taken after it was attached with the negative size.
    const Vector2 own = sprite->window->size;
    if (own.x < kTinySide || own.y < kTinySide) {
        sprite->window->SetSize(size);
        sprite->unscaled_size = size;
    } else {
        // The smaller ratio keeps the aspect and fits both sides. For example, a 128×64 picture in
        // a 64×64 entry gets k = 0.5, so it is shown at 64×32.
        const float k = std::min(size.x / own.x, size.y / own.y);
        sprite->SetScale({k, k});
    }
    const Vector2 shown = sprite->window->size;
    // Centring continues the example: a 64×32 picture in 64×64 sits at (0,16).
    sprite->SetPosition({(size.x - shown.x) / 2.0f, (size.y - shown.y) / 2.0f});
    return sprite;
}

void GroupTitleImage::ApplyVariables(const SceneTools::SceneVariableManager& variables) {
    // Without a condition there is no green picture to fade.
    if (condition.empty() || !greenPicture) return;
    const std::string* value = variables.GetVariable(condition);
    const float step = kCrossFadeSpeed * FrameSeconds();
    // The condition counts as met only when its variable exists and is non-empty. Then the plain
    // picture fades in and the green one fades out by 3 alpha per second.
    const bool met = value && !value->empty();
    picture->AddAlpha(met ? step : -step);
    greenPicture->AddAlpha(met ? -step : step);
}

Vector2 GroupTitleImage::GetCenter() const {
    const Vector2 at = window->GetAbsolutePosition();
    // The centre uses the entry window's absolute position plus half the picture's size, not the
    // entry's.
    return {at.x + picture->window->size.x * 0.5f, at.y + picture->window->size.y * 0.5f};
}

void GroupTitleImage::Update(bool hidden) {
    // Pictures have no pulse, so a found item turns the entry done at once.
    if (state == kStateFound) state = kStateDone;
    // A found silhouette is gone. Once an entry leaves, the fade of its leaving owns the alpha and
    // the entry stays gone afterwards.
    if (hidden || state == kStateDone)
        window->SetAlpha(0.0f);
    else if (!m_leaving)
        window->SetAlpha(1.0f);
    // The slide runs after the alpha is set. For a leaving entry, its fade is the only thing that
    // changes the alpha.
    UpdateMovement(*window, kArriveOffset, kLeaveOffset, kLeaveAlphaRate);
}

void GroupTitleImage::Leave() {
    GroupTitleBase::Leave();
    // From here on, Update no longer resets the alpha to 1.
    m_leaving = true;
}

}  // namespace TheGame
