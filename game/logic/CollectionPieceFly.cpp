/*
 * Flies a collected piece from where it lies towards the GUI's left edge, along a curve bent
 * towards the GUI's centre, then fades it out, with an optional particle trail following it. The
 * constructor disables the piece, attaches its sprite to the destination window and starts the
 * trail. Update runs once a frame, first for the flight and then for the fade, until done is set.
 * Finish and the destructor leave the piece hidden and disabled, touching its window only while
 * the GUI still lists it.
 */
#include "game/logic/CollectionPieceFly.h"

#include <algorithm>

#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUICamera.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIScrollArea.h"
#include "engine/gui_sound/gui/GUISlider.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/model/Model.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/render/particles/ParticleSystemManager.h"
#include "engine/render/sprite/SpriteGroup.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/layers/SceneLayer.h"

namespace TheGame {

using Halvorn::Vector2;

namespace {

// The middle of the GUI area: where the curve bends towards.
Vector2 GuiCentre() {
    const Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    // With no GUI or camera, the curve bends towards the origin.
    if (!gui || !gui->camera) return {};
    return {gui->camera->orthoWidth * 0.5f, gui->camera->orthoHeight * 0.5f};
}

template <class Widget>
bool Lists(const Halvorn::ObjectManager<Widget>& list, const Halvorn::GUIWindow* window) {
    const std::vector<Widget*>& objects = list.Objects();
    return std::find(objects.begin(), objects.end(), window) != objects.end();
}

float FrameStep() {
    const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    // With no timer the step is zero, so nothing advances.
    return timers ? timers->frameTime : 0.0f;
}

}  // namespace

CollectionPieceFly::CollectionPieceFly(SceneTools::SceneLayer& pieceLayer, GameTools::DataKeeper& resources,
                                       Halvorn::GUIWindow& destinationWindow) {
    state = kFlying;
    t = 0.0f;
    done = false;

    Halvorn::ParticleSystemManager* systems = Halvorn::ParticleSystemManager::Instance();
    const Halvorn::ParticleSystem* source = resources.GetParticleSystem(kTrailName);
    // Without a manager or the resource, the piece flies with no trail and every trail step below
    // is skipped.
    if (systems && source) {
        trail = systems->CreateParticleSystem(*source);
        if (Halvorn::SpriteGroup* group = trail->spriteGroup) {
            Halvorn::Camera* camera = Halvorn::GUICameraOrDefault();
            group->camera = camera;
            if (group->model) {
                group->model->camera = camera;
                // The depth key is the destination window's, not the distance from the camera.
                group->model->flags |= Halvorn::Model::kFlagOwnDepthKey;
                // The trail stays hidden until ShowTrail shows it.
                group->model->flags &= ~Halvorn::Model::kFlagVisible;
            }
        }
    }

    layer = &pieceLayer;
    m_pieceWindow = pieceLayer.GetWindow();
    width = m_pieceWindow->size.x;
    height = m_pieceWindow->size.y;
    const Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    const float left = gui ? gui->GetGUILeft() : 0.0f;
    // Half the piece's size is taken off each coordinate, the same offsets Update adds back for
    // the trail, so the trail ends at the GUI's left edge and at kTargetY.
    endPoint = {left - width * 0.5f, kTargetY - height * 0.5f};
    // A flying piece is no longer clicked.
    pieceLayer.SetEnabled(false);
    destination = &destinationWindow;
    pieceLayer.GetSprite()->AttachToWindow(destination);

    t = 0.0f;
    speed = kSpeed;
    if (trail) {
        trail->position = Halvorn::Vector3{m_pieceWindow->position.x, m_pieceWindow->position.y, 0.0f};
        if (trail->spriteGroup && trail->spriteGroup->model)
            trail->spriteGroup->model->depthKey = destination->depth - kTrailDepthOffset;
        ShowTrail();
    }
    // The start point is read only after the sprite has been attached to the destination window.
    startPoint = m_pieceWindow->GetAbsolutePosition();
}

CollectionPieceFly::~CollectionPieceFly() {
    // Finish runs first, so the piece is left hidden even when the flight did not complete.
    Finish();
    Halvorn::ParticleSystemManager* systems = Halvorn::ParticleSystemManager::Instance();
    // A manager that no longer lists the trail has deleted it itself.
    if (!trail || !systems || !systems->systems.Remove(trail)) return;
    // The manager's hide list may still hold the trail; those entries are set to null so nothing
    // there points at the deleted system.
    std::replace(systems->hideList.begin(), systems->hideList.end(), trail,
                 static_cast<Halvorn::ParticleSystem*>(nullptr));
    delete trail;
}

Vector2 CollectionPieceFly::CurvePoint(float at) const {
    const Vector2 control = GuiCentre();
    // These are quadratic Bezier weights, and they sum to 1. At 0.5 they are 0.25, 0.5 and 0.25,
    // so the flight's midpoint is a quarter of the start, half of the centre and a quarter of the
    // end.
    const float a = (1.0f - at) * (1.0f - at);
    const float b = 2.0f * at * (1.0f - at);
    const float c = at * at;
    return {a * startPoint.x + b * control.x + c * endPoint.x, a * startPoint.y + b * control.y + c * endPoint.y};
}

void CollectionPieceFly::Update() {
    if (done) return;
    const float step = FrameStep();
    switch (state) {
        case kFlying: {
            // t grows by speed per second, so the flight lasts 1 / speed seconds.
            t += speed * step;
            if (t > 1.0f) {
                t = 1.0f;
                // The frame that reaches the end still places the piece at t = 1 before the fade
                // begins.
                state = kFading;
            }
            const Vector2 at = CurvePoint(t);
            layer->GetSprite()->SetPosition(at);
            if (trail) trail->position = Halvorn::Vector3{at.x + width * 0.5f, at.y + height * 0.5f, 0.0f};
            break;
        }
        case kFading:
            // The fade ends once the sprite's alpha is within the GUI's epsilon of zero; the trail
            // then stops and Update does nothing more.
            if (layer->GetSprite()->AddAlpha(-kFadeSpeed * step) <= Halvorn::GUIWindow::kAlphaEpsilon) {
                StopTrail();
                done = true;
            }
            break;
        default:
            Halvorn::LogFatal(L"Unknown item state in collection piece");
    }
}

void CollectionPieceFly::Finish() {
    // A window the GUI no longer lists is not touched.
    if (!IsPieceHeld()) return;
    GameTools::Sprite2D* sprite = layer->GetSprite();
    sprite->SetPosition(endPoint);
    m_pieceWindow->visible = false;
    m_pieceWindow->UpdateVisible();
    // The sprite's colour and its window's own alpha.
    sprite->SetAlpha(0.0f);
    layer->SetEnabled(false);
}

bool CollectionPieceFly::IsPieceHeld() const {
    const Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    if (!gui || !m_pieceWindow) return false;
    return Lists(gui->windows, m_pieceWindow) || Lists(gui->buttons, m_pieceWindow) ||
           Lists(gui->checkBoxes, m_pieceWindow) || Lists(gui->textLabels, m_pieceWindow) ||
           Lists(gui->editBoxes, m_pieceWindow) || Lists(gui->sliders, m_pieceWindow) ||
           Lists(gui->scrollAreas, m_pieceWindow);
}

// Requires trail to be set; the constructor calls this only in that case.
void CollectionPieceFly::ShowTrail() {
    // Resetting the time, key and emission restarts the effect from its beginning each time it is
    // shown.
    trail->time = 0.0f;
    trail->lastKey = -1;
    trail->emissionAccumulator = 0.0f;
    trail->looping = true;
    trail->active = true;
    if (trail->spriteGroup && trail->spriteGroup->model)
        trail->spriteGroup->model->flags |= Halvorn::Model::kFlagVisible;
}

void CollectionPieceFly::StopTrail() {
    if (!trail) return;
    trail->active = false;
    trail->looping = false;
    trail->lastKey = -1;
    trail->emissionAccumulator = 0.0f;
    if (trail->spriteGroup && trail->spriteGroup->model)
        trail->spriteGroup->model->flags &= ~Halvorn::Model::kFlagVisible;
}

}  // namespace TheGame
