/*
 * Plays a model animation on whichever control GetControl picks, the own model's or the sprite's
 * model's. Change may first replace the own model, then sets the window's transformed flag and the
 * control's range, speed, loop rule and start time. Update ticks the own model, places the sprite
 * or its window from it, and counts plays through UpdateCountedControl. LoadFields rebuilds the
 * own model before loading control state, so the state lands on the new model's control.
 */
#include "scenetools/animations/SceneModelSubAnimation.h"

#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Random.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/Skeleton.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SubAnimationContext.h"
#include "scenetools/animations/SubAnimationFrameRules.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/state/SceneSubAnimationState.h"

namespace SceneTools {

using Halvorn::Matrix4;
using Halvorn::Vector3;

SceneModelSubAnimation::SceneModelSubAnimation(const SubAnimationContext& context)
    : SceneSubAnimation(context), m_sprite(context.layer->GetSprite()) {}

SceneModelSubAnimation::~SceneModelSubAnimation() = default;

Halvorn::AnimationControl* SceneModelSubAnimation::GetControl() const {
    // With an own model its control is returned even when null; the sprite's model animation is
    // then not used.
    return model ? model->animationControl.get() : m_sprite->model_animation;
}

bool SceneModelSubAnimation::HasSkinnedModel() const {
    // Both the count and the array are checked because PlaceInWindow reads bones[0].
    return model && model->skeleton && model->skeleton->boneCount >= 1 && model->skeleton->bones;
}

void SceneModelSubAnimation::SetPaused(bool value) {
    if (Halvorn::AnimationControl* control = GetControl()) control->paused = value;
}

void SceneModelSubAnimation::SetModel(const std::string& name) {
    model.reset();
    modelName = name;
    // An empty name, or no resources, leaves no own model, so GetControl falls back to the
    // sprite's.
    if (!modelName.empty() && m_resources) model = Halvorn::Model::Create(*m_resources->GetModel(modelName));
}

void SceneModelSubAnimation::Change(Node& node, float, float startOffset, float startTime, bool) {
    BeginChange();
    if (std::optional<std::string> name = ReadText(node, "model")) SetModel(*name);
    // Set on every change from the own model as it now stands, with or without a "model"
    // attribute.
    m_sprite->window->transformed = HasSkinnedModel();

    Halvorn::AnimationControl* control = GetControl();
    if (!control) return;
    std::uint32_t frames[2] = {0, 0};
    if (ReadUnsignedPair(node, "frames", frames)) SetFrameRange(*control, frames);
    ReadSpeed(node, "speed", control->speed);
    // Both read as written: no variable references here.
    std::optional<bool> loop;
    // A "loop" that reads as 0 means no loop and any other number means loop; an absent attribute
    // stays empty for ApplyLoopRule.
    if (const char* text = node.GetAttribute("loop")) loop = Halvorn::CAtoi(text) != 0;
    std::optional<std::uint32_t> plays;
    if (const char* text = node.GetAttribute("count")) plays = Halvorn::CStrtoul(text);
    ApplyLoopRule(loop, plays, control->loop, {counted, count, playsDone});

    // Example: startOffset 1.5 starts at time 1.5; startOffset -2 starts at 0.
    if (startTime < 0.0f)
        Halvorn::PickRandomTimeInRange(*control);
    else
        control->time = startOffset < 0.0f ? 0.0f : FiniteOrZero(startOffset);
    control->playing = true;
    control->finished = false;
}

void SceneModelSubAnimation::Update(float layerClock) {
    SceneSubAnimation::Update(layerClock);
    Halvorn::AnimationControl* control = GetControl();
    if (!control) return;
    if (model) {
        model->Update(false);
        if (HasSkinnedModel()) {
            PlaceInWindow();
        } else {
            // Without bones the sprite goes to the x and y of the box's world minimum corner; z is
            // dropped.
            const Vector3& corner = model->boundingBox.worldMin;
            m_sprite->SetPosition({corner.x, corner.y});
        }
    }
    UpdateCountedControl(*control, layerClock, lastClock, {counted, count, playsDone}, playing);
}

void SceneModelSubAnimation::SaveFields(SceneSubAnimationState& state) const {
    auto& record = static_cast<SceneModelSubAnimationState&>(state);
    // Without an own model the name is not written, so a load keeps whatever own model is there.
    if (model) record.name = modelName;
    if (const Halvorn::AnimationControl* control = GetControl())
        SaveFrameState(*control, counted, count, playsDone, record);
}

void SceneModelSubAnimation::LoadFields(const SceneSubAnimationState& state) {
    const auto& record = static_cast<const SceneModelSubAnimationState&>(state);
    if (!record.name.empty()) {
        SetModel(record.name);
        m_sprite->window->transformed = HasSkinnedModel();
    }
    if (Halvorn::AnimationControl* control = GetControl())
        LoadFrameState(*control, {counted, count, playsDone}, record);
}

void SceneModelSubAnimation::PlaceInWindow() {
    Halvorn::GUIWindow& window = *m_sprite->window;
    const float w = window.size.x;
    const float h = window.size.y;
    Matrix4 scaling = Matrix4::Translation(Vector3{0.0f, 0.0f, 0.0f});
    // Identity with the x and y diagonal entries set to the window's width and height: x scales by
    // w, y by h, and z stays.
    scaling.m[0] = w;
    scaling.m[5] = h;

    // Example: size (100,50), position (10,20) and a parent at (200,300) give the centre
    // (260,345).
    Halvorn::Vector2 centre{w / 2.0f + m_sprite->GetPosition()->x, h / 2.0f + m_sprite->GetPosition()->y};
    if (window.parent) {
        const Halvorn::Vector2 origin = window.parent->GetAbsolutePosition();
        centre.x += origin.x;
        centre.y += origin.y;
    }
    const Matrix4 toCentre = Matrix4::Translation(Vector3{centre.x, centre.y, 0.0f});

    Halvorn::BoundingBox box = window.model
                                   ? Halvorn::BoundingBox(window.model->boundingBox.min, window.model->boundingBox.max)
                                   : Halvorn::BoundingBox(Vector3{0, 0, 0}, Vector3{1, 1, 1});
    box.transform = scaling;
    // The centre is that of the scaled box: the unit cube scaled by (100,50) has centre
    // (50,25,0.5), so centring moves by (-50,-25,-0.5).
    box.Update(true);
    const Matrix4 centring = Matrix4::Translation(Vector3{-box.centre.x, -box.centre.y, -box.centre.z});

    // Points are column vectors here: the right-most factor applies first. Moving the sprite clears
    // the window's own-matrix flag (it serves rotation too), so the placement sets it again.
    const Matrix4& pose = model->skeleton->bones[0].vertexMatrix;
    window.transformed = true;
    // Read right to left: scale to the window, move the box centre to the origin, pose by the
    // first bone, then move to the window centre.
    window.transform = Matrix4::Multiply(toCentre, Matrix4::Multiply(pose, Matrix4::Multiply(centring, scaling)));
}

}  // namespace SceneTools
